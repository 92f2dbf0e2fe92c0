// What the magic and skill screens share. Both show one character's entries (64 spells or 8 skills) in a two-column
// command list with a detail window under it, switch characters on the strip above, rearrange the entries by hand,
// by name or by kind, set their use flags, and fill the four shortcut slots of the character's battle settings
// from a pick list. TStCommandScreen is the manager both derive from; the windows here take their kind's part
// (cells, shortcut bytes, sorts, guide states) from the screen's subclass.
#pragma once

#include "menu/uStList.h"
#include "menu/uStMiniStatus.h"
#include "menu/uStWindows.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace game {
class TPlayerDataObject;
}
namespace input {
class TInputData;
struct TControlSettings;
} // namespace input

namespace menu {

class TStCommandScreen;
class TStDetailWindow;
struct TGuideLine;

// The command lists' modes.
inline constexpr int32_t ListNormal = 0;
inline constexpr int32_t ListRearranging = 1;
inline constexpr int32_t ListUseSetting = 2;

// The camp-menu frame over an entry the behaviour rules may not use.
inline constexpr int32_t UnusedMarkFrame = 59;

// The tab label's texts the screens show.
inline constexpr int32_t TagRearranging = 3;
inline constexpr int32_t TagUseSetting = 4;

// The list of the character's entries, or the list a shortcut slot is filled from.
enum class TListRole { Entries, Pick };

class TStSlotListWindow : public TStCommandListObject {
public:
    TStSlotListWindow(TStCommandScreen& screen, TListRole role, const TListLayout& layout);

    // Update, then Draw.
    void Step() override;
    // CurrentIndex, the entry shown and the pulse, the scroll bar.
    void Update() override;
    // The frame and titles; the cursor bar of the mode unless the strip has the focus; the cells; the scroll bar.
    void Draw() override;
    // The cursor, the buttons in the kind's order, then (the entries list) the shown character's controller may
    // take the menu.
    void Input() override;
    void UpdateCurrentEntry() override;
    void Cancel() override;
    void Submenu() override;
    // The list's keys and <prefix>.mode, .marked.
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    // The spell or skill number of entry `entry`; 0 for an empty entry or without a character.
    virtual int32_t EntryNumber(int32_t entry) const = 0;

    game::TPlayerDataObject* PlayerData = nullptr;
    int32_t Mode = ListNormal;
    // The entry marked for a swap, 0 for none.
    int32_t MarkedSlot = 0;
    TListRole Role;
    // The camp-menu set, for the marker of an entry the behaviour rules may not use.
    render::TGraphicSetHandle Sprites = render::TGraphicSetHandle::OfSlot(render::TSetSlot::MenuObjects);

protected:
    void DecideEntry(int32_t entry) override;
    // Decide, sub-menu and cancel, each screen in its own order.
    virtual void AnswerButtons(input::TInputData& in) = 0;
    virtual void SwapEntries(int32_t a, int32_t b) = 0;
    virtual void ToggleUseFlag(int32_t entry) = 0;
    // A decide in the normal mode (with its own sound).
    virtual void UseEntry(int32_t /*entry*/) {}

    TStCommandScreen& Screen;
};

// The shortcut slot a direction moves to from `slot` (1..4): + 1 for 1 and 6, + 2 for 2, + 3 for 3, - 1 for 4 and
// 9, - 3 for 7, - 2 for 8, brought back into 1..4 by adding or subtracting 4.
int32_t ShortcutSlotAfter(int32_t slot, uint8_t direction);

// The four shortcut slots of the character's battle settings, at (24, 80), 592 x 80, over the pick list.
class TStUseSetWindow : public game::TWindowObject {
public:
    // `picture`: the member of "status\status.spr".
    TStUseSetWindow(TStCommandScreen& screen, std::string_view picture);
    ~TStUseSetWindow() override;

    void Step() override;
    // While picking: the bar at alpha 200, rising. Else the detail shows the slot's entry and the bar pulses.
    void Update() override;
    // The frame, the slot's bar, the picture over it and the name of each filled slot.
    void Draw() override;
    // While picking, the pick list's; else the slot moves, decide picks, cancel goes back to the list.
    void Input() override;

    // A pick list has the input (InputFocus set).
    bool Picking() const { return InputFocus != nullptr; }
    // Shortcut byte `slot` (1..4) of the character's battle settings; null without a character.
    virtual uint8_t* Shortcut(int32_t slot) const = 0;

    std::unique_ptr<Texture> Picture;
    game::TPlayerDataObject* PlayerData = nullptr;
    int32_t Slot = 1;
    std::array<core::TPoint, 4> NamePositions{{{94, 15}, {398, 15}, {94, 52}, {398, 52}}};
    std::array<core::TPoint, 4> BarPositions{{{12, 10}, {316, 10}, {12, 47}, {316, 47}}};
    core::TBlendColor HighlightColor = HighlightStart;
    bool PulseRising = true;

protected:
    // The name of spell or skill `number` at (x, y).
    virtual void DrawSlotEntry(int32_t number, int32_t x, int32_t y) const = 0;

    TStCommandScreen& Screen;
};

// The strip with its arrows: left and right switch the character, decide goes to the list, cancel leaves the screen.
class TStCommandStatusWindow : public TStMiniStatusWindow {
public:
    explicit TStCommandStatusWindow(TStCommandScreen& screen);

    // While it has the focus the detail shows nothing; then the arrows' pulse.
    void Update() override;
    // The strip, and its arrows while it has the focus.
    void Draw() override;
    void Input() override;

    TStCommandScreen& Screen;
};

// The sub-menu of use setting, rearrangement by hand, by name and by kind.
class TStCommandSubmenuWindow : public TStSubMenuWindow {
public:
    // `fourthItem`: the text of item 4 (UTF-8).
    TStCommandSubmenuWindow(TStCommandScreen& screen, int32_t x, int32_t y, const char* fourthItem);

    game::TPlayerDataObject* PlayerData = nullptr;
};

// The control-guide states of a screen's focus: the list in its normal and rearranging modes (in the use setting
// the state stays), the sub-menu, the target choice (0 for none), the strip, the shortcut slots and the pick.
struct TGuideStates {
    int32_t List, Rearranging, SubMenu, Target, Strip, Shortcuts, Picking;
};

class TStCommandScreen : public TStManagementObject {
public:
    // The screen of camp menu entry `entry` with its guide table and states.
    TStCommandScreen(int32_t entry, std::span<const TGuideLine> guide, const TGuideStates& states);
    ~TStCommandScreen() override;

    // The focus's Input; Update; the lists or the shortcut window; what the kind draws over them; the detail;
    // the sub-menu over the dim; the strip, tab label and guide; the fades and entries; the hand-back.
    void Step() override;
    void Update() override;
    void Draw() override;
    // The focus on the list in its normal mode (no choice left open over it), the fade from black, the tab label
    // hidden.
    void Open() override;
    // The character to both lists, the strip, the shortcut window and the sub-menu.
    void RefreshCharacter() override;
    // From the battle's settings menu, after it set ScreenMode, PartySlot and PlayerData and called
    // RefreshCharacter: the focus on the list; the fade goes on as it was.
    void FocusList();
    // The camp menu back to its root.
    void Close();
    // What the battle's settings menu does for its magic and skill rows: the entries snapped to this screen's,
    // battle mode, the acting player's place and character, RefreshCharacter, FocusList. The battle then steps
    // the screen as its focus.
    void OpenFromBattle(int32_t partySlot, game::TPlayerDataObject* record);
    // The rebuild the kind's changes need in the battle, then the battle's command window gets the input back.
    virtual void ReturnToBattle() = 0;

    // The window whose Input runs.
    virtual core::TManagementObject* Focus() const = 0;
    virtual void SetFocus(core::TManagementObject* window) = 0;

    // The sub-menu's items 1..4 and its cancel.
    void ChooseSubmenuItem(int32_t item);
    void CancelSubmenu();
    // Item 1 takes the shortcut window when the shown character is in party place 1 or another controller than the
    // first holds the menu, and the holding controller's input type for this kind is 1 or 2.
    bool UsesShortcutWindow() const;
    // Shows the tab label's text n (0 hides it).
    void ShowTag(int32_t n) const;

    // <prefix>: the base's keys; .focus (the class of the window with the input), .list.* and .pick.* (cursor,
    // index, mode and mark of both lists), .shortcut.slot, .shortcut.picking, .detail (the number
    // shown), and of the shown character .spells, .spell_use (64 each), .skills, .skill_enabled, .skill_use (8
    // each), .magic_shortcuts and .skill_shortcuts (4 each).
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    // The camp menu entry (2 magic, 3 skills).
    int32_t Entry;
    // The list of the character's entries (the subclass owns it under its own name).
    TStSlotListWindow* CommandList = nullptr;
    std::unique_ptr<TStSlotListWindow> PickList;
    std::unique_ptr<TStCommandStatusWindow> Strip;
    std::unique_ptr<TStCommandSubmenuWindow> SubMenu;
    std::unique_ptr<TStDetailWindow> Detail;
    std::unique_ptr<TStUseSetWindow> ShortcutWindow;

protected:
    // The input type of this kind in a controller's settings: the magic type for spells, the attack type for
    // skills.
    virtual uint8_t ShortcutInputType(const input::TControlSettings& settings) const = 0;
    virtual void SortByName() = 0;
    virtual void SortByKind() = 0;
    // After the lists: what the kind shows over them (the magic screen's target choice).
    virtual void StepOverLists() {}
    // Gives the input back to the battle's command window.
    void HandBackToBattle() const;
    // A target choice or a pick left open when the game went back to the title (F12) ends, so the list takes its
    // input again.
    void DropChoices();

private:
    // The guide state of the focus, 0 to keep the one shown.
    int32_t GuideStateOfFocus() const;

    std::span<const TGuideLine> GuideTable;
    TGuideStates States;
};

} // namespace menu
