// How battle objects move: per-frame velocities in eight sub-steps, move directions into the depth, the speed
// factor, walls of the walk area and the second area, and bodies pushing each other apart by their weights.
#include "BattleFixture.h"

#include <gtest/gtest.h>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;

namespace {

// Moves plain battle objects about the stage and compares their positions with sums worked out by
// hand. Most tests place an object, set its velocity and run whole frames, in which the move is
// made in eight sub-steps. The pushing tests instead call PushApartBodies() and BodyOverlap()
// directly, so no ordinary movement mixes with the push. Positions carry over from one check to
// the next within a test, so the order of the steps matters.
class Motion : public kvtest::TBattleFixture {
protected:
    // An object standing on the floor of the stage, its script waiting long on one frame that keeps whatever
    // motion the object is given.
    TBActionObject& Standing(float x, float z) {
        const TBattleScript& script = Script("*\n" + Block(1, {FrameLine(0, 500, "0 0 0", "0 0 0", "1 1 1")}));
        TBActionObject& a = Actor(script);
        a.Persistent = 1;
        a.OnGround = 1;
        a.SetAction(1, 0);
        // The position is set after SetAction(), because starting an action can run script steps
        // that move the object at once.
        a.Position = core::TVec3{x, 0, z};
        return a;
    }

    // A solid body of 20 x 40 x 10 on the floor.
    TBActionObject& Body(int32_t team, float x, int32_t weight) {
        TBActionObject& a = Standing(x, 100);
        a.Team = team;
        a.Solid = 1;
        a.BodyWidth = 20;
        a.BodyHeight = 40;
        a.BodyDepth = 10;
        a.Weight = weight;
        return a;
    }
};

} // namespace

TEST_F(Motion, MoveDirectionsBendTheForwardSpeedIntoTheDepth) {
    const struct {
        int32_t MoveDirection;
        uint32_t Facing;
        float DX, DZ;
    } cases[] = {
        {3, 4, -5.656f, 2.828f}, {3, 6, 5.656f, 2.828f}, {9, 4, -5.656f, -2.828f}, {2, 6, 0, 4}, {8, 4, 0, -4},
        {5, 4, -8, 1},           {6, 6, 8, 1},
    };
    // Directions are laid out like a number pad, and depth gets half the forward speed. With a
    // speed of 8, direction 2 or 8 moves 4 in depth, and a diagonal takes 0.707 of both parts:
    // 5.656 across and 2.828 in depth. Facing 4 turns only the movement across. The object's own
    // depth speed of 1 counts in directions 5 and 6 and is replaced in the others.
    for (const auto& c : cases) {
        TBActionObject& a = Standing(320, 100);
        a.Direction = c.Facing;
        a.MoveDirection = c.MoveDirection;
        a.Velocity = core::TVec3{8, 0, 1};
        RunFrames(1);
        EXPECT_NEAR(a.Position.X - 320.0f, c.DX, 1e-3) << "move direction " << c.MoveDirection;
        EXPECT_NEAR(a.Position.Z - 100.0f, c.DZ, 1e-3) << "move direction " << c.MoveDirection;
        a.Destruct();
    }
}

TEST_F(Motion, ASpeedFactorScalesTheMoveButNotTheAcceleration) {
    TBActionObject& a = Standing(320, 100);
    a.SpeedFactor = 0.5f;
    a.Velocity = core::TVec3{8, 0, 0};
    RunFrames(1);
    EXPECT_FLOAT_EQ(a.Position.X, 324.0f);
    // The acceleration is added whole, so the speed goes from 8 to 9 in spite of the factor of
    // 0.5. The frame then moves one sub-step at 8 and seven at 9, each by a sixteenth of the
    // speed: 71 / 16 = 4.4375, ending at 328.4375.
    a.Acceleration = core::TVec3{1, 0, 0};
    RunFrames(1);
    EXPECT_FLOAT_EQ(a.Velocity.X, 9.0f) << "acceleration once per frame";
    // The first sub-step still moves at the old speed.
    EXPECT_FLOAT_EQ(a.Position.X, 324.0f + (8.0f + 7 * 9.0f) / 16.0f);
    // The acceleration of 1 is still set, so a speed that stays at 9 shows that an immobile object
    // skips the acceleration as well as the move.
    a.Immobile = 1;
    const float x = a.Position.X;
    RunFrames(1);
    EXPECT_FLOAT_EQ(a.Position.X, x) << "an immobile object keeps its place and speed";
    EXPECT_FLOAT_EQ(a.Velocity.X, 9.0f);
}

TEST_F(Motion, AWallStopsTheMoveAcrossButNotInDepthAndFiresTheWallTrigger) {
    const TBattleScript& script =
        Script("*\n" + Block(1, {FrameLine(0, 500, "0 0 0", "0 0 0", "1 1 1")}) + Block(3, {FrameLine(3, 500)}));
    TBActionObject& a = Actor(script);
    a.Persistent = 1;
    a.OnGround = 1;
    a.WalkAreaBound = 1;
    a.SetAction(1, 0);
    a.Position = core::TVec3{596, 0, 100};
    a.Velocity = core::TVec3{8, 0, 2};
    // Each sub-step moves 1 across, so the object gets from 596 to exactly 600 and the next one is
    // refused. Depth is tested separately and goes on by 2 a frame, from 100 to 104.
    RunFrames(2);
    EXPECT_FLOAT_EQ(a.Position.X, 600.0f) << "the edge of the walk area counts as inside";
    EXPECT_FLOAT_EQ(a.Position.Z, 104.0f);
    EXPECT_EQ(a.WallHit, 1);
    // The object stands at the wall and still has its speed, so the next frame hits it again. The
    // trigger starts action 3 and disarms itself, so it fires once for each time it is armed.
    a.WallTrigger = TBTrigger{1, 3, 0};
    RunFrames(1);
    EXPECT_EQ(a.Action, 3u);
    EXPECT_EQ(a.WallTrigger.Armed, 0);

    // Without the walk area an object keeps to the second area, here wider.
    Stage->SecondArea = core::TRect{40, 200, 620, 400};
    TBActionObject& b = Standing(596, 100);
    b.Velocity = core::TVec3{8, 0, 0};
    // Three frames of 8 bring the object from 596 to 620, past the walk area's edge at 600 and
    // onto the second area's edge, which counts as inside. The ghost's next frame goes 8 beyond
    // it.
    RunFrames(3);
    EXPECT_FLOAT_EQ(b.Position.X, 620.0f);
    b.Ghost = 1;
    RunFrames(1);
    EXPECT_FLOAT_EQ(b.Position.X, 628.0f) << "a ghost passes every wall";
}

TEST_F(Motion, APushSharesTheOverlapByWeightAndOnlyAMovingBodyPushes) {
    TBActionObject& a = Body(1, 300, 100);
    TBActionObject& b = Body(2, 310, 300);
    a.Velocity.X = 2;
    // Bodies 20 wide whose centres are 10 apart overlap by 10. Each moves by the other's part of
    // the total weight: a by 10 * 300 / 400 = 7.5 and b by 2.5. PushVector holds only a's own
    // share, with its sign.
    a.PushApartBodies();
    EXPECT_FLOAT_EQ(a.Position.X, 300.0f - 7.5f) << "the lighter body takes three quarters";
    EXPECT_FLOAT_EQ(b.Position.X, 310.0f + 2.5f);
    EXPECT_EQ(a.Pushed, 1);
    EXPECT_EQ(a.PushedAgainst, &b);
    EXPECT_EQ(a.PushVector, (core::TVec3{-7.5f, 0, 0}));

    TBActionObject& c = Body(1, 400, 100);
    TBActionObject& d = Body(2, 410, 100);
    c.PushApartBodies();
    d.PushApartBodies();
    EXPECT_FLOAT_EQ(c.Position.X, 400.0f) << "two standing bodies stay overlapped";
    EXPECT_FLOAT_EQ(d.Position.X, 410.0f);
    int32_t dx, dy, dz;
    ASSERT_TRUE(c.BodyOverlap(d, dx, dy, dz));
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, 40);
    EXPECT_EQ(dz, 10);

    // The centres are now 4 apart in depth, so bodies 10 deep overlap by 6, and equal weights take
    // 3 each. The overlap of 10 across is left alone because c has no speed across.
    c.Velocity.Z = 1;
    d.Position.Z = 104;
    c.PushApartBodies();
    EXPECT_FLOAT_EQ(c.Position.Z, 100.0f - 3.0f) << "a body moving only in depth pushes in depth";
    EXPECT_FLOAT_EQ(d.Position.Z, 104.0f + 3.0f);
    EXPECT_FLOAT_EQ(c.Position.X, 400.0f);
}

TEST_F(Motion, BodiesOfOneTeamGhostsUnpushableBodiesAndRecoveringOnesAreLeftAlone) {
    TBActionObject& a = Body(1, 300, 100);
    TBActionObject& mate = Body(1, 310, 100);
    a.Velocity.X = 2;
    a.PushApartBodies();
    EXPECT_FLOAT_EQ(mate.Position.X, 310.0f) << "one team";
    mate.Team = 2;
    mate.Ghost = 1;
    // The teams now differ, so only Ghost can hold the push back. Each exemption is tested alone,
    // and the one before it is lifted first.
    a.PushApartBodies();
    EXPECT_FLOAT_EQ(mate.Position.X, 310.0f) << "a ghost";
    mate.Ghost = 0;
    mate.Unpushable = 1;
    // With equal weights each body's share of the overlap of 10 is 5. The mate refuses its part
    // and a does not take it over, so a moves to 295 and half the overlap remains.
    a.PushApartBodies();
    EXPECT_FLOAT_EQ(mate.Position.X, 310.0f) << "unpushable";
    EXPECT_FLOAT_EQ(a.Position.X, 295.0f) << "the other body still gives way";
    mate.Unpushable = 0;
    mate.Action = 40;
    int32_t dx, dy, dz;
    EXPECT_FALSE(a.BodyOverlap(mate, dx, dy, dz)) << "a body recovering in the air is no obstacle";
    mate.Action = 1;
    mate.Solid = 0;
    EXPECT_FALSE(a.BodyOverlap(mate, dx, dy, dz));
    mate.Solid = 1;
    mate.Position.Z = 120;
    EXPECT_FALSE(a.BodyOverlap(mate, dx, dy, dz)) << "apart in depth";
    // The distances are written as they are measured, so a result of false does not mean they are
    // untouched. After the push the centres are 15 apart, which leaves 20 - 15 = 5.
    EXPECT_EQ(dx, 5) << "the overlap across is measured before the depth";
}

TEST_F(Motion, ScriptStepsMoveByTheFacingAndKeepToTheAreas) {
    const TBattleScript& script = Script("*\n" + Block(1, {"2|30 -5 10", FrameLine(0, 500)}));
    TBActionObject& a = Actor(script);
    a.Persistent = 1;
    a.Direction = 4;
    a.Position = core::TVec3{90, 0, 100};
    a.SetAction(1, 0);
    EXPECT_EQ(a.Position, (core::TVec3{60, -5, 110}));
    // Starting the action again runs its step once more, without a frame in between. Facing 4
    // turns the 30 into -30, and 60 - 30 = 30 lies beyond the wall at 40. The step across is
    // dropped whole and not cut to reach 40, while height and depth still change.
    a.SetAction(1, 0);
    EXPECT_EQ(a.Position, (core::TVec3{60, -10, 120})) << "the wall at 40 stops the step across";
    EXPECT_EQ(a.WallHit, 1);
}
