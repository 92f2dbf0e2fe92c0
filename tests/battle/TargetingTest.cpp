// Measuring and searching the battle floor: distances, the searches over the fighter list with their filters,
// start values and ties, angles from a facing, cones and boxes, aiming, walking to a point, the first volume of
// an action; and the fading image a member leaves when it is taken out.
#include "BattleFixture.h"

#include "battle/uBTarget.h"
#include "battle/uBWindow.h"
#include "rtl/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;
using kvtest::TTestFighter;

namespace {

// Fighters placed by At share one script, whose block numbers are the actions the tests set and
// expect: 1 standing, 2 walking, 20 running, and 100 for an action that walking does not replace.
class Targeting : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        Plain =
            &Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(2, {FrameLine(2, 100)}) +
                    Block(10, {FrameLine(3, 100)}) + Block(20, {FrameLine(6, 100)}) + Block(100, {FrameLine(1, 100)}));
    }

    // A fighter of `team` at (x, y, z).
    TTestFighter& At(int32_t team, float x, float z, float y = 0) {
        core::TVitalBlock v;
        v.MaxHP = v.HP = 100;
        // The order of the At calls matters: where two candidates are equal the searches keep the
        // one placed first, so swapping two calls can change an expected target.
        TTestFighter& f = Fighter(*Plain, v, team);
        f.Position = core::TVec3{x, y, z};
        // Height grows towards negative y, so a fighter given y = -100 starts in the air and one
        // at 0 starts on the floor.
        f.OnGround = y >= 0;
        return f;
    }

    const TBattleScript* Plain = nullptr;
};

// A fighter that likes to stand 100 across from its target.
class TRanged : public TTestFighter {
public:
    int32_t PreferredRange() override { return 100; }
};

} // namespace

TEST_F(Targeting, DistancesCountDepthTwiceBetweenActors) {
    TTestFighter& a = At(1, 0, 0);
    TTestFighter& b = At(2, 3, 2);
    // 3 across and 2 deep, with the depth doubled: sqrt(3 * 3 + 4 * 4) = 5.
    EXPECT_FLOAT_EQ(ActorDistance(a, b), 5.0f);
    EXPECT_FLOAT_EQ(PointDistance(a.Position, b.Position), 5.0f);
    b.Position.Y = -40;
    float distance, dx, dy, dz;
    core::TVec3 vec;
    TargetOffsets(b, a, distance, dx, dy, dz, vec);
    // This distance takes depth once and leaves the height of 40 out: sqrt(3 * 3 + 2 * 2). It
    // therefore must not be compared with ActorDistance, which gives 5 for the same two places.
    EXPECT_FLOAT_EQ(distance, std::sqrt(13.0f)) << "on the floor";
    // The vector is the first actor minus the second and keeps the sign of the height;
    // TargetSeparation, for the same pair, has the height as +40.
    EXPECT_EQ(vec, (core::TVec3{3, -40, 2}));
    a.Target = &b;
    a.UpdateTargetOffsets();
    EXPECT_FLOAT_EQ(a.TargetDistance, std::sqrt(13.0f));
    EXPECT_EQ(a.TargetSeparation, (core::TVec3{3, 40, 2})) << "a target above gives a positive height gap";
    EXPECT_EQ(FacingTowards(a, &b), 6);
    EXPECT_EQ(FacingTowards(b, &a), 4);
    // 6 faces +x and 4 faces -x. Without a target the answer is 6, but a target at the same x
    // gives 4, because 6 needs the target to lie strictly on the +x side.
    EXPECT_EQ(FacingTowards(a, nullptr), 6);
    b.Position.X = 0;
    EXPECT_EQ(FacingTowards(a, &b), 4) << "at the same x";
}

TEST_F(Targeting, EachSearchTakesItsCriterionAndTheEarlierOfEqualCandidates) {
    TTestFighter& searcher = At(1, 100, 100);
    TTestFighter& ally = At(1, 101, 100);
    TTestFighter& nearA = At(2, 150, 100);
    TTestFighter& nearB = At(2, 50, 100);
    TTestFighter& far = At(2, 500, 150);
    TTestFighter& dead = At(2, 110, 100);
    // This one and the dead one stand nearer than nearA, at 5 and 10 against 50, so a filter that
    // let either through would change the nearest target.
    TTestFighter& hidden = At(2, 105, 100);
    dead.Alive = 0;
    hidden.Untargetable = 1;
    nearA.Level = 3;
    nearB.Level = 3;
    // Level 3 is shared by nearA and nearB, a MaxHP of 800 by nearA and far, and the distance of
    // 50 by nearA and nearB. Where a search weighs one of these, replacing the best on an equal
    // value would return the later fighter.
    far.Level = 9;
    nearA.Vitals.MaxHP = 800;
    nearB.Vitals.MaxHP = 300;
    far.Vitals.MaxHP = 800;
    (void)ally;
    const struct {
        int32_t Mode;
        TBCharaObject* Expected;
    } modes[] = {{0, &nearA}, {1, &nearA}, {2, &nearB}, {3, &nearA}, {4, &nearA}, {5, &far}, {6, &nearA}};
    for (const auto& m : modes)
        EXPECT_EQ(SelectTarget(searcher, m.Mode), m.Expected) << "mode " << m.Mode;
    EXPECT_EQ(FindFarthestTarget(searcher), &far);
    EXPECT_EQ(FindNearestTargetInAngle(searcher, 180, true), &nearA) << "the earlier of two at 50";
    EXPECT_EQ(FindNearestTargetInAngle(searcher, 90, true), &nearA) << "ahead";
    EXPECT_EQ(FindNearestTargetInAngle(searcher, 179, true), &nearA) << "nearB is right behind";
    // Dropping the alive condition brings in the dead one at 10, while the untargetable one at 5
    // stays excluded.
    EXPECT_EQ(FindNearestTargetInAngle(searcher, 90, false), &dead) << "the dead count when asked";
    EXPECT_EQ(FindNearestTargetInCone(searcher, 180, 180, true), &nearA);
    EXPECT_EQ(FindNearestTargetInBox(searcher, core::TCubeShape{-200, 200, -100, 100, -100, 100}, true), &nearA);

    // Mode 6 measures from the preferred range of a fighter that searches.
    auto* ranged = new TRanged();
    ranged->TakeActionSet(Plain->ActionSet(&Frames));
    ranged->Team = 1;
    ranged->Create(0);
    ranged->Position = core::TVec3{400, 0, 150};
    // From x = 400, far at 500 is exactly the preferred 100 away and nearA is 250 away. From x =
    // 250 further down, nearA at 150 is the one 100 across.
    EXPECT_EQ(SelectTarget(*ranged, 6), &far) << "100 across";
    EXPECT_EQ(SelectTarget(*ranged, 0), &far);
    ranged->Position.X = 250;
    EXPECT_EQ(SelectTarget(*ranged, 6), &nearA);
    TBActionObject& shot = Actor(*Plain);
    shot.Team = 1;
    shot.Position = ranged->Position;
    EXPECT_EQ(SelectTarget(shot, 6), &nearA) << "no preferred range: the nearest";
}

TEST_F(Targeting, SearchesWithoutCandidatesFindNothing) {
    TTestFighter& searcher = At(1, 100, 100);
    // A teammate is no candidate, so the list is not empty but still offers no one.
    At(1, 200, 100);
    for (int32_t mode : {-1, 0, 2, 3, 4, 5, 6})
        EXPECT_EQ(SelectTarget(searcher, mode), nullptr) << mode;
    EXPECT_EQ(FindFarthestTarget(searcher), nullptr);
    searcher.Velocity = core::TVec3{5, 0, 0};
    AimAtNearestTarget(searcher, 180);
    // With no target the aiming functions return without touching the velocity, so a shot keeps
    // flying as it was.
    EXPECT_EQ(searcher.Velocity, (core::TVec3{5, 0, 0}));
    AimMagicAtTarget(searcher, 180, 180);
    EXPECT_EQ(searcher.Velocity, (core::TVec3{5, 0, 0}));
}

TEST_F(Targeting, ARandomTargetIsOneDrawOverTheCandidates) {
    TTestFighter& searcher = At(1, 100, 100);
    // A braced list is evaluated left to right, so the array has the same order as the battle's
    // list and a drawn index means the same fighter in both.
    TTestFighter* candidates[3] = {&At(2, 200, 100), &At(2, 300, 100), &At(2, 400, 100)};
    At(2, 250, 100).Alive = 0;
    for (int32_t i = 0; i < 10; ++i) {
        const uint32_t seed = rtl::RandSeed;
        TBCharaObject* found = FindRandomTarget(searcher);
        // Putting the seed back replays the draw the search made. The match holds only if the
        // search draws once over the three living candidates; counting the dead one would draw
        // from four. The replay also leaves the seed advanced, so the next round tests a new draw.
        rtl::RandSeed = seed;
        EXPECT_EQ(found, candidates[rtl::Random(3)]);
    }
}

TEST_F(Targeting, AnglesAreSeenFromTheFacing) {
    TTestFighter& actor = At(1, 300, 100);
    actor.Direction = 4;
    const struct {
        // Facing left, 0 is straight towards -x, positive angles lie away from the viewer (smaller
        // z) and negative ones towards the viewer. The point (200, 0) is 100 ahead and 100 away,
        // which makes 45.
        float X, Z, Angle;
    } cases[] = {{200, 100, 0}, {400, 100, 180}, {300, 50, 90}, {300, 150, -90}, {200, 0, 45}};
    for (const auto& c : cases) {
        const float world = core::AngleBetween(300, 100, c.X, c.Z);
        EXPECT_NEAR(AngleFromFacing(actor, world), c.Angle, 1e-4) << c.X << ", " << c.Z;
    }
    actor.Direction = 6;
    EXPECT_FLOAT_EQ(AngleFromFacing(actor, 270), -90) << "above 180 counts below 0";

    // An angle of 0 takes only what is exactly ahead.
    TTestFighter& ahead = At(2, 200, 100);
    // Half as far as the other, but one unit off in depth and so not exactly ahead. Once its z is
    // 100 as well, it wins by distance, 50 against 100.
    TTestFighter& aside = At(2, 250, 101);
    actor.Direction = 4;
    EXPECT_EQ(FindNearestTargetInAngle(actor, 0, true), &ahead);
    aside.Position.Z = 100;
    EXPECT_EQ(FindNearestTargetInAngle(actor, 0, true), &aside);
    // A nearer candidate outside the angle does not stop a farther one inside it.
    aside.Position = core::TVec3{310, 0, 100};
    EXPECT_EQ(FindNearestTargetInAngle(actor, 10, true), &ahead);
}

TEST_F(Targeting, ViewAnglesAndBoxesInFrontOfAnActor) {
    TTestFighter& actor = At(1, 300, 100);
    TTestFighter& target = At(2, 400, 100, -100);
    // The target is 100 across and 100 up, exactly 45 degrees. The limits sit 0.01 to either side
    // so that float rounding cannot decide the result.
    EXPECT_TRUE(IsInViewAngles(actor, target, 45.01f, 0, 0, 0)) << "45 degrees up, straight ahead";
    EXPECT_FALSE(IsInViewAngles(actor, target, 44.99f, 0, 0, 0));
    EXPECT_TRUE(IsInViewAngles(actor, target, 0, 0, 0, -100)) << "seen from 100 up";
    target.Position.Z = 110;
    // 10 deep over 100 across is about 5.7 degrees, outside 5 and inside 6. Depth counts once
    // here; doubled, it would be about 11.3 and fail both.
    EXPECT_FALSE(IsInViewAngles(actor, target, 45, 5, 0, 0));
    EXPECT_TRUE(IsInViewAngles(actor, target, 45, 6, 0, 0));
    EXPECT_EQ(FindNearestTargetInCone(actor, 46, 6, true), &target);

    // The box lies in the actor's frame (anchor (10, 40)), mirrored when it faces left; edges count.
    target.Position = core::TVec3{330, 0, 100};
    const core::TCubeShape box{20, 40, 0, 40, -10, 10};
    EXPECT_TRUE(IsInAttackBox(actor, target, box)) << "x from 300 - 10 + 20 = 310 to 330";
    target.Position.X = 330.6f;
    EXPECT_FALSE(IsInAttackBox(actor, target, box)) << "rounded to 331";
    target.Position = core::TVec3{270, 0, 110};
    EXPECT_FALSE(IsInAttackBox(actor, target, box));
    // Mirrored, the box runs from 300 + 10 - 40 = 270 to 300 + 10 - 20 = 290, so the target at 270
    // lies on its far edge.
    actor.Direction = 4;
    EXPECT_TRUE(IsInAttackBox(actor, target, box)) << "behind becomes ahead";
    target.Position.Z = 110.5f;
    EXPECT_FALSE(IsInAttackBox(actor, target, box)) << "depth is not rounded";
    target.Position.Z = 100;
    target.Position.Y = -41;
    // With the anchor 40 down, the box spans y from -40 to 0, so -41 is just above it. The target
    // stays there for the box search that follows, which therefore finds nothing.
    EXPECT_FALSE(IsInAttackBox(actor, target, box));
    EXPECT_EQ(FindNearestTargetInBox(actor, box, true), nullptr);
}

TEST_F(Targeting, AimingTurnsTheForwardSpeed) {
    TBActionObject& shot = Actor(*Plain);
    shot.Direction = 4;
    SetVerticalAim(shot, 10, 150);
    // Velocity.X is measured along the facing, not along the world's x. An angle of 150 points up
    // and to the left, which for a left facing is forward and gives about +8.66.
    EXPECT_NEAR(shot.Velocity.X, -10 * std::cos(150 * std::numbers::pi / 180), 1e-5) << "forward for a left facing";
    EXPECT_NEAR(shot.Velocity.Y, -5, 1e-5) << "up is negative";
    SetHorizontalAim(shot, 10, 90);
    EXPECT_NEAR(shot.Velocity.X, 0, 1e-5);
    EXPECT_NEAR(shot.Velocity.Z, -10, 1e-5) << "away from the viewer";

    TTestFighter& actor = At(1, 100, 100);
    TTestFighter& target = At(2, 300, 105);
    actor.Velocity.X = 8;
    // The target is about 1.4 degrees off, inside the 3 allowed. The speed of 8 is split in the
    // ratio 200 to 5 over the true distance, so its total stays 8.
    AimAtNearestTarget(actor, 3);
    const float d = std::sqrt(200.0f * 200.0f + 25.0f);
    EXPECT_NEAR(actor.Velocity.X, 8 * 200 / d, 1e-4);
    EXPECT_NEAR(actor.Velocity.Z, 8 * 5 / d, 1e-4);

    // A spell aims at the middle of the target's body, then across.
    TBActionObject& spell = Actor(*Plain);
    spell.Team = 1;
    // A standing target's middle is at y = -24, half of 48 up, and its z is 105 too, so the spell
    // starts level with it and its speed must come out unchanged.
    spell.Position = core::TVec3{100, -24, 105};
    spell.Velocity.X = 6;
    AimMagicAtTarget(spell, 30, 30);
    EXPECT_NEAR(spell.Velocity.Y, 0, 1e-5) << "the body is 48 high";
    EXPECT_NEAR(spell.Velocity.X, 6, 1e-5);
    EXPECT_NEAR(spell.Velocity.Z, 0, 1e-5);
    target.Position.Y = -200;
    spell.Velocity = core::TVec3{6, 0, 0};
    // The target's middle is now at -224, 200 above the spell and 200 across: 45 degrees against
    // the 30 allowed.
    AimMagicAtTarget(spell, 30, 30);
    EXPECT_EQ(spell.Velocity, (core::TVec3{6, 0, 0})) << "out of the cone";
}

TEST_F(Targeting, AChildAimedAtBirthTurnsToTheNearestOpponentAhead) {
    const TBattleScript& script =
        Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(100, {"5|20 0 0|110 1", "5|20 0 0|110 0"}) +
               Block(110, {FrameLine(1, 100, "8 0 0")}));
    TTestFighter& thrower = Fighter(script, {}, 1);
    thrower.Position = core::TVec3{100, 0, 100};
    At(2, 320, 105);
    thrower.SetAction(100, 0);
    // The two child lines run in order, so the last two entries of the list are the aimed child,
    // then the straight one. They differ in the last number of their line, 1 or 0.
    TBActionObject& aimed = *Battle->Objects[Battle->Objects.size() - 2].Object;
    TBActionObject& straight = *Battle->Objects.back().Object;
    ASSERT_EQ(aimed.Action, 110u);
    // The child starts about 200 across and 5 in depth from the opponent, so a speed of 8 turns
    // about 8 * 5 / 200 = 0.2 into depth.
    EXPECT_GT(aimed.Velocity.Z, 0.1f);
    EXPECT_FLOAT_EQ(straight.Velocity.Z, 0);
}

TEST_F(Targeting, WalkingToAPoint) {
    const struct {
        const char* What;
        float DX, DZ;
        bool Run;
        // Laid out like a number pad: 5 is no movement, 2 and 8 are towards and away from the
        // viewer, 3 and 9 the diagonals. 6 means forward, so walking to -x is 6 with a facing of
        // 4.
        int32_t MoveDirection;
        uint32_t Facing, Action;
    } cases[] = {
        {"both gaps below 2", 1.5f, 1.9f, true, 5, 6, 1},
        {"diagonal near", 10, 6, true, 3, 6, 20},
        {"diagonal far", 10, -5, false, 9, 6, 2},
        {"too little depth for a diagonal", 10, 4.9f, true, 6, 6, 20},
        {"no diagonal towards -x", -10, 6, false, 6, 4, 2},
        {"running towards -x", -10, 6, true, 6, 4, 20},
        {"depth only runs no more", 1, 30, true, 2, 6, 2},
        {"depth only, away", 0, -30, false, 8, 6, 2},
    };
    for (const auto& c : cases) {
        TTestFighter& f = At(1, 300, 100);
        // Starting from walking shows that a fighter which has arrived is put back to action 1 and
        // does not just keep the action it had.
        f.SetAction(2, 0);
        f.MoveDirection = 5;
        EXPECT_TRUE(WalkTowards(f, core::TVec3{300 + c.DX, 0, 100 + c.DZ}, c.Run)) << c.What;
        EXPECT_EQ(f.MoveDirection, c.MoveDirection) << c.What;
        EXPECT_EQ(f.Direction, c.Facing) << c.What;
        EXPECT_EQ(f.Action, c.Action) << c.What;
    }
    // Outside the free actions the fighter is steered but keeps its action.
    TTestFighter& busy = At(1, 300, 100);
    busy.SetAction(100, 0);
    WalkTowards(busy, core::TVec3{250, 0, 100}, true);
    EXPECT_EQ(busy.Action, 100u);
    EXPECT_EQ(busy.Direction, 4u);
    // Arriving does not return a busy fighter to standing either; its action has to end by itself.
    WalkTowards(busy, busy.Position, true);
    EXPECT_EQ(busy.Action, 100u);
}

TEST_F(Targeting, TheFirstVolumesOfAnAction) {
    const TBattleScript& script =
        Script("*\n" +
               Block(100, {FrameLine(0, 2), "10|3 0|1 0 0 0 5 5 5", FrameLine(1, 2), "10|1 0|1 0 0 0 6 6 6",
                           "11|2 0 0 100 0 0|1 1 1 0 0 0 1 100 0||1 0 0 0 7 7 7", FrameLine(2, 2)}) +
               Block(101, {FrameLine(0, 2)}));
    const TBscrHit* hit = FindFirstHitCommand(script.Refs[100]);
    ASSERT_NE(hit, nullptr);
    // A command line belongs to the frame line after it. The search passes over the first frame
    // and stops at the first hit it meets, leaving the later one of kind 1 alone.
    EXPECT_EQ(hit->Kind, 3) << "the second frame's, the first having none";
    const TBscrAttack* attack = FindFirstAttackCommand(script.Refs[100]);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->Kind, 2);
    EXPECT_EQ(FindFirstAttackCommand(script.Refs[101]), nullptr);
    EXPECT_EQ(FindFirstHitCommand(nullptr), nullptr);
}

TEST_F(Targeting, OpponentsAreOfAnotherTeamUnlessConfusionSaysSo) {
    TTestFighter& a = At(1, 0, 0);
    TTestFighter& b = At(2, 0, 0);
    TTestFighter& c = At(1, 0, 0);
    EXPECT_TRUE(IsOpponent(a, b));
    EXPECT_FALSE(IsOpponent(a, c));
    a.AilmentMarks[5] = 1;
    // The mark is read from the first argument, so the relation is not symmetric: a no longer
    // counts b as an opponent, while b still counts a.
    EXPECT_FALSE(IsOpponent(a, b));
    EXPECT_TRUE(IsOpponent(b, a));
}

TEST_F(Targeting, AForcedOutMemberFadesOverSixtyFrames) {
    TTestFighter& member = At(1, 200, 80);
    member.SetAction(100, 0);
    member.Direction = 4;
    auto* image = new TexForceOut(member);
    EXPECT_EQ(image->Position, member.Position);
    EXPECT_EQ(image->Frame, member.Frame);
    EXPECT_EQ(image->Direction, 4u);
    EXPECT_EQ(image->CommandLists[100], member.CommandLists[100]);
    EXPECT_EQ(image->Color, (core::TBlendColor{0, 255, 255, 255, 255}));
    // Moving the member after the image was made shows that the image holds its own copy of the
    // position.
    member.Position.X = 300;
    std::vector<int32_t> alphas;
    for (int32_t frame = 1; frame <= 59; ++frame) {
        RunFrames(1);
        // An ASSERT, because the next line reads the image, and a freed one must not be touched.
        ASSERT_TRUE(Listed(image)) << "frame " << frame;
        alphas.push_back(image->Color.A);
    }
    // The alpha is 255 * (60 - frame) / 60 with the fraction cut: 250.75 gives 250, 246.5 gives
    // 246, and 4.25 on frame 59 gives 4. Frame 60 would give 0, and the image goes then.
    EXPECT_EQ(alphas.front(), 250);
    EXPECT_EQ(alphas[1], 246);
    EXPECT_EQ(alphas.back(), 4);
    EXPECT_FLOAT_EQ(image->Position.X, 200) << "it stays where the member was";
    RunFrames(1);
    EXPECT_FALSE(Listed(image)) << "freed on frame 60";
}
