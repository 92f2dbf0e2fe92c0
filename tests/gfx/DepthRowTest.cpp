// The per-row depth work of the group widths against the single-pixel rules: the depths along a row
// (float(z + dz i) as 16-bit depths), the narrowing of a row to its first and last pixel passing less-or-equal,
// and the two in one pass, over every tail length, depths beyond [0, 1], NaN and the rounding's edges.
#include "platform/gfx/DepthRow.h"
#include "platform/gfx/PixelOps.h"
#include "platform/gfx/RasterWide.h"
#include "platform/gfx/TexelFetch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace platform::gfx;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
// Lengths up to three groups of sixteen: every tail after the groups of each width, and rows without groups.
constexpr int32_t LongestRow = 48;
constexpr uint16_t Guard = 0xA5A5; // beyond a row: must stay as it is

struct RowCase {
    const char* Name;
    double Z, Dz;
};
constexpr RowCase RowCases[] = {
    {"inside [0, 1]", 0.3, 1e-3},
    {"rising from below 0", -0.01, 0.0007},
    {"rising past 1", 0.985, 0.0007},
    {"falling past 0", 0.01, -0.0007},
    // z + dz i on the 0.5 of the rounding (in double), so that float and double arithmetic part.
    {"on the rounding's edges", 0.5 / 65535, 1.0 / 65535},
    {"steps under a float's precision", 0.1, 1e-9},
    {"far beyond the range", 1e30, -1e29},
    {"NaN", NaN, 0.01},
    {"NaN steps", 0.5, NaN},
    {"infinite", Inf, 0.0},
    {"minus infinity", -Inf, 0.0},
    {"infinity meeting its opposite", Inf, -Inf},
};

uint16_t RuleDepth(const RowCase& c, int32_t i) {
    return DepthToU16(float(c.Z + c.Dz * i));
}

// The first and one past the last position in [first, end) that passes, by the single-pixel rule.
void RuleNarrow(const uint16_t* stored, const uint16_t* depths, uint16_t constant, int32_t& first, int32_t& end) {
    const auto passes = [&](int32_t i) { return (depths ? depths[i] : constant) <= stored[i]; };
    while (first < end && !passes(first))
        ++first;
    while (end > first && !passes(end - 1))
        --end;
}

// Which pixels of a row pass: none, all, one at either end, one or two inside, every third.
struct PassCase {
    const char* Name;
    bool (*Passes)(int32_t i, int32_t count);
};
constexpr PassCase PassCases[] = {
    {"none", [](int32_t, int32_t) { return false; }},
    {"all", [](int32_t, int32_t) { return true; }},
    {"the first", [](int32_t i, int32_t) { return i == 0; }},
    {"the last", [](int32_t i, int32_t count) { return i == count - 1; }},
    {"the eighth", [](int32_t i, int32_t) { return i == 7; }},
    {"the ninth", [](int32_t i, int32_t) { return i == 8; }},
    {"the ninth from the end", [](int32_t i, int32_t count) { return i == count - 9; }},
    {"the seventeenth", [](int32_t i, int32_t) { return i == 16; }},
    {"the fifth and the one before last", [](int32_t i, int32_t count) { return i == 4 || i == count - 2; }},
    {"every third", [](int32_t i, int32_t) { return i % 3 == 1; }},
    {"from the fifteenth to the thirty-third", [](int32_t i, int32_t) { return i >= 14 && i <= 32; }},
};

class DepthRowGroupsTest : public ::testing::TestWithParam<ShadingWidth> {
protected:
    void SetUp() override {
        if (!ProcessorHasShadingWidth(GetParam()))
            GTEST_SKIP() << "this processor lacks " << ShadingWidthName(GetParam());
        SelectShadingWidth(ShadingWidthName(GetParam()));
    }
    void TearDown() override { SelectShadingWidth(ShadingWidthName(Before)); }
    const ShadingWidth Before = CurrentShadingWidth();
};

TEST_P(DepthRowGroupsTest, RowsTakeTheSinglePixelDepths) {
    for (const RowCase& c : RowCases)
        for (int32_t count = 0; count <= LongestRow; ++count) {
            std::vector<uint16_t> out(LongestRow + 16, Guard);
            DepthRowGroups(c.Z, c.Dz, count, out.data());
            for (int32_t i = 0; i < count; ++i)
                ASSERT_EQ(out[size_t(i)], RuleDepth(c, i)) << c.Name << ", " << count << " pixels, pixel " << i;
            for (size_t i = size_t(count); i < out.size(); ++i)
                ASSERT_EQ(out[i], Guard) << c.Name << ", " << count << " pixels: written beyond the row at " << i;
        }
}

// Stored depths equal to a passing pixel's depth (equal passes) and one below a failing one's; the narrowed range
// starts and ends inside the row as well, where pixels outside it that pass must not count.
TEST_P(DepthRowGroupsTest, NarrowingFindsTheFirstAndLastPassingPixel) {
    for (const PassCase& p : PassCases)
        for (int32_t count = 0; count <= LongestRow; ++count)
            for (const bool perPixel : {true, false})
                for (const auto& [start, cut] : {std::pair{0, 0}, {3, 0}, {9, 0}, {0, 5}, {3, 2}}) {
                    const auto n = size_t(count);
                    std::vector<uint16_t> stored(n), depths(n);
                    for (int32_t i = 0; i < count; ++i) {
                        depths[size_t(i)] = perPixel ? uint16_t(0x4000 + 97 * i) : 0x8000;
                        stored[size_t(i)] = uint16_t(depths[size_t(i)] - (p.Passes(i, count) ? 0 : 1));
                    }
                    const uint16_t* const d = perPixel ? depths.data() : nullptr;
                    int32_t end = std::max(count - cut, 0), first = std::min(start, end), ruleFirst = first,
                            ruleEnd = end;
                    NarrowToLessEqualGroups(stored.data(), d, 0x8000, first, end);
                    RuleNarrow(stored.data(), d, 0x8000, ruleFirst, ruleEnd);
                    const std::string what = std::string(p.Name) + " pass of " + std::to_string(count) +
                                             (perPixel ? ", per-pixel depths" : ", one depth") + ", from " +
                                             std::to_string(start) + " to " + std::to_string(end);
                    ASSERT_EQ(first, ruleFirst) << what;
                    if (ruleFirst < ruleEnd) {
                        ASSERT_EQ(end, ruleEnd) << what; // else only first == end counts
                    }
                    ASSERT_EQ(first == end, ruleFirst == ruleEnd) << what;
                }
}

using NarrowedDepthRow = void (*)(double z, double dz, int32_t count, const uint16_t* stored, uint16_t* out,
                                  int32_t& first, int32_t& end);

// Every row and pass case of 1 .. longest pixels through a kernel that makes a row's depths and narrows it in one
// pass, against the rules. Its out rows have `room` values and so do its stored rows, the stored ones past the row
// passing everything (they must not count); with guarded, nothing past the row may be read or written.
void ExpectRowsNarrowedInOnePass(NarrowedDepthRow kernel, int32_t longest, size_t room, bool guarded) {
    for (const RowCase& c : RowCases)
        for (const PassCase& p : PassCases)
            for (int32_t count = 1; count <= longest; ++count) {
                const auto n = size_t(count);
                // A guarded kernel reads no stored value past the row either (which the sanitizers would see).
                std::vector<uint16_t> stored(guarded ? n : room, 0xFFFF), out(room, Guard), rule(n);
                for (int32_t i = 0; i < count; ++i) {
                    rule[size_t(i)] = RuleDepth(c, i);
                    // Nothing is stored below 0, so a pixel at depth 0 always passes.
                    const bool passes = p.Passes(i, count) || rule[size_t(i)] == 0;
                    stored[size_t(i)] = uint16_t(rule[size_t(i)] - (passes ? 0 : 1));
                }
                int32_t first = 0, end = count, ruleFirst = 0, ruleEnd = count;
                kernel(c.Z, c.Dz, count, stored.data(), out.data(), first, end);
                RuleNarrow(stored.data(), rule.data(), 0, ruleFirst, ruleEnd);
                const std::string what = std::string(c.Name) + ", " + p.Name + " pass of " + std::to_string(count);
                for (int32_t i = 0; i < count; ++i)
                    ASSERT_EQ(out[size_t(i)], rule[size_t(i)]) << what << ", pixel " << i;
                for (size_t i = size_t(count); guarded && i < out.size(); ++i)
                    ASSERT_EQ(out[i], Guard) << what << ": written beyond the row at " << i;
                ASSERT_EQ(first, ruleFirst) << what;
                if (ruleFirst < ruleEnd) {
                    ASSERT_EQ(end, ruleEnd) << what;
                }
                ASSERT_EQ(first == end, ruleFirst == ruleEnd) << what;
            }
}

TEST_P(DepthRowGroupsTest, RowsNarrowedInOnePassGiveTheDepthsAndTheNarrowingOfBoth) {
    ExpectRowsNarrowedInOnePass(&DepthRowNarrowedGroups, LongestRow, LongestRow + 16, true);
}

// A row alone through the short rows' kernel, at (0, 0) of a depth surface of one ShortDepthRow-value row, its
// plane's depth z there: z + dz 0 + 0 0 is z wherever the rule's depths are not all NaN.
void OneShortRow(double z, double dz, int32_t count, const uint16_t* stored, uint16_t* out, int32_t& first,
                 int32_t& end) {
    TriangleRow row{0, 0, 0, count, 0, false};
    ShortDepthRowsNarrowedEight(DepthPlane{z, dz, 0, 0, 0}, stored, size_t(ShortDepthRow), size_t(ShortDepthRow), out,
                                &row, 1);
    ASSERT_TRUE(row.LessEqual);
    first = row.First;
    end = row.End;
}

// The short rows' groups of eight, whose stored and out rows hold ShortDepthRow values.
TEST(ShortDepthRowsOfEight, GiveTheDepthsAndTheNarrowingOfTheRule) {
    if (!ProcessorHasShadingWidth(ShadingWidth::Eight)) GTEST_SKIP() << "this processor lacks avx2";
    ExpectRowsNarrowedInOnePass(&OneShortRow, ShortDepthRow, size_t(ShortDepthRow), false);
}

// A batch's rows as a triangle has them, their depths packed one after another in the scratch row: each short row
// with its room takes its own plane depth, place and narrowing (a row's depths past its end fall on the next row's,
// which its own depths then replace); longer rows and those ending too near the surface's end are left as they are.
TEST(ShortDepthRowsOfEight, EveryRowOfABatchTakesItsOwnPlaceAndPlaneDepth) {
    if (!ProcessorHasShadingWidth(ShadingWidth::Eight)) GTEST_SKIP() << "this processor lacks avx2";
    constexpr int32_t Width = 40, Height = 6;
    std::vector<uint16_t> stored(size_t(Width * Height));
    const DepthPlane plane{0.4, 3.1e-4, -2.3e-3, 7.25, 2.5};
    const auto ruleDepth = [&](int32_t x, int32_t y, int32_t i) {
        const double z = plane.Value + plane.Dx * (double(x) - plane.X0) + plane.Dy * (double(y) - plane.Y0);
        return DepthToU16(float(z + plane.Dx * i));
    };
    // Stored depths passing about two pixels in three, in no pattern, at the rule's depth of a pixel at x on row y.
    uint32_t random = 7;
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            random = random * 1103515245u + 12345u;
            stored[size_t(y * Width + x)] = uint16_t(ruleDepth(x, y, 0) - ((random >> 16) % 3 == 0 ? 1 : -1));
        }
    struct Case {
        int32_t Y, Left, Count;
        bool Taken;
    };
    constexpr Case Cases[] = {
        {0, 0, 1, true},    {0, 3, 9, true},    {0, 24, 16, true},  {1, 2, 17, false}, {1, 30, 2, true},
        {2, 5, 8, true},    {2, 20, 15, true},  {3, 0, 16, true},   {3, 16, 3, true},  {4, 9, 30, false},
        {4, 38, 2, true},   {5, 7, 11, true},   {5, 24, 16, true},  {5, 25, 15, false}, {5, 30, 7, false},
        {5, 39, 1, false},
    };
    constexpr int32_t Rows = int32_t(std::size(Cases));
    std::vector<TriangleRow> rows;
    int32_t offset = 0;
    for (const Case& c : Cases) {
        rows.push_back(TriangleRow{c.Y, c.Left, 0, c.Count, offset, false});
        offset += c.Count;
    }
    std::vector<uint16_t> out(size_t(offset + ShortDepthRow), Guard);
    ShortDepthRowsNarrowedEight(plane, stored.data(), size_t(Width), stored.size(), out.data(), rows.data(), Rows);
    for (int32_t r = 0, at = 0; r < Rows; at += Cases[r++].Count) {
        const Case& c = Cases[r];
        const TriangleRow& row = rows[size_t(r)];
        const std::string what = "row " + std::to_string(r) + " (" + std::to_string(c.Count) + " pixels at " +
                                 std::to_string(c.Left) + ", " + std::to_string(c.Y) + ")";
        ASSERT_EQ(row.Y, c.Y) << what;
        ASSERT_EQ(row.Left, c.Left) << what;
        ASSERT_EQ(row.Offset, at) << what;
        ASSERT_EQ(row.LessEqual, c.Taken) << what;
        if (!c.Taken) {
            ASSERT_EQ(row.First, 0) << what;
            ASSERT_EQ(row.End, c.Count) << what;
            continue;
        }
        std::vector<uint16_t> rule(size_t(c.Count));
        for (int32_t i = 0; i < c.Count; ++i) {
            rule[size_t(i)] = ruleDepth(c.Left, c.Y, i);
            ASSERT_EQ(out[size_t(row.Offset + i)], rule[size_t(i)]) << what << ", pixel " << i;
        }
        int32_t first = 0, end = c.Count;
        RuleNarrow(&stored[size_t(c.Y * Width + c.Left)], rule.data(), 0, first, end);
        ASSERT_EQ(row.First, first) << what;
        if (first < end) {
            ASSERT_EQ(row.End, end) << what;
        }
        ASSERT_EQ(row.First == row.End, first == end) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(GroupWidths, DepthRowGroupsTest, ::testing::Values(ShadingWidth::Eight, ShadingWidth::Sixteen),
                         [](const auto& info) { return std::string(ShadingWidthName(info.param)); });

} // namespace
