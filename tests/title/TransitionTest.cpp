// Screen transitions: how long each kind runs, the sweep's two fronts, the dissolve's order, the fade's hold,
// a fully covered screen, a missing tile picture, and pictures of each kind halfway through.
#include "TitleFixture.h"

#include "core/uError.h"
#include "game/uTransInfo.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"
#include "support/Golden.h"

#include <algorithm>
#include <functional>
#include <memory>

using namespace game;

namespace {

using TTiles = std::array<std::array<uint8_t, TileRows>, TileColumns>;

// Adds up one count per column, so a result equal to TileCount proves that the whole grid holds
// this one value.
int32_t CountTiles(const TTiles& alpha, uint8_t value) {
    int32_t n = 0;
    for (const auto& column : alpha)
        n += int32_t(std::count(column.begin(), column.end(), value));
    return n;
}

// Updates until the transition reports itself finished; the number of updates it took.
int32_t UpdatesToFinish(TTransInfo& t) {
    // The limit of 10000 turns a transition that never finishes into a wrong count instead of a
    // test that hangs. One that is already finished gives 0.
    int32_t updates = 0;
    while (!t.Finished && updates < 10000) {
        t.Update();
        ++updates;
    }
    return updates;
}

class Transitions : public kvtest::TransitionTest {};

// The sweep counts fit 30 + 128 / speed: 94 for 2, 62 for 4, 46 for 8 and 158 for 1. The dissolve
// counts fit 45 + 256 / speed: 77 for 8 and 301 for 1. A fade takes the updates to its end level
// plus the hold less one, because the update that arrives is already the first held one: 255 + 119
// = 374 and 200 / 5 + 2 = 42. With a hold of 0 the first update already finishes it, far from the
// end level.
TEST_F(Transitions, EachKindFinishesAfterItsNumberOfUpdates) {
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<TTransInfo>()> Make;
        int32_t Updates;
    };
    const Case cases[] = {
        {"sweep 2", [] { return std::make_unique<TTransInfo1>(0, 2); }, 94},
        {"sweep 4", [] { return std::make_unique<TTransInfo1>(0, 4); }, 62},
        {"sweep 8", [] { return std::make_unique<TTransInfo1>(0, 8); }, 46},
        {"sweep -4", [] { return std::make_unique<TTransInfo1>(0, -4); }, 62},
        {"uncovering sweep 4", [] { return std::make_unique<TTransInfo1>(1, 4); }, 62},
        {"dissolve 8", [] { return std::make_unique<TTransInfo2>(0, 8); }, 77},
        // A zero speed counts as 1 instead of dividing by zero.
        {"sweep 0", [] { return std::make_unique<TTransInfo1>(0, 0); }, 158},
        {"dissolve 0", [] { return std::make_unique<TTransInfo2>(0, 0); }, 301},
        {"fade to white",
         [] {
             return std::make_unique<TTransInfo10>(0, core::TBlendColor{1, 0, 255, 255, 255}, 1.0f, 120);
         },
         374},
        {"fade out, hold 0",
         [] {
             return std::make_unique<TTransInfo10>(1, core::TBlendColor{1, 200, 0, 0, 0}, 5.0f, 0);
         },
         1},
        {"fade out, hold 3",
         [] {
             return std::make_unique<TTransInfo10>(1, core::TBlendColor{1, 200, 0, 0, 0}, 5.0f, 3);
         },
         42},
    };
    // The temporary unique_ptr lives until the call has returned, so the reference passed to
    // UpdatesToFinish stays valid.
    for (const Case& c : cases)
        EXPECT_EQ(UpdatesToFinish(*c.Make()), c.Updates) << c.Name;
    // A tile picture that failed to load would have left an error box here.
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(Transitions, TheSweepStartsAtTheTopLeftAndTheBottomRight) {
    TTransInfo1 sweep(0, 4);
    EXPECT_EQ(CountTiles(sweep.TileAlpha, 0), TileCount);
    sweep.Update();
    for (int32_t c = 0; c < TileColumns; ++c)
        for (int32_t r = 0; r < TileRows; ++r) {
            // After one update two tiles at the start of the top row and the columns from 19 on in
            // the bottom row have risen by the speed, 4. The other tiles must still be 0, which
            // shows that the two fronts start in opposite corners.
            const bool front = (r == 0 && c <= 1) || (r == 15 && c >= 19);
            EXPECT_EQ(sweep.TileAlpha[c][r], front ? 4 : 0) << c << ", " << r;
        }
    // Tiles are spaced 32 pixels apart and the grid begins one tile outside the screen: column 20
    // is at -32 + 20 * 32 = 608 and row 15 at -32 + 15 * 32 = 448.
    EXPECT_EQ(sweep.TilePos[0][0], core::MakePoint(-32, -32));
    EXPECT_EQ(sweep.TilePos[20][15], core::MakePoint(608, 448));
}

TEST_F(Transitions, ACoverIsCompleteBeforeItFinishesAndAnUncoverClearsEveryTile) {
    // None of these speeds divides 255, so the last step has to be clamped at both ends. At speed
    // 4 a tile goes from 252 to 255; an unclamped 256 would wrap to 0 in a uint8_t and leave a
    // hole in the cover.
    for (int32_t speed : {2, 4, 8}) {
        TTransInfo1 cover(0, speed), uncover(1, speed);
        EXPECT_EQ(uncover.StepSize, -speed);
        EXPECT_EQ(CountTiles(uncover.TileAlpha, 255), TileCount);
        // Only the cover decides when the loop stops. The uncover is updated in step with it, so
        // its Finished flag afterwards shows that both directions need no different number of
        // updates.
        while (!cover.Finished) {
            cover.Update();
            uncover.Update();
        }
        EXPECT_EQ(CountTiles(cover.TileAlpha, 255), TileCount) << speed;
        EXPECT_EQ(CountTiles(uncover.TileAlpha, 0), TileCount) << speed;
        EXPECT_TRUE(uncover.Finished);
    }
}

TEST_F(Transitions, ANegativeSpeedSweepsAsItsAbsoluteValue) {
    // The direction comes from the first argument, not from the sign of the speed: with 0 the step
    // is +6 for both, and only an uncover gets a negative StepSize.
    TTransInfo1 plus(0, 6), minus(0, -6);
    EXPECT_EQ(minus.StepSize, 6);
    for (int32_t i = 0; i < 20; ++i) {
        plus.Update();
        minus.Update();
        ASSERT_EQ(plus.TileAlpha, minus.TileAlpha) << "update " << i + 1;
    }
}

TEST_F(Transitions, TheDissolveMovesEachTileOnceInItsShuffledOrder) {
    // The seed has to be set before the constructor runs, because the shuffle happens there.
    rtl::RandSeed = 12345;
    TTransInfo2 dissolve(0, 8);
    // The shuffle takes exactly one draw per tile.
    uint32_t expectedSeed = 12345;
    // Replays the generator's step once per tile; the uint32_t product wraps modulo 2^32 as the
    // generator needs. An extra or a missing draw in the shuffle would leave another seed and
    // shift every later random number.
    for (int32_t i = 0; i < TileCount; ++i)
        expectedSeed = expectedSeed * 134775813u + 1;
    EXPECT_EQ(rtl::RandSeed, expectedSeed);
    // Sorting a copy and finding 0, 1, 2 and so on proves that Order is a permutation: no tile is
    // left out and none comes twice. Order itself stays shuffled for the loop below.
    auto sorted = dissolve.Order;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < TileCount; ++i)
        ASSERT_EQ(sorted[size_t(i)], i);

    TTiles before = dissolve.TileAlpha;
    for (int32_t update = 1; update <= 45; ++update) {
        dissolve.Update();
        // The first update already moves two groups of eight: 16 entries after update 1, 24 after
        // update 2, until the count stops at TileCount.
        const int32_t started = std::min(8 * (update + 1), TileCount);
        for (int32_t i = 0; i < TileCount; ++i) {
            // Tile numbers run along the rows, so number TileColumns is column 0 of row 1.
            const int32_t tile = dissolve.Order[size_t(i)], c = tile % TileColumns, r = tile / TileColumns;
            // The sum is made in int, so 248 + 8 gives 256 and is cut to 255 instead of wrapping.
            // The first 16 entries get there at update 32, and the later updates check that they
            // stay.
            const int32_t expected = i < started ? std::min(before[c][r] + 8, 255) : 0;
            ASSERT_EQ(dissolve.TileAlpha[c][r], expected) << "update " << update << ", entry " << i;
        }
        before = dissolve.TileAlpha;
    }
}

TEST_F(Transitions, TheFadeHoldsItsEndLevelFromTheUpdateThatReachesIt) {
    TTransInfo10 fade(0, core::TBlendColor{1, 0, 255, 255, 255}, 1.0f, 120);
    for (int32_t i = 0; i < 254; ++i)
        fade.Update();
    // Whole numbers and quarters are exact in a float, so the levels can be compared without a
    // tolerance.
    EXPECT_EQ(fade.Level, 254.0f);
    EXPECT_EQ(fade.HeldFrames, 0);
    fade.Update();
    EXPECT_EQ(fade.Level, 255.0f);
    EXPECT_EQ(fade.HeldFrames, 1);
    EXPECT_EQ(fade.Frames, 255);

    // A fractional step: the drawn alpha is the level cut towards zero.
    TTransInfo10 slow(1, core::TBlendColor{1, 10, 0, 0, 0}, 0.75f, 5);
    slow.Update();
    EXPECT_EQ(slow.Level, 9.25f);
    // Thirteen steps in all: 10 - 13 * 0.75 = 0.25. The next would reach -0.5, so the level must
    // stop at 0, and that same update counts as the first held one.
    for (int32_t i = 0; i < 12; ++i)
        slow.Update();
    EXPECT_EQ(slow.Level, 0.25f);
    EXPECT_EQ(slow.HeldFrames, 0);
    slow.Update();
    EXPECT_EQ(slow.Level, 0.0f);
    EXPECT_EQ(slow.HeldFrames, 1);
}

TEST_F(Transitions, AFullyCoveredScreenIsBlack) {
    TTransInfo1 cover(0, 8);
    while (!cover.Finished)
        cover.Update();
    // The background is drawn first, so the black can only come from the tiles; a gap between two
    // of them would show the picture underneath.
    DrawBackground();
    cover.Draw();
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            ASSERT_EQ(Frame().At(x, y) & 0xFFFFFFu, 0u) << x << ", " << y;
}

TEST_F(Transitions, AMissingTilePictureIsReportedOnceAndDrawsNothing) {
    // The archive is spoilt before the transition is made, since the constructor is what loads the
    // picture and reports the failure. The box is therefore checked before any step.
    Tree.Write("spr/system/system.spr", "not an archive");
    TTransInfo1 sweep(0, 4);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].find("system\\system.spr (fade1)"), std::string::npos) << Boxes[0];
    EXPECT_TRUE(core::HaltRequested);
    DrawBackground();
    const platform::gfx::Surface before = Frame();
    sweep.Step();
    EXPECT_EQ(Frame().Pixels, before.Pixels);
}

// Each kind in the middle of its run, over the title's background.
TEST_F(Transitions, PicturesInTheMiddleOfTheRun) {
    struct Case {
        const char* Golden;
        std::function<std::unique_ptr<TTransInfo>()> Make;
        int32_t Updates;
    };
    // Each count is half of the one in the finishing test, rounded down: 46 gives 23, 62 gives 31,
    // 77 gives 38 and 374 gives 187.
    const Case cases[] = {
        {"title_sweep_cover", [] { return std::make_unique<TTransInfo1>(0, 8); }, 23},
        {"title_sweep_uncover", [] { return std::make_unique<TTransInfo1>(1, 4); }, 31},
        {"title_dissolve",
         [] {
             // Seeding inside the factory ties the shuffle to this number alone, whatever was
             // drawn by the cases before it.
             rtl::RandSeed = 2026;
             return std::make_unique<TTransInfo2>(0, 8);
         },
         38},
        {"title_fade_white",
         [] {
             return std::make_unique<TTransInfo10>(0, core::TBlendColor{1, 0, 255, 255, 255}, 1.0f, 120);
         },
         187},
    };
    for (const Case& c : cases) {
        auto t = c.Make();
        // Runs one update fewer than the count and leaves the last frame to Step, which also
        // draws: 22 updates and one Step for 23.
        for (int32_t i = 1; i < c.Updates; ++i)
            t->Update();
        DrawBackground();
        t->Step();
        EXPECT_FALSE(t->Finished) << c.Golden;
        kvtest::ExpectMatchesGolden(kvtest::Shown(Frame()), c.Golden);
    }
}

} // namespace
