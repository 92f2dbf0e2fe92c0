// The grid list's cursor: moves and page turns of the menu controller from the edges and the middle of a long list
// and of a short one, the repeat of a held direction, the cells past the last entry and the scroll bar's place.
#include "MenuFixture.h"

#include "game/uPlayInfo.h"
#include "menu/uStList.h"
#include "platform/gfx/Texture.h"

#include <vector>

using menu::TListLayout;
using menu::TStListObject;

namespace {

// The item list's grid: 256 entries in two columns, 16 rows a page.
constexpr TListLayout LongList{24, 16, 592, 380, false, 2, 16, 256, 112, 16, 20, 308, 22, {}, 370, 46};
// Eight entries on a page of the same grid.
constexpr TListLayout ShortList{24, 16, 592, 380, false, 2, 16, 8, 0, 16, 20, 308, 22, {}, 370, 46};

class ListCursor : public kvtest::MenuTest {
protected:
    // One frame of the list's Input with direction d (button 2 held when paging), after a neutral frame that
    // lets the direction fire at once. True when the cursor reported a move.
    bool Press(TStListObject& list, int32_t d, bool paging) {
        ReleaseAll();
        RunFrame([&] { list.Input(); });
        Hold(2, paging);
        Direction(d);
        ForgetSound();
        list.HighlightColor.A = 100;
        list.PulseRising = true;
        bool moved = false;
        RunFrame([&] {
            list.Input();
            moved = list.HighlightColor.A == 255 && !list.PulseRising;
        });
        return moved;
    }
};

struct TMoveCase {
    const TListLayout* Layout;
    int32_t TopRow, Cell, Direction;
    bool Paging;
    int32_t ExpectTopRow, ExpectCell;
};

// Moves: 1 and 6 one cell on, 2 one row down, 3 a row and a cell on, 4 and 9 one cell back, 7 a row and a cell
// back, 8 one row up; there is no wrap-around.
constexpr TMoveCase MoveCases[] = {
    // The first cell of row 0: nothing lies before it.
    {&LongList, 0, 1, 1, false, 0, 2},
    {&LongList, 0, 1, 2, false, 0, 3},
    {&LongList, 0, 1, 3, false, 0, 4},
    {&LongList, 0, 1, 4, false, 0, 1},
    {&LongList, 0, 1, 6, false, 0, 2},
    {&LongList, 0, 1, 7, false, 0, 1},
    {&LongList, 0, 1, 8, false, 0, 1},
    {&LongList, 0, 1, 9, false, 0, 1},
    // The right cell of the first row: up goes back to the very first cell.
    {&LongList, 0, 2, 1, false, 0, 3},
    {&LongList, 0, 2, 4, false, 0, 1},
    {&LongList, 0, 2, 7, false, 0, 1},
    {&LongList, 0, 2, 8, false, 0, 1},
    // An inner cell of the first page.
    {&LongList, 0, 15, 1, false, 0, 16},
    {&LongList, 0, 15, 2, false, 0, 17},
    {&LongList, 0, 15, 3, false, 0, 18},
    {&LongList, 0, 15, 4, false, 0, 14},
    {&LongList, 0, 15, 6, false, 0, 16},
    {&LongList, 0, 15, 7, false, 0, 12},
    {&LongList, 0, 15, 8, false, 0, 13},
    {&LongList, 0, 15, 9, false, 0, 14},
    // The last cell of the first page: down scrolls by rows.
    {&LongList, 0, 32, 1, false, 1, 31},
    {&LongList, 0, 32, 2, false, 1, 32},
    {&LongList, 0, 32, 3, false, 2, 31},
    {&LongList, 0, 32, 4, false, 0, 31},
    {&LongList, 0, 32, 6, false, 1, 31},
    {&LongList, 0, 32, 7, false, 0, 29},
    {&LongList, 0, 32, 8, false, 0, 30},
    {&LongList, 0, 32, 9, false, 0, 31},
    // The first cell of the last page: up scrolls back by rows.
    {&LongList, 112, 1, 1, false, 112, 2},
    {&LongList, 112, 1, 2, false, 112, 3},
    {&LongList, 112, 1, 3, false, 112, 4},
    {&LongList, 112, 1, 4, false, 111, 2},
    {&LongList, 112, 1, 6, false, 112, 2},
    {&LongList, 112, 1, 7, false, 110, 2},
    {&LongList, 112, 1, 8, false, 111, 1},
    {&LongList, 112, 1, 9, false, 111, 2},
    // An inner cell of the last page.
    {&LongList, 112, 15, 1, false, 112, 16},
    {&LongList, 112, 15, 2, false, 112, 17},
    {&LongList, 112, 15, 3, false, 112, 18},
    {&LongList, 112, 15, 4, false, 112, 14},
    {&LongList, 112, 15, 6, false, 112, 16},
    {&LongList, 112, 15, 7, false, 112, 12},
    {&LongList, 112, 15, 8, false, 112, 13},
    {&LongList, 112, 15, 9, false, 112, 14},
    // The last cell of the list: past the end the cursor lands on the last page's last cell.
    {&LongList, 112, 32, 1, false, 112, 32},
    {&LongList, 112, 32, 2, false, 112, 32},
    {&LongList, 112, 32, 3, false, 112, 32},
    {&LongList, 112, 32, 4, false, 112, 31},
    {&LongList, 112, 32, 6, false, 112, 32},
    {&LongList, 112, 32, 7, false, 112, 29},
    {&LongList, 112, 32, 8, false, 112, 30},
    {&LongList, 112, 32, 9, false, 112, 31},
    // Down from the left cell of the last row: the right one.
    {&LongList, 112, 31, 2, false, 112, 32},
    // Paging with button 2: 1..3 a page on, 7..9 a page back, 4 the first page, 6 the last; the cell stays.
    {&LongList, 0, 5, 1, true, 16, 5},
    {&LongList, 0, 5, 2, true, 16, 5},
    {&LongList, 0, 5, 3, true, 16, 5},
    {&LongList, 50, 5, 4, true, 0, 5},
    {&LongList, 50, 5, 6, true, 112, 5},
    {&LongList, 50, 5, 7, true, 34, 5},
    {&LongList, 50, 5, 8, true, 34, 5},
    {&LongList, 50, 5, 9, true, 34, 5},
    // Past either end a page turn stops on the first cell or on the last page's last cell.
    {&LongList, 0, 5, 8, true, 0, 1},
    {&LongList, 100, 5, 2, true, 112, 32},
    {&LongList, 112, 7, 3, true, 112, 32},
    // A list of one page: the cursor rests on empty cells too, and never leaves row 0.
    {&ShortList, 0, 1, 8, false, 0, 1},
    {&ShortList, 0, 1, 2, false, 0, 3},
    {&ShortList, 0, 8, 2, false, 0, 10},
    {&ShortList, 0, 32, 1, false, 0, 32},
    {&ShortList, 0, 32, 2, false, 0, 32},
    {&ShortList, 0, 31, 3, false, 0, 32},
    {&ShortList, 0, 2, 7, false, 0, 1},
    // With LastTopRow 0 paging down keeps row 0 on the page's last cell, paging up goes to cell 1.
    {&ShortList, 0, 5, 2, true, 0, 32},
    {&ShortList, 0, 5, 8, true, 0, 1},
    {&ShortList, 0, 5, 4, true, 0, 5},
    {&ShortList, 0, 5, 6, true, 0, 5},
};

TEST_F(ListCursor, EveryDirectionFromTheEdgesAndTheMiddle) {
    for (const TMoveCase& c : MoveCases) {
        TStListObject list(*c.Layout);
        list.TopRow = c.TopRow;
        list.CursorInPage = c.Cell;
        const bool caught = Press(list, c.Direction, c.Paging);
        const std::string where = (c.Layout == &LongList ? "long list, row " : "short list, row ") +
                                  std::to_string(c.TopRow) + " cell " + std::to_string(c.Cell) + " direction " +
                                  std::to_string(c.Direction) + (c.Paging ? " paging" : "");
        EXPECT_EQ(list.TopRow, c.ExpectTopRow) << where;
        EXPECT_EQ(list.CursorInPage, c.ExpectCell) << where;
        EXPECT_EQ(list.CurrentIndex, c.ExpectTopRow * 2 + c.ExpectCell) << where;
        // Every move sounds and flashes the bar, also where the cursor cannot go on.
        EXPECT_EQ(LastSound(), menu::SoundCursor) << where;
        EXPECT_TRUE(caught) << where;
    }
}

TEST_F(ListCursor, TheNeutralDirectionDoesNothingEvenWhilePaging) {
    for (const bool paging : {false, true}) {
        TStListObject list(LongList);
        list.TopRow = 50;
        list.CursorInPage = 7;
        EXPECT_FALSE(Press(list, 5, paging));
        EXPECT_EQ(list.TopRow, 50);
        EXPECT_EQ(list.CursorInPage, 7);
        EXPECT_EQ(LastSound(), 0);
    }
}

// Records the frames on which the cursor moved.
class TRecordingList : public TStListObject {
public:
    using TStListObject::TStListObject;
    bool MoveCursor() override {
        const bool moved = TStListObject::MoveCursor();
        if (moved) Moves.push_back(Frame);
        return moved;
    }
    int32_t Frame = 0;
    std::vector<int32_t> Moves;
};

TEST_F(ListCursor, AHeldDirectionMovesAtOnceThen21FramesLaterThenEverySecondFrame) {
    Restart("1 1 dir 2\n31 1 dir 5\n33 1 dir 8\n");
    TRecordingList list(LongList);
    for (int32_t f = 1; f <= 34; ++f) {
        list.Frame = f;
        RunFrame([&] { list.Input(); });
    }
    EXPECT_EQ(list.Moves, (std::vector<int32_t>{1, 22, 24, 26, 28, 30, 33}));
    EXPECT_EQ(list.TopRow, 0);
    EXPECT_EQ(list.CursorInPage, 1 + 6 * 2 - 2);
}

TEST_F(ListCursor, AnInputFocusTakesTheInputInstead) {
    TRecordingList list(LongList);
    TRecordingList focus(LongList);
    list.InputFocus = &focus;
    Direction(2);
    RunFrame([&] { list.Input(); });
    EXPECT_TRUE(list.Moves.empty());
    EXPECT_EQ(focus.CursorInPage, 3);
    EXPECT_EQ(list.CursorInPage, 1);
}

// A command list that records what it draws and decides.
class TRecordingCommandList : public menu::TStCommandListObject {
public:
    using TStCommandListObject::TStCommandListObject;
    std::vector<int32_t> Drawn, Decided;

protected:
    void DrawCell(int32_t cell, int32_t entry) override { Drawn.push_back(cell * 1000 + entry); }
    void DecideEntry(int32_t entry) override { Decided.push_back(entry); }
};

TEST_F(ListCursor, CellsPastTheLastEntryDrawNothingAndIgnoreDecide) {
    TRecordingCommandList list(ShortList);
    list.DrawCells();
    EXPECT_EQ(list.Drawn, (std::vector<int32_t>{1001, 2002, 3003, 4004, 5005, 6006, 7007, 8008}));
    for (const int32_t cell : {8, 9, 32}) {
        list.CursorInPage = cell;
        list.Decide();
    }
    EXPECT_EQ(list.Decided, std::vector<int32_t>{8});

    // On the last page of a long list whose entries end inside the page.
    TListLayout odd = LongList;
    odd.EntryCount = 251;
    TRecordingCommandList tail(odd);
    tail.TopRow = 112;
    tail.DrawCells();
    ASSERT_EQ(tail.Drawn.size(), 27u);
    EXPECT_EQ(tail.Drawn.back(), 27 * 1000 + 251);
    tail.CursorInPage = 28;
    tail.Decide();
    tail.CursorInPage = 27;
    tail.Decide();
    EXPECT_EQ(tail.Decided, std::vector<int32_t>{251});
}

struct TBarCase {
    int32_t TrackLength, BarHeight, LastTopRow, TopRow;
    int32_t ExpectY;
};

TEST_F(ListCursor, TheScrollBarTakesItsShareOfTheTrackAndStaysAtTheTopOfAListThatCannotScroll) {
    constexpr TBarCase cases[] = {
        {370, 46, 112, 0, 5},     {370, 46, 112, 1, 7},
        {370, 46, 112, 56, 167},  {370, 46, 112, 112, 329}, // the bar's foot on the track's end: 329 + 46 = 5 + 370
        {310, 24, 243, 100, 122}, {310, 24, 243, 243, 291},
        {246, 154, 0, 0, 5}, // no rows to scroll: no division by the last top row
    };
    for (const TBarCase& c : cases) {
        TListLayout layout = LongList;
        layout.TrackLength = c.TrackLength;
        layout.BarHeight = c.BarHeight;
        layout.LastTopRow = c.LastTopRow;
        TStListObject list(layout);
        list.TopRow = c.TopRow;
        list.PlaceScrollBar();
        ASSERT_TRUE(list.ScrollBar);
        EXPECT_EQ(list.ScrollBar->Position.Y, float(c.ExpectY))
            << c.TrackLength << " / " << c.LastTopRow << " at " << c.TopRow;
        EXPECT_EQ(list.ScrollBar->Position.X, 581.0f);
        EXPECT_EQ(list.ScrollBar->Height, c.BarHeight);
    }
}

TEST_F(ListCursor, ALayoutRowGivesTheCellsTitlesAndSkin) {
    TListLayout equip{320, 80, 296, 320, true, 1, 13, 256, 243, 16, 20, 0, 22.4, {{{"Name", 16, 0}, {"Num.", 252, 0}}},
                      310, 24, 285};
    TStListObject list(equip);
    EXPECT_EQ(list.Cells[1], (core::TPoint{16, 20}));
    EXPECT_EQ(list.Cells[2], (core::TPoint{16, 42}));   // 22.4
    EXPECT_EQ(list.Cells[3], (core::TPoint{16, 65}));   // 44.8
    EXPECT_EQ(list.Cells[16], (core::TPoint{16, 356})); // 336
    EXPECT_EQ(list.ColumnTitles[2].Text, "Num.");
    EXPECT_EQ(list.ColumnTitles[2].X, 252);
    EXPECT_EQ(list.ColumnTitles[2].TitleTexture->ImageWidth(), 6 * 4);
    EXPECT_TRUE(list.ColumnTitles[3].Text.empty());
    const render::TSurfaceBox& box = *game::PlayInfo->SurfaceBox;
    EXPECT_EQ(list.Pieces[8], box.ListWidePieces[8].get()) << "a captioned list takes the wide top row";
    EXPECT_EQ(list.Pieces[2], box.ListPieces[2].get());
    EXPECT_EQ(list.ScrollBar->Position.X, 285.0f);

    TListLayout bad = equip;
    bad.Columns = 3;
    bad.RowsPerPage = 11;
    EXPECT_THROW(TStListObject{bad}, std::logic_error) << "33 cells do not fit a page";

    list.SetColumnTitle(5, "x", {0, 0});
    list.SetColumnTitle(1, "", {99, 99});
    EXPECT_TRUE(list.ColumnTitles[1].Text.empty()) << "an empty text removes the title";
    EXPECT_EQ(list.ColumnTitles[1].X, 16) << "and keeps the old position";
}

} // namespace
