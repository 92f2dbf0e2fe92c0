// The CPU brain's frame with a seeded generator: how often it draws a rule, its target choice, a step's repeated
// requests, the pad it writes, the levels and settings, and the walk towards the preferred distance.
#include "BattleFixture.h"

#include "battle/uCpuAlgorithm.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "rtl/Numeric.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

using battle::TBAlgorithmObject;
using battle::TCpuRule;

// A fighter that counts its requests for action 120 and grants the first Grant of them.
class TRequestFighter : public TTestFighter {
public:
    // Requests counts refused calls as well as granted ones. With Grant 2 the third call returns
    // false and still leaves Requests at 3. Actions other than 120 go to the base fighter and are
    // not counted.
    bool RequestAction(int32_t action, int32_t index) override {
        if (action != 120) return TTestFighter::RequestAction(action, index);
        Requests += 1;
        return Requests <= Grant;
    }
    int32_t Requests = 0;
    int32_t Grant = 99;
};

// The bounds are far wider than the distances in these tests and the five target states are
// allowed, so whether the rule can be drawn rests on what a test changes: priority, weight or
// cooldown. The steps are taken by value and moved in, so the caller's list is left alone.
TCpuRule RuleOf(std::vector<battle::TCpuRuleStep> steps, int32_t priority = 1, int32_t weight = 10) {
    TCpuRule r;
    r.Priority = priority;
    r.Kind = 1;
    r.Weight = weight;
    r.MinOffset = core::TVec3{0, -1000, 0};
    r.MaxOffset = core::TVec3{1000, 1000, 1000};
    r.HeightMax = 9999;
    r.ReactMax = 999;
    r.TargetFree = r.TargetStunned = r.TargetGuarding = r.TargetAsleep = r.TargetAttacking = 1;
    r.Steps = std::move(steps);
    return r;
}

// Make fills the three pointers below. A second call in the same test, as the loops over levels
// and cases do, creates a new pair and replaces the brain; it does not remove the earlier
// fighters.
class Brain : public TBattleFixture {
protected:
    // F (team 2, at x 200) with a brain at `level` whose percentages are all `percent` (accept always), and T of
    // the party at x 400.
    void Make(int32_t level, int32_t percent = 0) {
        F = new TRequestFighter();
        F->TakeActionSet(DemoEnemy());
        F->Team = 2;
        F->Vitals = Vitals(100);
        F->Create(0);
        F->SetAction(1, 0);
        F->Position = core::TVec3{200, 0, 50};
        T = &Fighter(DemoEnemy(), Vitals(100), 1);
        T->Position = core::TVec3{400, 0, 50};
        B = std::make_unique<TBAlgorithmObject>(F);
        for (int32_t i = 1; i <= 7; ++i)
            B->BasePercent[i] = percent;
        // This comes after the loop, which also writes entry 6, and before SetLevel, which scales
        // the base values by level / 10. At level 1 it still gives 1000 x 1 / 10 = 100 percent.
        B->BasePercent[6] = 1000;
        B->SetLevel(level);
    }
    TRequestFighter* F = nullptr;
    TTestFighter* T = nullptr;
    std::unique_ptr<TBAlgorithmObject> B;
};

// Each possible value of the first draw is tried exactly once, so the number of frames that end
// with a current rule is the exact share and not a sample: 23 of 50 at level 1, 50 of 50 at level
// 10.
TEST_F(Brain, AtLevel1TheRuleDrawHappensIn23Of50Values) {
    for (int32_t level : {1, 10}) {
        Make(level);
        B->AddRule(RuleOf({{0, 1}}));
        // One seed for each value 0..49 that the frame's first draw, Random(50), can give.
        std::vector<uint32_t> seeds(50, 0);
        std::vector<bool> found(50, false);
        // Seeds are tried from 1 upwards until every value has one; left counts the values still
        // missing. The separate found list marks a value as taken, so the first seed that gives it
        // is kept.
        for (uint32_t seed = 1, left = 50; left > 0; ++seed) {
            rtl::RandSeed = seed;
            const int32_t v = rtl::Random(50);
            if (!found[size_t(v)]) found[size_t(v)] = true, seeds[size_t(v)] = seed, --left;
        }
        int32_t draws = 0;
        for (uint32_t seed : seeds) {
            // The rule drawn for the previous seed would otherwise still be running or cooling
            // down, and the frames would no longer start alike.
            B->CurrentRule = nullptr;
            (*B->Rules)[0]->CooldownLeft = 0;
            // The seed is set right before Step because a random draw in between would shift the
            // sequence, and the frame would no longer see the value the seed was picked for.
            rtl::RandSeed = seed;
            B->Step();
            if (B->CurrentRule) draws += 1;
        }
        EXPECT_EQ(draws, level == 1 ? 23 : 50) << "level " << level;
    }
}

// At level 10 the draw happens in each frame, so an empty candidate list can't come from a skipped
// draw. Rules 0 and 1 fail by priority and weight; rule 2 is the one left.
TEST_F(Brain, RulesOfPriorityOrWeightZeroAndRulesCoolingDownAreNoCandidates) {
    Make(10);
    B->AddRule(RuleOf({{0, 1}}, 0, 10));
    B->AddRule(RuleOf({{0, 1}}, 1, 0));
    TCpuRule cooling = RuleOf({{0, 1}});
    cooling.Cooldown = 3;
    B->AddRule(cooling);
    // Rule 2 is drawn here, which starts its cooldown at 3. The next Step counts it down to 2 and
    // leaves the rule out of the candidates.
    B->Step();
    ASSERT_EQ(B->Candidates.size(), 1u);
    EXPECT_EQ(B->Candidates[0], (*B->Rules)[2].get());
    EXPECT_EQ((*B->Rules)[2]->CooldownLeft, 3);
    // With no current rule the brain has to look for one again in the next Step, which fills
    // Candidates anew.
    B->CurrentRule = nullptr;
    B->Step();
    EXPECT_TRUE(B->Candidates.empty()) << "cooling down";
    EXPECT_EQ((*B->Rules)[2]->CooldownLeft, 2);
}

// The timer holds a chosen target for 30 frames. Once it has run out the choice is repeated each
// frame, and it starts again at 30 when another fighter wins. While the same one wins it runs on
// below 0.
TEST_F(Brain, TheTargetIsChosenAgainEveryFrameWhileTheChoiceGivesTheSameFighter) {
    Make(10);
    B->Step();
    EXPECT_EQ(F->Target, T);
    EXPECT_EQ(B->Target, T);
    EXPECT_EQ(B->TargetTimer, 30);
    EXPECT_EQ(F->TargetSeparation.X, 200.0f);
    for (int32_t f = 0; f < 30; ++f)
        B->Step();
    EXPECT_EQ(B->TargetTimer, 0) << "the choice gave the same fighter: no new timer";
    B->Step();
    EXPECT_EQ(B->TargetTimer, -1);
    TTestFighter& nearer = Fighter(DemoEnemy(), Vitals(100), 1);
    // At x 250 this fighter is 50 away from F against T's 200. The timer already stands at -1, so
    // the very next Step may switch to it.
    nearer.Position = core::TVec3{250, 0, 50};
    B->Step();
    EXPECT_EQ(B->Target, &nearer);
    EXPECT_EQ(B->TargetTimer, 30);
    // A fallen target is replaced at once, and so is one that has been freed.
    nearer.Alive = 0;
    // The timer has just been set to 30, so the change back to T shows that a fallen target does
    // not wait for it.
    B->Step();
    EXPECT_EQ(B->Target, T);
    T->Finished = true;
    // T is freed here while the brain still holds its pointer. T must not be read after this line.
    Battle->RemoveDeadObjects();
    nearer.Alive = 1;
    // A timer still running rules out an ordinary new choice: the brain has to notice by itself
    // that its target is gone.
    B->TargetTimer = 10;
    B->Step();
    EXPECT_EQ(B->Target, &nearer);
}

// RunRuleStep is called directly, so no target choice or rule draw interferes. With 99 grants the
// step asks in each of its 5 frames; with 2 grants the third request is refused and ends the rule.
TEST_F(Brain, AStepRequestsItsActionEveryFrameUntilTheFirstRefusal) {
    for (int32_t grant : {99, 2}) {
        Make(10);
        F->Grant = grant;
        F->Target = B->Target = T;
        TCpuRule rule = RuleOf({{120, 5}});
        B->CurrentRule = &rule;
        // Seven frames are more than the step's 5, so the last calls run without a current rule
        // and must add no request.
        for (int32_t f = 0; f < 7; ++f)
            B->RunRuleStep();
        EXPECT_EQ(F->Requests, grant == 99 ? 5 : 3) << "grant " << grant;
        EXPECT_EQ(B->CurrentRule, nullptr);
    }
}

// Directions follow the number pad, with 5 as neutral. Facing left, a relative direction d is
// written as 10 - d, so 9 becomes 1; an absolute one stays, and 0 is written as 5.
TEST_F(Brain, AStepWritesThePadMirroredForALeftFacingFighter) {
    struct TCase {
        uint8_t Direction, Absolute;
        uint32_t Facing;
        uint8_t Pad;
    };
    const TCase cases[] = {{8, 0, 4, 2}, {6, 0, 4, 4}, {9, 0, 4, 1}, {8, 1, 4, 8}, {6, 0, 6, 6}, {0, 0, 4, 5}};
    input::TInputData pad(nullptr);
    for (const TCase& c : cases) {
        Make(10);
        F->Input = &pad;
        // The target lies on the side the fighter faces.
        F->Direction = c.Facing;
        T->Position.X = c.Facing == 4 ? 100.0f : 400.0f;
        F->Target = B->Target = T;
        // The four button flags of the step go to the logical buttons 6 to 9 in order. With 1, 0,
        // 0, 1 buttons 6 and 9 are down and 7 is up.
        TCpuRule rule = RuleOf({{0, 2, c.Direction, c.Absolute, {1, 0, 0, 1}}});
        B->CurrentRule = &rule;
        B->RunRuleStep();
        EXPECT_EQ(pad.Direction, c.Pad) << int32_t(c.Direction) << " facing " << c.Facing;
        EXPECT_TRUE(pad.Logical[6]->Down);
        EXPECT_FALSE(pad.Logical[7]->Down);
        EXPECT_TRUE(pad.Logical[9]->Down);
        // The rule lives for one pass of the loop, so the brain must let go of it before the next
        // Make.
        B->CurrentRule = nullptr;
        B->ReleasePad();
        EXPECT_EQ(pad.Direction, 5);
        EXPECT_FALSE(pad.Logical[6]->Down);
        // The pad is a local of this test, so the fighter must not keep a pointer to it.
        F->Input = nullptr;
    }
}

// Each round lets the brain decide first and then runs one battle frame that moves the fighter.
// The spot is 400 - 6 - 40 = 354, where 6 is the target's half width.
TEST_F(Brain, AnEnemyWithoutAPadWalksToItsPreferredSpot) {
    Make(10);
    B->PreferredDistance = core::TVec3{40, 0, 0};
    B->DistanceTolerance = core::TVec3{5, 0, 3};
    B->StandFrames = 0;
    // A step direction does nothing without a pad: the fighter heads for the spot 40 + 6 left of the target.
    TCpuRule rule = RuleOf({{0, 100, 6, 0, {}}});
    B->CurrentRule = &rule;
    for (int32_t f = 0; f < 5; ++f) {
        B->Step();
        RunFrames(1);
    }
    EXPECT_EQ(F->Action, 2u);
    EXPECT_EQ(F->Direction, 6u);
    EXPECT_GT(F->Position.X, 200.0f);
    const core::TVec3 spot = B->PreferredSpot();
    EXPECT_EQ(spot.X, 354.0f);
    EXPECT_EQ(spot.Z, 50.0f);
    // The limit of 200 frames makes a fighter that never arrives fail the check below instead of
    // looping for ever.
    for (int32_t f = 0; f < 200 && !B->AtPreferredDistance(); ++f) {
        B->Step();
        RunFrames(1);
    }
    EXPECT_TRUE(B->AtPreferredDistance());
    EXPECT_NEAR(F->Position.X, 354.0f, 5.0f);
}

TEST_F(Brain, ATolerance0DemandsEquality) {
    Make(10);
    F->Target = B->Target = T;
    B->PreferredDistance = core::TVec3{200, -40, 0};
    B->DistanceTolerance = core::TVec3{5, 0, 3};
    F->Position.Y = -40;
    // No Step runs in this test, so the offsets have to be refreshed by hand after the height
    // changes.
    F->UpdateTargetOffsets();
    EXPECT_TRUE(B->AtPreferredDistance());
    F->Position.Y = -41;
    F->UpdateTargetOffsets();
    EXPECT_FALSE(B->AtPreferredDistance()) << "any height difference keeps the fighter walking";
}

// SetLevel derives Percent from BasePercent, so the base values must be in place first. The arrays
// are used from index 1, hence the i - 1 into the expected list.
TEST_F(Brain, LevelsAndSettings) {
    Make(10);
    for (int32_t i = 1; i <= 7; ++i)
        B->BasePercent[i] = 80 - 5 * i;
    B->SetLevel(5);
    EXPECT_EQ(B->Level, 5);
    // 75, 70, 65, 60, 55, 50, 45 x 5 / 10: halves to the even neighbour.
    const std::vector<int32_t> expected{38, 35, 32, 30, 28, 25, 22};
    for (int32_t i = 1; i <= 7; ++i)
        EXPECT_EQ(B->Percent[i], expected[size_t(i - 1)]) << i;
    struct TCase {
        uint8_t Distance;
        core::TVec3 Preferred, Tolerance;
    };
    // Settings 3 and 4 give the same distance and tolerance, but DistanceSetting keeps the number
    // that was set.
    const TCase cases[] = {{1, {30, 0, 0}, {5, 0, 3}},
                           {2, {100, 0, 0}, {20, 0, 3}},
                           {3, {200, 0, 0}, {40, 0, 3}},
                           {4, {200, 0, 0}, {40, 0, 3}}};
    for (const TCase& c : cases) {
        game::TBattleSettings settings;
        settings.Distance = c.Distance;
        settings.AttackTarget = 4;
        B->ApplySettings(settings);
        EXPECT_EQ(B->DistanceSetting, c.Distance);
        EXPECT_EQ(B->PreferredDistance, c.Preferred) << int32_t(c.Distance);
        EXPECT_EQ(B->DistanceTolerance, c.Tolerance) << int32_t(c.Distance);
        EXPECT_EQ(B->TargetMode, 4);
    }
    // A brain can be built without a fighter, which shows its defaults alone. Entry 128 of the
    // cast rules casts spell 128, so the index is the spell's number.
    TBAlgorithmObject fresh(nullptr);
    EXPECT_EQ(fresh.Level, 10);
    EXPECT_EQ(fresh.PreferredDistance, (core::TVec3{28, 0, 0}));
    EXPECT_EQ(fresh.DistanceTolerance, (core::TVec3{4, 0, 3}));
    EXPECT_EQ(fresh.CastRules[128].Steps.front().Magic, 128);
    EXPECT_EQ(fresh.CastRules[1].Steps.front().Action, 60);
}

// An SPMin above 0 is what marks a rule as a technique. Starting its action sets the pause to 7,
// and each later attack or cast takes one off.
TEST_F(Brain, ATechniqueRulePausesTheNextOnesForSevenAttacks) {
    Make(10);
    TCpuRule technique = RuleOf({{130, 1}});
    technique.SPMin = 1;
    B->CurrentRule = &technique;
    B->NoteStartedAction(130);
    EXPECT_EQ(B->SkillPause, 7);
    TCpuRule plain = RuleOf({{101, 1}});
    B->CurrentRule = &plain;
    // Attack 101 and cast 60 take turns, four and three times, so both kinds must count for the
    // pause to reach 0.
    for (int32_t n = 0; n < 7; ++n)
        B->NoteStartedAction(n % 2 ? 60 : 101);
    EXPECT_EQ(B->SkillPause, 0);
    B->NoteStartedAction(2);
    EXPECT_EQ(B->SkillPause, 0) << "not below 0; a walk counts nothing";
}

} // namespace
} // namespace kvtest
