/*
 * Shows the options as a scrolling list of foldable groups and passes input on to the control that
 * is open. GroupOpen decides what Rows holds, and BuildRows must run after each change of it,
 * because the cursor, the drawing and the scroll bar all work from that table. TopRow + CursorRow
 * is the current row in it. Update moves the controls to the rows of their options and Draw paints
 * the same rows. While InputFocus names another window, that window gets the list's input and is
 * stepped after the list.
 */
#include "menu/uStSystemConfigWindow.h"

#include "core/uStateDump.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "menu/uStBattleLink.h"
#include "menu/uStSystemKeyConfigWindow.h"
#include "menu/uStSystemManager.h"
#include "menu/uStSystemTab.h"
#include "menu/uStWindows.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <array>
#include <string>
#include <vector>

namespace menu {

using render::ColorBlack;
using render::ColorWhite;

namespace {
// Visible row j's name at (32, 28 + 38 (j - 1)) and its control at (312, 24 + 38 (j - 1)).
constexpr int32_t NameX = 32, NameY = 28, ControlX = 312, ControlY = 24, RowPitch = 38;
constexpr int32_t PulldownWidth = 208, SliderWidth = 168, ControlHeight = 24;
constexpr int32_t NameWidth = 256, NameHeight = 16;
constexpr int32_t HelpX = 48, HelpY = 281, HelpWidth = 512, HelpHeight = 64, HelpPitch = 16;
constexpr int32_t BarX = 552;
// The title's entry "コンフィグ".
constexpr int32_t TitleConfig = 3;
constexpr int32_t GuideList = 4, GuideControl = 5, GuideKeyRow = 7, GuideKeyBack = 8;
} // namespace

TStSystemConfigWindow::TStSystemConfigWindow(TStSystemManager& owner)
    : game::TWindowObject(24, 48, 592, 380, false), Owner(owner) {
    Shown = true;
    Picture = LoadStatusPicture("window_system-config");
    ScrollBar = std::make_unique<game::TobjListScrollBar>(
        this, render::TGraphicSetHandle::OfSlot(render::TSetSlot::MenuObjects));
    CreateTextTextures();
    GroupOpen.Fill(false);
    // The flags start out false, so without this each option would be grey and Decide would refuse
    // it.
    Available.Fill(true);
    // Offsets within the window: row 6 has its name at y = 28 + 38 x 5 = 218 and its control at
    // 214, above the help at 281.
    for (int32_t j = 1; j <= VisibleRows; ++j) {
        NamePositions[j] = core::TPoint{NameX, NameY + RowPitch * (j - 1)};
        ControlPositions[j] = core::TPoint{ControlX, ControlY + RowPitch * (j - 1)};
    }
    CreateControls();
    HelpTexture = NewMenuTexture(HelpWidth, HelpHeight);
    // Comes after the scroll bar and GroupOpen are set up: it reads the flags and writes the
    // thumb's height into the bar.
    BuildRows();
}

TStSystemConfigWindow::~TStSystemConfigWindow() = default;

// The textures are created once; RenderTexts draws into the existing ones and can therefore be
// repeated alone.
void TStSystemConfigWindow::CreateTextTextures() {
    for (auto& name : GroupNames)
        name = NewMenuTexture(NameWidth, NameHeight);
    for (auto& name : OptionNames)
        name = NewMenuTexture(NameWidth, NameHeight);
    RenderTexts();
}

// Dereferences each name texture, so CreateTextTextures must have filled both arrays first.
void TStSystemConfigWindow::RenderTexts() {
    for (int32_t g = 1; g <= OptionGroupCount; ++g)
        RenderMenuText(*GroupNames[g], game::Font16, 0, 0, rtl::SJ(OptionGroup(g).Name));
    for (int32_t o = 1; o <= OptionCount; ++o)
        RenderMenuText(*OptionNames[o], game::Font16, 0, 0, rtl::SJ(OptionRow(o).Label));
}

void TStSystemConfigWindow::CreateControls() {
    // Looked up once, at construction; without PlayInfo each binding is made with a null options
    // pointer.
    game::TOptions* options = game::PlayInfo ? &game::PlayInfo->Options : nullptr;
    // A slider shows its stop's own number: stop 0 reads 0, the last one VolumeStops - 1.
    std::array<int32_t, VolumeStops> shown{};
    for (int32_t k = 0; k < VolumeStops; ++k)
        shown[size_t(k)] = k;
    for (int32_t o = 1; o <= OptionCount; ++o) {
        const TOptionRow& row = OptionRow(o);
        switch (ControlOfOption(o)) {
        case TOptionControl::Slider: {
            auto slider =
                std::make_unique<TStSlider>(ControlX, ControlY, SliderWidth, ControlHeight, VolumeStops, this);
            // The music takes the new level in its next update: stopped at level 0, started or set otherwise.
            const bool music = o == MusicVolumeOption;
            // The callback captures just the flag, by value, and looks up PlayInfo when it is
            // called, so it does not depend on this loop's locals. It raises a request and changes
            // no volume itself; a slider other than the music's raises the sound request.
            slider->SetSteps(VolumeStops, shown, [music] {
                if (!game::PlayInfo || !game::PlayInfo->Music) return;
                (music ? game::PlayInfo->Music->BgmVolumeRequest : game::PlayInfo->Music->SoundVolumeRequest) = true;
            });
            slider->Bind(RowBinding(row, options));
            Sliders[o] = std::move(slider);
            break;
        }
        case TOptionControl::Pulldown: {
            auto pulldown = std::make_unique<TStPulldownList>(ControlX, ControlY, PulldownWidth, ControlHeight, this);
            pulldown->SetItems(PulldownData(row.Choices));
            pulldown->Bind(RowBinding(row, options));
            Pulldowns[o] = std::move(pulldown);
            break;
        }
        // Such an option gets no entry in either array. Control returns null for it, and Update
        // and Draw pass over it.
        case TOptionControl::KeyAssignment:
            break;
        }
    }
}

game::TWindowObject* TStSystemConfigWindow::Control(int32_t option) const {
    // A heading's index is a group number and would pass this test, so callers check the row's
    // kind first.
    if (!Pulldowns.InRange(option)) return nullptr;
    if (Pulldowns[option]) return Pulldowns[option].get();
    return Sliders[option].get();
}

TStPulldownList* TStSystemConfigWindow::Pulldown(int32_t option) const {
    return Pulldowns.InRange(option) ? Pulldowns[option].get() : nullptr;
}

TStSlider* TStSystemConfigWindow::Slider(int32_t option) const {
    return Sliders.InRange(option) ? Sliders[option].get() : nullptr;
}

// Lists each group's heading, followed by its options if it is open. With only group 2 open that
// is heading 1, heading 2, the options of group 2, heading 3.
void TStSystemConfigWindow::BuildRows() {
    int32_t n = 0;
    for (int32_t g = 1; g <= OptionGroupCount; ++g) {
        Rows[++n] = TConfigRow{TConfigRowKind::Heading, g};
        if (!GroupOpen[g]) continue;
        const TOptionGroup& group = OptionGroup(g);
        for (int32_t k = 0; k < group.Count; ++k)
            Rows[++n] = TConfigRow{TConfigRowKind::Option, group.Options[size_t(k)]};
    }
    // The end mark is why Rows has MaxRows + 1 entries. Rows of a longer, earlier list may remain
    // behind it, so readers must stop at the mark.
    Rows[n + 1] = TConfigRow{};
    RowTotal = n;
    int32_t thumb = TrackLength;
    if (n > VisibleRows) {
        // Rows that went away below the cursor: the list scrolls back as far, the cursor keeps its row.
        const int32_t lastTop = n - VisibleRows;
        if (TopRow > lastTop) {
            // The sum TopRow + CursorRow is kept: with 10 rows the last top is 4, so top 7 and
            // cursor 1 become top 4 and cursor 4, row 8 both times.
            CursorRow += TopRow - lastTop;
            TopRow = lastTop;
        }
        // The thumb covers the visible share of the track: 24 rows give 240 / 24 x 6 = 60 pixels,
        // and the other 180 spread over 18 scroll steps are 10 pixels each.
        thumb = int32_t(rtl::Trunc(double(TrackLength) / n * VisibleRows));
        ThumbStep = float(TrackLength - thumb) / float(n - VisibleRows);
    } else {
        // A list that fits is not scrolled, so the cursor takes over the offset: top 2 and cursor
        // 3 become top 0 and cursor 5.
        CursorRow += TopRow;
        TopRow = 0;
        ThumbStep = 0.0f;
    }
    ScrollBar->Height = thumb;
}

void TStSystemConfigWindow::ShowHelp(int32_t option) {
    HelpOption = option >= 1 && option <= OptionCount ? option : 0;
    if (HelpOption == 0)
        RenderMenuText(*HelpTexture, game::Font14, 0, 0, "");
    else
        RenderHelpLines(*HelpTexture, OptionRow(HelpOption).Help, 0, 0, HelpPitch);
}

void TStSystemConfigWindow::ShowHelpOfCursor() {
    const TConfigRow& row = CursorRowEntry();
    // A heading passes 0, because its Index is a group number and would bring up the help of an
    // unrelated option.
    ShowHelp(row.Kind == TConfigRowKind::Option ? row.Index : 0);
}

void TStSystemConfigWindow::Step() {
    Update();
    Draw();
    if (!HasOwnInput()) InputFocus->Step();
}

void TStSystemConfigWindow::Update() {
    PulseHighlight(HighlightColor, PulseRising, HasOwnInput());
    for (int32_t j = 1; j <= VisibleRows; ++j) {
        const TConfigRow& row = Rows[TopRow + j];
        if (row.Kind == TConfigRowKind::End) break;
        if (row.Kind != TConfigRowKind::Option) continue;
        // Controls hold screen positions: in visible row 2 one goes to (24 + 312, 48 + 62) = (336,
        // 110). Options outside the visible rows keep their old position, which does no harm as
        // they are not drawn.
        if (game::TWindowObject* control = Control(row.Index)) {
            control->X = X + ControlPositions[j].X;
            control->Y = Y + ControlPositions[j].Y;
        }
    }
    ScrollBar->Position.X = float(BarX);
    // With a step of 10 pixels and TopRow 5 the thumb's top is at 13 + 50 = 63.
    ScrollBar->Position.Y = float(TrackTop) + float(TopRow) * ThumbStep;
    ScrollBar->Update();
}

void TStSystemConfigWindow::Draw() {
    game::TWindowObject::Draw();
    render::DrawTexture2D(X, Y, Picture.get(), 0.0f, ColorWhite);
    // The highlight shows only while the system screen's focus is on this window, and is drawn
    // first so that the texts lie over it.
    if (Owner.FocusWindow == this) {
        const core::TPoint p = NamePositions[CursorRow];
        render::FillRect(core::TRect{X + p.X - 2, Y + p.Y - 2, X + p.X + 256, Y + p.Y + 18}, HighlightColor, 0.0f);
    }
    const render::TGraphicSetHandle sprites = render::TGraphicSetHandle::OfSlot(render::TSetSlot::MenuObjects);
    for (int32_t j = 1; j <= VisibleRows; ++j) {
        const TConfigRow& row = Rows[TopRow + j];
        if (row.Kind == TConfigRowKind::End) break;
        const int32_t x = X + NamePositions[j].X, y = Y + NamePositions[j].Y;
        if (row.Kind == TConfigRowKind::Heading) {
            const int32_t g = row.Index;
            render::DrawTexture2D(x, y, SetFrameTexture(sprites, GroupOpen[g] ? OpenGroupFrame : ClosedGroupFrame),
                                  0.0f, ColorWhite);
            // Grey only colours the heading; its group can still be opened and closed.
            const bool white = OptionGroup(g).AnyController || game::MenuController == 1;
            render::DrawLabel2D(x + 16, y, GroupNames[g].get(), white ? ColorWhite : GreyText, ColorBlack);
        } else {
            const int32_t o = row.Index;
            render::DrawLabel2D(x + 24, y, OptionNames[o].get(), Available[o] ? ColorWhite : GreyText, ColorBlack);
        }
    }
    // A second pass puts the controls over all names and headings. An option's name texture ends
    // at 32 + 24 + 256 = 312, where the controls begin.
    for (int32_t j = 1; j <= VisibleRows; ++j) {
        const TConfigRow& row = Rows[TopRow + j];
        if (row.Kind == TConfigRowKind::End) break;
        if (row.Kind != TConfigRowKind::Option) continue;
        game::TWindowObject* control = Control(row.Index);
        // The window with the input is left out, because Step runs it after the list; drawing it
        // here as well would paint it twice.
        if (control && control != InputFocus) control->Draw();
    }
    render::DrawLabel2D(X + HelpX, Y + HelpY, HelpTexture.get(), ColorWhite, ColorBlack);
    ScrollBar->Put();
}

void TStSystemConfigWindow::Input() {
    // Returns before the list polls, so a press meant for the open control does not also move the
    // cursor or fold a group.
    if (!HasOwnInput()) {
        InputFocus->Input();
        return;
    }
    input::TInputData* in = PollMenuInput();
    if (!in) return;
    // A direction and a button can both count in one frame; the button then acts on the row the
    // cursor has just reached.
    if (in->DirectionRepeat(20, 2)) MoveCursor(in->Direction);
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait))
        Decide();
    else if (in->ButtonPressed(ButtonCancel, MenuButtonWait))
        Cancel();
}

// On a heading, 4 closes and 6 opens the group; on an option, 4 goes up to its heading and 6 does
// nothing, without a sound. The other directions move the cursor by one row, the diagonals like
// straight up or down.
void TStSystemConfigWindow::MoveCursor(int32_t direction) {
    const bool onHeading = CursorRowEntry().Kind == TConfigRowKind::Heading;
    if (direction == 4 || direction == 6) {
        if (direction == 6 && !onHeading) return;
        PlayMenuSound(SoundDecide);
        if (!onHeading) {
            JumpToHeading();
            return;
        }
        // Sets the state instead of toggling it, so 4 on a closed group leaves it closed.
        GroupOpen[CursorRowEntry().Index] = direction == 6;
        BuildRows();
        return;
    }
    PlayMenuSound(SoundCursor);
    CatchHighlight(HighlightColor, PulseRising);
    if (direction >= 7) {
        // At the top edge the cursor stays in visible row 1 and the list scrolls under it. On the
        // very first row nothing moves, so there is no wrap upwards.
        if (--CursorRow < 1) {
            CursorRow = 1;
            if (TopRow > 0) --TopRow;
        }
    } else {
        // With six rows or more the cursor stops at the end: for 10 rows TopRow goes no further
        // than 4 and the cursor rests on row 10. Three closed headings instead lead from row 3 to
        // the end mark in row 4, and from there to row 1.
        if (++CursorRow > VisibleRows) {
            CursorRow = VisibleRows;
            if (TopRow < RowTotal - VisibleRows) ++TopRow;
        }
        // Past the last row of a short list: back to the first row.
        if (CursorRowEntry().Kind == TConfigRowKind::End) {
            TopRow = 0;
            CursorRow = 1;
        }
    }
    ShowHelpOfCursor();
}

void TStSystemConfigWindow::JumpToHeading() {
    // Row 1 is always a heading, so the walk up ends there at the latest.
    while (CursorRowEntry().Kind != TConfigRowKind::Heading && CurrentRow() > 1) {
        // TopRow cannot fall below 0: with the cursor in visible row 1, CurrentRow() > 1 means
        // that TopRow is at least 1.
        if (--CursorRow < 1) {
            CursorRow = 1;
            --TopRow;
        }
    }
}

void TStSystemConfigWindow::Decide() {
    // A reference into Rows, which BuildRows rewrites; it must not be read after that call.
    const TConfigRow& row = CursorRowEntry();
    if (row.Kind == TConfigRowKind::Heading) {
        PlayMenuSound(SoundDecide);
        GroupOpen[row.Index] = !GroupOpen[row.Index];
        BuildRows();
        return;
    }
    if (row.Kind != TConfigRowKind::Option) return;
    const int32_t o = row.Index;
    // Folding is open to any controller that has the menu, but changing an option takes controller
    // 1.
    if (!Available[o] || game::MenuController != 1) {
        PlayMenuSound(SoundRefusal);
        return;
    }
    PlayMenuSound(SoundDecide);
    // The same ControlOfOption choice created the controls, so the pointer used in each case is
    // set.
    switch (ControlOfOption(o)) {
    case TOptionControl::Pulldown:
        Pulldowns[o]->Open();
        break;
    case TOptionControl::Slider:
        Sliders[o]->Activate();
        break;
    case TOptionControl::KeyAssignment:
        // From here Input and Step go to the key window until InputFocus is changed again.
        InputFocus = Owner.KeyConfigWindow.get();
        Owner.KeyConfigWindow->Open();
        break;
    }
}

void TStSystemConfigWindow::Cancel() {
    PlayMenuSound(SoundCancel);
    // The title takes precedence over the other ways out. After that, controller 1 or
    // MenuOwnerMode leaves the list, to the tabs in the camp and otherwise through the battle's
    // callback if one is set.
    if (TitleMode) {
        if (game::PlayInfo) game::PlayInfo->ShowTitle(TitleConfig);
    } else if (game::MenuController == 1 || MenuOwnerMode) {
        if (Owner.ScreenMode == CampScreenMode)
            Owner.FocusWindow = Owner.TabWindow.get();
        else if (BattleScreenLink.FocusCommandWindow)
            BattleScreenLink.FocusCommandWindow();
    } else {
        // A second controller gives the list back to controller 1, which goes on in it.
        game::MenuController = 1;
    }
}

int32_t TStSystemConfigWindow::GuideStateNow() const {
    const auto* keys = Owner.KeyConfigWindow.get();
    // Tested before HasOwnInput, which is false for the key window too and would report it as an
    // ordinary control.
    if (keys && InputFocus == keys)
        return keys->CursorRow == TStSystemBKeyConfigWindow::BackRow ? GuideKeyBack : GuideKeyRow;
    return HasOwnInput() ? GuideList : GuideControl;
}

void TStSystemConfigWindow::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    out.AddList(prefix + ".open_groups", GroupOpen);
    std::string rows;
    // With all groups closed the text is "h1 h2 h3".
    for (int32_t r = 1; r <= RowTotal; ++r)
        rows += (r > 1 ? " " : "") + std::string(Rows[r].Kind == TConfigRowKind::Heading ? "h" : "o") +
                std::to_string(Rows[r].Index);
    out.Add(prefix + ".rows", rows);
    out.Add(prefix + ".cursor_row", CursorRow);
    out.Add(prefix + ".top_row", TopRow);
    out.Add(prefix + ".thumb", ScrollBar->Height);
    int32_t open = 0, cursor = 0;
    for (int32_t o = 1; o <= OptionCount; ++o) {
        // A pull-down's cursor and a slider's knob share one key; both values stay 0 when nothing
        // is open.
        if (Pulldowns[o] && Pulldowns[o]->IsOpen) open = o, cursor = Pulldowns[o]->Cursor;
        if (Sliders[o] && Sliders[o]->Active) open = o, cursor = Sliders[o]->Current;
    }
    out.Add(prefix + ".open_control", open);
    out.Add(prefix + ".control_cursor", cursor);
    out.Add(prefix + ".title_mode", int32_t(TitleMode));
    out.Add(prefix + ".help", HelpOption);
    out.AddList(prefix + ".available", Available);
}

} // namespace menu
