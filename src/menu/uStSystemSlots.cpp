/*
 * Draws the save and load lists and carries out what is chosen in them. A common base class does
 * the drawing, cursor movement and input; each list adds its own decide and cancel. The manager
 * owns the summaries shown, and each cursor move is passed through it to the other list. While the
 * save list's question is open, InputFocus points at it and the list forwards input and steps to
 * it. A decision ends in SaveGame or LoadGame for SelectedSlot; success then refreshes the
 * summaries or changes the active window.
 */
#include "menu/uStSystemSlots.h"

#include "core/uStateDump.h"
#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uSaveLoad.h"
#include "input/uInput.h"
#include "menu/uStSystemManager.h"
#include "menu/uStSystemTab.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <vector>

namespace menu {

using render::ColorBlack;
using render::ColorWhite;

namespace {
constexpr int32_t ListX = 24, ListY = 48, ListWidth = 592, ListHeight = 380;
// Row r's origin inside the list: (33, 88 r - 74).
constexpr int32_t RowX = 33, RowPitch = 88, RowTop = -74;
constexpr core::TBlendColor VersionColour{1, 255, 255, 128, 128};
constexpr int32_t NumberFont24 = 24;
constexpr int32_t FaceBox = 47;
// The scroll bar: 70 pixels high, its top 13 pixels down at the first row and 282 further at the last.
constexpr int32_t BarX = 552, BarHeight = 70, BarTop = 13, BarTravel = 282;
constexpr int32_t ConfirmSave = 1, ConfirmKeep = 2;
// The title's entry "つづきから".
constexpr int32_t TitleContinue = 2;

game::TPlayInfo* Play() {
    return game::PlayInfo;
}
} // namespace

// ---- both lists ----

TStSystemSlotWindow::TStSystemSlotWindow(TStSystemManager& owner, const char* background)
    : game::TWindowObject(ListX, ListY, ListWidth, ListHeight, false), Owner(owner) {
    Shown = true;
    TMenuPictures pictures(render::WindowPieceArchive);
    Background = pictures.Load(background);
    SlotPicture = pictures.Load("window_system-file-slot");
    EmptySlotPicture = pictures.Load("window_system-file-slot-empty");
    FaceFramePicture = pictures.Load("window_system-file-slot-face");
    ScrollBar = std::make_unique<game::TobjListScrollBar>(
        this, render::TGraphicSetHandle::OfSlot(render::TSetSlot::MenuObjects));
    ScrollBar->Height = BarHeight;
}

TStSystemSlotWindow::~TStSystemSlotWindow() = default;

void TStSystemSlotWindow::Step() {
    Update();
    Draw();
    if (InputFocus && InputFocus != this) InputFocus->Step();
}

void TStSystemSlotWindow::Update() {
    PulseHighlight(HighlightColor, PulseRising, !InputFocus || InputFocus == this);
    ScrollBar->Position.X = float(BarX);
    // TopRow 0 gives 13, 8 gives 13 + 141 = 154 and 16 gives 13 + 282 = 295. The float division
    // keeps the fractions: one row is 17.625 pixels.
    ScrollBar->Position.Y = float(BarTop) + float(TopRow * BarTravel) / 16.0f;
    ScrollBar->Update();
}

void TStSystemSlotWindow::Draw() {
    render::DrawTexture2D(X, Y, Background.get(), 0.0f, ColorWhite);
    for (int32_t r = 1; r <= VisibleRows; ++r) {
        const int32_t slot = TopRow + r;
        // With TopRow 3, row 2 shows slot 5 at Y + 88 * 2 - 74 = Y + 102.
        if (Owner.Slots.InRange(slot)) DrawSlot(Owner.Slots[slot], X + RowX, Y + RowPitch * r + RowTop);
    }
    const int32_t cursorY = Y + RowPitch * CursorRow + RowTop;
    // The bar lies between the slot pictures and the numbers: earlier the pictures would cover it,
    // later it would cover the slot number.
    if (Owner.FocusWindow == this)
        render::FillRect(core::TRect{X + RowX + 8, cursorY + 8, X + RowX + 48, cursorY + 32}, HighlightColor, 0.0f);
    for (int32_t r = 1; r <= VisibleRows; ++r) {
        const int32_t slot = TopRow + r, y = Y + RowPitch * r + RowTop;
        if (slot >= 10)
            render::DrawNumber(X + RowX + 8, y + 8, slot, 2, NumberFont24, ColorWhite);
        else
            render::DrawNumber(X + RowX + 20, y + 8, slot, 1, NumberFont24, ColorWhite);
    }
    ScrollBar->Put();
}

void TStSystemSlotWindow::DrawSlot(const TSystemSlot& slot, int32_t x, int32_t y) const {
    if (!slot.Exists) {
        render::DrawTexture2D(x, y, EmptySlotPicture.get(), 0.0f, ColorWhite);
        return;
    }
    const game::TSaveSlotInfo& info = slot.Info;
    render::DrawTexture2D(x, y, SlotPicture.get(), 0.0f, ColorWhite);
    const int32_t leader = info.Members[0];
    if (StatusInfo && StatusInfo->NamePictures32.InRange(leader))
        render::DrawLabel2D(x + 16, y + 42, StatusInfo->NamePictures32[leader], ColorWhite, ColorBlack);
    render::DrawNumber(x + 64, y + 64, info.LeaderLevel, 3, NumberFont16i, ColorWhite);
    render::DrawNumber(x + 386, y + 8, info.Money, 8, NumberFont16i, ColorWhite);
    render::DrawNumber(x + 404, y + 32, info.Hours, 3, NumberFont16i, ColorWhite);
    render::DrawNumber(x + 448, y + 32, info.Minutes, 2, NumberFont16i, ColorWhite, true);
    render::DrawNumber(x + 480, y + 32, info.Seconds, 2, NumberFont16i, ColorWhite, true);
    // Font16 advances eight pixels a byte: the name ends at x 504.
    render::DrawLabel2D(x + 504 - 8 * int32_t(info.MapName.size()), y + 64, slot.MapNameTexture.get(), ColorWhite,
                        ColorBlack);
    if (info.Version != "1.1")
        render::DrawLabel2D(x + 136, y + 64, slot.VersionTexture.get(), VersionColour, ColorBlack);
    for (int32_t i = 1; i <= 4; ++i) {
        const int32_t c = info.Members[i - 1];
        // 0 marks an unfilled place. The x comes from i, so later faces keep their places: i = 1
        // is at x + 128, i = 3 at x + 224.
        if (c == 0) continue;
        const int32_t fx = x + 80 + 48 * i, fy = y + 8;
        if (StatusInfo && StatusInfo->FacePictures.InRange(c))
            render::DrawTextureStretch2D(core::TRect{fx, fy, fx + FaceBox, fy + FaceBox},
                                         StatusInfo->FacePictures[c].get(), ColorWhite, 0.0f, false, true);
        // After the face, so that the frame lies over it; drawn also when there is no face
        // picture.
        render::DrawTexture2D(fx, fy, FaceFramePicture.get(), 0.0f, ColorWhite);
    }
}

void TStSystemSlotWindow::Input() {
    // Returning here keeps one button press from reaching both the confirmation and the list under
    // it.
    if (InputFocus && InputFocus != this) {
        InputFocus->Input();
        return;
    }
    input::TInputData* in = game::MainInput;
    if (!in) return;
    in->PollWithKeyboard();
    in->UpdateDirection();
    in->UpdateButtons();
    MoveCursor(*in);
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait))
        Decide();
    else if (in->ButtonPressed(ButtonCancel, MenuButtonWait))
        Cancel();
}

bool TStSystemSlotWindow::MoveCursor(input::TInputData& in) {
    if (!in.DirectionRepeat(20, 2) || !(in.IsUp() || in.IsDown())) return false;
    CursorRow += in.IsUp() ? -1 : 1;
    // The cursor stays on the edge row and the list scrolls by one, with no wrap: on row 1 with
    // TopRow 5, up gives TopRow 4; with TopRow 0 nothing moves.
    if (CursorRow < 1) {
        CursorRow = 1;
        TopRow = std::max(TopRow - 1, 0);
    } else if (CursorRow > VisibleRows) {
        CursorRow = VisibleRows;
        TopRow = std::min(TopRow + 1, LastTopRow);
    }
    // Kept equal to TopRow + CursorRow, since saving and loading use SelectedSlot alone: TopRow 4
    // and row 1 mean slot 5.
    SelectedSlot = TopRow + CursorRow;
    // Also on slot 1 and slot 20, where the cursor stays.
    PlayMenuSound(SoundCursor);
    CatchHighlight(HighlightColor, PulseRising);
    Owner.ShareCursor(*this);
    return true;
}

// The three values go together; leaving one out would break their sum and make the other list act
// on a slot it does not mark.
void TStSystemSlotWindow::TakeCursor(const TStSystemSlotWindow& from) {
    SelectedSlot = from.SelectedSlot;
    TopRow = from.TopRow;
    CursorRow = from.CursorRow;
}

void TStSystemSlotWindow::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    out.Add(prefix + ".cursor_row", CursorRow);
    out.Add(prefix + ".top_row", TopRow);
    out.Add(prefix + ".selected_slot", SelectedSlot);
}

// ---- save list and its confirmation ----

TStSystemSaveConfirmWindow::TStSystemSaveConfirmWindow(TStSystemSaveWindow& list) : TStSubMenuWindow(240, 200) {
    const std::vector<std::string> texts = {rtl::SJ("保存する"), rtl::SJ("保存しない")};
    SetItems(2, texts);
    // Holds the list by reference, which works because the list owns this window through
    // Confirmation. Closing comes before saving, so a save that fails leaves no open question
    // behind.
    OnDecide = [&list](int32_t item) {
        PlayMenuSound(SoundDecide);
        list.CloseConfirmation();
        if (item == ConfirmSave) list.SaveSelected();
    };
    OnCancel = [&list] {
        PlayMenuSound(SoundCancel);
        list.CloseConfirmation();
    };
}

void TStSystemSaveConfirmWindow::Input() {
    MoveCursor();
    if (input::TInputData* in = MainInputAfterMenuPoll()) AnswerButtons(*in);
}

TStSystemSaveWindow::TStSystemSaveWindow(TStSystemManager& owner)
    : TStSystemSlotWindow(owner, "window_system-save"),
      Confirmation(std::make_unique<TStSystemSaveConfirmWindow>(*this)) {}

TStSystemSaveWindow::~TStSystemSaveWindow() = default;

void TStSystemSaveWindow::Decide() {
    PlayMenuSound(SoundDecide);
    const auto* play = Play();
    if (play && play->Options.SaveConfirm == 1) {
        // Starts on the item that keeps the file, so pressing decide twice does not overwrite it.
        Confirmation->Cursor = ConfirmKeep;
        CatchHighlight(Confirmation->HighlightColor, Confirmation->PulseRising);
        InputFocus = Confirmation.get();
    } else {
        SaveSelected();
    }
}

void TStSystemSaveWindow::SaveSelected() {
    // A save that was not written (no save folder) shows nothing new: the slot stays as it was read.
    if (!game::SaveGame(SelectedSlot)) return;
    Owner.Slots[SelectedSlot].Info.Version = "1.1";
    // Reads the slots back so the list shows what was written, and renders the map name and
    // version again.
    Owner.ReadSlotSummaries();
}

void TStSystemSaveWindow::Cancel() {
    PlayMenuSound(SoundCancel);
    Owner.FocusWindow = Owner.TabWindow.get();
}

// ---- load list ----

TStSystemLoadWindow::TStSystemLoadWindow(TStSystemManager& owner) : TStSystemSlotWindow(owner, "window_system-load") {}

void TStSystemLoadWindow::Decide() {
    PlayMenuSound(SoundDecide);
    auto* play = Play();
    // A slot without a readable file changes nothing.
    if (!play || !game::LoadGame(SelectedSlot)) {
        // Follows the decide sound already played above; the focus stays on the list for another
        // try.
        PlayMenuSound(SoundRefusal);
        return;
    }
    if (play->Map) play->ActiveChild = play->Map.get();
    if (StatusInfo) {
        // Pointing StatusInfo at itself drops this screen as its active child; a load from the
        // title also puts the cursor back on the first entry.
        StatusInfo->ActiveChild = StatusInfo;
        if (TitleMode) StatusInfo->EntryCursor = 1;
    }
}

// The title shows no tab strip to go back to, so there cancel brings up the title again at
// "つづきから"; without PlayInfo nothing happens but the sound.
void TStSystemLoadWindow::Cancel() {
    PlayMenuSound(SoundCancel);
    if (!TitleMode) {
        Owner.FocusWindow = Owner.TabWindow.get();
    } else if (auto* play = Play()) {
        play->ShowTitle(TitleContinue);
    }
}

} // namespace menu
