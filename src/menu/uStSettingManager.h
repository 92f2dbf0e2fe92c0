// The camp menu's setting screen (entry 6, and row 3 of a battle's settings menu): the strip of the chosen
// character over one of two pages, the input types of the controller that drives the menus for the party leader
// (place 1) and the behaviour rules for every other member. A second player takes the menu over on the behaviour
// page of the member he plays and sets his own input types; his cancel gives it back.
#pragma once

#include "menu/uStList.h"
#include "menu/uStMiniStatus.h"

#include <cstdint>
#include <memory>
#include <string>

namespace menu {

class TStSettingControlWindow;
class TStSettingAlgorithmWindow;
class TStSettingManager;

// The strip: left and right change the character, decide goes to its page, cancel leaves the screen.
class TStSettingStatusWindow : public TStMiniStatusWindow {
public:
    explicit TStSettingStatusWindow(TStSettingManager& owner);

    // The strip, and its arrows while it has the screen's focus.
    void Draw() override;
    // The menu controller; nothing while the screen closes.
    void Input() override;

private:
    TStSettingManager& Owner;
};

class TStSettingManager : public TStManagementObject {
public:
    TStSettingManager();
    ~TStSettingManager() override;

    // The focused window's Input; the strip; the focused window (so the strip, when it has the focus, twice);
    // with the strip focused the page of the shown character; Update, the guide, Draw and the hand-back.
    void Step() override;
    void Update() override;
    void Draw() override;
    // On the page of the chosen character: the input types for place 1, the behaviour rules for the others.
    void Open() override;
    // Both pages and the strip for PlayerData; the input types those of the menu controller.
    void RefreshCharacter() override;
    // The opening of a battle's settings menu for the player of party place `player` (1..4) and his character's
    // data: the menu his, the camp menu's entries snapped to this entry, ScreenMode 2, the input-type page. The
    // battle then makes the screen its focus.
    void OpenFromBattle(int32_t player, game::TPlayerDataObject* record);
    // Back to a battle that opened the screen: its command window resumes, its members take the control settings
    // again and reload their command lists (through BattleScreenLink).
    void ReturnToBattle();
    // The base's keys, <prefix>.focus (the class of the focused window), .page (1 input types, 2 behaviour:
    // the page focused or, with the strip focused, shown), the input-type page's keys under <prefix>.control and
    // the behaviour page's under <prefix>.algorithm.
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    // The window whose Input runs: the strip or a page.
    core::TManagementObject* FocusWindow = nullptr;
    std::unique_ptr<TStSettingControlWindow> ControlWindow;
    std::unique_ptr<TStSettingAlgorithmWindow> AlgorithmWindow;
    std::unique_ptr<TStSettingStatusWindow> StatusWindow;

private:
    // The page of the shown character's place.
    core::TManagementObject* PageOfSlot() const;
};

} // namespace menu
