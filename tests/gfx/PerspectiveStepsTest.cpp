// Perspective coordinates in steps: where a span takes them, every pixel stays within the tolerance of its exact
// coordinate; where the line between two knots could stray, the knots say so.
#include "platform/gfx/PerspectiveSteps.h"
#include "platform/gfx/RasterWide.h"
#include "platform/gfx/TexelBlocks.h"
#include "platform/gfx/TexelFetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using namespace platform::gfx;

int64_t ExactFixed(double v, double q) {
    return TexelFixed(v / q);
}

std::vector<uint32_t> RandomTexels(size_t count, uint32_t random) {
    std::vector<uint32_t> texels(count);
    for (uint32_t& t : texels)
        t = random = random * 1103515245u + 12345u;
    return texels;
}

struct SpanCase {
    const char* Name;
    PerspectivePlane Plane;
    int32_t Pixels;
    bool SomeStepped, SomeExact; // what the span must contain, so that both sides of the rule are seen
};

TEST(PerspectiveSteps, SteppedCoordinatesStayWithinAnEighthOfATexelOfTheExactOnes) {
    const SpanCase cases[] = {
        // A water sheet across the view near the eye: gentle perspective, all stepped.
        {"near sheet", {310.0, 0.41, -95.0, 0.13, 0.92, -0.0004}, 640, true, false},
        // Towards the horizon 1/w falls to a hundredth: the far groups bend too much.
        {"to the horizon", {40.0, 0.6, 12.0, -0.3, 1.0, -0.00155}, 640, true, true},
        // Large and negative coordinates, as on a wrapped sheet far from its origin.
        {"far from the origin", {-2000.0, 1.5, 1200.0, -0.5, 0.5, 0.00005}, 300, true, false},
        // 1/w crosses zero inside the span: no group past it is stepped.
        {"behind the eye", {5.0, 0.2, 5.0, 0.1, 1.0, -0.01}, 120, true, true},
        // Beyond the step limit nothing is stepped.
        {"beyond the limit", {3.0e5, 1.0, 0.0, 0.0, 1.0, 0.0}, 64, false, true},
    };
    for (const SpanCase& c : cases) {
        bool stepped = false, exact = false;
        for (int32_t knot = 0; knot < c.Pixels; knot += PerspectiveStep) {
            const PerspectiveKnot a = KnotAt(c.Plane, knot), b = KnotAt(c.Plane, knot + PerspectiveStep);
            ASSERT_EQ(a.S, ExactFixed(c.Plane.S + c.Plane.DS * knot, a.Q)) << c.Name;
            if (!Steppable(a, b)) {
                exact = true;
                continue;
            }
            stepped = true;
            EXPECT_GT(a.Q, 0.0) << c.Name;
            EXPECT_GT(b.Q, 0.0) << c.Name;
            for (int32_t j = 0; j < PerspectiveStep; ++j) {
                const int32_t i = knot + j;
                const double q = c.Plane.Q + c.Plane.DQ * i;
                // The knots and the pixel's own value are rounded to the nearest 1/256 texel.
                const int64_t tolerance = int64_t(PerspectiveStepTolerance) + 2;
                EXPECT_LE(std::abs(Stepped(a.S, b.S, j) - ExactFixed(c.Plane.S + c.Plane.DS * i, q)), tolerance)
                    << c.Name << " pixel " << i;
                EXPECT_LE(std::abs(Stepped(a.T, b.T, j) - ExactFixed(c.Plane.T + c.Plane.DT * i, q)), tolerance)
                    << c.Name << " pixel " << i;
            }
        }
        EXPECT_EQ(stepped, c.SomeStepped) << c.Name;
        EXPECT_EQ(exact, c.SomeExact) << c.Name;
    }
}

// The steps floor alike in 64 and in 32 bits inside the limit, and start on the knot itself.
TEST(PerspectiveSteps, StepsAreFlooredFromTheKnot) {
    EXPECT_EQ(Stepped(100, 100 + 8 * 37, 0), 100);
    EXPECT_EQ(Stepped(100, 100 + 8 * 37, 5), 100 + 5 * 37);
    EXPECT_EQ(Stepped(0, -3, 1), -1); // -3 / 8 floored
    EXPECT_EQ(Stepped(0, 3, 7), 2);   // 21 / 8 floored
    const int64_t big = PerspectiveStepLimit - 1;
    EXPECT_EQ(Stepped(-big, big, 7), -big + (2 * big * 7) / 8);
}

// The group kernels against the single-pixel rules' choice of steps, on spans short and long, starting inside
// a knot's steps, bending towards the horizon, crossing the step limit at the eighth knot, with 1/w crossing
// zero, over textures of 32 and 64 texels: every wide width leaves to the single-pixel rules exactly the pixels
// whose knots may not be stepped, and the sixteen-pixel groups take the texels of the eight-pixel ones, also
// where depths hide some groups; no width writes beside the span.
TEST(PerspectiveSteps, GroupKernelsStepWhereTheKnotsAllowAndAgreeAcrossWidths) {
    if (!ProcessorHasShadingWidth(ShadingWidth::Eight)) GTEST_SKIP() << "no AVX2";
    const ShadingWidth before = CurrentShadingWidth();
    const PerspectivePlane planes[] = {
        {310.0, 0.41, -95.0, 0.13, 0.92, -0.0004},      {40.0, 0.6, 12.0, -0.3, 1.0, -0.00155},
        {-2000.0, 1.5, 1200.0, -0.5, 0.5, 0.00005},     {5.0, 0.2, 5.0, 0.1, 1.0, -0.01},
        {262144.0 - 6400.0, 100.0, 3.0, 0.7, 1.0, 0.0}, {-12.0, 3.9, 70.0, -2.7, 1.0, -0.0007}};
    struct Run {
        int32_t First, Count;
    };
    // Most runs fit one group of sixteen from their first knot (whole, in part, across a knot, from inside a
    // knot's steps), as most of the terrain's spans do, or three knot steps: those make their knots in
    // registers, the others in the knot arrays. Pixels 40 + 20 end where the step limit refuses the third step.
    const Run runs[] = {{0, 600}, {3, 9},  {5, 1},  {13, 12}, {7, 60}, {64, 17}, {1, 127}, {16, 16}, {200, 8},
                        {58, 9},  {0, 12}, {0, 16}, {7, 2},   {1, 15}, {8, 8},   {21, 3},  {40, 20}};
    struct Sheet {
        int32_t Width, Height;
        GroupAddress U, V;
    };
    const Sheet sheets[] = {{32, 32, GroupAddress::WrapPowerOfTwo, GroupAddress::WrapPowerOfTwo},
                            {32, 32, GroupAddress::Clamp, GroupAddress::Clamp},
                            {64, 16, GroupAddress::WrapPowerOfTwo, GroupAddress::Clamp},
                            {64, 16, GroupAddress::Clamp, GroupAddress::WrapPowerOfTwo}};
    const std::vector<uint32_t> pixels = RandomTexels(64 * 32, 99);
    // Hidden in runs of 8 that begin at odd places, so that groups are hidden whole, in part and not at all.
    std::vector<uint16_t> stored(700), aligned(700);
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = (i + 3) / 8 % 3 == 0 ? 0 : 60000;
    struct Result {
        std::vector<uint32_t> Texels;
        std::vector<int32_t> Left;
        bool OnlyTheSpan; // nothing written on either side of the span's texels
    };
    constexpr size_t Guard = 16;
    // KnotRuns: from knot to knot, hidden, then at the depth itself (which passes), then below it, so that the
    // inner groups of long spans meet hidden halves as well.
    enum class Hiding { None, OddRuns, KnotRuns };
    const auto fetch = [&](const Sheet& sheet, const PerspectivePlane& p, const Run& run, Hiding hiding) {
        const auto room = size_t(KnotRoom(run.Count));
        std::vector<int32_t> knotS(room), knotT(room), knotSteps(room), rowFirst(room), rowEnd(room),
            left(size_t(run.Count));
        std::vector<uint32_t> guarded(size_t(run.Count) + 2 * Guard, 1u);
        Result r{{}, {}, false};
        BilinearSpanJob job;
        job.Pixels = pixels.data();
        job.Width = sheet.Width, job.Height = sheet.Height, job.AddressU = sheet.U, job.AddressV = sheet.V;
        job.Perspective = true;
        job.S = p.S, job.DS = p.DS, job.T = p.T, job.DT = p.DT, job.Q = p.Q, job.DQ = p.DQ;
        job.First = run.First, job.Count = run.Count, job.Out = guarded.data() + Guard;
        job.Stored = hiding == Hiding::OddRuns ? stored.data() : hiding == Hiding::KnotRuns ? aligned.data() : nullptr;
        job.ConstantDepth = 1000;
        job.Left = left.data();
        job.KnotS = knotS.data(), job.KnotT = knotT.data(), job.KnotSteps = knotSteps.data();
        job.KnotRowFirst = rowFirst.data(), job.KnotRowEnd = rowEnd.data();
        r.Left.assign(left.begin(), left.begin() + FetchBilinearGroups(job));
        std::sort(r.Left.begin(), r.Left.end());
        r.Texels.assign(guarded.begin() + Guard, guarded.end() - Guard);
        const auto untouched = [](uint32_t t) { return t == 1u; };
        r.OnlyTheSpan = std::all_of(guarded.begin(), guarded.begin() + Guard, untouched) &&
                        std::all_of(guarded.end() - Guard, guarded.end(), untouched);
        return r;
    };
    const bool sixteen = ProcessorHasShadingWidth(ShadingWidth::Sixteen);
    for (const Sheet& sheet : sheets)
        for (const PerspectivePlane& p : planes)
            for (const Run& run : runs) {
                std::vector<int32_t> exact;
                for (int32_t i = run.First; i < run.First + run.Count; ++i) {
                    const int32_t knot = i / PerspectiveStep * PerspectiveStep;
                    if (!Steppable(KnotAt(p, knot), KnotAt(p, knot + PerspectiveStep))) exact.push_back(i - run.First);
                }
                for (size_t i = 0; i < aligned.size(); ++i) {
                    const size_t knotRun = (size_t(run.First) + i) / PerspectiveStep % 3;
                    aligned[i] = knotRun == 0 ? 0 : knotRun == 1 ? 1000 : 60000;
                }
                for (const Hiding hiding : {Hiding::None, Hiding::OddRuns, Hiding::KnotRuns}) {
                    ASSERT_EQ(SelectShadingWidth("avx2"), ShadingWidth::Eight);
                    const Result eight = fetch(sheet, p, run, hiding);
                    const auto where = ::testing::Message()
                                       << sheet.Width << " wide, plane " << p.S << ", pixels " << run.First << " + "
                                       << run.Count << ", hiding " << int(hiding);
                    if (hiding == Hiding::None) {
                        EXPECT_EQ(eight.Left, exact) << where;
                    }
                    EXPECT_TRUE(eight.OnlyTheSpan) << where;
                    if (!sixteen) continue;
                    ASSERT_EQ(SelectShadingWidth("avx512"), ShadingWidth::Sixteen);
                    const Result wide = fetch(sheet, p, run, hiding);
                    EXPECT_EQ(wide.Left, eight.Left) << where;
                    EXPECT_TRUE(wide.OnlyTheSpan) << where;
                    for (int32_t i = 0; i < run.Count; ++i)
                        if (!std::binary_search(eight.Left.begin(), eight.Left.end(), i)) {
                            ASSERT_EQ(wide.Texels[size_t(i)], eight.Texels[size_t(i)]) << where << ", pixel " << i;
                        }
                }
            }
    SelectShadingWidth(ShadingWidthName(before));
}

// A batch of a triangle's rows at once against each row alone: rows of every length the group kernel tells
// apart (one group, a group and a step, many groups), each with its own plane and depths, more rows than the
// kernel takes at once, take the texels and leave the pixels that the same span takes and leaves alone, laid out
// one after another in one buffer (whatever a row writes past its end, the next row overwrites); in groups of eight
// and of sixteen, where the processor has them.
TEST(PerspectiveSteps, RowsOfABatchTakeTheTexelsAndLeaveThePixelsOfTheirSpansAlone) {
    if (!ProcessorHasShadingWidth(ShadingWidth::Eight)) GTEST_SKIP() << "no AVX2";
    const ShadingWidth before = CurrentShadingWidth();
    struct Kernel {
        ShadingWidth Width;
        void (*Rows)(const BilinearSpanJob&, const BilinearRow*, int32_t, LeftPixelsOf, void*);
    };
    const Kernel kernels[] = {{ShadingWidth::Eight, &FetchSteppedEightRows},
                              {ShadingWidth::Sixteen, &FetchSteppedSixteenRows}};
    struct Run {
        int32_t First, Count;
    };
    // The last four reach the wrapped rows' passes of sixteen groups: sixteen and seventeen, on a knot and not.
    // The clamped rows from a knot take up to four groups at once and longer ones four at a time: the rows of one
    // to five groups from a knot end in each window and on either side of a window's end.
    const Run runs[] = {{0, 12}, {3, 9},  {5, 20},  {13, 12}, {7, 60},  {0, 24},  {1, 127}, {16, 16}, {8, 8},
                        {2, 1},  {0, 17}, {21, 3},  {6, 18},  {9, 15},  {0, 300}, {4, 28},  {0, 128}, {0, 129},
                        {0, 1},  {8, 7},  {0, 9},   {16, 23}, {0, 25},  {8, 31},  {0, 32},  {24, 33}, {0, 40},
                        {0, 63}, {8, 65}, {5, 123}, {5, 124}};
    const PerspectivePlane planes[] = {{310.0, 0.41, -95.0, 0.13, 0.92, -0.0004},
                                       {40.0, 0.6, 12.0, -0.3, 1.0, -0.00155},
                                       {-12.0, 3.9, 70.0, -2.7, 1.0, -0.0007},
                                       {5.0, 0.2, 5.0, 0.1, 1.0, -0.01},
                                       // The steps bend too much from about pixel 16 on: short rows leave groups.
                                       {0.0, 0.47, 0.0, 0.1, 1.0, -0.01},
                                       // Coordinates that run past the step limit (2^18 texels) within the long
                                       // rows, on either axis and either side, and ones that stay just inside it:
                                       // the knots beyond it leave their groups.
                                       {250000.0, 100.0, 12.0, 0.3, 1.0, -1e-6},
                                       {-7.0, 0.4, -250000.0, -100.0, 1.0, 0.0},
                                       {200000.0, 200.0, 3.0, 0.2, 1.0, 0.0}};
    // A texture clamped on both axes is also read from its blocks, as the rasteriser gives them to the eight-pixel
    // kernel (the spans alone never read them).
    struct Addressing {
        GroupAddress Mode;
        bool Blocks;
    };
    const Addressing addressings[] = {
        {GroupAddress::WrapPowerOfTwo, false}, {GroupAddress::Clamp, false}, {GroupAddress::Clamp, true}};
    // The eight-pixel kernel keeps a wrapped texture of 32 x 32 texels in blocks of four.
    const int32_t widths[] = {64, 32};
    const std::vector<uint32_t> pixels = RandomTexels(64 * 32, 7);
    std::vector<uint16_t> stored(400), depths(400);
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = (i + 5) / 8 % 3 == 0 ? 0 : 60000, depths[i] = uint16_t(1000 + (i * 37) % 500);
    // More than the kernel takes at once, and an odd count, so that the knots made two rows at a time leave one.
    constexpr int32_t Rows = 3 * int32_t(std::size(runs)) + 1;
    // Knot room for the longest row and no more, as the rasteriser gives it for its widest rows.
    const auto longest = std::max_element(std::begin(runs), std::end(runs), [](const Run& a, const Run& b) {
                             return a.Count < b.Count;
                         })->Count;
    const auto room = size_t(KnotRoom(longest));
    std::vector<int32_t> knotS(room), knotT(room), knotSteps(room), rowFirst(room), rowEnd(room), left(400);
    for (const Kernel& kernel : kernels)
        for (const int32_t width : widths)
            for (const auto [mode, inBlocks] : addressings)
                for (const PerspectivePlane& p : planes)
                    for (const bool hiding : {false, true}) {
                        if (!ProcessorHasShadingWidth(kernel.Width)) continue;
                        ASSERT_EQ(SelectShadingWidth(ShadingWidthName(kernel.Width)), kernel.Width);
                        Surface texture(width, 32);
                        std::copy_n(pixels.begin(), texture.Pixels.size(), texture.Pixels.begin());
                        ClampedTexelBlocks blocks;
                        BilinearSpanJob job;
                        job.Pixels = pixels.data();
                        job.Width = width, job.Height = 32, job.AddressU = mode, job.AddressV = mode;
                        job.Blocks = inBlocks ? blocks.Of(texture) : nullptr;
                        job.Perspective = true;
                        job.DS = p.DS, job.DT = p.DT, job.DQ = p.DQ;
                        job.ConstantDepth = 1200;
                        job.Left = left.data();
                        job.KnotS = knotS.data(), job.KnotT = knotT.data();
                        job.KnotSteps = knotSteps.data();
                        job.KnotRowFirst = rowFirst.data(), job.KnotRowEnd = rowEnd.data();
                        // The rows' texels one after another in one buffer, as a batch lays them out, then the
                        // spare texels and a guard.
                        constexpr auto Spare = size_t(RowsSpareTexels), Guard = size_t(16);
                        std::vector<size_t> offsets(Rows + 1, 0);
                        for (int32_t r = 0; r < Rows; ++r)
                            offsets[size_t(r) + 1] =
                                offsets[size_t(r)] + size_t(runs[size_t(r) % std::size(runs)].Count);
                        std::vector<uint32_t> batch(offsets[Rows] + Spare + Guard, 1u);
                        std::vector<std::vector<uint32_t>> alone(Rows);
                        std::vector<std::vector<int32_t>> batchLeft(Rows), aloneLeft(Rows);
                        std::vector<BilinearRow> rows(Rows);
                        for (int32_t r = 0; r < Rows; ++r) {
                            const Run& run = runs[size_t(r) % std::size(runs)];
                            // Row r further down: its own coordinates and 1/w, and depths from another place.
                            rows[size_t(r)] = {p.S + 2.7 * r,
                                               p.T - 1.9 * r,
                                               p.Q * (1.0 + 0.003 * r),
                                               run.First,
                                               run.Count,
                                               nullptr,
                                               hiding ? stored.data() + r % 7 : nullptr,
                                               r % 2 == 0 ? depths.data() + r % 5 : nullptr};
                            alone[size_t(r)].assign(size_t(run.Count), 1u);
                            rows[size_t(r)].Out = batch.data() + offsets[size_t(r)];
                        }
                        struct Heard {
                            const BilinearRow* Rows;
                            std::vector<std::vector<int32_t>>* Left;
                        } heard{rows.data(), &batchLeft};
                        kernel.Rows(
                            job, rows.data(), Rows,
                            [](void* context, const BilinearRow& row, const int32_t* at, int32_t count) {
                                auto& h = *static_cast<Heard*>(context);
                                (*h.Left)[size_t(&row - h.Rows)].assign(at, at + count);
                                // As the single-pixel rules would, over whatever a group wrote there.
                                for (int32_t k = 0; k < count; ++k)
                                    row.Out[at[k]] = 1u;
                            },
                            &heard);
                        for (int32_t r = 0; r < Rows; ++r) {
                            const BilinearRow& row = rows[size_t(r)];
                            job.S = row.S, job.T = row.T, job.Q = row.Q, job.First = row.First, job.Count = row.Count;
                            job.Out = alone[size_t(r)].data(), job.Stored = row.Stored, job.Depths = row.Depths;
                            aloneLeft[size_t(r)].assign(left.begin(), left.begin() + FetchBilinearGroups(job));
                            const auto where = ::testing::Message()
                                               << ShadingWidthName(kernel.Width) << ", plane " << p.S << ", " << width
                                               << " wide, row " << r << ", hiding " << hiding << ", wrap "
                                               << (mode == GroupAddress::WrapPowerOfTwo) << ", blocks " << inBlocks;
                            EXPECT_EQ(batchLeft[size_t(r)], aloneLeft[size_t(r)]) << where;
                            const auto from = batch.begin() + ptrdiff_t(offsets[size_t(r)]);
                            EXPECT_EQ(std::vector<uint32_t>(from, from + row.Count), alone[size_t(r)]) << where;
                        }
                        EXPECT_TRUE(std::all_of(batch.end() - Guard, batch.end(), [](uint32_t t) { return t == 1u; }))
                            << ShadingWidthName(kernel.Width) << ", plane " << p.S << ", " << width
                            << " wide: written past the spare texels";
                    }
    SelectShadingWidth(ShadingWidthName(before));
}

} // namespace
