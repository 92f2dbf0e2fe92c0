// The grid of character slots that the party screens share: a cursor over columns x rows that moves in the eight
// keypad directions with wrap-around on both axes, slots numbered by a rule the screen gives, and the pick of one
// slot followed by a second that exchanges the two slots' contents (an empty slot included).
#pragma once

#include "rtl/Array1.h"

#include <cstdint>

namespace menu {

class TStSlotGrid {
public:
    static constexpr int32_t MaxSlots = 16;
    // The slot of cell (column, row), both 1-based.
    using TSlotRule = int32_t (*)(int32_t column, int32_t row, int32_t columns, int32_t rows);

    TStSlotGrid(int32_t columns, int32_t rows, TSlotRule rule);

    // One keypad digit: 2 and 8 move the row, 4 and 6 the column, the diagonals both; each wraps on its own.
    // False for any other digit, which leaves the cursor alone.
    bool Move(int32_t direction);
    int32_t CurrentSlot() const { return Rule(Column, Row, Columns, Rows); }

    // Without a pick: the cursor's slot is picked. With one: the picked slot and the cursor's exchange their
    // contents (picking a slot twice changes nothing) and the pick ends. True when the contents were exchanged.
    bool Pick();
    void Unpick() { Picked = false; }
    // Every slot emptied; the cursor and the pick stay.
    void Clear() { Slots.Fill(0); }
    // The first empty slot of first..last, 0 when all are taken.
    int32_t FirstEmpty(int32_t first, int32_t last) const;
    int32_t SlotCount() const { return Columns * Rows; }

    int32_t Columns, Rows;
    int32_t Column = 1, Row = 1;
    bool Picked = false;
    int32_t PickedSlot = 0;
    // The character in each slot, 0 = empty; slots past SlotCount stay unused.
    rtl::Array1<int32_t, 1, MaxSlots> Slots{};

private:
    TSlotRule Rule;
};

// Slots numbered down the columns: (column - 1) x rows + row.
int32_t SlotsDownColumns(int32_t column, int32_t row, int32_t columns, int32_t rows);

} // namespace menu
