/*
 * Keeps a menu screen's fade and guide state, and runs the paged grid lists built on it. A list's
 * position is two numbers, the top row and a one-based cursor within the page. Input moves one of
 * them, brings both back into range and then derives the entry number from them. Cell drawing and
 * the scroll bar read the same two numbers, so code that sets them directly has to normalise and
 * refresh afterwards.
 */
#include "menu/uStList.h"

#include "core/uStateDump.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "menu/uStControlGuide.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <stdexcept>

namespace menu {

// ---- screen managers ----

TStManagementObject::TStManagementObject() : TStManagementObject(0, 0, 0, 0, false) {}

TStManagementObject::TStManagementObject(int32_t x, int32_t y, int32_t width, int32_t height, bool captionOn)
    : game::TWindowObject(x, y, width, height, captionOn) {}

void TStManagementObject::Draw() {
    Fade.Draw();
}

// Can be called every frame, since an unchanged state returns at once. The state is recorded even
// while there is no global guide to show it.
void TStManagementObject::ChooseGuide(int32_t state, std::span<const TGuideLine> table) {
    if (state == GuideState) return;
    GuideState = state;
    if (ControlGuide) ControlGuide->Show(state, table);
}

void TStManagementObject::HandBackWhenFaded() {
    if (Fade.HandBackDue() && Root) Root->ActiveChild = Root;
}

void TStManagementObject::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    out.Add(prefix + ".fade", Fade.FadeCounter);
    out.Add(prefix + ".closing", int32_t(Fade.Closing));
    out.Add(prefix + ".close", Fade.CloseCounter);
    out.Add(prefix + ".guide", GuideState);
    out.Add(prefix + ".mode", ScreenMode);
    out.Add(prefix + ".character", CharacterNumber);
    out.Add(prefix + ".party_slot", PartySlot);
}

// ---- grid lists ----

namespace {
constexpr int32_t TitleHeight = 12;
// Font12 advances six pixels per byte.
constexpr int32_t TitleAdvance = 6;
constexpr int32_t CaptionDrop = 22;
constexpr core::TBlendColor TitleGrey{1, 255, 128, 128, 128};
} // namespace

// Piece 5 keeps what the window base gave it. The pieces are borrowed from the surface box, which
// must outlive the list; without a box the base's skin stays.
TStListObject::TStListObject(int32_t x, int32_t y, int32_t width, int32_t height, bool captionOn)
    : TStManagementObject(x, y, width, height, captionOn) {
    InputFocus = nullptr;
    for (TColumnTitle& title : ColumnTitles)
        title.TitleTexture = NewMenuTexture(16, 16);
    if (game::PlayInfo && game::PlayInfo->SurfaceBox) {
        render::TSurfaceBox& box = *game::PlayInfo->SurfaceBox;
        for (int32_t n = 1; n <= 9; ++n)
            if (n != 5) Pieces[n] = box.ListPieces[n].get();
        if (captionOn)
            for (int32_t n = 7; n <= 9; ++n)
                Pieces[n] = box.ListWidePieces[n].get();
    }
}

TStListObject::TStListObject(const TListLayout& layout)
    : TStListObject(layout.X, layout.Y, layout.Width, layout.Height, layout.CaptionOn) {
    // Layouts are tables of the program: a grid that cannot hold its cursor is a fault in the table.
    if (layout.Columns < 1 || layout.RowsPerPage < 1 || layout.Columns * layout.RowsPerPage > MaxCells ||
        layout.LastTopRow < 0)
        throw std::logic_error("list layout with " + std::to_string(layout.Columns) + " x " +
                               std::to_string(layout.RowsPerPage) + " cells");
    Columns = layout.Columns;
    RowsPerPage = layout.RowsPerPage;
    EntryCount = layout.EntryCount;
    LastTopRow = layout.LastTopRow;
    // All 32 cells get a position, even those beyond the page. With two columns, origin (16, 20)
    // and steps 308 and 23, cell 4 is column 1, row 1 and lands on (324, 43).
    for (int32_t k = 1; k <= MaxCells; ++k) {
        const int32_t column = (k - 1) % Columns, row = (k - 1) / Columns;
        const float rowOffset = float(row * static_cast<long double>(layout.CellStepY));
        Cells[k] =
            core::TPoint{layout.CellX + column * layout.CellStepX, layout.CellY + int32_t(rtl::Round(rowOffset))};
    }
    for (int32_t i = 1; i <= 4; ++i) {
        const TListTitle& title = layout.Titles[size_t(i - 1)];
        if (title.Text && *title.Text) SetColumnTitle(i, rtl::SJ(title.Text), core::TPoint{title.X, title.Y});
    }
    TrackLength = layout.TrackLength;
    BarX = layout.BarX;
    // Placing the bar reads TrackLength, BarX, LastTopRow and the bar's height, so all of them are
    // set before it.
    if (layout.BarHeight > 0) {
        ScrollBar = std::make_unique<game::TobjListScrollBar>(
            this, render::TGraphicSetHandle::OfSlot(render::TSetSlot::MenuObjects));
        ScrollBar->Height = layout.BarHeight;
        PlaceScrollBar();
    }
}

TStListObject::~TStListObject() = default;

void TStListObject::SetColumnTitle(int32_t index, const std::string& text, core::TPoint position) {
    if (!ColumnTitles.InRange(index)) return;
    TColumnTitle& title = ColumnTitles[index];
    title.Text = text;
    // Removing a title only empties its text, which Draw tests; the texture stays for a later
    // title.
    if (text.empty()) return;
    title.X = position.X;
    title.Y = position.Y;
    // The width counts bytes, not characters: "MP" takes 12 pixels, and so does one double-byte
    // Shift-JIS character.
    title.TitleTexture->SetSize(TitleAdvance * int32_t(text.size()), TitleHeight);
    RenderMenuText(*title.TitleTexture, game::Font12, 0, 0, text);
}

void TStListObject::Draw() {
    game::TWindowObject::Draw();
    const int32_t drop = CaptionOn ? CaptionDrop : 0;
    for (const TColumnTitle& title : ColumnTitles)
        if (!title.Text.empty())
            render::DrawTexture(X + title.X, Y + title.Y + 2 + drop, title.TitleTexture.get(), 0.0f, TitleGrey);
}

// With a focus object set, this list's cursor and CurrentIndex stay as they are.
void TStListObject::Input() {
    if (InputFocus) {
        InputFocus->Input();
        return;
    }
    if (!PollMenuInput()) return;
    MoveCursor();
    RefreshCurrentIndex();
}

// Directions follow the numeric keypad, with 5 as rest. While the page button is held the
// direction changes only TopRow, otherwise only CursorInPage; either may leave its range until
// NormaliseCursor runs at the end.
bool TStListObject::MoveCursor() {
    input::TInputData* in = MenuInput();
    if (!in || !in->DirectionRepeat(20, 1)) return false;
    const uint8_t d = in->Direction;
    if (in->ButtonPressed(ButtonPage, 0)) {
        if (d >= 1 && d <= 3)
            TopRow += RowsPerPage;
        else if (d == 4)
            TopRow = 0;
        else if (d == 6)
            TopRow = LastTopRow;
        else if (d >= 7 && d <= 9)
            TopRow -= RowsPerPage;
    } else {
        // Keys 1 and 9 step by one cell, which in a two-column list is a row down and one left, or
        // a row up and one right.
        switch (d) {
        case 1:
        case 6:
            CursorInPage += 1;
            break;
        case 2:
            CursorInPage += Columns;
            break;
        case 3:
            CursorInPage += Columns + 1;
            break;
        case 4:
        case 9:
            CursorInPage -= 1;
            break;
        case 7:
            CursorInPage -= Columns + 1;
            break;
        case 8:
            CursorInPage -= Columns;
            break;
        default:
            break;
        }
    }
    bool moved = false;
    if (d != 5) {
        // Also at an edge where the cursor stays.
        PlayMenuSound(SoundCursor);
        CatchHighlight(HighlightColor, PulseRising);
        moved = true;
    }
    NormaliseCursor();
    return moved;
}

// Overrunning the page scrolls by whole rows, which keeps the column. Running past either end of
// the list puts the cursor on the first or last cell instead: with 2 x 10 cells and LastTopRow 6,
// down from cell 19 on the last page gives 21, then row 7 and cell 19, and ends at row 6, cell 20.
// A page turn past an end is caught the same way. The minimum of one column lets both loops
// finish.
void TStListObject::NormaliseCursor() {
    const int32_t columns = std::max(Columns, 1);
    const int32_t pageCells = columns * std::max(RowsPerPage, 1);
    while (CursorInPage < 1) {
        TopRow -= 1;
        CursorInPage += columns;
    }
    if (TopRow < 0) {
        TopRow = 0;
        CursorInPage = 1;
    }
    while (CursorInPage > pageCells) {
        TopRow += 1;
        CursorInPage -= columns;
    }
    if (TopRow > LastTopRow) {
        TopRow = LastTopRow;
        CursorInPage = pageCells;
    }
}

// Entries count from 1: top row 6, two columns and cell 20 give entry 32.
void TStListObject::RefreshCurrentIndex() {
    CurrentIndex = TopRow * Columns + CursorInPage;
}

// The cell is checked against the page as well, because a cell number beyond it would still work
// out to an entry of a later row.
bool TStListObject::CellHasEntry(int32_t cell) const {
    const int32_t entry = EntryOfCell(cell);
    return cell >= 1 && cell <= Columns * RowsPerPage && entry >= 1 && entry <= EntryCount;
}

void TStListObject::DrawCursorBar(int32_t reach) const {
    DrawCellBar(CursorInPage, HighlightColor, reach);
}

void TStListObject::DrawCellBar(int32_t cell, const core::TBlendColor& colour, int32_t reach) const {
    if (!Cells.InRange(cell)) return;
    const core::TPoint c = Cells[cell];
    render::FillRect(core::TRect{X + c.X - 2, Y + c.Y - 2, X + c.X + reach, Y + c.Y + 18}, colour, 0.0f);
}

void TStListObject::DrawCells() {
    // The grid fields are public and can change after construction, so the count is capped again
    // at the size of Cells.
    const int32_t cells = std::min(Columns * RowsPerPage, MaxCells);
    for (int32_t k = 1; k <= cells; ++k)
        if (CellHasEntry(k)) DrawCell(k, EntryOfCell(k));
}

// The bar's free travel is divided over LastTopRow steps and truncated. With a track of 246, a
// height of 154 and LastTopRow 6, one row is 15.33 pixels, so top row 4 gives 61 and the bar sits
// at 66. LastTopRow 0 would divide by zero, hence the test.
void TStListObject::PlaceScrollBar() {
    if (!ScrollBar) return;
    // The share of the track is worked out in Singles, as the game did.
    int32_t offset = 0;
    if (LastTopRow != 0)
        offset = int32_t(rtl::Trunc(float(float(TrackLength - ScrollBar->Height) / float(LastTopRow)) * float(TopRow)));
    ScrollBar->Position.X = float(BarX);
    ScrollBar->Position.Y = float(offset + 5);
    ScrollBar->Update();
}

void TStListObject::PutScrollBar() {
    if (ScrollBar) ScrollBar->Put();
}

// Writes the list's own keys only; the manager's fade and guide keys are not included.
void TStListObject::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    out.Add(prefix + ".top_row", TopRow);
    out.Add(prefix + ".cursor_in_page", CursorInPage);
    out.Add(prefix + ".current_index", CurrentIndex);
    out.Add(prefix + ".entry_count", EntryCount);
}

void TStCommandListObject::Decide() {
    if (CursorOnEntry()) DecideEntry(EntryOfCell(CursorInPage));
}

} // namespace menu
