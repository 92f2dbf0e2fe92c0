// The party screens' slot grid: the cursor's eight directions with each axis wrapping on its own, the slots
// numbered down the columns, and the pick that exchanges two slots.
#include "menu/uStSlotGrid.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using menu::SlotsDownColumns;
using menu::TStSlotGrid;

TEST(SlotGrid, EveryDirectionMovesAndWrapsEachAxisOnItsOwn) {
    struct TCase {
        int32_t Columns, Rows, Column, Row, Direction, ToColumn, ToRow;
    };
    const TCase cases[] = {
        // From the middle of a 4 x 4 grid, one step each way.
        {4, 4, 2, 2, 1, 1, 3},
        {4, 4, 2, 2, 2, 2, 3},
        {4, 4, 2, 2, 3, 3, 3},
        {4, 4, 2, 2, 4, 1, 2},
        {4, 4, 2, 2, 6, 3, 2},
        {4, 4, 2, 2, 7, 1, 1},
        {4, 4, 2, 2, 8, 2, 1},
        {4, 4, 2, 2, 9, 3, 1},
        // Over every edge: right from column 4 to column 1 of the same row, and so on.
        {4, 4, 4, 3, 6, 1, 3},
        {4, 4, 1, 3, 4, 4, 3},
        {4, 4, 2, 4, 2, 2, 1},
        {4, 4, 2, 1, 8, 2, 4},
        // The corners' diagonals wrap both axes: down-left from the bottom of column 1 to the top of the last.
        {4, 4, 1, 4, 1, 4, 1},
        {4, 4, 4, 4, 3, 1, 1},
        {4, 4, 1, 1, 7, 4, 4},
        {4, 4, 4, 1, 9, 1, 4},
        // A grid of 4 columns and 3 rows, and one of 3 and 4.
        {4, 3, 1, 3, 1, 4, 1},
        {3, 4, 3, 4, 3, 1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Columns << "x" << c.Rows << " from " << c.Column << "," << c.Row
                                        << " direction " << c.Direction);
        TStSlotGrid grid(c.Columns, c.Rows, SlotsDownColumns);
        grid.Column = c.Column;
        grid.Row = c.Row;
        EXPECT_TRUE(grid.Move(c.Direction));
        EXPECT_EQ(grid.Column, c.ToColumn);
        EXPECT_EQ(grid.Row, c.ToRow);
    }
    TStSlotGrid grid(4, 4, SlotsDownColumns);
    for (int32_t d : {0, 5, 10})
        EXPECT_FALSE(grid.Move(d)) << d;
    EXPECT_EQ(grid.CurrentSlot(), 1);
}

TEST(SlotGrid, SlotsRunDownTheColumns) {
    TStSlotGrid party(4, 4, SlotsDownColumns), teams(4, 3, SlotsDownColumns);
    party.Column = 2;
    party.Row = 1;
    EXPECT_EQ(party.CurrentSlot(), 5);
    teams.Column = 2;
    teams.Row = 1;
    EXPECT_EQ(teams.CurrentSlot(), 4);
    teams.Column = 4;
    teams.Row = 3;
    EXPECT_EQ(teams.CurrentSlot(), 12);
}

TEST(SlotGrid, ThePickExchangesTwoSlotsAnEmptyOneIncluded) {
    TStSlotGrid grid(4, 4, SlotsDownColumns);
    grid.Slots[1] = 7;
    grid.Slots[2] = 3;
    auto pickAt = [&](int32_t column, int32_t row) {
        grid.Column = column;
        grid.Row = row;
        return grid.Pick();
    };
    EXPECT_FALSE(pickAt(1, 1));
    EXPECT_TRUE(grid.Picked);
    EXPECT_EQ(grid.PickedSlot, 1);
    EXPECT_TRUE(pickAt(1, 2));
    EXPECT_FALSE(grid.Picked);
    EXPECT_EQ(grid.Slots[1], 3);
    EXPECT_EQ(grid.Slots[2], 7);
    // Into an empty slot: the character moves.
    pickAt(1, 2);
    pickAt(3, 4);
    EXPECT_EQ(grid.Slots[2], 0);
    EXPECT_EQ(grid.Slots[12], 7);
    // A slot picked twice changes nothing.
    pickAt(3, 4);
    pickAt(3, 4);
    EXPECT_EQ(grid.Slots[12], 7);
    // Unpick ends the pick without a change.
    pickAt(1, 1);
    grid.Unpick();
    EXPECT_FALSE(pickAt(3, 4)) << "a new pick";
    EXPECT_EQ(grid.Slots[1], 3);
}

TEST(SlotGrid, FirstEmptyLooksInItsRangeOfTheGrid) {
    TStSlotGrid grid(4, 4, SlotsDownColumns);
    for (int32_t s = 1; s <= 6; ++s)
        grid.Slots[s] = s;
    EXPECT_EQ(grid.FirstEmpty(5, 16), 7);
    EXPECT_EQ(grid.FirstEmpty(1, 4), 0);
    EXPECT_EQ(grid.FirstEmpty(14, 30), 14) << "the range is held to the grid";
    TStSlotGrid small(2, 2, SlotsDownColumns);
    small.Slots.Fill(1);
    small.Slots[5] = 0;
    EXPECT_EQ(small.FirstEmpty(1, 16), 0) << "slots past the grid are no slots";
}

TEST(SlotGrid, AGridThatCannotNumberItsSlotsIsRefused) {
    EXPECT_THROW(TStSlotGrid(0, 4, SlotsDownColumns), std::logic_error);
    EXPECT_THROW(TStSlotGrid(5, 4, SlotsDownColumns), std::logic_error);
    EXPECT_THROW(TStSlotGrid(4, 4, nullptr), std::logic_error);
}

} // namespace
