// The brain's built-in cast rules (heal by threshold, group heal, Refresh, Revive, attack spells), the scores of
// attack and status spells, and the spell and item objects a cast or an item use makes.
#include "BattleFixture.h"
#include "EnemyPlacing.h"

#include "battle/uBEnemy.h"
#include "battle/uBFactory.h"
#include "battle/uBUseObject.h"
#include "battle/uCpuAlgorithm.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

using battle::TBAlgorithmObject;
using battle::TBMagicObject;

// A spell class for the tests: it counts the spells made and their effects.
class TTestSpell : public TBMagicObject {
public:
    using TBMagicObject::TBMagicObject;
    // Has the signature that the cast registry takes, so it can stand in for a real spell class.
    // The caller gets a plain pointer; the tests do not delete spells but let the battle's list
    // remove them.
    static TBMagicObject* Make(int32_t number, battle::TBCharaObject& caster, int32_t power) {
        Made += 1;
        return new TTestSpell(number, caster, power);
    }
    void Execute() override { Executed += 1; }
    // Both counters are static and outlive a single test, so they mean something only after Reset
    // has set them to zero.
    static inline int32_t Made = 0;
    static inline int32_t Executed = 0;
};

class SpellChoice : public TBattleFixture {
protected:
    void SetUp() override {
        // The base must be set up first, because Reset already works on the battle.
        TBattleFixture::SetUp();
        Reset();
    }
    // A fresh caster and brain, the fighters and spells of an earlier case gone.
    void Reset() {
        // Objects are only marked here and removed in one go afterwards, so the list does not
        // change while it is being walked. An entry may hold no object, hence the check.
        for (battle::TBNamedObject& entry : Battle->Objects)
            if (entry.Object) entry.Object->Finished = true;
        Battle->RemoveDeadObjects();
        TTestSpell::Made = TTestSpell::Executed = 0;
        C = &Fighter(DemoEnemy(), Vitals(100, 100), 1);
        C->Position = core::TVec3{200, 0, 100};
        C->Direction = 6;
        // The brain keeps a pointer to its caster, so it is made anew once the old caster is gone.
        // This also drops the cooldowns of the earlier case, which would otherwise suppress the
        // next offer.
        B = std::make_unique<TBAlgorithmObject>(C);
    }
    void TearDown() override {
        // The registry is not part of the fixture's battle, so a spell class registered by one
        // test would still be there for the next. This runs after each test, including those that
        // registered nothing.
        battle::cast::Unregister(1);
        TBattleFixture::TearDown();
    }
    // An ally of the caster at `hp` of 100.
    TTestFighter& Ally(int32_t hp) {
        TTestFighter& a = Fighter(DemoEnemy(), Vitals(100), 1);
        // Only the current HP is lowered and the maximum stays 100, so hp reads directly as a
        // percentage: 30 is a share of 0.3.
        a.Vitals.HP = hp;
        return a;
    }
    // The cast candidates of one choice.
    std::vector<int32_t> Offered() {
        // Candidates and weight are emptied for each choice, but cooldowns are not. The choice
        // also writes to the rules and to the caster's support target, so calling this twice is
        // not the same as calling it once.
        B->Candidates.clear();
        B->TotalWeight = 0;
        B->ChooseMagicRules();
        std::vector<int32_t> spells;
        for (battle::TCpuRule* rule : B->Candidates)
            spells.push_back(rule->Steps.front().Magic);
        return spells;
    }
    TTestFighter* C = nullptr;
    std::unique_ptr<TBAlgorithmObject> B;
};

TEST_F(SpellChoice, AHealIsOfferedForTheLowestAllyByTheThreshold) {
    struct TCase {
        uint8_t Setting;
        int32_t HP;
        bool Offered;
        int32_t Weight;
    };
    // Thresholds 0.8, 0.6, 0.4, 0.2 for settings 1..4; 5 never heals.
    const TCase cases[] = {{3, 30, true, 70}, {3, 41, false, 0}, {3, 40, true, 60}, {1, 79, true, 21},
                           {4, 20, true, 80}, {5, 10, false, 0}, {2, 61, false, 0}};
    for (const TCase& c : cases) {
        Reset();
        C->UsableMagic.set(1);
        C->BattleSettings.HealThreshold = c.Setting;
        TTestFighter& ally = Ally(c.HP);
        const std::vector<int32_t> offered = Offered();
        EXPECT_EQ(offered, c.Offered ? std::vector<int32_t>{1} : std::vector<int32_t>{}) << c.HP;
        if (!c.Offered) continue;
        // The weights equal the missing HP: an ally at 30 gives 100 - 30 = 70. The threshold
        // itself counts as low, so with setting 3 an ally at 40 is healed and one at 41 is not.
        EXPECT_EQ(B->CastRules[1].Weight, c.Weight) << c.HP;
        EXPECT_EQ(B->CastRules[1].CooldownLeft, 30);
        EXPECT_EQ(B->CastRules[1].Hold, 1);
        EXPECT_EQ(C->SupportTarget, &ally);
        EXPECT_TRUE(Offered().empty()) << "cooling down";
    }
}

TEST_F(SpellChoice, TwoLowAlliesInListOrderAskForAGroupHeal) {
    struct TCase {
        int32_t First, Second, Spell;
    };
    // The second counts only when it is lower than the first.
    const TCase cases[] = {{30, 20, 5}, {20, 30, 1}};
    // With 30 then 20 the second ally is lower than the first, and the group spell 5 is chosen.
    // With 20 then 30 both are below 0.4 as well, but the second is not the lower one, so it stays
    // with the single heal.
    for (const TCase& c : cases) {
        Reset();
        C->UsableMagic.set(1);
        C->UsableMagic.set(5);
        C->BattleSettings.HealThreshold = 3;
        Ally(c.First);
        Ally(c.Second);
        EXPECT_EQ(Offered(), std::vector<int32_t>{c.Spell}) << c.First << " then " << c.Second;
    }
    // The last usable spell whose heal (magic attack x factor + base) fits the missing HP wins.
    C->Stats.MagicAttack = 30;
    // With 49 missing, the 50 that spell 1 heals would be too much and it is passed over; with
    // exactly 50 missing it fits. The second argument asks for a group heal.
    EXPECT_EQ(B->PickHealMagic(49, false), 5) << "spell 1 heals 50";
    EXPECT_EQ(B->PickHealMagic(50, false), 1);
    EXPECT_EQ(B->PickHealMagic(50, true), 5);
    C->UsableMagic.reset(5);
    EXPECT_EQ(B->PickHealMagic(1, false), 1) << "the first usable one when none fits";
    // Without spell 5 no group heal is left, and 0 is the answer for no spell. The single heal
    // above falls back to spell 1 instead.
    EXPECT_EQ(B->PickHealMagic(1, true), 0);
}

TEST_F(SpellChoice, RefreshAtAWeightedAilmentScoreOf5000) {
    struct TCase {
        uint8_t Setting;
        int32_t Poison;
        int32_t Weight;
    };
    // The rows fit a weight of poison times 2, 1 and one half for settings 1, 3 and 4, offered
    // from 10 up. So 9 is too little at setting 3, but gives 18 at setting 1, and setting 4 needs
    // 20 to reach 10. Setting 5 offers nothing even at 40.
    const TCase cases[] = {{3, 10, 10}, {3, 9, 0}, {1, 9, 18}, {4, 20, 10}, {5, 40, 0}};
    for (const TCase& c : cases) {
        Reset();
        C->UsableMagic.set(10);
        C->BattleSettings.HealThreshold = c.Setting;
        TTestFighter& ally = Ally(100);
        ally.Ailments[battle::AilmentPoisonLevel] = c.Poison;
        const std::vector<int32_t> offered = Offered();
        EXPECT_EQ(offered, c.Weight ? std::vector<int32_t>{10} : std::vector<int32_t>{}) << c.Poison;
        if (c.Weight) {
            EXPECT_EQ(B->CastRules[10].Weight, c.Weight);
            EXPECT_EQ(C->SupportTarget, &ally);
        }
    }
}

TEST_F(SpellChoice, ReviveWaitsForTheDelayAndForNoReviveUnderWay) {
    struct TCase {
        const char* What;
        uint8_t Setting;
        int32_t DeathFrames;
        bool Aimed;
        bool Offered;
    };
    // The delay must be exceeded: with 30 frames of delay an ally dead for 30 is left waiting and
    // one dead for 31 is revived.
    const TCase cases[] = {{"after the delay", 3, 31, false, true},
                           {"at the delay", 3, 30, false, false},
                           {"setting 5", 5, 31, false, false},
                           {"a revive on its way", 3, 31, true, false}};
    for (const TCase& c : cases) {
        Reset();
        C->UsableMagic.set(11);
        C->BattleSettings.HealThreshold = c.Setting;
        // Set after Reset, since Reset makes a new brain and would lose the value.
        B->ReviveDelay = 30;
        TTestFighter& ally = Ally(0);
        ally.Alive = 0;
        ally.DeathFrames = c.DeathFrames;
        // The pointer is not kept: constructing the spell is enough for the battle to know it, and
        // its number and target are what tell the brain that a revive is already coming.
        if (c.Aimed) (new TTestSpell(11, *C, 100))->Target = &ally;
        EXPECT_EQ(Offered(), c.Offered ? std::vector<int32_t>{11} : std::vector<int32_t>{}) << c.What;
        if (c.Offered) {
            EXPECT_EQ(B->CastRules[11].Weight, 50);
            EXPECT_EQ(C->SupportTarget, &ally);
        }
    }
}

TEST_F(SpellChoice, AttackSpellsAreOfferedToPartyMembersOnly) {
    TTestFighter& enemy = Fighter(DemoEnemy(), Vitals(100), 2);
    enemy.Position = core::TVec3{260, 0, 100};
    C->Target = B->Target = &enemy;
    C->UpdateTargetOffsets();
    C->UsableMagic.set(30);
    C->Ailments.Real(battle::AilmentMPRegen) = 0.5f;
    EXPECT_TRUE(Offered().empty()) << "a fighter that is no party member casts no attack spell by itself";
    // Having a record is what makes the fighter a party member here. Target, position and usable
    // spell stay as they were for the first check, so a missing spell or target cannot explain its
    // empty result.
    C->Record = game::PlayInfo->Characters[1].get();
    C->BattleSettings.MagicUse = 4;
    // A fixed seed makes the choice repeat the same way on each run.
    rtl::RandSeed = 7;
    EXPECT_EQ(Offered(), std::vector<int32_t>{30});
    EXPECT_EQ(B->CastRules[30].Weight, 6 * 10) << "factor 6 x score 10";
    EXPECT_GT(B->CastRules[30].CooldownLeft, 0);
    C->BattleSettings.MagicUse = 1;
    // Cleared by hand, because the offer above started the cooldown. Otherwise the empty result
    // would say nothing about setting 1.
    B->CastRules[30].CooldownLeft = 0;
    EXPECT_TRUE(Offered().empty()) << "setting 1 never casts attack spells";
}

TEST_F(SpellChoice, TheScoreOfEachAttackAndStatusSpell) {
    TTestFighter& target = Fighter(DemoEnemy(), Vitals(100), 2);
    target.Position = core::TVec3{250, 0, 100};
    C->Target = &target;
    C->UpdateTargetOffsets();
    struct TCase {
        int32_t Magic;
        int32_t Resistance, Value;
        // A second opponent at this x (0 for none), in the air when Up.
        float OtherX;
        bool Up;
        int32_t Score;
    };
    // Resistance lowers a score of 10, as in spell 30 with 20 giving 8, and can take it below
    // zero, as 150 does for spell 31. A second opponent on the ground at 270 doubles spell 42 from
    // 9 to 18; in the air or at 350 it adds nothing, while spell 43 still reaches 350. Spells 32
    // and 64 score only with a second opponent.
    const TCase cases[] = {
        {30, 3, 20, 0, false, 8},    {31, 3, 150, 0, false, -5},  {33, 3, 0, 0, false, 10},
        {35, 2, 25, 0, false, 8},    {40, 1, 10, 0, false, 4},    {41, 1, 10, 0, false, 9},
        {42, 1, 10, 0, false, 9},    {42, 1, 10, 270, false, 18}, {42, 1, 10, 270, true, 9},
        {43, 1, 10, 350, false, 18}, {42, 1, 10, 350, false, 9},  {46, 4, 0, 0, false, 10},
        {60, 7, 50, 0, false, 5},    {60, 7, 50, 300, false, 10}, {62, 8, 0, 0, false, 10},
        {64, 11, 0, 0, false, 0},    {64, 11, 0, 600, false, 10}, {65, 9, 40, 0, false, 6},
        {66, 13, 0, 0, false, 2},    {4, 1, 0, 0, false, 0},      {32, 3, 0, 0, false, 0},
        {32, 3, 0, 400, false, 10},
    };
    for (const TCase& c : cases) {
        // Clears what the row before set, so that a single resistance is in effect for each score.
        target.Resistances.Fill(0);
        target.Resistances[c.Resistance] = c.Value;
        TTestFighter* other = nullptr;
        if (c.OtherX != 0) {
            other = &Fighter(DemoEnemy(), Vitals(100), 2);
            other->Position = core::TVec3{c.OtherX, c.Up ? -40.0f : 0.0f, 100};
            // No frame is run before the score is taken, so the ground flag has to be set by hand
            // to agree with the height.
            other->OnGround = c.Up ? 0 : 1;
        }
        EXPECT_EQ(TBAlgorithmObject::CpuMagicScore(*C, c.Magic), c.Score)
            << "spell " << c.Magic << " other " << c.OtherX;
        // The extra opponent has to go before the next row, or it would be counted there too.
        if (other) {
            other->Finished = true;
            Battle->RemoveDeadObjects();
        }
    }
    C->Target = nullptr;
    EXPECT_EQ(TBAlgorithmObject::CpuMagicScore(*C, 30), 0) << "no target";
}

TEST_F(SpellChoice, ASpellTakesItsCastersStatsAtTheCast) {
    // This is the game's shared record, not a copy. Its old values are saved and put back right
    // after the spell is made, before any check, so a failing check cannot leave it changed.
    game::TMagicDataObject& record = *game::PlayInfo->Magics[1];
    const float factor = record.PowerFactor;
    const int32_t base = record.BasePower;
    record.PowerFactor = 1.5f;
    record.BasePower = 20;
    C->Stats.MagicAttack = 101;
    C->Vitals.HP = 77;
    auto* spell = new TTestSpell(1, *C, 200);
    record.PowerFactor = factor;
    record.BasePower = base;
    // 101 x 1.5 is 151.5, which rounds to 152, and the base of 20 makes 172. The record is already
    // restored at this point, so the spell must have taken the numbers when it was made.
    EXPECT_EQ(spell->Stats.MagicAttack, 172) << "Round(151.5) + 20";
    EXPECT_EQ(spell->PowerBonus, 20);
    EXPECT_EQ(spell->Vitals.HP, 77);
    EXPECT_EQ(spell->ActionPower, 200);
    EXPECT_EQ(spell->Team, C->Team);
    EXPECT_EQ(spell->Owner, C);
    EXPECT_EQ(spell->SideKind, 2);
    // A new spell starts at this fixed place and not at its caster, who stands at 200, 0, 100.
    EXPECT_EQ(spell->Position, (core::TVec3{-640, -480, -480}));
    // Both sides are pointers, so this checks that the effect set and the spell share one list
    // rather than holding equal copies.
    EXPECT_EQ(spell->EffectSet.CommandLists->operator[](1), spell->CommandLists[1]);
    C->Stats.MagicAttack = 5;
    EXPECT_EQ(spell->Stats.MagicAttack, 172) << "the spell keeps what the caster had";
    // Hits of the spell fill the caster's gauge.
    const int32_t sp = C->Vitals.SP;
    spell->GainSPFromHits(100, 1, 1);
    EXPECT_GT(C->Vitals.SP, sp);
}

TEST_F(SpellChoice, AFinishedSpellIsHiddenAndHarmlessWhileItsScriptRunsOn) {
    // The attack line belongs to the first frame. Command 12 stands between the two frames and so
    // runs once the first has waited its 5 frames; the script ends after the second.
    const battle::TBattleScript& script =
        Script("*\n" + Block(1, {"11|1 0 0 100 10 5|6 20 3 30 60 0 1 100 0||1 0 0 -5 30 30 10", FrameLine(0, 5), "12",
                                 FrameLine(1, 5)}));
    auto* spell = new TTestSpell(1, *C, 100);
    spell->TakeActionSet(script.ActionSet(&Frames));
    // The first frame takes effect at once, so the attack volumes are there without a step of the
    // battle. The check below makes sure there is something for Finish to clear.
    spell->SetAction(1, 0);
    ASSERT_FALSE(spell->AttackVolumes.empty());
    spell->Finish();
    EXPECT_TRUE(spell->AttackVolumes.empty());
    EXPECT_FALSE(spell->Visible);
    EXPECT_EQ(spell->SpellFinished, 1);
    // Six steps pass the first frame's wait of 5 and reach command 12, yet stay within the second
    // frame. Six more run past the script's end.
    RunFrames(6);
    EXPECT_TRUE(Listed(spell)) << "its script runs on";
    EXPECT_EQ(TTestSpell::Executed, 1) << "the magic-execute command applies the effect";
    RunFrames(6);
    EXPECT_FALSE(Listed(spell)) << "gone with the end of its script";
}

TEST_F(SpellChoice, TheDemoCasterChantsCastsAndPaysAtTheInvokePoint) {
    game::PlayInfo->Options.Difficulty = 3;
    // Ties spell number 1 to the counting class, so the cast goes through the normal path but
    // makes a test spell.
    battle::cast::Register(1, &TTestSpell::Make);
    battle::TBEnemyObject& caster = PlaceEnemy(*Battle, 3, 1, 400, 100);
    C->Position = core::TVec3{200, 0, 100};
    Battle->Players[1] = C;
    const int32_t mp = caster.Vitals.MP;
    // Zero means not seen yet, which is why the frames count from 1. Each variable keeps the first
    // frame on which its sign was noticed.
    int32_t chanted = 0, cast = 0, paidAt = 0;
    // Stops at the first spell made, or after 600 frames so that a caster who does not cast fails
    // the test instead of hanging it.
    for (int32_t frame = 1; frame <= 600 && !TTestSpell::Made; ++frame) {
        StepBattle(1);
        if (!chanted && caster.Chanting) chanted = frame;
        if (!cast && caster.Action == 60) cast = frame;
        if (!paidAt && caster.Vitals.MP < mp) paidAt = frame;
    }
    ASSERT_EQ(TTestSpell::Made, 1);
    EXPECT_GT(chanted, 0);
    EXPECT_GT(cast, chanted) << "the chant comes before the cast";
    // For example, a cast first seen on frame 100 is paid on frame 129, the thirtieth frame when
    // 100 itself is counted.
    EXPECT_EQ(paidAt, cast + 29) << "the cast's own frame is the first of the chant pose's 30 before the invoke point";
    EXPECT_EQ(caster.Vitals.MP, mp - 6);
    const TBMagicObject* spell = nullptr;
    // The spell was made inside the battle, so the test has no pointer to it and looks it up by
    // its entry's name. The cast leaves null if the object is of another kind.
    for (const battle::TBNamedObject& entry : Battle->Objects)
        if (entry.Name == "magic") spell = dynamic_cast<const TBMagicObject*>(entry.Object.get());
    ASSERT_NE(spell, nullptr);
    EXPECT_EQ(spell->Caster, &caster);
    EXPECT_EQ(spell->MagicNumber, 1);
}

TEST_F(SpellChoice, AnItemObjectTakesItsRecordsPicturesAndLists) {
    // Execute is empty because only what the constructor sets up is tested.
    struct TItem : battle::TBItemObject {
        using TBItemObject::TBItemObject;
        void Execute() override {}
    };
    auto* item = new TItem(1, C);
    EXPECT_EQ(item->ItemUser, C);
    ASSERT_NE(item->ItemRecord, nullptr);
    EXPECT_EQ(item->Rules[1], battle::TBActionRule{}) << "never asked for an action change";
    // A number without an item record is accepted: the object is still made, and its record
    // pointer is null.
    auto* plain = new TItem(4000, C);
    EXPECT_EQ(plain->ItemRecord, nullptr);
}

} // namespace
} // namespace kvtest
