// Walking field actors: Walk by keypad direction, the walk queue with its step, point and chase orders, the
// direction toward a point, the speeds of town and world maps, and the fade out and in.
#include "ActorFixture.h"

#include "render/uSurface.h"

#include <cmath>
#include <vector>

using fieldtest::ActorMap;

namespace {
const std::vector<std::string> OpenRows(8, "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");

// Facings in runs of {facing, frames}.
std::vector<uint32_t> Facings(std::initializer_list<std::pair<uint32_t, int32_t>> runs) {
    // Runs are written out frame by frame so that a failing comparison shows the frame where a
    // walk turned: {{3, 3}, {6, 22}} becomes three entries of 3 and then 22 of 6, 25 in all.
    std::vector<uint32_t> all;
    for (auto [facing, frames] : runs)
        all.insert(all.end(), size_t(frames), facing);
    return all;
}
} // namespace

TEST(Walking, WalkSetsTheVelocityAndTheFacingOfADirection) {
    // The velocities are compared exactly, so `d` has to be rounded as the walk rounds it: 0.707
    // times 4 in long double gives 2.828, then one conversion to float. A value from the square
    // root of a half, 2.8284, would not match.
    const float s = 4.0f, d = float(0.707L * 4.0f);
    struct Case {
        int32_t Direction;
        bool FixedFacing;
        float X, Y;
        uint32_t Facing; // from facing 2
    } cases[] = {
        {6, false, s, 0, 6},  {4, false, -s, 0, 4}, {2, false, 0, s, 2},   {8, false, 0, -s, 8}, {3, false, d, d, 3},
        {1, false, -d, d, 1}, {9, false, d, -d, 9}, {7, false, -d, -d, 7}, {5, false, 0, 0, 2},  {6, true, s, 0, 2},
        {7, true, -d, -d, 2}, {0, false, 0, 0, 2},  {10, false, 0, 0, 2},  {-3, false, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("direction " + std::to_string(c.Direction) + (c.FixedFacing ? ", fixed facing" : ""));
        field::TCharaObject a;
        // Starting at facing 2 shows which directions leave the facing alone: 5, 0, 10 and -3
        // still expect 2. The velocity starts at 9 on each axis because those directions must
        // clear X and Y to 0, while Z has to stay 9 in every case.
        a.Direction = 2;
        a.Velocity = core::TVec3{9, 9, 9};
        a.FixedFacing = c.FixedFacing;
        a.Walk(c.Direction, s);
        EXPECT_EQ(a.Velocity, (core::TVec3{c.X, c.Y, 9}));
        EXPECT_EQ(a.Direction, c.Facing);
    }
}

TEST(Walking, TurnsAndTheFirstFrameOfAStepHappenInOneFrameAndAStepEndsInTheFrameAfterIt) {
    field::TCharaObject a;
    a.FixedFacing = true; // the turns set the facing themselves; the step's walking keeps it
    a.WalkQueue.push_back(std::make_unique<field::TWalkStep>(&a, 4, 0));
    a.WalkQueue.push_back(std::make_unique<field::TWalkStep>(&a, 8, 0));
    a.WalkQueue.push_back(std::make_unique<field::TWalkStep>(&a, 6, 3));
    // One call goes through three orders: the turns to 4 and 8 take no frame of their own, and the
    // step to 6 walks the first of its three frames. The facing stays 8 because the step walks
    // under the fixed facing, and only the step is left in the queue.
    EXPECT_TRUE(a.ProcessWalkQueue());
    EXPECT_EQ(a.Direction, 8u);
    EXPECT_EQ(a.Velocity.X, 4.0f);
    ASSERT_EQ(a.WalkQueue.size(), 1u);
    EXPECT_EQ(a.WalkQueue.front()->Counter, 1);
    a.ProcessWalkQueue();
    a.ProcessWalkQueue();
    EXPECT_EQ(a.Velocity.X, 4.0f) << "three frames of walking";
    // The step of 3 frames ends in the fourth call, which clears the velocity and empties the
    // queue. Until that call the actor keeps the velocity of the third frame.
    a.ProcessWalkQueue();
    EXPECT_EQ(a.Velocity.X, 0.0f) << "stopped in the fourth";
    EXPECT_TRUE(a.WalkQueue.empty());
}

// Y grows downward, so a positive Dy gives the directions 1, 2 and 3. The limit belongs to the
// straight side: with a step of 4, (100, 4) still gives 6, while (100, 10) gives 3. At (0, 0) both
// axes are within a step and the answer is 8.
TEST(Walking, TheDirectionTowardAPointGoesStraightWhileTheOtherAxisIsWithinAStep) {
    struct Case {
        float Dx, Dy;
        uint8_t Direction;
    } cases[] = {
        {100, 3, 6},   {100, 4, 6},  {100, 10, 3},  {-100, -3, 4},  {-100, 10, 1}, {3, 100, 2},  {10, 100, 3},
        {-10, 100, 1}, {4, -100, 8}, {10, -100, 9}, {-10, -100, 7}, {50, 50, 3},   {-50, 50, 1}, {0, 0, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field::DirectionToward(c.Dx, c.Dy, 4.0f), c.Direction) << c.Dx << ", " << c.Dy;
}

// In the last case each diagonal frame covers 2.828 on both axes, so the 10 pixels down shrink to
// 7.17, 4.34 and 1.52. The fourth frame finds 1.52 within a step of 4 and turns right. After 22
// frames of 4 about 3.5 pixels remain across and 1.5 down, 3.8 in a straight line, which is less
// than a step, and the order ends.
TEST_F(ActorMap, AWalkToAPointHeadsForItAndStopsLessThanAStepShort) {
    Use(fieldtest::GridMap({OpenRows}));
    struct Case {
        const char* What;
        int32_t TargetX, TargetY;
        std::vector<uint32_t> Facings; // frame by frame, until the order ends
    } cases[] = {
        {"3 pixels away: finished at once, without moving", 3, 0, {}},
        {"100 right and 3 down: right all the way", 100, 3, Facings({{6, 25}})},
        {"100 right and 10 down: down-right while 10 is more than a step, then right", 100, 10,
         Facings({{3, 3}, {6, 22}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Map->ClearActors();
        auto& a = Walker(100, 100);
        a.WalkQueue.push_back(std::make_unique<field::TWalkDest>(&a, 100 + c.TargetX, 100 + c.TargetY));
        std::vector<uint32_t> facings;
        // The limit of 60 frames turns an order that never ends into a failed comparison of the
        // facings instead of a test that hangs.
        for (int32_t frame = 0; frame < 60 && !a.WalkQueue.empty(); ++frame) {
            a.ProcessWalkQueue();
            // The call that finds the point within a step only ends the order. Its facing is not a
            // frame of walking, so recording it would add one entry to each list.
            if (a.WalkQueue.empty()) break;
            facings.push_back(a.Direction);
            // The queue only sets the velocity; the step applies it, and the next call measures
            // the distance from the new position.
            Step(a, a.Velocity);
        }
        EXPECT_EQ(facings, c.Facings);
        EXPECT_EQ((std::array{a.Velocity.X, a.Velocity.Y}), (std::array{0.0f, 0.0f}));
        const float left = std::hypot(100 + c.TargetX - a.Position.X, 100 + c.TargetY - a.Position.Y);
        EXPECT_LT(left, a.Speed);
        if (c.Facings.empty()) {
            EXPECT_EQ(a.Position.X, 100.0f);
        }
    }
}

TEST_F(ActorMap, AChaseFollowsItsTargetAndMayVanishAtItsEnd) {
    Use(fieldtest::GridMap({OpenRows}));
    for (bool vanish : {false, true}) {
        SCOPED_TRACE(vanish ? "vanishing" : "staying");
        Map->ClearActors();
        auto& a = Walker(100, 100);
        auto& target = Walker(140, 60);
        // A target that took part in collisions could stop the chaser before it came within a
        // step, and the chase would not end.
        target.PassThrough = 1;
        a.VanishAtChaseEnd = vanish;
        a.WalkQueue.push_back(std::make_unique<field::TWalkChase>(&a, &target));
        int32_t frames = 0;
        for (; frames < 60 && !a.WalkQueue.empty(); ++frames) {
            a.ProcessWalkQueue();
            Step(a, a.Velocity);
            // After six diagonal frames the chaser is near (117, 83), with the target up and to
            // the right. Moving the target to X 60 puts it on the other side, so a chase that kept
            // its first heading would miss it.
            if (frames == 5) target.Position.X = 60; // it moves on
        }
        EXPECT_TRUE(a.WalkQueue.empty());
        EXPECT_LT(std::hypot(target.Position.X - a.Position.X, target.Position.Y - a.Position.Y), a.Speed);
        EXPECT_EQ(a.Visible, !vanish);
    }
    field::TCharaObject lone;
    lone.WalkQueue.push_back(std::make_unique<field::TWalkChase>(&lone, nullptr));
    lone.ProcessWalkQueue();
    EXPECT_TRUE(lone.WalkQueue.empty()) << "a chase without a target ends at once";
    EXPECT_EQ(lone.Visible, true);
}

// The 19 frames are two at full alpha with 6 as the colour's first member, sixteen that take their
// alpha from the table, and a last one that ends the fade. Frame 3 reads entry 0 and frame 18
// entry 15. Going out, the alpha falls by 16 a frame from 255 and stops at 0; coming in, it rises
// by 16 and stops at 255 instead of 256.
TEST(Walking, FadingTakesNineteenFramesEachWay) {
    const std::vector<uint8_t> outAlphas{239, 223, 207, 191, 175, 159, 143, 127, 111, 95, 79, 63, 47, 31, 15, 0};
    const std::vector<uint8_t> inAlphas{16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 255};
    for (uint8_t mode : {1, 2}) {
        SCOPED_TRACE(mode == 1 ? "out" : "in");
        field::TCharaObject a;
        a.Visible = mode == 1;
        a.FadeMode = mode;
        const std::vector<uint8_t>& alphas = mode == 1 ? outAlphas : inAlphas;
        for (int32_t n = 1; n <= 18; ++n) {
            a.Update();
            const core::TBlendColor expected = n <= 2 ? core::TBlendColor{6, 255, 255, 255, 255}
                                                      : core::TBlendColor{0, alphas[size_t(n - 3)], 255, 255, 255};
            ASSERT_EQ(a.Color, expected) << "frame " << n;
            // Fading in makes the hidden actor visible from its first frame, and fading out keeps
            // it visible even in frame 18, when its alpha is already 0. Only frame 19 hides it.
            ASSERT_TRUE(a.Visible) << "frame " << n;
            ASSERT_EQ(a.FadeMode, mode);
        }
        a.Update();
        EXPECT_EQ(a.FadeMode, 0);
        EXPECT_EQ(a.Visible, mode == 2);
        EXPECT_EQ(a.Color, mode == 1 ? (core::TBlendColor{0, 0, 255, 255, 255}) : render::ColorWhite);
        a.Update();
        EXPECT_EQ(a.FadeCounter, 19) << "no fade runs any more";
    }
}

TEST_F(ActorMap, WalkersAreSolidLoopingAndWalkAtTheSpeedOfTheirMap) {
    const field::TCharaObject town;
    EXPECT_EQ((std::array{town.Speed, town.BaseSpeed}), (std::array{4.0f, 4.0f}));
    EXPECT_EQ((std::array{town.WorldMode, town.FaceCamera}), (std::array{false, false}));
    EXPECT_EQ((std::array{town.Looping, town.PassThrough}), (std::array<uint8_t, 2>{1, 0}));
    EXPECT_EQ(field::TActionObject{}.PassThrough, 1) << "an actor that does not walk takes no part in collisions";
    // An actor takes its speed and its world settings from the current map when it is constructed,
    // so the map number has to change after `town` is made and before `world` is.
    Map->MapId = 0;
    const field::TCharaObject world;
    EXPECT_EQ((std::array{world.Speed, world.BaseSpeed}), (std::array{3.0f, 3.0f}));
    EXPECT_EQ((std::array{world.WorldMode, world.FaceCamera}), (std::array{true, true}));
}
