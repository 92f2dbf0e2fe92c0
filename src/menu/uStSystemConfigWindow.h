// The system screen's option list (its tab "コンフィグ"): the 21 options in three foldable groups, each with a
// pull-down or a slider bound to its byte of TOptions (or, for "キーコンフィグ", the key assignment), six rows shown
// at a time with a scroll bar, and the help lines of the option under the cursor. Every change is written into
// the options at once. It lives as long as the system screen, so the folding, the cursor and the help stay.
#pragma once

#include "game/uWindow.h"
#include "menu/uStCommon.h"
#include "menu/uStOptionTables.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>
#include <string>

namespace core {
class TStateWriter;
}

namespace menu {

class TStSystemManager;
class TStPulldownList;
class TStSlider;

// A heading's arrow in "status\\object1", the group open or closed.
inline constexpr int32_t OpenGroupFrame = 35, ClosedGroupFrame = 36;

// A row of the list: a group's heading or an option.
enum class TConfigRowKind : uint8_t { End = 0, Heading = 1, Option = 2 };
struct TConfigRow {
    TConfigRowKind Kind = TConfigRowKind::End;
    // The group of a heading, the option number of an option row.
    int32_t Index = 0;
};

class TStSystemConfigWindow : public game::TWindowObject {
public:
    static constexpr int32_t VisibleRows = 6;
    static constexpr int32_t MaxRows = OptionGroupCount + OptionCount;
    // The scroll bar's track: 240 pixels from 13 down.
    static constexpr int32_t TrackLength = 240, TrackTop = 13;

    // The picture, the scroll bar, the texts, the controls bound to their bytes, the help, the rows of the three
    // headings.
    explicit TStSystemConfigWindow(TStSystemManager& owner);
    ~TStSystemConfigWindow() override;

    // Update, Draw, then the Step of the window that has the list's input (an open control or the key
    // assignment), drawn over the list.
    void Step() override;
    // The pulse; every visible option's control moved to its row; the scroll bar.
    void Update() override;
    void Draw() override;
    // The input of an open control or of the key assignment; otherwise the cursor, the folding, decide and
    // cancel of the menu controller.
    void Input() override;

    // The 3 group names and the 21 option names rendered again (also after the device was restored).
    void RenderTexts();
    // The row table again from the open groups, with the scroll limits and the thumb; the cursor stays on its row.
    void BuildRows();
    // The help lines of option 1..21; another number clears the help.
    void ShowHelp(int32_t option);

    // The row under the cursor, and the option of an option row (0 on a heading).
    const TConfigRow& CursorRowEntry() const { return Rows[CurrentRow()]; }
    int32_t CurrentRow() const { return TopRow + CursorRow; }
    // Rows before the end mark.
    int32_t RowCount() const { return RowTotal; }
    // The control of option 1..21 (null for the key assignment).
    game::TWindowObject* Control(int32_t option) const;
    TStPulldownList* Pulldown(int32_t option) const;
    TStSlider* Slider(int32_t option) const;
    // The list has its own input: no control and no key assignment open.
    bool HasOwnInput() const { return !InputFocus || InputFocus == this; }
    // The guide state of the list: 4 nothing open, 5 a control open, 7 the key assignment on a function row, 8 on
    // "戻る".
    int32_t GuideStateNow() const;
    // <prefix>.open_groups (the three flags), .rows ("h<group>" or "o<option>" for each row), .cursor_row,
    // .top_row, .thumb, .open_control (the option whose control is open, 0 none), .control_cursor (its cursor or
    // knob), .title_mode, .help (the option whose help shows) and .available (the 21 flags).
    void DumpState(const std::string& prefix, core::TStateWriter& out) const;

    int32_t TopRow = 0;
    // 1..6 within the visible rows.
    int32_t CursorRow = 1;
    std::unique_ptr<game::TobjListScrollBar> ScrollBar;
    // Pixels the thumb moves per row of scrolling.
    float ThumbStep = 0.0f;
    core::TBlendColor HighlightColor = HighlightStart;
    bool PulseRising = true;
    // Opened from the title.
    bool TitleMode = false;
    std::unique_ptr<Texture> Picture;
    std::unique_ptr<Texture> HelpTexture;
    // The option whose help is shown, 0 for none.
    int32_t HelpOption = 0;
    rtl::Array1<bool, 1, OptionGroupCount> GroupOpen{};
    rtl::Array1<TConfigRow, 1, MaxRows + 1> Rows{};
    rtl::Array1<std::unique_ptr<Texture>, 1, OptionGroupCount> GroupNames;
    rtl::Array1<std::unique_ptr<Texture>, 1, OptionCount> OptionNames;
    // Only "難易度" ever changes: a battle's opening greys it, the camp menu's opening of the system screen
    // gives it back.
    rtl::Array1<bool, 1, OptionCount> Available{};
    // Visible row j's name and control positions, relative to the window.
    rtl::Array1<core::TPoint, 1, VisibleRows> NamePositions, ControlPositions;

private:
    void CreateTextTextures();
    void CreateControls();
    void MoveCursor(int32_t direction);
    void JumpToHeading();
    void Decide();
    void Cancel();
    void ShowHelpOfCursor();

    TStSystemManager& Owner;
    int32_t RowTotal = 0;
    rtl::Array1<std::unique_ptr<TStPulldownList>, 1, OptionCount> Pulldowns;
    rtl::Array1<std::unique_ptr<TStSlider>, 1, OptionCount> Sliders;
};

} // namespace menu
