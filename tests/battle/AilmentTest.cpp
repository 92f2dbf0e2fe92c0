// Status ailments of battle characters: the chance they take hold against resistance and armour enchantment,
// an attack's ailments by its hit's rate, the limits of each kind, poison's toll that never kills, sleep holding
// the fighter down, the cure aura, the score the behaviour rules cure by, and seal closing the chant.
#include "BattleFixture.h"

#include "battle/uBWindow.h"
#include "rtl/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;
using kvtest::TTestFighter;
using kvtest::Vitals;

namespace {

// Every test builds its fighters on one small script, so their resistances, powers and durations
// are set by hand and the expected numbers can be worked out exactly.
class Ailments : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        const std::string falling = FrameLine(8, 100, "0 0 0", "0 0 0", "1 1 1");
        // These are the actions the tests expect fighters to be put into: 1 standing, 38 asleep on
        // the ground, 33 asleep in the air, 39 defeated on the ground, 31 defeated in the air, 60
        // the chant. An expectation on another action number needs its block added here.
        Plain = &Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(4, {FrameLine(1, 100)}) + Block(31, {falling}) +
                        Block(33, {falling}) + Block(38, {FrameLine(9, 100)}) + Block(39, {FrameLine(9, 100)}) +
                        Block(60, {FrameLine(2, 30)}));
        // A battle that goes on whoever falls.
        Fighter(*Plain, Vitals(100), 1, 1);
        Fighter(*Plain, Vitals(100), 2, 1);
    }

    // A fighter of the enemies' side with no resistance to anything.
    TTestFighter& Victim(int32_t maxHP = 1000, int32_t team = 2) { return Fighter(*Plain, Vitals(maxHP), team); }

    // The draw an infliction with the generator at `seed` is compared against.
    static int32_t DrawAt(uint32_t seed) {
        // Taking the draw moves the generator on, so a caller must set the seed again before the
        // infliction; otherwise the infliction would be compared against a different number.
        rtl::RandSeed = seed;
        return rtl::Random(100);
    }

    const TBattleScript* Plain = nullptr;
};

} // namespace

TEST_F(Ailments, AnAilmentTakesHoldWhenItsChanceBeatsOneDraw) {
    // The chance is (100 - resistance) percent of the power, the armour enchantment adding to the resistance up
    // to 100.
    const struct {
        // Resistance 0 with bonus 30 leaves 70 percent of power 50, which is 35. Resistance 60
        // with bonus 50 stops at 100 and leaves nothing. Resistance -50 with bonus 20 makes -30,
        // so power 50 becomes 65. A negative resistance can thus lift the chance above the power.
        int32_t Resistance, Bonus, Power, Chance;
    } cases[] = {
        {-50, 0, 0, 0},   {-50, 0, 50, 75}, {-50, 0, 100, 150}, {0, 0, 0, 0},    {0, 0, 50, 50},   {0, 0, 100, 100},
        {60, 0, 0, 0},    {60, 0, 50, 20},  {60, 0, 100, 40},   {100, 0, 50, 0}, {100, 0, 100, 0}, {0, 30, 50, 35},
        {0, 30, 100, 70}, {60, 50, 100, 0}, {-50, 20, 50, 65},  {33, 0, 50, 33}, // 33.5, cut
    };
    TTestFighter& f = Victim();
    for (const auto& c : cases) {
        // The two tables are indexed differently: the resistance to kind 2 sits six places further
        // on, while the enchantment's bonus sits at the kind itself.
        f.Resistances[2 + 6] = c.Resistance;
        f.ArmorEnchant.Ailments[2] = int8_t(c.Bonus);
        int32_t held = 0;
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            const int32_t draw = DrawAt(seed);
            rtl::RandSeed = seed;
            // Blindness left from the previous seed would make a failed infliction look like a
            // success.
            f.Ailments[AilmentBlind] = 0;
            const bool took = f.InflictAilment(2, c.Power, 100);
            // The comparison is strict: with chance 50 a draw of 49 takes hold and a draw of 50
            // does not.
            ASSERT_EQ(took, c.Chance > draw) << c.Resistance << " " << c.Bonus << " " << c.Power << " seed " << seed;
            EXPECT_EQ(f.Ailments[AilmentBlind], took ? 100 : 0);
            held += took;
        }
        if (c.Chance == 0) {
            EXPECT_EQ(held, 0) << "never, whatever the draw";
        }
    }
}

TEST_F(Ailments, AnAttacksAilmentsComeWithAQuarterMoreOnACriticalAndAQuarterLessOnAGraze) {
    TTestFighter& attacker = Victim(1000, 1);
    TTestFighter& f = Victim();
    TBscrAttack attack;
    // The middle number is the ailment's power and the last its duration. The victim has no
    // resistance, so the power scaled by the hit's rate is the whole chance.
    attack.Extras[ExtraAilment1] = TBAttackExtra{1, 30, 10};
    TBscrHit hit;
    hit.Actor = &f;
    // Power 30 at rate 150 is 37.5 and at 50 it is 22.5: both go to the even neighbour.
    const struct { int32_t Rate, Chance; } cases[] = {{150, 38}, {100, 30}, {50, 22}};
    for (const auto& c : cases)
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            const int32_t draw = DrawAt(seed);
            rtl::RandSeed = seed;
            // Poison adds to a level already there, so the level has to start from zero for a
            // positive one to prove that this very attack took hold.
            f.Ailments[AilmentPoisonLevel] = 0;
            attacker.ApplyAttackAilments(attack, hit, c.Rate);
            ASSERT_EQ(f.Ailments[AilmentPoisonLevel] > 0, c.Chance > draw) << c.Rate << " seed " << seed;
        }
    // The extra's second value is the duration; every ailment of the attack is tried in turn.
    attack.Extras[ExtraAilment1] = TBAttackExtra{};
    // The slot counted from ExtraAilment1 is one less than the ailment's kind: +1 is blindness,
    // kind 2, and +5 is seal, kind 6. Power 100 at rate 100 beats any draw, so no seed is needed
    // here.
    attack.Extras[ExtraAilment1 + 1] = TBAttackExtra{1, 100, 90};
    attack.Extras[ExtraAilment1 + 5] = TBAttackExtra{1, 100, 45};
    attacker.ApplyAttackAilments(attack, hit, 100);
    EXPECT_EQ(f.Ailments[AilmentBlind], 90);
    EXPECT_EQ(f.Ailments[AilmentSeal], 45);
    EXPECT_EQ(f.AilmentMarks[6], 1);
    // Only fighters suffer: a hurt volume of any other object draws nothing.
    TBActionObject& thing = Actor(*Plain);
    hit.Actor = &thing;
    // Both ailments are still in the attack, so a fighter in this place would have cost draws. An
    // unchanged seed shows that none was made.
    const uint32_t seed = rtl::RandSeed;
    attacker.ApplyAttackAilments(attack, hit, 100);
    EXPECT_EQ(rtl::RandSeed, seed);
}

TEST_F(Ailments, PoisonGrowsByLevelsToTwentyAndTheOthersLastTheirNewDurationUpTo1200Frames) {
    const struct {
        // For poison the duration counts levels. A healthy fighter takes them whole, a poisoned
        // one adds half of them, and the result is held between 1 and 20: 19 with 5 more gives 19
        // + 2 = 21, cut to 20, and -5 on a healthy fighter still gives 1.
        int32_t Level, Duration, Expected;
    } poison[] = {
        {0, 3, 3},   {2, 3, 4}, // half of 3 is 1.5, rounded to 2
        {2, 5, 4},              // half of 5 is 2.5, rounded to the even 2
        {19, 5, 20}, {0, 25, 20}, {0, 0, 1}, {0, -5, 1},
    };
    TTestFighter& f = Victim();
    for (const auto& c : poison) {
        f.Ailments[AilmentPoisonLevel] = c.Level;
        // An odd remainder, to show that a new infliction restarts the level's 480 frames instead
        // of keeping what was left.
        f.Ailments[AilmentPoisonTimer] = 7;
        ASSERT_TRUE(f.InflictAilment(1, 100, c.Duration));
        EXPECT_EQ(f.Ailments[AilmentPoisonLevel], c.Expected) << c.Level << " + " << c.Duration;
        EXPECT_EQ(f.Ailments[AilmentPoisonTimer], 480);
        EXPECT_EQ(f.AilmentMarks[1], 1);
    }
    const struct {
        // The new duration overwrites the old one after being held between 1 and 1200, so a seal
        // with 10 frames left that is inflicted again with 0 ends up with 1.
        int32_t Kind, Index, Before, Duration, Expected;
    } frames[] = {
        {2, AilmentBlind, 1100, 1000, 1000}, // a shorter infliction replaces a longer one
        {3, AilmentParalysis, 0, 5000, 1200}, {4, AilmentSleep, 10, 300, 300},
        {5, AilmentConfusion, 0, 1200, 1200}, {6, AilmentSeal, 10, 0, 1},
    };
    for (const auto& c : frames) {
        f.Ailments[c.Index] = c.Before;
        ASSERT_TRUE(f.InflictAilment(c.Kind, 100, c.Duration));
        EXPECT_EQ(f.Ailments[c.Index], c.Expected) << "kind " << c.Kind;
        EXPECT_EQ(f.AilmentMarks[c.Kind], 1);
    }
}

TEST_F(Ailments, InstantDefeatKillsAndKnocksDown) {
    TTestFighter& standing = Victim();
    ASSERT_TRUE(standing.InflictAilment(7, 100, 0));
    EXPECT_EQ(standing.Alive, 0);
    EXPECT_EQ(standing.Stunned, 1);
    EXPECT_EQ(standing.StunTime, 3600);
    EXPECT_EQ(standing.Action, 39u);
    EXPECT_EQ(standing.Solid, 0);

    TTestFighter& flying = Victim();
    // Y grows downward: -60 is above the ground, and the positive acceleration expected below
    // pulls the fighter down. OnGround is cleared by hand to match, as no frame runs here to do
    // it.
    flying.Position.Y = -60;
    flying.OnGround = 0;
    flying.Guarding = 1;
    ASSERT_TRUE(flying.InflictAilment(7, 100, 0));
    EXPECT_EQ(flying.Action, 31u);
    EXPECT_EQ(flying.Acceleration.Y, 0.3f) << "it falls";
    EXPECT_EQ(flying.Guarding, 0);
}

TEST_F(Ailments, PoisonTakesItsTollThroughTheSharedAccumulatorButNeverKills) {
    // MaxHP 1152: sqrt(2 x 1152) / 24 = 2, so each level takes 0.02 HP a frame.
    TTestFighter& f = Victim(1152);
    f.Vitals.HP = 1000;
    f.Ailments[AilmentPoisonLevel] = 20;
    f.Ailments[AilmentPoisonTimer] = 480;
    RunFrames(50);
    // Twenty levels at 0.02 take 0.4 a frame, 20 HP over 50 frames. The tolerance of 1 allows for
    // a fraction still waiting in the accumulator.
    EXPECT_NEAR(f.Vitals.HP, 1000 - 20, 1) << "0.4 HP a frame";
    // Regeneration and poison share one accumulator: 0.2 a frame back (half the rate) leaves 0.2 lost.
    f.Ailments.Real(AilmentHPRegen) = 0.4f;
    const int32_t before = f.Vitals.HP;
    RunFrames(50);
    EXPECT_NEAR(f.Vitals.HP, before - 10, 1);
    f.Ailments.Real(AilmentHPRegen) = 0;

    f.Vitals.HP = 3;
    // Thirty frames at 0.4 would take 12 HP, far more than the 3 left, so the toll surely reaches
    // the floor at 0.
    RunFrames(30);
    EXPECT_EQ(f.Vitals.HP, 0);
    EXPECT_EQ(f.Alive, 1) << "poison never kills";
    // The frames run so far add up to 130, well short of 480, so no level has worn off yet.
    EXPECT_EQ(f.Ailments[AilmentPoisonLevel], 20);
}

TEST_F(Ailments, APoisonLevelLasts480FramesAndTheOthersCountDownFrameByFrame) {
    TTestFighter& f = Victim(100000);
    ASSERT_TRUE(f.InflictAilment(1, 100, 2));
    for (int32_t kind : {2, 3, 5, 6})
        ASSERT_TRUE(f.InflictAilment(kind, 100, 100));
    RunFrames(100);
    for (int32_t index : {AilmentBlind, AilmentParalysis, AilmentConfusion, AilmentSeal})
        EXPECT_EQ(f.Ailments[index], 0) << index;
    for (int32_t kind : {2, 3, 5, 6})
        EXPECT_EQ(f.AilmentMarks[kind], 0) << kind;
    // With the 100 frames above this makes 479, one short of the level's end; the single frame
    // after it pins the exact moment the level drops.
    RunFrames(379);
    EXPECT_EQ(f.Ailments[AilmentPoisonLevel], 2);
    RunFrames(1);
    EXPECT_EQ(f.Ailments[AilmentPoisonLevel], 1) << "a level goes after 480 frames";
    EXPECT_EQ(f.Ailments[AilmentPoisonTimer], 480);
    RunFrames(480);
    EXPECT_EQ(f.Ailments[AilmentPoisonLevel], 0);
    // The timer restarts at 480 while a level remains, and stays at 0 once the last one is gone.
    EXPECT_EQ(f.Ailments[AilmentPoisonTimer], 0);
    EXPECT_EQ(f.AilmentMarks[1], 0);
}

TEST_F(Ailments, ASleeperIsHeldDownUntilItWakes) {
    TTestFighter& lying = Victim();
    ASSERT_TRUE(lying.InflictAilment(4, 100, 5));
    // Of the 5 frames of sleep this one leaves 4 and finds the fighter lying in action 38; the 4
    // below use up the rest.
    RunFrames(1);
    EXPECT_EQ(lying.Action, 38u);
    EXPECT_EQ(lying.Ailments[AilmentSleep], 4);
    RunFrames(4);
    EXPECT_EQ(lying.Ailments[AilmentSleep], 0);
    EXPECT_EQ(lying.AilmentMarks[4], 0);
    EXPECT_EQ(lying.Action, 1u) << "it wakes to stand";

    TTestFighter& flying = Victim();
    flying.Position.Y = -80;
    flying.OnGround = 0;
    ASSERT_TRUE(flying.InflictAilment(4, 100, 100));
    RunFrames(1);
    EXPECT_EQ(flying.Action, 33u);
    EXPECT_EQ(flying.Acceleration.Y, 0.3f);
}

TEST_F(Ailments, SleepEndingInAStunLeavesTheStunAlone) {
    const struct {
        uint8_t Stunned;
        uint32_t Action;
        // Without a stun, waking goes to action 1 and StunTime keeps its 50. With one, action 38
        // and the Stunned flag stay, and StunTime drops from 50 to 1.
        int32_t StunTime;
    } cases[] = {{0, 1, 50}, {1, 38, 1}};
    for (const auto& c : cases) {
        TTestFighter& f = Victim();
        f.SetAction(38, 0);
        f.Stunned = c.Stunned;
        f.StunTime = 50;
        f.Ailments[AilmentSleep] = 5;
        f.AilmentMarks[4] = 1;
        EXPECT_TRUE(f.ReduceAilment(4, 100, 5));
        EXPECT_EQ(f.Ailments[AilmentSleep], 0);
        EXPECT_EQ(f.AilmentMarks[4], 0);
        EXPECT_EQ(f.Action, c.Action) << "stunned " << int(c.Stunned);
        EXPECT_EQ(f.Stunned, c.Stunned);
        EXPECT_EQ(f.StunTime, c.StunTime);
    }
    // A fighter that is not asleep is not woken.
    TTestFighter& awake = Victim();
    // The sleeper's action without any sleep: a cure that woke the fighter regardless would move
    // it to action 1.
    awake.SetAction(38, 0);
    awake.ReduceAilment(4, 100, 5);
    EXPECT_EQ(awake.Action, 38u);
}

TEST_F(Ailments, TheCureAuraCuresItsBearerAndTeammatesNearbyOnly) {
    TTestFighter& bearer = Victim(100000);
    bearer.Specials.CureAura = 1;
    TTestFighter& near = Victim(100000);
    TTestFighter& far = Victim(100000);
    TTestFighter& opponent = Victim(100000, 1);
    near.Position.X = bearer.Position.X + 40;
    // Depth counts double: 30 nearer the viewer is 60 away.
    far.Position.Z = bearer.Position.Z + 30;
    // Nearer to the bearer along X than the teammate who is cured, so it is the team and not the
    // distance that keeps the aura off.
    opponent.Position.X = bearer.Position.X + 10;
    for (TTestFighter* f : {&bearer, &near, &far, &opponent}) {
        ASSERT_TRUE(f->InflictAilment(1, 100, 3));
        ASSERT_TRUE(f->InflictAilment(2, 100, 400));
    }
    // A poison level every 9 frames, 66 frames of the others every 10 (and their own countdown).
    RunFrames(27);
    for (TTestFighter* f : {&bearer, &near}) {
        EXPECT_EQ(f->Ailments[AilmentPoisonLevel], 0);
        // In 27 frames the 9-frame beat comes three times and clears 3 poison levels, while the
        // 10-frame beat comes twice: 400 - 27 - 132 leaves 241.
        EXPECT_EQ(f->Ailments[AilmentBlind], 400 - 27 - 2 * 66);
    }
    for (TTestFighter* f : {&far, &opponent}) {
        EXPECT_EQ(f->Ailments[AilmentPoisonLevel], 3);
        EXPECT_EQ(f->Ailments[AilmentBlind], 400 - 27);
    }
}

TEST_F(Ailments, TheScoreWeighsEachAilment) {
    const struct {
        // Poison weighs 500 a level; a frame of blindness weighs 1, paralysis 6, sleep 3,
        // confusion 8 and seal 5. Those five add up to 23, hence the last row's 1200 * 23.
        int32_t Poison, Blind, Paralysis, Sleep, Confusion, Seal, Score;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 0, 0, 500},
        {0, 10, 0, 0, 0, 0, 10},
        {0, 0, 10, 0, 0, 0, 60},
        {0, 0, 0, 10, 0, 0, 30},
        {0, 0, 0, 0, 10, 0, 80},
        {0, 0, 0, 0, 0, 10, 50},
        {10, 0, 0, 0, 0, 0, 5000},
        {2, 240, 240, 0, 240, 0, 1000 + 240 + 1440 + 1920},
        {0, 1200, 1200, 1200, 1200, 1200, 1200 * 23},
    };
    TTestFighter& f = Victim();
    for (const auto& c : cases) {
        f.Ailments[AilmentPoisonLevel] = c.Poison;
        f.Ailments[AilmentBlind] = c.Blind;
        f.Ailments[AilmentParalysis] = c.Paralysis;
        f.Ailments[AilmentSleep] = c.Sleep;
        f.Ailments[AilmentConfusion] = c.Confusion;
        f.Ailments[AilmentSeal] = c.Seal;
        EXPECT_EQ(f.AilmentScore(), c.Score);
    }
}

TEST_F(Ailments, ASealedFighterIsRefusedTheChantUntilTheSealWearsOff) {
    TTestFighter& f = Victim();
    ASSERT_TRUE(f.InflictAilment(6, 100, 3));
    // A refusal returns false and changes nothing: the fighter stays in action 1 and may ask again
    // later.
    EXPECT_FALSE(f.RequestAction(60, 0));
    EXPECT_EQ(f.Action, 1u);
    RunFrames(3);
    EXPECT_EQ(f.AilmentMarks[6], 0);
    EXPECT_TRUE(f.RequestAction(60, 0));
    EXPECT_EQ(f.Action, 60u);
}

TEST_F(Ailments, BlindnessAndParalysisWeakenTheFighter) {
    TTestFighter& f = Victim();
    f.AttackValue = 101;
    f.ArmourStrength = 51;
    ASSERT_TRUE(f.InflictAilment(2, 100, 10));
    ASSERT_TRUE(f.InflictAilment(3, 100, 10));
    EXPECT_EQ(f.PhysicalAccuracyRate(), 0.25f);
    EXPECT_EQ(f.MagicEvasionRate(), 0.25f);
    EXPECT_EQ(f.AttackPower(), 50);
    // The half is cut, not rounded: 51 / 2 is 25.5 and gives 25, where rounding to even would give
    // 26.
    EXPECT_EQ(f.ArmorStrength(), 25);
    RunFrames(10);
    EXPECT_EQ(f.PhysicalAccuracyRate(), 1.0f);
    // The full 101 comes back without AttackValue being set again, so the weakening must not be
    // written into that field.
    EXPECT_EQ(f.AttackPower(), 101);
}
