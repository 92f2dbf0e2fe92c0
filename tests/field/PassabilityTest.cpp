// Passability by 16-pixel quarter over a cell and its neighbours, the chip under a cell, and the cell of a
// coordinate.
#include "FieldFixture.h"

#include "field/uMapFile.h"

using core::TRect;

namespace {

// Chip 0 closed (a cell holding 0 is empty all the same), 1 open, 2 closed, 3 open on its left half, 4 closed
// on its upper half; 7 has no line.
const std::vector<std::string> ChipLines{
    "0|0 0 32 32 0 0|0 0 0 0|0 1|0", "1|0 0 32 32 0 0|1 1 1 1|0 1|0", "2|0 0 32 32 0 0|0 0 0 0|0 1|0",
    "3|0 0 32 32 0 0|1 0 1 0|0 1|0", "4|0 0 32 32 0 0|0 0 1 1|0 1|0",
};

// A 4 x 4 map of three layers, every Lower cell chip 1 and every Upper cell empty.
struct TOpenMap : fieldtest::TChipMap {
    // Layers are counted from 1, and only 1 to 3 are made. The slots above stay null, which the
    // test of missing layers needs. As every cell starts open on these layers, a blocked result
    // comes from the cells a case changes, from the layer number or from leaving the map.
    explicit TOpenMap(bool wrap) : TChipMap(ChipLines) {
        Width = Height = 4;
        LayerCount = 3;
        Wrap = wrap ? 1 : 0;
        for (int32_t l = 1; l <= 3; ++l) {
            Layers[l] = std::make_unique<field::TMapLayer>(*this);
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 4; ++x)
                    Layers[l]->Lower.Set(x, y, 1);
        }
    }
};

// One change to the open map. Both planes are written, so a case that wants the usual floor has to
// name chip 1 as Lower.
struct TCell {
    int32_t X, Y, Lower, Upper;
};

// Cell (1, 1) spans pixels 32..64 both ways; its quarters meet at 48.
constexpr TRect Q1{34, 34, 44, 44}, Q2{52, 34, 62, 44}, Q3{34, 52, 44, 62}, Q4{52, 52, 62, 62};
// One pixel inside the cell on every side: it meets all four quarters, but not the neighbours,
// which would already count when touched at 64.
constexpr TRect WholeCell{33, 33, 63, 63};

} // namespace

TEST(Passability, QuartersOfACellAndItsNeighbours) {
    struct Case {
        const char* what;
        int32_t layer;
        std::vector<TCell> cells;
        bool wrap;
        // The cell asked about may lie outside the map, but the rectangle is given where the
        // wrapped cell really is. Index -1 in a map 4 wide is column 3, pixels 96 to 128, so its
        // rectangle runs from 100 to 110.
        int32_t cellX, cellY;
        TRect test;
        bool blocked;
    } cases[] = {
        {"layer 1, empty lower and upper: ground", 1, {{1, 1, 0, 0}}, false, 1, 1, WholeCell, false},
        {"layer 1, empty lower: the upper chip closes its quarters", 1, {{1, 1, 0, 4}}, false, 1, 1, Q1, true},
        {"layer 1, empty lower: the upper chip's open quarters", 1, {{1, 1, 0, 4}}, false, 1, 1, Q3, false},
        {"layer 3, empty lower: blocked whatever the upper chip (q1)", 3, {{1, 1, 0, 1}}, false, 1, 1, Q1, true},
        {"layer 3, empty lower: blocked whatever the upper chip (q4)", 3, {{1, 1, 0, 1}}, false, 1, 1, Q4, true},
        {"layer 3, empty lower and upper", 3, {{1, 1, 0, 0}}, false, 1, 1, Q2, true},
        {"an open upper chip cannot open a closed lower quarter", 2, {{1, 1, 3, 1}}, false, 1, 1, Q2, true},
        {"both open", 2, {{1, 1, 3, 1}}, false, 1, 1, Q1, false},
        {"an upper chip closes a quarter the lower chip left open", 2, {{1, 1, 1, 4}}, false, 1, 1, Q1, true},
        {"the upper chip's open quarter over an open lower one", 2, {{1, 1, 1, 4}}, false, 1, 1, Q3, false},
        {"lower open, upper closed", 2, {{1, 1, 3, 4}}, false, 1, 1, Q1, true},
        {"lower open, upper open", 2, {{1, 1, 3, 4}}, false, 1, 1, Q3, false},
        {"lower closed, upper closed", 2, {{1, 1, 3, 4}}, false, 1, 1, Q4, true},
        {"a closed neighbour the test rectangle does not reach", 1, {{2, 1, 2, 0}}, false, 1, 1, WholeCell, false},
        {"a quarter touched at its edge blocks", 1, {{2, 1, 2, 0}}, false, 1, 1, TRect{40, 34, 64, 44}, true},
        {"a pixel short of the edge", 1, {{2, 1, 2, 0}}, false, 1, 1, TRect{40, 34, 63, 44}, false},
        {"a neighbour's corner quarter", 1, {{2, 2, 2, 0}}, false, 1, 1, TRect{50, 50, 64, 64}, true},
        {"wrapping: index -1 is the last column", 1, {{3, 1, 2, 0}}, true, -1, 1, TRect{100, 34, 110, 44}, true},
        {"bounded: index -1 is skipped", 1, {{3, 1, 2, 0}}, false, -1, 1, TRect{100, 34, 110, 44}, false},
        {"wrapping: index Width is the first column", 1, {{0, 1, 2, 0}}, true, 4, 1, TRect{2, 34, 12, 44}, true},
        {"bounded: index Width is skipped", 1, {{0, 1, 2, 0}}, false, 4, 1, TRect{2, 34, 12, 44}, false},
        {"wrapping rows too", 1, {{1, 3, 2, 0}}, true, 1, -1, TRect{34, 100, 44, 110}, true},
        {"cells outside a bounded map are skipped, even as drops", 2, {}, false, 0, 0, TRect{-20, -20, -1, -1}, false},
        {"a number without a line on layer 1 is ground", 1, {{1, 1, 7, 0}}, false, 1, 1, WholeCell, false},
        {"a number without a line on layer 2 is a drop", 2, {{1, 1, 7, 0}}, false, 1, 1, Q1, true},
        {"an upper number without a line closes nothing", 2, {{1, 1, 1, 7}}, false, 1, 1, WholeCell, false},
        {"chip 0 in a cell is empty: ground on layer 1", 1, {{1, 1, 0, 0}}, false, 1, 1, Q2, false},
        {"chip 0 as upper closes nothing", 2, {{1, 1, 1, 0}}, false, 1, 1, WholeCell, false},
        {"chip 0 in a cell is empty: a drop on layer 2", 2, {{1, 1, 0, 0}}, false, 1, 1, Q2, true},
        {"a negative number is empty", 1, {{1, 1, -2, 0}}, false, 1, 1, WholeCell, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new map for each case, so that no changed cell carries over into the next.
        TOpenMap m(c.wrap);
        for (const TCell& cell : c.cells) {
            // The changes go to the layer that is tested; the same cell on the other layers stays
            // open.
            m.Layers[c.layer]->Lower.Set(cell.X, cell.Y, cell.Lower);
            m.Layers[c.layer]->Upper.Set(cell.X, cell.Y, cell.Upper);
        }
        // A quarter is open only if both chips leave it open. With lower 3 (1 0 1 0) and upper 4
        // (0 0 1 1) on layer 2 only the third quarter has a 1 in both, so Q3 passes while Q1 is
        // closed by the upper chip and Q4 by the lower. An empty lower cell is decided by the
        // layer: ground on layer 1, where the upper chip still counts, and a drop on layers 2 and
        // 3.
        EXPECT_EQ(m.ChipBlocks(c.cellX, c.cellY, c.test, c.layer), c.blocked);
    }
}

TEST(Passability, LayersOutsideOneToFiveAndMissingLayersAreDrops) {
    TOpenMap m(false);
    // Layer 3 exists and is open at this cell, so the blocked results that follow come from the
    // layer number alone.
    EXPECT_FALSE(m.ChipBlocks(1, 1, WholeCell, 3));
    EXPECT_TRUE(m.ChipBlocks(1, 1, WholeCell, 4)) << "layer 4 was not made";
    EXPECT_TRUE(m.ChipBlocks(1, 1, WholeCell, 0));
    EXPECT_TRUE(m.ChipBlocks(1, 1, WholeCell, 9));
    // A missing layer behaves like one full of empty cells: ground on layer 1, a drop higher up.
    m.Layers[1].reset();
    EXPECT_FALSE(m.ChipBlocks(1, 1, WholeCell, 1)) << "a layer 1 that was not made is ground";
}

TEST(Passability, ChipAtReadsTheLowerPlaneWithinTheMap) {
    // The map wraps on purpose: ChipAt must still give no chip for column -1 or row 4, where
    // ChipBlocks would go round to the other side.
    TOpenMap m(true);
    field::TMapLayer& l = *m.Layers[2];
    // ChipAt returns chip 0 as a chip, since it has a line, whereas ChipBlocks takes a cell
    // holding 0 as empty.
    l.Lower.Set(0, 0, 0);
    // Numbers 7 and 9999 have no line, so both must give null and not a chip.
    l.Lower.Set(1, 0, 7);
    l.Lower.Set(2, 0, 9999);
    l.Lower.Set(3, 0, 4);
    // Cell (3, 1) has a valid chip only in its upper plane; the expected null shows that the upper
    // plane is not consulted.
    l.Upper.Set(3, 1, 2);
    l.Lower.Set(3, 1, -1);
    l.Lower.Set(4, 0, 2); // beyond the width, although inside the plane
    struct Case {
        int32_t x, y, chip; // -1: no chip
    } cases[] = {{0, 0, 0},  {1, 0, -1},  {2, 0, -1},  {3, 0, 4},  {3, 1, -1},   {0, 1, 1},
                 {4, 0, -1}, {-1, 0, -1}, {0, -1, -1}, {0, 4, -1}, {300, 0, -1}, {0, -300, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        const field::TMapChipObject* chip = l.ChipAt(c.x, c.y);
        // Null is turned into -1, which no chip line uses, so a missing chip cannot be mistaken
        // for chip 0.
        EXPECT_EQ(chip ? chip->Number : -1, c.chip);
    }
}

// The order of the two steps matters. 31.5 rounds to 32 and falls in cell 1, although the
// coordinate itself is below 32; -31.5 rounds to -32 and gives -1. Dividing toward zero makes cell
// 0 wider than the others: rounded pixels from -31 to 31 all belong to it, so -31.4 is still cell
// 0.
TEST(Passability, TheCellOfACoordinateRoundsHalvesToEvenThenDividesTowardZero) {
    struct Case {
        float coordinate;
        int32_t cell;
    } cases[] = {{0.0f, 0},  {31.4f, 0},  {31.5f, 1},   {30.5f, 0},   {32.5f, 1},   {63.5f, 2},    {95.5f, 3},
                 {-0.5f, 0}, {-31.4f, 0}, {-31.5f, -1}, {-33.0f, -1}, {-64.5f, -2}, {8191.5f, 256}};
    for (const Case& c : cases)
        EXPECT_EQ(field::CellOf(c.coordinate), c.cell) << c.coordinate;
}
