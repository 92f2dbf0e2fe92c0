// The tests a behaviour rule passes before it may be drawn: offsets (predicted or not), facing, body widths,
// the fighter's height and action, the target's state, HP, SP and MP, the rule kinds, the reaction window, the
// condition, the preceding rule and the technique pause, and targets that are gone.
#include "BattleFixture.h"

#include "battle/uCpuAlgorithm.h"
#include "game/uPlayInfo.h"

#include <functional>
#include <gtest/gtest.h>

namespace kvtest {
namespace {

using battle::TCpuRule;

// A fighter whose behaviour-rule condition 7 holds and no other.
class TConditionFighter : public TTestFighter {
public:
    // The base class is not asked, so the two condition cases below, 7 and 8, depend on this
    // answer alone.
    bool CheckAICondition(int32_t code) override { return code == 7; }
};

// A rule every plain situation passes: offsets 0..100 across, -100..100 up, 0..100 in depth.
TCpuRule OpenRule() {
    // In the plain scene the offsets are 44 across, 0 up and 10 in depth, all inside these bounds.
    // A case can therefore tighten one field and know that this field decides the result.
    TCpuRule r;
    r.Name = "open";
    r.Id = 1;
    r.Priority = 1;
    r.Kind = 1;
    r.Weight = 1;
    r.MinOffset = core::TVec3{0, -100, 0};
    r.MaxOffset = core::TVec3{100, 100, 100};
    r.HeightMax = 9999;
    r.ReactMax = 999;
    // With the target states all allowed, a state case switches off the one it is about. Clearing
    // TargetFree also proves that a stunned or attacking target isn't counted as free.
    r.TargetFree = r.TargetStunned = r.TargetGuarding = r.TargetAsleep = r.TargetAttacking = 1;
    // A plain step of action 1. The two cast cases replace the whole list to bring in a spell and
    // its MP cost.
    r.Steps.push_back(battle::TCpuRuleStep{1, 1});
    return r;
}

class CheckRule : public TBattleFixture {
protected:
    // The brain belongs to the scene and goes with it at the end of a case. The fighters are plain
    // pointers that the scene does not free.
    struct TScene {
        TConditionFighter* F = nullptr;
        TTestFighter* T = nullptr;
        std::unique_ptr<battle::TBAlgorithmObject> Brain;
    };

    // F at (100, 0, 50) facing right with its brain at level 10, T at (150, 0, 60) on the party side.
    TScene Scene() {
        // The fighter gets its action set, team and vitals before Create, and its action after it.
        // Position and facing come last, so the scene starts from exactly these values.
        TScene s;
        s.F = new TConditionFighter();
        s.F->TakeActionSet(DemoEnemy());
        s.F->Team = 2;
        // The maximum MP of 40 is what the percent cases count from: 10 MP are 25 percent, which
        // passes a minimum of 25 and fails one of 26.
        s.F->Vitals = Vitals(100, 40);
        s.F->Create(0);
        s.F->SetAction(1, 0);
        s.F->Position = core::TVec3{100, 0, 50};
        s.F->Direction = 6;
        s.T = &Fighter(DemoEnemy(), Vitals(100), 1);
        s.T->Position = core::TVec3{150, 0, 60};
        s.F->Target = s.T;
        s.Brain = std::make_unique<battle::TBAlgorithmObject>(s.F);
        // Fighter and brain each hold a target of their own. Both are set here because no Step
        // runs that would choose one.
        s.Brain->Target = s.T;
        return s;
    }
    // The offsets are worked out here, after the case has moved or turned the fighters. Taken in
    // Scene, they would still describe the old positions.
    bool Check(TScene& s, const TCpuRule& rule) {
        s.F->UpdateTargetOffsets();
        return s.Brain->CheckRule(rule, s.T);
    }
};

// Most limits are tried on both sides of the boundary, which shows that they are inclusive: an
// offset of 44 passes a maximum of 44 and fails one of 43.
TEST_F(CheckRule, EachTestOfARule) {
    struct TCase {
        const char* What;
        // It may change the rule as well as the scene, since many tests compare the two. It runs
        // before the offsets are updated, so it can move the fighters freely.
        std::function<void(TCpuRule&, TScene&)> Set;
        bool Passes;
    };
    // The gap across is 150 - 100 = 50, less the half width 6, so 44. Behind the fighter, with a
    // negative minimum, it becomes -50 - 6 = -56. Height is the fighter's Y less the target's, and
    // up is negative, so a fighter at -30 gives -30. HP 30 of 100 is 30 percent, just over a
    // maximum of 29. The spell in the cast cases costs 6 MP.
    const TCase cases[] = {
        {"the open rule", [](TCpuRule&, TScene&) {}, true},
        // dx is the gap of 50 less the target's half width 6.
        {"dx 44 at the upper bound", [](TCpuRule& r, TScene&) { r.MaxOffset.X = 44; }, true},
        {"dx 44 above it", [](TCpuRule& r, TScene&) { r.MaxOffset.X = 43; }, false},
        {"dx 44 below the lower bound", [](TCpuRule& r, TScene&) { r.MinOffset.X = 45; }, false},
        {"a wider target", [](TCpuRule& r, TScene& s) { s.T->BodyWidth = 21, r.MaxOffset.X = 40; }, true},
        {"an overlap counts as 0", [](TCpuRule& r, TScene& s) { s.T->Position.X = 103, r.MaxOffset.X = 0; }, true},
        {"dz 10", [](TCpuRule& r, TScene&) { r.MinOffset.Z = 10, r.MaxOffset.Z = 10; }, true},
        {"dz 10 outside", [](TCpuRule& r, TScene&) { r.MaxOffset.Z = 9; }, false},
        {"dy of a fighter above", [](TCpuRule& r, TScene& s) { s.F->Position.Y = -30, r.MinOffset.Y = -30; }, true},
        {"dy of a fighter above, outside", [](TCpuRule& r, TScene& s) { s.F->Position.Y = -30, r.MinOffset.Y = -29; },
         false},
        // Facing away: the gap stays unsigned with MinOffset x 0 or more, turns negative with a negative one.
        {"behind, unsigned", [](TCpuRule& r, TScene& s) { s.F->Direction = 4, r.MaxOffset.X = 44; }, true},
        {"behind, negative",
         [](TCpuRule& r, TScene& s) { s.F->Direction = 4, r.MinOffset.X = -56, r.MaxOffset.X = -56; }, true},
        {"behind, negative, outside",
         [](TCpuRule& r, TScene& s) { s.F->Direction = 4, r.MinOffset.X = -55, r.MaxOffset.X = 0; }, false},
        {"in front with a negative minimum", [](TCpuRule& r, TScene&) { r.MinOffset.X = -60, r.MaxOffset.X = 44; },
         true},
        // Ten frames ahead: the target at 150 + 10 x 2 = 170 while the standing fighter stays.
        {"lookahead", [](TCpuRule& r, TScene& s) { s.T->Velocity.X = 2, r.Lookahead = 10, r.MinOffset.X = 64; },
         true},
        {"lookahead, outside", [](TCpuRule& r, TScene& s) { s.T->Velocity.X = 2, r.Lookahead = 10, r.MaxOffset.X = 63; },
         false},
        {"no lookahead sees the target now",
         [](TCpuRule& r, TScene& s) { s.T->Velocity.X = 2, r.MaxOffset.X = 44; }, true},
        {"lookahead clamped to the walk area's right edge 600",
         [](TCpuRule& r, TScene& s) {
             // Ten frames at 5 would take the target from 590 to 640, outside the walk area. Held
             // at 600 it is 600 - 500 - 6 = 94 away.
             s.F->Position.X = 500, s.T->Position.X = 590, s.T->Velocity.X = 5, r.Lookahead = 10;
             // Equal bounds accept a single value. Without the clamp the offset would be 134, and
             // without lookahead 84, so both mistakes would fail the case.
             r.MinOffset.X = r.MaxOffset.X = 94;
         },
         true},
        {"lookahead clamped to the floor",
         [](TCpuRule& r, TScene& s) {
             // Y grows downwards, so this target is falling: -10 + 10 x 5 = 40 would lie below the
             // floor at 0.
             s.T->Position.Y = -10, s.T->OnGround = 0, s.T->Velocity.Y = 5, r.Lookahead = 10;
             // Held at the floor the difference is 0. Unclamped it would be -40, and at the
             // present height 10.
             r.MinOffset.Y = r.MaxOffset.Y = 0;
         },
         true},
        {"lookahead of an airborne fighter moves it",
         [](TCpuRule& r, TScene& s) {
             // In the air the fighter's own speed counts too: it moves from 100 to 100 + 10 x 3 =
             // 130, while the target stays at 150.
             s.F->OnGround = 0, s.F->Velocity.X = 3, r.Lookahead = 10;
             // 150 - 130 - 6 = 14. If the fighter were taken as standing, the offset would still
             // be 44.
             r.MinOffset.X = r.MaxOffset.X = 14;
         },
         true},
        {"height above the floor", [](TCpuRule& r, TScene& s) { s.F->Position.Y = -30, r.HeightMin = 31; }, false},
        {"height below the maximum", [](TCpuRule& r, TScene& s) { s.F->Position.Y = -30, r.HeightMax = 30; }, true},
        {"the target's top", [](TCpuRule& r, TScene& s) { s.T->BodyHeight = 40, r.TargetTopMin = 40; }, true},
        {"the target's top too low", [](TCpuRule& r, TScene& s) { s.T->BodyHeight = 40, r.TargetTopMin = 41; }, false},
        {"the top of a target in the air",
         [](TCpuRule& r, TScene& s) { s.T->BodyHeight = 40, s.T->Position.Y = -10, r.TargetTopMin = 50; }, true},
        {"own action", [](TCpuRule& r, TScene&) { r.OwnAction = 2; }, false},
        {"own action held", [](TCpuRule& r, TScene&) { r.OwnAction = 1; }, true},
        {"brain level below the rule's", [](TCpuRule& r, TScene& s) { s.Brain->Level = 3, r.Level = 4; }, false},
        // Target states.
        {"free target not allowed", [](TCpuRule& r, TScene&) { r.TargetFree = 0; }, false},
        {"stunned target", [](TCpuRule& r, TScene& s) { s.T->Stunned = 1, r.TargetStunned = 0; }, false},
        {"stunned target allowed", [](TCpuRule& r, TScene& s) { s.T->Stunned = 1, r.TargetFree = 0; }, true},
        {"guarding target",
         [](TCpuRule& r, TScene& s) { s.T->Stunned = 1, s.T->Guarding = 1, r.TargetGuarding = 0; }, false},
        {"attacking target", [](TCpuRule& r, TScene& s) { s.T->SetAction(100, 0), r.TargetAttacking = 0; }, false},
        {"attacking target allowed", [](TCpuRule& r, TScene& s) { s.T->SetAction(100, 0), r.TargetFree = 0; }, true},
        {"asleep target", [](TCpuRule& r, TScene& s) { s.T->SetAction(38, 0), r.TargetAsleep = 0; }, false},
        {"target in the air", [](TCpuRule& r, TScene& s) { s.T->OnGround = 0, r.TargetGround = 1; }, false},
        {"target on the floor", [](TCpuRule& r, TScene&) { r.TargetGround = 4; }, false},
        {"target on the floor wanted", [](TCpuRule& r, TScene&) { r.TargetGround = 2; }, true},
        // HP, SP, MP in points and in percent (SP out of 10000).
        {"HP in points", [](TCpuRule& r, TScene& s) { s.F->Vitals.HP = 30, r.HPMin = 31; }, false},
        {"HP at most", [](TCpuRule& r, TScene& s) { s.F->Vitals.HP = 30, r.HPMax = 30; }, true},
        {"HP in percent", [](TCpuRule& r, TScene& s) { s.F->Vitals.HP = 30, r.HPPercent = 1, r.HPMax = 29; }, false},
        {"MP in percent", [](TCpuRule& r, TScene& s) { s.F->Vitals.MP = 10, r.MPPercent = 1, r.MPMin = 25; }, true},
        {"MP in percent, too little",
         [](TCpuRule& r, TScene& s) { s.F->Vitals.MP = 10, r.MPPercent = 1, r.MPMin = 26; }, false},
        {"SP in percent of 10000",
         [](TCpuRule& r, TScene& s) { s.F->Vitals.SP = 2500, r.SPPercent = 1, r.SPMin = 25, r.SPMax = 25; }, true},
        {"a cast the fighter cannot pay",
         [](TCpuRule& r, TScene& s) { s.F->Vitals.MP = 5, r.Steps = {battle::TCpuRuleStep{60, 1, 5, 0, {}, 1}}; },
         false},
        {"a cast the fighter can pay",
         [](TCpuRule& r, TScene& s) { s.F->Vitals.MP = 6, r.Steps = {battle::TCpuRuleStep{60, 1, 5, 0, {}, 1}}; },
         true},
        // Kinds.
        {"kind 0 against a target with a hurt volume", [](TCpuRule& r, TScene&) { r.Kind = 0; }, true},
        {"kind 0 against a target without", [](TCpuRule& r, TScene& s) { r.Kind = 0, s.T->HitVolumes.clear(); },
         false},
        {"kind 0 against a kind-3 hurt volume at level 10",
         [](TCpuRule& r, TScene& s) { r.Kind = 0, s.T->HitVolumes.front()->Kind = 3; }, false},
        {"kind 3 against a party member", [](TCpuRule& r, TScene&) { r.Kind = 3; }, false},
        {"kind 3 against an enemy", [](TCpuRule& r, TScene& s) { r.Kind = 3, s.T->Team = 3; }, true},
        {"kind 3 ignores the target's state", [](TCpuRule& r, TScene& s) { r.Kind = 3, r.TargetFree = 0, s.T->Team = 3; },
         true},
        // The reaction window against the frames before the target's attack volumes: 8 in its attack's first frame.
        {"react window holds", [](TCpuRule& r, TScene& s) { s.T->SetAction(100, 0), r.ReactMin = 8, r.ReactMax = 8; },
         true},
        {"react window missed", [](TCpuRule& r, TScene& s) { s.T->SetAction(100, 0), r.ReactMin = 9; }, false},
        {"no attack, no reaction", [](TCpuRule& r, TScene&) { r.ReactMin = 1; }, false},
        {"kind 3 has no reaction window",
         [](TCpuRule& r, TScene& s) { r.Kind = 3, s.T->Team = 3, r.ReactMin = 1; }, true},
        {"condition held", [](TCpuRule& r, TScene&) { r.Condition = 7; }, true},
        {"condition failed", [](TCpuRule& r, TScene&) { r.Condition = 8; }, false},
        {"preceding rule without a current one", [](TCpuRule& r, TScene&) { r.PrecedingRule = 1; }, false},
        {"preceding rule running", [](TCpuRule& r, TScene& s) { r.PrecedingRule = 1, s.Brain->CurrentRule = &r; },
         true},
        {"preceding rule another",
         [](TCpuRule& r, TScene& s) {
             // Static because the brain keeps the pointer after this function has returned; a
             // plain local would be gone when the rule is checked.
             static TCpuRule other = OpenRule();
             other.Id = 2;
             // The running rule has Id 2 while Id 1 is asked for, so a current rule is there but
             // it is the wrong one.
             r.PrecedingRule = 1, s.Brain->CurrentRule = &other;
         },
         false},
        // Techniques (SPMin above 0) by the skill-use setting.
        {"technique, skill use 1", [](TCpuRule& r, TScene& s) { s.F->Vitals.SP = 100, r.SPMin = 1, s.F->BattleSettings.SkillUse = 1; },
         false},
        {"technique, skill use 2 paused",
         [](TCpuRule& r, TScene& s) {
             // SP 100 satisfies the minimum of 1, so the refusal can only come from the pause. The
             // next case is the same without the pause and passes.
             s.F->Vitals.SP = 100, r.SPMin = 1, s.F->BattleSettings.SkillUse = 2, s.Brain->SkillPause = 1;
         },
         false},
        {"technique, skill use 2 free",
         [](TCpuRule& r, TScene& s) { s.F->Vitals.SP = 100, r.SPMin = 1, s.F->BattleSettings.SkillUse = 2; }, true},
        {"technique, skill use 3 paused",
         [](TCpuRule& r, TScene& s) {
             // Under setting 3 the pause is ignored, even at 4.
             s.F->Vitals.SP = 100, r.SPMin = 1, s.F->BattleSettings.SkillUse = 3, s.Brain->SkillPause = 4;
         },
         true},
    };
    // Every case gets a new scene and a new open rule, so no change carries over from the case
    // before.
    for (const TCase& c : cases) {
        TScene s = Scene();
        TCpuRule rule = OpenRule();
        c.Set(rule, s);
        // The case's name is printed on failure, since the line number is the same for the whole
        // table.
        EXPECT_EQ(Check(s, rule), c.Passes) << c.What;
    }
}

// The three ways a target can be lost are tried in turn on one scene, from a null pointer to an
// object that no longer exists.
TEST_F(CheckRule, ATargetThatIsMissingFinishedOrFreedFailsTheTest) {
    TScene s = Scene();
    const TCpuRule rule = OpenRule();
    // The same rule and scene must pass first; otherwise the refusals below could have another
    // cause.
    ASSERT_TRUE(Check(s, rule));
    EXPECT_FALSE(s.Brain->CheckRule(rule, nullptr));
    // The target is still in the battle's list at this point, so the flag by itself has to be
    // enough.
    s.T->Finished = true;
    EXPECT_FALSE(s.Brain->CheckRule(rule, s.T)) << "finished";
    // This takes the finished target out of the battle and frees it. From here on s.T may be
    // compared but not read through.
    Battle->RemoveDeadObjects();
    ASSERT_FALSE(Listed(s.T));
    // The pointer now leads nowhere, so CheckRule must refuse it without reading from it. The call
    // skips Check, which would first update the offsets of a fighter whose own target is the freed
    // one.
    EXPECT_FALSE(s.Brain->CheckRule(rule, s.T)) << "freed";
}

} // namespace
} // namespace kvtest
