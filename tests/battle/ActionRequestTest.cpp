// The gate through which fighters change action: the cancel timing of the current action in and out of the
// hit window, the stance, level, SP cost and limits of the requested one, own and entry rule kinds; what a
// granted request changes; jumps, jump cancels, air recovery, the air-fall rule and a holder's command list.
#include "BattleFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;
using kvtest::TTestFighter;

namespace {

// Provides a script with the actions the requests name and a fighter in a known state. Scripts and
// fighters come from the base fixture, so its SetUp has to run first.
class ActionRequests : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        std::string text = "*\n" + Block(1, {FrameLine(0, 100)}, "0 0 3 3 0 0|0 0|0 0");
        // These actions get a list of a single command. Action 120 is left out on purpose: the
        // cases that ask for an action without a list use it.
        for (int32_t action : {4, 16, 20, 21, 23, 24, 50, 60, 100, 110, 200})
            text += Block(action, {FrameLine(1, 100)});
        // A jump lifts the fighter off.
        text += Block(6, {FrameLine(2, 100, "0 -5 0", "0 0.35 0")});
        // The base fixture makes the script and this keeps its address, so Attacking can give the
        // same script to each new fighter.
        Jumpy = &Script(text);
    }

    // A fighter in action 100 (level 5, cancel timing 1, no own rule), not cancelable, with SP 1000, whose
    // action 110 (level 6) may start anywhere.
    TTestFighter& Attacking() {
        core::TVitalBlock vitals;
        vitals.MaxHP = vitals.HP = 1000;
        TTestFighter& f = Fighter(*Jumpy, vitals);
        f.Vitals.SP = 1000;
        // The rules are filled by position, so a field added or moved in TBActionRule silently
        // changes their meaning. The first value is the level and the fifth the stance, where 2
        // allows both ground and air.
        f.Rules[100] = TBActionRule{5, 0, 1, 1, 2, 0, 0, 0, 0, 0, 1};
        f.Rules[110] = TBActionRule{6, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1};
        // Cancel timing 3 lets these actions be left at any time, so a test that has moved on to
        // one of them can ask for the next without arranging a hit. Action 200 gets no rule and
        // serves as the disabled one.
        for (int32_t action : {4, 6, 16, 20, 21, 23, 24, 50, 60})
            f.Rules[action] = TBActionRule{0, 0, 3, 3, 2, 0, 0, 0, 0, 0, 1};
        f.SetAction(100, 0);
        // Cleared after SetAction, so a case starts from 0 whatever starting the action did to it.
        f.Cancelable = 0;
        return f;
    }

    const TBattleScript* Jumpy = nullptr;
};

// One row of the gate table: Setup changes a fresh fighter from Attacking, then Action is
// requested and Allowed is the expected answer.
struct TGateCase {
    const char* What;
    // A std::function, so that lambdas of different types and captures can stand in one array.
    std::function<void(TTestFighter&)> Setup;
    int32_t Action;
    bool Allowed;
};

// The flag and its age belong together. Ages 0 to 7 count as inside the hit window and 8 as
// outside it, as the table below shows.
void OwnHit(TTestFighter& f, int32_t framesSince) {
    f.AttackLanded = 1;
    f.AttackLandedFrames = framesSince;
}

// The code is captured by value, because the returned step runs long after this call has ended.
auto CancelTiming(int32_t code) {
    return [code](TTestFighter& f) { f.Rules[100].CancelTiming = code; };
}

// Joins several steps into one. The comma fold runs them from left to right, so a later step
// overrides an earlier one: jumping(20) sets MaxAirDashes to 1 and the step after it puts it back
// to 0. The steps are copied into the result, which therefore does not depend on the temporaries
// it was made from.
template <typename... Steps> std::function<void(TTestFighter&)> All(Steps... steps) {
    return [=](TTestFighter& f) { (steps(f), ...); };
}

const std::function<void(TTestFighter&)> Nothing = [](TTestFighter&) {};

} // namespace

// Each row opens the gate except for the one condition it is about, mostly by giving the current
// action cancel timing 3. A refusal can then be put down to that condition.
TEST_F(ActionRequests, TheGateWeighsTimingStanceRulesAndLimits) {
    auto hit = [](int32_t frames) { return [frames](TTestFighter& f) { OwnHit(f, frames); }; };
    auto guarded = [](TTestFighter& f) { f.AttackGuarded = 1; };
    auto hitStop = [](TTestFighter& f) { f.HitStop = 1; };
    auto airborne = [](TTestFighter& f) { f.OnGround = 0; };
    // Changes the rule of the requested action, not of the current action 100.
    auto stance = [](int32_t action, int32_t code) { return [=](TTestFighter& f) { f.Rules[action].Stance = code; }; };
    // The own rule belongs to the current action and looks at the requested one, here action 110
    // with level 6. Kind 1 with value 5 passes as 6 is above 5, and with value 6 fails as equal is
    // not above.
    auto own = [](uint8_t kind, int32_t value) {
        return [=](TTestFighter& f) {
            f.Rules[100].CancelTiming = 3;
            f.Rules[100].OwnRuleKind = kind;
            f.Rules[100].OwnRuleValue = value;
        };
    };
    // The entry rule belongs to the requested action and looks at the one being left, here action
    // 100 with level 5. Kind 1 with value 4 passes as 5 is above 4. Kind 99 refuses as an own rule
    // but asks nothing as an entry rule.
    auto entry = [](uint8_t kind, int32_t value) {
        return [=](TTestFighter& f) {
            f.Rules[100].CancelTiming = 3;
            f.Rules[110].EntryRuleKind = kind;
            f.Rules[110].EntryRuleValue = value;
        };
    };
    // The air values are written after SetAction, since starting action 6 lifts the fighter and
    // could change them. MaxAirDashes of 1 leaves the number of air frames as the thing that
    // decides: 8 refuses a dash and 9 allows it.
    auto jumping = [](int32_t airFrames) {
        return [=](TTestFighter& f) {
            f.SetAction(6, 0);
            f.OnGround = 0;
            f.AirFrames = airFrames;
            f.MaxAirDashes = 1;
        };
    };
    // Timings 1 and 4 need the hit window, 2 and 5 accept a hit of any age, and 4 and 5 also
    // refuse a guarded attack. Hit-stop opens timing 1 without a hit but not timing 2. An unlisted
    // timing such as 9 behaves like 3. For a back dash the rule of action 20 is asked: stance 1 on
    // action 21 would refuse it on the ground, yet stance 0 on action 20 lets it through.
    const TGateCase cases[] = {
        {"timing 0 while cancelable", All(CancelTiming(0), [](TTestFighter& f) { f.Cancelable = 1; }), 110, true},
        {"timing 0, not cancelable", All(CancelTiming(0), hit(0)), 110, false},
        {"timing 1, own hit on frame 0", All(CancelTiming(1), hit(0)), 110, true},
        {"timing 1, own hit on frame 7", All(CancelTiming(1), hit(7)), 110, true},
        {"timing 1, own hit on frame 8", All(CancelTiming(1), hit(8)), 110, false},
        {"timing 1 in hit-stop", All(CancelTiming(1), hitStop), 110, true},
        {"timing 1 without a hit", CancelTiming(1), 110, false},
        {"timing 2 long after the hit", All(CancelTiming(2), hit(40)), 110, true},
        {"timing 2 without a hit", All(CancelTiming(2), hitStop), 110, false},
        {"timing 3", CancelTiming(3), 110, true},
        {"timing 4 in the window", All(CancelTiming(4), hit(3)), 110, true},
        {"timing 4 guarded", All(CancelTiming(4), hit(3), guarded), 110, false},
        {"timing 4 out of the window", All(CancelTiming(4), hit(8)), 110, false},
        {"timing 5 after the hit", All(CancelTiming(5), hit(40)), 110, true},
        {"timing 5 guarded", All(CancelTiming(5), hit(40), guarded), 110, false},
        {"another timing", CancelTiming(9), 110, true},
        {"stance 0 on the ground", All(CancelTiming(3), stance(110, 0)), 110, true},
        {"stance 0 in the air", All(CancelTiming(3), stance(110, 0), airborne), 110, false},
        {"stance 0 floating in the air",
         All(CancelTiming(3), stance(110, 0), airborne, [](TTestFighter& f) { f.Floating = 1; }), 110, true},
        {"stance 1 in the air", All(CancelTiming(3), stance(110, 1), airborne), 110, true},
        {"stance 1 on the ground", All(CancelTiming(3), stance(110, 1)), 110, false},
        {"stance 2 in the air", All(CancelTiming(3), airborne), 110, true},
        {"own rule 1, level above", own(1, 5), 110, true},
        {"own rule 1, level equal", own(1, 6), 110, false},
        {"own rule 2, level below", own(2, 7), 110, true},
        {"own rule 2, level equal", own(2, 6), 110, false},
        {"own rule 3, level equal", own(3, 6), 110, true},
        {"own rule 3, level other", own(3, 5), 110, false},
        {"own rule 4, that action", own(4, 110), 110, true},
        {"own rule 4, another action", own(4, 111), 110, false},
        {"own rule 99", own(99, 0), 110, false},
        {"own rule of another kind", own(7, 0), 110, true},
        {"entry rule 1, current level above", entry(1, 4), 110, true},
        {"entry rule 1, current level equal", entry(1, 5), 110, false},
        {"entry rule 2, current level below", entry(2, 6), 110, true},
        {"entry rule 2, current level equal", entry(2, 5), 110, false},
        {"entry rule 3, current level equal", entry(3, 5), 110, true},
        {"entry rule 3, current level other", entry(3, 4), 110, false},
        {"entry rule 4, from that action", entry(4, 100), 110, true},
        {"entry rule 4, from another action", entry(4, 101), 110, false},
        {"entry rule 99 asks nothing", entry(99, 0), 110, true},
        {"back dash judged as the dash",
         All(CancelTiming(3), stance(21, 1), [](TTestFighter& f) { f.Rules[20].Stance = 0; }), 21, true},
        {"back dash with the dash disabled", All(CancelTiming(3), [](TTestFighter& f) { f.Rules[20].Enabled = 0; }), 21,
         false},
        {"a dash in early air frame 8", jumping(8), 20, false},
        {"a dash in air frame 9", jumping(9), 20, true},
        {"an air dash in early air frame 8", jumping(8), 23, false},
        {"an air dash in air frame 9", jumping(9), 24, true},
        {"no air dash without air dashes", All(jumping(20), [](TTestFighter& f) { f.MaxAirDashes = 0; }), 23, false},
        {"a jump with no jump left", All(CancelTiming(3), [](TTestFighter& f) { f.Jumps = f.MaxJumps; }), 16, false},
        {"SP 499 against a cost of 500",
         All(CancelTiming(3), [](TTestFighter& f) { f.Vitals.SP = 499, f.Rules[110].SPCost = 500; }), 110, false},
        {"SP 500 against a cost of 500",
         All(CancelTiming(3), [](TTestFighter& f) { f.Vitals.SP = 500, f.Rules[110].SPCost = 500; }), 110, true},
        {"a disabled action", CancelTiming(3), 200, false},
        {"action 0", CancelTiming(3), 0, false},
        {"an action without a list", CancelTiming(3), 120, false},
        {"sealed, other actions", All(CancelTiming(3), [](TTestFighter& f) { f.Ailments[AilmentSeal] = 30; }), 110,
         true},
    };
    for (const TGateCase& c : cases) {
        // A new fighter for each row, because a granted request changes the action, the counters
        // and the cancel state.
        TTestFighter& f = Attacking();
        c.Setup(f);
        // Asked before the request, while the fighter is still as Setup left it. The two answers
        // have to agree for all rows; the seal, where they differ, has a test of its own.
        EXPECT_EQ(f.CanChangeAction(c.Action), c.Allowed) << c.What;
        // Taken after Setup, which may itself have changed the action, as jumping does.
        const uint32_t before = f.Action;
        EXPECT_EQ(f.RequestAction(c.Action, 0), c.Allowed) << c.What;
        // A granted jump is let off the comparison because it may start as the other jump action:
        // 16 asked for on the ground starts 6.
        if (c.Allowed)
            EXPECT_TRUE(f.Action == uint32_t(c.Action) || IsJumpAction(c.Action)) << c.What;
        else
            EXPECT_EQ(f.Action, before) << c.What;
    }
}

// Seal is checked in RequestAction and not in CanChangeAction, so the two disagree here for action
// 60. Code that wants to know whether a chant will start cannot rely on CanChangeAction alone.
TEST_F(ActionRequests, ASealedFighterCannotChantThoughEveryRuleAllowsIt) {
    TTestFighter& f = Attacking();
    f.Rules[100].CancelTiming = 3;
    f.Ailments[AilmentSeal] = 1;
    EXPECT_TRUE(f.CanChangeAction(60));
    EXPECT_FALSE(f.RequestAction(60, 0));
    // Nothing but the ailment changes between the two requests, so the refusal came from it, and
    // the refused request left the fighter able to ask again.
    f.Ailments[AilmentSeal] = 0;
    EXPECT_TRUE(f.RequestAction(60, 0));
    EXPECT_EQ(f.Action, 60u);
}

// One fighter goes through a chain of requests, so the order matters: before each step the rule of
// the action it is in by then has to let it leave.
TEST_F(ActionRequests, AGrantedRequestSetsWhatTheNewActionAsks) {
    TTestFighter& f = Attacking();
    f.Rules[100].CancelTiming = 3;
    f.ArmourStrength = 333;
    // Both triggers are armed by hand, so that finding them disarmed shows the request did it.
    f.AttackHitTrigger = TBTrigger{1, 1, 0};
    f.AttackGuardedTrigger = TBTrigger{1, 1, 0};
    // A back dash is judged as a dash but starts as itself, cancelable by its own rule.
    f.Rules[20].CancelTiming = 0;
    // Timing 2 here against 0 on the dash makes it visible in Cancelable which of the two rules
    // was used.
    f.Rules[21].CancelTiming = 2;
    f.Rules[21].ArmorPercent = 50;
    ASSERT_TRUE(f.RequestAction(21, 0));
    EXPECT_EQ(f.Action, 21u);
    EXPECT_EQ(f.Cancelable, 1);
    EXPECT_EQ(f.ArmourPoints, 166) << "333 x 50 % = 166.5, to the even neighbour";
    EXPECT_EQ(f.ArmourPointsMax, 166);
    EXPECT_EQ(f.AttackHitTrigger.Armed, 0);
    EXPECT_EQ(f.AttackGuardedTrigger.Armed, 0);

    f.Ailments[AilmentParalysis] = 10;
    // Action 21 is the current one now. Its timing 2 would ask for a landed hit, which this
    // fighter does not have.
    f.Rules[21].CancelTiming = 3;
    f.Rules[50].ArmorPercent = 50;
    ASSERT_TRUE(f.RequestAction(50, 0));
    EXPECT_EQ(f.Guarding, 1);
    EXPECT_EQ(f.ArmourPoints, 83) << "paralysis halves the armour strength first: 166 x 50 %";
    f.Ailments[AilmentParalysis] = 0;

    f.Rules[50].CancelTiming = 3;
    // Put in the air with 20 air frames, well past the early frames in which a dash out of a jump
    // is refused, and with room for two air dashes.
    f.OnGround = 0;
    f.MaxAirDashes = 2;
    f.AirFrames = 20;
    ASSERT_TRUE(f.RequestAction(23, 0));
    EXPECT_EQ(f.AirDashes, 1);
    // The 83 points of the guard do not carry over: armour is worked out anew for the action that
    // starts.
    EXPECT_EQ(f.ArmourPoints, 0) << "no armour percent, no armour";

    f.ActionLock = 1;
    EXPECT_FALSE(f.RequestAction(24, 0)) << "the action lock refuses everything";
    f.ActionLock = 0;
    EXPECT_FALSE(f.RequestActionIfNew(23, 0)) << "the current action is not requested again";
    EXPECT_TRUE(f.RequestActionIfNew(24, 0));
    // Actions 23 and 24 use up the same count of air dashes, which now stands at its limit of 2.
    EXPECT_EQ(f.AirDashes, 2);
}

TEST_F(ActionRequests, AJumpTurnsToTheStanceItStartsInAndCountsOnlyWhenItLifts) {
    TTestFighter& f = Attacking();
    f.Rules[100].CancelTiming = 3;
    // Set so that the jump can be seen to clear it.
    f.Running = 1;
    ASSERT_TRUE(f.RequestAction(16, 0));
    EXPECT_EQ(f.Action, 6u) << "an air jump asked for on the ground is a ground jump";
    EXPECT_EQ(f.OnGround, 0);
    EXPECT_EQ(f.Jumps, 1);
    EXPECT_EQ(f.MoveDirection, 6);
    EXPECT_EQ(f.Running, 0);
    // The lift of action 6 is already in the speed although no frame has run: the request executes
    // the script's first command.
    EXPECT_FLOAT_EQ(f.Velocity.Y, -5.0f);

    // One jump is used, so a limit of 2 leaves one for the air jump.
    f.MaxJumps = 2;
    f.AirFrames = 20;
    EXPECT_TRUE(f.StartJump(6, 0)) << "in the air a ground jump is an air jump, which has no lift here";
    EXPECT_EQ(f.Action, 16u);
    EXPECT_EQ(f.Jumps, 2) << "the fighter still rises from the first jump";

    // A jump whose script neither lifts nor stays the jump leaves the count alone.
    const TBattleScript& flat = Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(6, {FrameLine(1, 0)}));
    // Action 6 has a single command with a wait of 0 here, so it is over as soon as it starts and
    // the fighter falls back to action 1. StartJump sees neither a lift nor the jump action and
    // reports false.
    TTestFighter& g = Fighter(flat, {});
    EXPECT_FALSE(g.StartJump(6, 0));
    EXPECT_EQ(g.Action, 1u);
    EXPECT_EQ(g.Jumps, 0);
    EXPECT_EQ(g.OnGround, 1);
}

// The table asks CanJumpCancel alone; the calls after it really try to jump.
TEST_F(ActionRequests, JumpCancelsFollowTheActionsJumpTiming) {
    struct TCancel {
        const char* What;
        // A value of -1 in LandedFrames stands for no hit landed, and the loop then leaves the hit
        // fields alone.
        int32_t Action, Timing, LandedFrames;
        uint8_t OnGround, Cancelable;
        int32_t AirFrames, Jumps;
        bool Allowed;
    };
    const TCancel cases[] = {
        {"an action below 100", 60, 0, -1, 1, 1, 0, 0, true},
        {"timing 0 never", 100, 0, 0, 1, 1, 0, 0, false},
        {"timing 1 in the window", 100, 1, 2, 1, 1, 0, 0, true},
        {"timing 1 out of the window", 100, 1, 8, 1, 1, 0, 0, false},
        {"timing 3", 100, 3, -1, 1, 1, 0, 0, true},
        {"not cancelable", 100, 3, -1, 1, 0, 0, 0, false},
        {"no jump left", 100, 3, -1, 1, 1, 0, 1, false},
        {"four air frames", 100, 3, -1, 0, 1, 4, 0, false},
        {"five air frames", 100, 3, -1, 0, 1, 5, 0, true},
    };
    for (const TCancel& c : cases) {
        TTestFighter& f = Attacking();
        // Starts the action before the other fields are written, so that its start cannot
        // overwrite what the row asks for.
        f.SetAction(c.Action, 0);
        // Rule 100 gets the timing even when the row's action is 60. That row passes with timing
        // 0, which shows that the jump timing is not asked for an action below 100.
        f.Rules[100].JumpCancelTiming = c.Timing;
        if (c.LandedFrames >= 0) OwnHit(f, c.LandedFrames);
        f.OnGround = c.OnGround;
        f.Cancelable = c.Cancelable;
        f.AirFrames = c.AirFrames;
        f.Jumps = uint8_t(c.Jumps);
        EXPECT_EQ(f.CanJumpCancel(), c.Allowed) << c.What;
    }

    TTestFighter& f = Attacking();
    f.Rules[100].JumpCancelTiming = 3;
    f.Cancelable = 1;
    EXPECT_FALSE(f.TryJumpCancel()) << "a test fighter never asks to jump";
    EXPECT_FALSE(f.TrySkillJumpCancel(120)) << "no list for the action";
    // Hit-stop together with FrameCounter 0 is the refused state. Clearing the hit-stop is enough
    // for the same call to succeed below.
    f.HitStop = 5;
    f.FrameCounter = 0;
    EXPECT_FALSE(f.TrySkillJumpCancel(6)) << "not in the hit-stop of the action's first frame";
    f.HitStop = 0;
    EXPECT_TRUE(f.TrySkillJumpCancel(6));
    EXPECT_EQ(f.Action, 6u);
    EXPECT_EQ(f.JumpCancelGrace, 3);
}

// Runs AirRecover over states that differ from the ready one in a single field, then checks which
// way the recovery moves for the direction pressed.
TEST_F(ActionRequests, AirRecoveryActsOnlyOnAnAliveStunnedFighterInTheAirAtTheEndOfItsStun) {
    struct TState {
        const char* What;
        uint8_t Stunned, OnGround, Alive;
        int32_t Counter;
        bool Recovers;
    };
    const TState states[] = {
        {"ready", 1, 0, 1, 10, true}, {"not stunned", 0, 0, 1, 10, false},  {"on the ground", 1, 1, 1, 10, false},
        {"dead", 1, 0, 0, 10, false}, {"stun not over", 1, 0, 1, 9, false},
    };
    // Action 40 is the one a recovery starts. Without a list for it the recovery would have
    // nothing to show.
    const TBattleScript& script = Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(40, {FrameLine(3, 8)}));
    for (const TState& s : states) {
        TTestFighter& f = Fighter(script, {});
        f.Stunned = s.Stunned;
        f.OnGround = s.OnGround;
        f.Alive = s.Alive;
        // The stun is over when the counter reaches StunTime: 10 of 10 recovers, 9 of 10 does not.
        f.StunTime = 10;
        f.StunCounter = s.Counter;
        // The combo and decay start above zero, so a reset can be told from a field that was never
        // touched.
        f.ComboHits = 4;
        f.DamageDecay = 500;
        EXPECT_EQ(f.AirRecover(6), s.Recovers) << s.What;
        EXPECT_EQ(f.Action, s.Recovers ? 40u : 1u) << s.What;
        EXPECT_EQ(f.ComboHits, s.Recovers ? 0 : 4) << s.What;
        if (s.Recovers) {
            EXPECT_EQ(f.Stunned, 0);
            EXPECT_EQ(f.DamageDecay, 0);
            // The recovery counts as a jump.
            EXPECT_EQ(f.Jumps, 1);
        }
    }

    // The pressed side is the screen's, whichever way the fighter faces.
    struct TPress {
        // Directions are laid out like a numeric keypad: 4 is left, 6 right, 8 up, 2 down and 5
        // neutral.
        int32_t Direction;
        uint32_t Facing;
        // The speed is signed along the facing. Pressing 6 while facing 4 gives -3, a move
        // backwards, and so does 4 while facing 6; 7 while facing 4 gives 3. Plain up or down also
        // moves forwards, and neutral gives 0.
        float VelocityX;
        // Counted from the facing too: 7 pressed while facing 4 becomes 9. A plain side press
        // gives 6 whether it leads forwards or back.
        int32_t MoveDirection;
    };
    const TPress presses[] = {{6, 6, 3, 6}, {4, 6, -3, 6}, {6, 4, -3, 6}, {7, 4, 3, 9},
                              {3, 6, 3, 3}, {8, 4, 3, 8},  {2, 6, 3, 2},  {5, 6, 0, 6}};
    for (const TPress& p : presses) {
        TTestFighter& f = Fighter(script, {});
        f.Direction = p.Facing;
        f.Stunned = 1;
        f.OnGround = 0;
        ASSERT_TRUE(f.AirRecover(p.Direction));
        EXPECT_FLOAT_EQ(f.Velocity.X, p.VelocityX) << p.Direction << " facing " << p.Facing;
        EXPECT_EQ(f.MoveDirection, p.MoveDirection) << p.Direction << " facing " << p.Facing;
    }
}

// A fighter put in action 100 is run once and must either switch to action 31 or stay where it is.
// Falling means a downward speed, or no speed but gravity that will soon cause one; being held or
// guarding overrules both.
TEST_F(ActionRequests, AStunnedFighterInTheAirKeepsFallingInItsAirHurtAction) {
    // The last group, 1 1 1, keeps the full speed and acceleration when the command starts.
    // Without it, a switch to action 31 would wipe the values the test sets.
    const TBattleScript& script =
        Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(31, {FrameLine(4, 100, "0 0 0", "0 0 0", "1 1 1")}) +
               Block(100, {FrameLine(1, 100, "0 0 0", "0 0 0", "1 1 1")}));
    struct TFall {
        const char* What;
        float VelocityY, Gravity;
        bool Held, Guarding;
        uint32_t Action;
    };
    const TFall falls[] = {
        {"falling", 2, 0.35f, false, false, 31},
        {"hanging still with gravity", 0, 0.35f, false, false, 31},
        {"hanging still without gravity", 0, 0, false, false, 100},
        {"held", 2, 0.35f, true, false, 100},
        {"guarding", 2, 0.35f, false, true, 100},
    };
    for (const TFall& fall : falls) {
        TTestFighter& f = Fighter(script, {});
        TTestFighter& holder = Fighter(script, {}, 1);
        f.SetAction(100, 0);
        // Heights are negative above the ground, so -150 is far enough up that one run does not
        // land the fighter.
        f.Position.Y = -150;
        f.OnGround = 0;
        f.Stunned = 1;
        // Long enough that the stun does not run out during the run.
        f.StunTime = 100;
        f.Guarding = fall.Guarding;
        f.Velocity.Y = fall.VelocityY;
        f.Acceleration.Y = fall.Gravity;
        if (fall.Held) {
            // The hold is recorded on both fighters, so the pair is consistent when the run looks
            // at it from either side.
            f.HeldBy = &holder;
            holder.Holding = &f;
        }
        f.Run(true);
        EXPECT_EQ(f.Action, fall.Action) << fall.What;
    }
}

TEST_F(ActionRequests, AHeldFighterRunsItsHoldersListUntilItRunsOut) {
    // The two scripts use different sprites for action 120, 7 and 8 against 3 to 5, so
    // PendingFrame alone tells whose list is running.
    const TBattleScript& own =
        Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(120, {FrameLine(7, 100), FrameLine(8, 100)}));
    const TBattleScript& holders = Script("*\n" + Block(120, {FrameLine(3, 2), FrameLine(4, 0), FrameLine(5, 2)}));
    TTestFighter& f = Fighter(own, {});
    // Has to be in place before SetAction, which picks the list to run at that moment.
    f.GrabOverrideList = holders.Refs[120];
    f.SetAction(120, 0);
    EXPECT_EQ(f.Action, 120u);
    EXPECT_EQ(f.PendingFrame, 3) << "the holder's first frame";
    // Command 1 of the holder's list has a wait of 0, so it is passed at once and command 2 with
    // sprite 5 is the one that stays, for two frames.
    f.SetAction(120, 1);
    EXPECT_EQ(f.PendingFrame, 5) << "from the given command on, through a wait of 0";
    RunFrames(1);
    EXPECT_EQ(f.GrabOverrideList, holders.Refs[120]) << "the last frame's wait has a frame to go";
    RunFrames(1);
    EXPECT_EQ(f.GrabOverrideList, nullptr) << "dropped once its list ran out";
    EXPECT_EQ(f.Action, 1u);
    EXPECT_EQ(f.PendingFrame, 0) << "back in its own default action";
    // The same call as at the start, but with the override gone it finds the fighter's own list.
    f.SetAction(120, 0);
    EXPECT_EQ(f.PendingFrame, 7) << "its own list again";
}
