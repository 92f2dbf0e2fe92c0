// The setting screen's two pages: the input-type page (TStSettingControlWindow), whose three pull-downs edit the
// input types of the controller that drives the menus, and the behaviour page (TStSettingAlgorithmWindow), whose
// six pull-downs edit a party member's rules for computer control. Both are a column of labelled rows with the
// help of the row under the cursor.
#pragma once

#include "game/uWindow.h"
#include "input/uInput.h"
#include "menu/uStChoiceRows.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace core {
class TStateWriter;
}
namespace game {
class TPlayerDataObject;
struct TBattleSettings;
} // namespace game

namespace menu {

class TStSettingManager;
class TStPulldownList;

inline constexpr int32_t InputTypeRows = 3, BehaviourRows = 6;

// The rows of the two pages: the input types in TControlSettings, the behaviour rules in TBattleSettings.
const TChoiceRow<input::TControlSettings>& InputTypeRow(int32_t row);
const TChoiceRow<game::TBattleSettings>& BehaviourRow(int32_t row);

// What both pages share: at (24, 80), 592 x 352, a picture of "status\status.spr", up to six rows with their
// label, rectangle and pull-down (208 wide at x 296), the cursor row's pulsing bar and the help texture.
class TStSettingPageWindow : public game::TWindowObject {
public:
    static constexpr int32_t MaxRows = BehaviourRows;

    void Step() override;
    // The pulse, held while a pull-down has the page's input.
    void Update() override;
    void Draw() override;
    // An open pull-down's input; otherwise the cursor, decide (the row's pull-down opens on its value) and cancel.
    void Input() override;

    // The help lines of row 1..RowCount.
    virtual void ShowHelp(int32_t row) = 0;
    bool HasOwnInput() const { return !InputFocus || InputFocus == this; }
    // <prefix>.cursor_row and .open (1 while a pull-down is open).
    virtual void DumpState(const std::string& prefix, core::TStateWriter& out) const;

    // The character the page was bound for.
    game::TPlayerDataObject* Record = nullptr;
    std::unique_ptr<Texture> Picture;
    std::unique_ptr<Texture> HelpTexture;
    int32_t CursorRow = 1;
    int32_t RowCount = 0;
    rtl::Array1<std::unique_ptr<Texture>, 1, MaxRows> Labels;
    rtl::Array1<std::unique_ptr<TStPulldownList>, 1, MaxRows> Pulldowns;
    // Relative to the window.
    rtl::Array1<core::TRect, 1, MaxRows> RowRects{};
    core::TBlendColor HighlightColor = HighlightStart;
    bool PulseRising = true;

protected:
    // Row r's label (UTF-8) and choices; its rectangle ends at x `rectRight`.
    TStSettingPageWindow(TStSettingManager& owner, const char* picture, int32_t rows, int32_t rectRight,
                         std::span<const char* const> labels, std::span<const TChoiceTexts> choices);
    void RenderHelp(std::span<const char* const> lines);
    // The cancel of the page (no pull-down open).
    virtual void Cancel() = 0;
    // Once a frame after the page's own input.
    virtual void AfterInput() {}

    TStSettingManager& Owner;
};

class TStSettingControlWindow : public TStSettingPageWindow {
public:
    explicit TStSettingControlWindow(TStSettingManager& owner);

    // The record kept; the pull-downs on bytes 1, 0 and 2 (move, attack, magic) of the record of the controller
    // that drives the menus now, not of the character.
    void BindController(game::TPlayerDataObject* record);
    void ShowHelp(int32_t row) override;
    // The page's keys with <prefix>.controller (the bound record's number) and .types (its move, attack and magic
    // input types).
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    // The controller whose record is bound, 0 for none.
    int32_t BoundController = 0;

protected:
    // Controller 1 (or any, while MenuOwnerMode): back to the strip. A second player: in the camp menu the menu
    // goes back to controller 1 on the behaviour page of the same character; in a battle the battle resumes.
    void Cancel() override;
};

class TStSettingAlgorithmWindow : public TStSettingPageWindow {
public:
    explicit TStSettingAlgorithmWindow(TStSettingManager& owner);

    // The record kept; the pull-downs on bytes 2, 3, 15, 4, 5 and 6 of its behaviour rules.
    void BindCharacter(game::TPlayerDataObject* record);
    void ShowHelp(int32_t row) override;
    // The page's keys with <prefix>.rules (the six bytes in row order; 0 each without a character).
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

protected:
    // Controller 1 (or any, while MenuOwnerMode): back to the strip; a second player gives the menu back to
    // controller 1 and the page stays.
    void Cancel() override;
    // The take-over: on party place 2..4, that place's controller pressing its first physical button gets the
    // menu and its own input types.
    void AfterInput() override;
};

} // namespace menu
