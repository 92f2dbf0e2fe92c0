// The numbers of a hit on a battle character: the damage formula over stats, elements, guards, decay and
// equipment with its spread window, the hit roll with criticals, grazes, stun and the target marker, flinch
// resistance through armour, and what Damage does besides taking hit points (popups, combo, statistics,
// reflection, heal share), with the technique gauge gained by hitting and by being hit.
#include "BattleFixture.h"

#include "battle/uBWindow.h"
#include "core/uGeometry.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

#include <gtest/gtest.h>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;
using kvtest::TTestFighter;
using kvtest::Vitals;

namespace {

// Two fighters share one script, Attacker hitting Victim with a neutral attack: hit type 1, kind
// 1, power and impact at 100 %. A test changes the few stats it cares about and calls
// ComputeDamage, HitRoll, ResistsFlinch or Damage directly, so no collision between the two is
// needed.
class Damage : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        // The script has four one-frame actions. The armour test switches between them with
        // SetAction: 1 and 4 as idle actions, 30 as an ordinary one and 31 as a hurt action.
        Plain = &Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(4, {FrameLine(1, 100)}) +
                        Block(30, {FrameLine(2, 100)}) + Block(31, {FrameLine(2, 100)}));
        Attacker = &Fighter(*Plain, Vitals(1000), 1, 1);
        Victim = &Fighter(*Plain, Vitals(1000), 2, 1);
        Attack.Actor = Attacker;
        Attack.HitType = 1;
        Attack.Kind = 1;
        Attack.PowerPercent = 100;
        Attack.ImpactPercent = 100;
        Hit.Actor = Victim;
    }

    // The damage at the generator's `seed`, and the spread of `value` the formula gives at that seed.
    int32_t DamageAt(uint32_t seed, int32_t rate = 100) {
        // Seeding right before the call makes the result repeatable. SpreadAt starts from the same
        // seed, so the two agree as long as the spread is the first number ComputeDamage draws; a
        // new draw ahead of it would shift the comparisons in this file.
        rtl::RandSeed = seed;
        return Victim->ComputeDamage(Attack, rate, true);
    }
    // Runs the real spread function, so the tests state the damage before the spread and need no
    // table of random results.
    static int32_t SpreadAt(uint32_t seed, int32_t value, int32_t up = 10, int32_t down = 10) {
        rtl::RandSeed = seed;
        return core::RandomSpread(value, up, down);
    }
    // The number that a roll over 0 to range - 1 draws first from this seed. Tests use it to
    // predict which way a chance falls.
    static int32_t DrawAt(uint32_t seed, int32_t range) {
        rtl::RandSeed = seed;
        return rtl::Random(range);
    }

    const TBattleScript* Plain = nullptr;
    TTestFighter* Attacker = nullptr;
    TTestFighter* Victim = nullptr;
    TBscrAttack Attack;
    TBscrHit Hit;
};

} // namespace

TEST_F(Damage, TheFormulaWeighsAttackAgainstDefenceThroughElementsGuardsDecayAndEquipment) {
    // Attack 100 against defence 40 at 100 %: u = 100, 0.9 u - 40 = 50, plus 0.1 u gives 60 before the spread.
    const struct {
        // Defaults describe the plain physical hit of 60, and a row names just what it changes.
        // Factors act on that total, as in 60 x 1.5 = 90 for the weakness and 90 / 2 = 45 with the
        // shell. Pierce cuts the defence first: 50 % leaves 20, so 90 - 20 + 10 = 80. Decay takes
        // from the 50 and leaves the 10. Marker and mark add 8 each. Kind 3 starts from 50: 45 -
        // 40 + 5 = 10.
        const char* What;
        int32_t HitType = 1, Kind = 1, Element = 0, Resistance = 0;
        uint8_t Shell = 0, Guarding = 0, Half = 0;
        float Reduction = 0, GuardFactor = 0.25f;
        int32_t Decay = 0, Pierce = 0, TargetMarker = 0, Marked = 0, Item = 0, Expected = 0;
    } cases[] = {
        {.What = "plain physical", .Expected = 60},
        {.What = "magic: magic attack 200 against magic defence 0", .HitType = 2, .Expected = 200},
        {.What = "weakness R -50 gives x 1.5", .Element = 1, .Resistance = -50, .Expected = 90},
        {.What = "resistance 50", .Element = 2, .Resistance = 50, .Expected = 30},
        {.What = "resistance above 100 counts as 100", .Element = 3, .Resistance = 150, .Expected = 0},
        {.What = "the shell halves elements 1-4", .Element = 1, .Resistance = -50, .Shell = 1, .Expected = 45},
        {.What = "but not element 5", .Element = 5, .Resistance = -50, .Shell = 1, .Expected = 90},
        {.What = "guarded at 0.25", .Guarding = 1, .Expected = 15},
        {.What = "guarded at the attacker's 0.5", .Guarding = 1, .GuardFactor = 0.5f, .Expected = 30},
        {.What = "magic guarded by the fighter's magic factor",
         .HitType = 2,
         .Guarding = 1,
         .GuardFactor = 0.5f,
         .Expected = 100},
        {.What = "half damage", .Half = 1, .Expected = 30},
        {.What = "damage reduction 0.25", .Reduction = 0.25f, .Expected = 45},
        {.What = "decay 10000 leaves only 0.1 u", .Decay = 10000, .Expected = 10},
        {.What = "pierce 50", .Pierce = 50, .Expected = 80},
        {.What = "pierce past the whole defence", .Pierce = 150, .Expected = 100},
        {.What = "target marker", .TargetMarker = 30, .Expected = 68},
        {.What = "marked", .Marked = 30, .Expected = 68},
        {.What = "marker and mark", .TargetMarker = 30, .Marked = 30, .Expected = 76},
        {.What = "item 220", .Item = 220, .Expected = 88},
        {.What = "item 222", .Item = 222, .Expected = 88},
        {.What = "item 223", .Item = 223, .Expected = 64},
        {.What = "item 229", .Item = 229, .Expected = 80},
        {.What = "kind 3 strikes with base attack 50 and ignores the item", .Kind = 3, .Item = 220, .Expected = 10},
    };
    // The same two fighters serve all rows, so the loop writes each field again, defaults
    // included. A field set for just one row would leak into the rows after it.
    for (const auto& c : cases) {
        Attack.HitType = c.HitType;
        Attack.Kind = c.Kind;
        Attack.Element = c.Element;
        // The first member switches the extra on. It stays off for rows without pierce, which
        // therefore run the path of an attack that has no such extra.
        Attack.Extras[ExtraPierce] = TBAttackExtra{uint8_t(c.Pierce != 0), c.Pierce, 0};
        Attacker->Stats.Attack = 100;
        Attacker->BaseStats.Attack = 50;
        // Differs from the physical attack of 100, so a formula that picked the wrong stat for the
        // hit type would miss its expected value.
        Attacker->Stats.MagicAttack = 200;
        Attacker->PhysicalGuardDamageFactor = c.GuardFactor;
        Attacker->MagicGuardDamageFactor = c.GuardFactor;
        Attacker->Equipment[1] = c.Item;
        Victim->Stats.Defence = 40;
        Victim->Stats.MagicDefence = 0;
        // Resistances are indexed by element number. Rows with element 0 write their 0 into slot
        // 1, which keeps the index valid and changes nothing for them.
        Victim->Resistances[c.Element > 0 ? c.Element : 1] = c.Resistance;
        Victim->ElementalShell = c.Shell;
        Victim->Guarding = c.Guarding;
        Victim->HalfDamage = c.Half;
        Victim->DamageReduction = c.Reduction;
        Victim->DamageDecay = c.Decay;
        Victim->TargetMarkerTimer = c.TargetMarker;
        Victim->MarkedTimer = c.Marked;
        // Several seeds, so that a match cannot come from one lucky position in the spread window.
        for (uint32_t seed : {1u, 77u, 4242u})
            EXPECT_EQ(DamageAt(seed), SpreadAt(seed, c.Expected)) << c.What << ", seed " << seed;
        // The next row may use another element and would not overwrite this slot, so it is cleared
        // here.
        Victim->Resistances[c.Element > 0 ? c.Element : 1] = 0;
    }
}

// A full gauge of 10000 raises the stat by 30 %, and half a gauge by 15 %.
TEST_F(Damage, TheTechniqueGaugeOfCharacterTenStrengthensItsAttackAndItsDefence) {
    Attacker->Stats.Attack = 100;
    Victim->Stats.Defence = 40;
    Attacker->Number = 10;
    Attacker->Vitals.SP = 10000;
    // a = 130: 117 - 40 = 77, plus 13.
    EXPECT_EQ(DamageAt(9), SpreadAt(9, 90));
    // With the number gone the attack is back to 100, and what follows measures the defence alone.
    Attacker->Number = 3;
    // A party member numbered 10 defends with d = 46 at half a gauge; an enemy of that number does not.
    Victim->Number = 10;
    // Half of 10000 gives half of the 30 %: 40 x 1.15 = 46.
    Victim->Vitals.SP = 5000;
    // The victim is still on team 2, so its defence stays 40: 90 - 40 + 10 = 60.
    EXPECT_EQ(DamageAt(9), SpreadAt(9, 60));
    // On team 1 the number counts, and the defence of 46 gives 90 - 46 + 10 = 54.
    Victim->Team = 1;
    EXPECT_EQ(DamageAt(9), SpreadAt(9, 54));
}

TEST_F(Damage, TheSpreadWindowFollowsTheGapOfTheSixthParameter) {
    Attacker->Stats.Attack = 100;
    Victim->Stats.Defence = 40;
    const struct {
        // The window moves one point for each whole 40 of the gap, and neither side goes below 0.
        // A gap of 39 moves nothing; 80 in the attacker's favour gives 10 - 2 = 8 up and 10 + 2 =
        // 12 down; 500 is 12 steps, so one side reaches 22 and the other stops at 0 instead of -2.
        int32_t Attacker, Victim, Up, Down;
    } cases[] = {{0, 0, 10, 10}, {39, 0, 10, 10}, {80, 0, 8, 12}, {0, 40, 11, 9}, {0, 500, 22, 0}, {500, 0, 0, 22}};
    for (const auto& c : cases) {
        Attacker->Vitals.Params[6] = int16_t(c.Attacker);
        Victim->Vitals.Params[6] = int16_t(c.Victim);
        for (uint32_t seed : {3u, 500u, 90001u})
            EXPECT_EQ(DamageAt(seed), SpreadAt(seed, 60, c.Up, c.Down)) << c.Attacker << " against " << c.Victim;
    }
    // An object that no fighter owns spreads by 10 either way.
    TBActionObject& thing = Actor(*Plain);
    // The object carries its own attack stat, the same 100 as the fighter had, so the middle value
    // is again 60.
    thing.Stats.Attack = 100;
    thing.Team = 1;
    Attack.Actor = &thing;
    EXPECT_EQ(DamageAt(5), SpreadAt(5, 60));
}

TEST_F(Damage, TheHitRollGivesFullRateCriticalOrGrazeByAccuracyAgainstEvasion) {
    const struct {
        const char* What;
        int32_t Accuracy, Evasion;
        uint8_t Stunned, OnGround;
        // PerMille is compared with a draw from 0 to 999, so 1000 hits at every seed and -100 at
        // none.
        int32_t Marker, PerMille;
    } cases[] = {
        {"no accuracy and no evasion always hit", 0, 0, 0, 1, 0, 1000},
        {"even stats", 100, 100, 0, 1, 0, 666},
        {"stunned on the ground evades x 0.75", 100, 100, 1, 1, 0, 752},
        {"stunned in the air evades x 0.5", 100, 100, 1, 0, 0, 850},
        {"the target marker sharpens the aim x 1.5", 100, 100, 0, 1, 30, 800},
        {"no accuracy against evasion never hits", 0, 100, 0, 1, 0, -100},
    };
    for (const auto& c : cases) {
        Attacker->Stats.Accuracy = int16_t(c.Accuracy);
        Victim->Stats.Evasion = int16_t(c.Evasion);
        Victim->Stunned = c.Stunned;
        Victim->OnGround = c.OnGround;
        Victim->TargetMarkerTimer = c.Marker;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            // The expected outcome comes from the first draw after seeding, so HitRoll has to
            // spend that draw on accuracy.
            const bool hits = DrawAt(seed, 1000) < c.PerMille;
            // DrawAt has already used a number from this seed. Without seeding again HitRoll would
            // see the next one.
            rtl::RandSeed = seed;
            // 100 is the full rate and 50 the graze rate a fighter starts with. ASSERT ends the
            // test at the first mismatch instead of reporting up to 1200 of them.
            ASSERT_EQ(Victim->HitRoll(Attack, Hit), hits ? 100 : 50) << c.What << ", seed " << seed;
        }
    }
    // A critical hit takes the fighter's critical rate; the accuracy and critical extras scale the chances.
    Attacker->Stats.Accuracy = 0;
    // With accuracy and evasion both 0 the hit is certain, as in the first row, which leaves the
    // critical chance as the one thing being tested.
    Victim->Stats.Evasion = 0;
    Victim->TargetMarkerTimer = 0;
    Attacker->Stats.Critical = 50;
    // The extra is a percentage on top of the stat: 50 raised by 100 % is 100.
    Attack.Extras[ExtraCritical] = TBAttackExtra{1, 100, 0};
    rtl::RandSeed = 8;
    EXPECT_EQ(Victim->HitRoll(Attack, Hit), 150) << "a chance of 100 always strikes critically";
    Attacker->GrazeRate = 0;
    Attacker->Stats.Accuracy = 10;
    // 10 lowered by 100 % is 0, and no accuracy against an evasion of 100 never hits. The critical
    // extra is still set, yet the result is the graze rate, so a graze does not turn into a
    // critical hit.
    Attack.Extras[ExtraAccuracy] = TBAttackExtra{1, -100, 0};
    Victim->Stats.Evasion = 100;
    rtl::RandSeed = 8;
    EXPECT_EQ(Victim->HitRoll(Attack, Hit), 0) << "an accuracy extra of -100 leaves no aim; graze rate 0";
}

TEST_F(Damage, ArmourResistsFlinchingUntilItsPointsAreWornDown) {
    Attacker->Stats.Attack = 100;
    // Action 30 is neither idle nor a hurt action, so the armour is free to decide the outcome.
    Victim->SetAction(30, 0);
    // Not stunned, outside the idle actions, armour value 50 of max points 50, power 100 x 40 % wears 40 points.
    Hit.ArmorValue = 50;
    Victim->ArmourPointsMax = 50;
    Victim->ArmourPoints = 50;
    Attack.ImpactPercent = 40;
    Attacker->AttackValue = 100;
    // Taken before the call because ResistsFlinch draws from the same generator; the seed is set
    // again on the next line.
    const int32_t draw = DrawAt(11, 100);
    rtl::RandSeed = 11;
    EXPECT_EQ(Victim->ResistsFlinch(Attack, Hit, 0), draw < 60);
    // The points go down whichever way the draw falls: 50 - 40 = 10.
    EXPECT_EQ(Victim->ArmourPoints, 10);
    // Points may lie below zero, and this far down the armour has no chance left.
    Victim->ArmourPoints = -60;
    EXPECT_FALSE(Victim->ResistsFlinch(Attack, Hit, 0)) << "worn through";
    // An attack without impact never makes it flinch; a stunned fighter, a grab or a hold always flinches.
    Attack.ImpactPercent = 0;
    EXPECT_TRUE(Victim->ResistsFlinch(Attack, Hit, 0));
    // The impact is still 0 here and for the grab below. Both flinch all the same, so these
    // conditions are decided ahead of the rule that an attack without impact is resisted.
    Victim->Stunned = 1;
    EXPECT_FALSE(Victim->ResistsFlinch(Attack, Hit, 0));
    Victim->Stunned = 0;
    Attack.Kind = 12;
    EXPECT_FALSE(Victim->ResistsFlinch(Attack, Hit, 0));
    Attack.Kind = 1;
    // Impact has to be back, or the super armour checks would pass merely because the attack has
    // none.
    Attack.ImpactPercent = 40;
    // Super armour holds outside its exempt actions (the hurt actions among them), idle ones included.
    Victim->Specials.SuperArmour = 1;
    Victim->SetAction(4, 0);
    EXPECT_TRUE(Victim->ResistsFlinch(Attack, Hit, 0)) << "action 4";
    // Far below zero, so ordinary armour cannot resist either and the result rests on the
    // exemption.
    Victim->ArmourPoints = -100;
    Victim->SetAction(31, 0);
    EXPECT_FALSE(Victim->ResistsFlinch(Attack, Hit, 0)) << "hurt actions are exempt";
    Victim->Specials.SuperArmour = 0;
    // Alternating armour in its armoured phase loses sqrt(100 x 40 / 100) = 6 frames a hit.
    Victim->AlternatingArmour = 1;
    // The root of 40 is 6.3 and is cut to 6, so a hit takes the timer from 10 to 4.
    Victim->ArmourPhaseTimer = 10;
    EXPECT_TRUE(Victim->ResistsFlinch(Attack, Hit, 0));
    EXPECT_EQ(Victim->ArmourPhaseTimer, 4);
    Victim->SetAction(1, 0);
    EXPECT_FALSE(Victim->ResistsFlinch(Attack, Hit, 0)) << "the phase ran out; idle";
    // The second hit needs 6 of the remaining 4. The timer stops at 1 instead of falling to -2,
    // and the hit is no longer resisted.
    EXPECT_EQ(Victim->ArmourPhaseTimer, 1);
}

TEST_F(Damage, DamageCountsTheComboShowsItsPopupAndKeepsThePartysRecords) {
    // The records are maxima in a global object. A higher value left there would hide what this
    // test adds.
    game::PlayInfo->Statistics = game::TPlayStatistics{};
    // The rate picks the popup: 100 is normal, 50 a graze, 150 a critical hit, the same rates
    // HitRoll returns.
    const struct { int32_t Rate, Kind; } kinds[] = {{100, 1}, {50, 2}, {150, 3}};
    for (const auto& k : kinds) {
        const size_t before = Battle->DamageNumbers.size();
        // The amount is already final. The rate changes the popup but does not scale the 40, so
        // three hits cost 120 hit points.
        Victim->Damage(40.0f, k.Rate, Attacker, true, false);
        ASSERT_EQ(Battle->DamageNumbers.size(), before + 1);
        EXPECT_EQ(Battle->DamageNumbers.back()->Kind, k.Kind);
        EXPECT_EQ(Battle->DamageNumbers.back()->Value, 40);
    }
    EXPECT_EQ(Victim->Vitals.HP, 880);
    EXPECT_EQ(Victim->ComboHits, 3);
    EXPECT_EQ(Victim->ComboDamage, 120);
    EXPECT_EQ(Victim->ComboCounter->Hits, 3);
    EXPECT_EQ(Victim->ComboCounter->GaugeTimer, 120);
    EXPECT_EQ(game::PlayInfo->Statistics.MaxComboCount, 3);
    EXPECT_EQ(game::PlayInfo->Statistics.MaxComboDamage, 120);
    // The largest single hit, not the sum of the combo.
    EXPECT_EQ(game::PlayInfo->Statistics.MaxDamage, 40);
    // Healing shows kind 10 and counts nothing; the party's hits on an enemy only.
    Victim->Damage(-30.0f, 100, Attacker, true, false);
    EXPECT_EQ(Battle->DamageNumbers.back()->Kind, 10);
    // The popup shows the size of the healing without its sign.
    EXPECT_EQ(Battle->DamageNumbers.back()->Value, 30);
    EXPECT_EQ(Victim->ComboHits, 3);
    // 500 would beat the record of 40 if hits from team 2 on team 1 were counted.
    Attacker->Damage(500.0f, 100, Victim, true, false);
    EXPECT_EQ(game::PlayInfo->Statistics.MaxDamage, 40);
    // A guarded hit is no combo hit.
    Victim->Guarding = 1;
    Victim->Damage(10.0f, 100, Attacker, true, false);
    EXPECT_EQ(Victim->ComboHits, 3);
}

TEST_F(Damage, ReflectionNeverKillsAndHealShareFeedsTheTeamsGauge) {
    Victim->Specials.DamageReflect = 1;
    // Fewer hit points than the reflected share takes, so the floor at 0 and the survival are both
    // put to the test.
    Attacker->Vitals.HP = 10;
    Victim->Damage(100.0f, 100, Attacker, true, false);
    EXPECT_EQ(Attacker->Vitals.HP, 0);
    EXPECT_EQ(Attacker->Alive, 1) << "reflected damage never kills";
    EXPECT_EQ(Attacker->ComboHits, 0) << "and is no combo hit";
    // Two reflecting fighters do not bounce damage back and forth.
    Attacker->Vitals.HP = 1000;
    // Once the attacker reflects too, it takes no reflected damage at all, and its 1000 hit points
    // stay.
    Attacker->Specials.DamageReflect = 1;
    Victim->Damage(100.0f, 100, Attacker, true, false);
    EXPECT_EQ(Attacker->Vitals.HP, 1000);

    TTestFighter& friendOfVictim = Fighter(*Plain, Vitals(1000), 2, 2);
    friendOfVictim.Vitals.SP = 0;
    Victim->Vitals.SP = 0;
    Victim->Specials.HealShare = 1;
    // Leaves room below the maximum of 1000, so the whole 100 is healed and counted.
    Victim->Vitals.HP = 500;
    // 100 of 1000 healed: 0.1 x 0.2 x 10000 = 200 SP for every other fighter of the team.
    Victim->Damage(-100.0f, 100, Victim, false, false);
    EXPECT_EQ(friendOfVictim.Vitals.SP, 200);
    // The healed fighter is left out of its own share.
    EXPECT_EQ(Victim->Vitals.SP, 0);
    EXPECT_EQ(Attacker->Vitals.SP, 0) << "the other team gets nothing";
}

TEST_F(Damage, DrainsHealTheAttackingFighterAndDecayGrowsWithEveryHit) {
    Attacker->Vitals.HP = 500;
    // Room for the drained points; the hit points are likewise set below their maximum.
    Attacker->Vitals.MaxMP = 100;
    Attacker->Vitals.MP = 0;
    Attack.Extras[ExtraHPDrain] = TBAttackExtra{1, 30, 0};
    Attack.Extras[ExtraMPDrain] = TBAttackExtra{1, 10, 0};
    Victim->ApplyDrain(95, Attack);
    EXPECT_EQ(Attacker->Vitals.HP, 528) << "95 x 30 div 100";
    // 95 x 10 / 100 = 9.5, cut to 9 like the 28.5 above.
    EXPECT_EQ(Attacker->Vitals.MP, 9);

    // Decay grows by the amount scaled by what is left of it; stun decay by the attacker's ground factor.
    Victim->LastAttacker = Attacker;
    Victim->OnGround = 1;
    Victim->DamageDecay = 5000;
    Victim->StunDecay = 0;
    Victim->AddComboDecay(1000);
    // Half of the decay range is left, so 1000 adds 1000 x 0.5 = 500.
    EXPECT_EQ(Victim->DamageDecay, 5500);
    // On the ground the factor is 0.25, so 1000 gives 250.
    EXPECT_EQ(Victim->StunDecay, 250);
    Victim->OnGround = 0;
    Victim->AddComboDecay(-400);
    // A negative amount is taken in full and not scaled by what is left: 5500 - 400.
    EXPECT_EQ(Victim->DamageDecay, 5100);
    // In the air the factor is 0.5, so 400 x 0.5 = 200 comes off the 250.
    EXPECT_EQ(Victim->StunDecay, 50);
    Victim->AddComboDecay(30000);
    // Stun decay has its own cap of 8000, below the 10000 at which damage decay stops.
    EXPECT_EQ(Victim->StunDecay, 8000);
    Victim->AddDamageDecay(90000);
    EXPECT_EQ(Victim->DamageDecay, 10000);
}

TEST_F(Damage, TheGaugeGrowsWithHitsAndCombosAndWithDamageTaken) {
    const struct {
        // The gain is 2 x Gain x f: 2 x 100 x 1.44 = 288. An empty gauge multiplies f by 1.5 and a
        // full one by 0.5.
        int32_t SP, Gain, Hits, ComboSum;
        uint8_t Boost;
        int32_t Expected;
    } cases[] = {
        {0, 100, 1, 0, 0, 288},     // f = 0.96 x 1.5
        {0, 100, 10, 100, 0, 900},  // f = min(3, 8.56) x 1.5
        {10000, 100, 1, 0, 0, 100}, // f = 0.96 x 0.5 = 0.48, raised to 0.5
        {0, 100, 1, 0, 1, 432},     // boosted x 1.5
        {0, 0, 5, 5, 0, 0},
    };
    for (const auto& c : cases) {
        Attacker->Vitals.SP = int16_t(c.SP);
        Attacker->Specials.SPGainBoost = c.Boost;
        Attacker->GainSPFromHits(c.Gain, c.Hits, c.ComboSum);
        // The gauge stops at 10000, so the row that starts full expects min(100, 0) = 0.
        EXPECT_EQ(Attacker->Vitals.SP - c.SP, std::min(c.Expected, 10000 - c.SP)) << c.Gain << " " << c.Hits;
    }
    Victim->Vitals.SP = 0;
    Victim->DamageSPFactor = 1.0f;
    Victim->ComboHits = 4;
    Victim->GainSPFromDamage(100);
    // Four combo hits raise the gain for 100 damage to 140.
    EXPECT_EQ(Victim->Vitals.SP, 140);
    Victim->Guarding = 1;
    Victim->GainSPFromDamage(100);
    // Guarding gives 200 for the same damage, added to the 140 already there.
    EXPECT_EQ(Victim->Vitals.SP, 340);
}
