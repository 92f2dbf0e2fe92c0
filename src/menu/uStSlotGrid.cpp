#include "menu/uStSlotGrid.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace menu {

namespace {
// value + step, wrapping within 1..count.
int32_t Wrap(int32_t value, int32_t step, int32_t count) {
    const int32_t v = value + step;
    return v < 1 ? count : v > count ? 1 : v;
}
} // namespace

TStSlotGrid::TStSlotGrid(int32_t columns, int32_t rows, TSlotRule rule) : Columns(columns), Rows(rows), Rule(rule) {
    // Grids are tables of the program: one that cannot number its slots is a fault in the table.
    if (columns < 1 || rows < 1 || columns * rows > MaxSlots || !rule)
        throw std::logic_error("slot grid of " + std::to_string(columns) + " x " + std::to_string(rows));
}

bool TStSlotGrid::Move(int32_t direction) {
    // Column and row steps of the keypad digits 1..9 (5 stands still).
    static constexpr int32_t Steps[10][2] = {{0, 0}, {-1, 1}, {0, 1},   {1, 1},  {-1, 0},
                                             {0, 0}, {1, 0},  {-1, -1}, {0, -1}, {1, -1}};
    if (direction < 1 || direction > 9 || direction == 5) return false;
    Column = Wrap(Column, Steps[direction][0], Columns);
    Row = Wrap(Row, Steps[direction][1], Rows);
    return true;
}

bool TStSlotGrid::Pick() {
    const int32_t slot = CurrentSlot();
    if (!Picked) {
        Picked = true;
        PickedSlot = slot;
        return false;
    }
    Picked = false;
    if (Slots.InRange(PickedSlot) && Slots.InRange(slot)) std::swap(Slots[PickedSlot], Slots[slot]);
    return true;
}

int32_t TStSlotGrid::FirstEmpty(int32_t first, int32_t last) const {
    for (int32_t s = std::max(first, 1); s <= std::min(last, SlotCount()); ++s)
        if (Slots[s] == 0) return s;
    return 0;
}

int32_t SlotsDownColumns(int32_t column, int32_t row, int32_t /*columns*/, int32_t rows) {
    return (column - 1) * rows + row;
}

} // namespace menu
