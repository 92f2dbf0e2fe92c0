// Battle characters: their values at creation, hit points, magic and the technique gauge, regeneration over
// many frames, death and revival, stun, grabs and the holder's script commands, armour phases, the pending HP
// change, the motion rules fighters add to frame commands, and the links that end with the objects they name.
#include "BattleFixture.h"

#include "battle/uBEffect.h"

#include "core/uDataTextFile.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;
using kvtest::TTestFighter;
using kvtest::Vitals;

namespace {

// Fixture for the tests below. Each test builds its own fighters on one of two small scripts,
// writes the state it needs straight into their fields, and then either calls a method directly or
// lets RunFrames advance the whole battle. Expected values are mostly recomputed in the test with
// the same arithmetic and in the same order, so a changed rounding shows up as well as a changed
// rule.
class Fighters : public kvtest::TBattleFixture {
protected:
    // The base class comes first because Script and the battle belong to it. Plain gives action
    // 100 a frame of length 1000, so a fighter put there is still in it after the 600 frames of
    // the regeneration test.
    void SetUp() override {
        TBattleFixture::SetUp();
        Plain = &Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(3, {FrameLine(1, 100)}) +
                        Block(30, {FrameLine(7, 100)}) + Block(100, {FrameLine(2, 1000)}));
        // This script differs from Plain in what matters to the release test: it has an action 31,
        // the one a fighter takes when it is thrown up. Plain has only the hurt action 30.
        WithAirHurt = &Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(30, {FrameLine(7, 100)}) +
                              Block(31, {FrameLine(8, 100, "0 0 0", "0 0 0", "1 1 1")}));
    }

    // A battle that goes on: a living member and a living enemy in the first slots.
    void KeepTheBattleGoing() {
        // Tests that kill a fighter call this first. With a living fighter left on both sides the
        // battle does not end, and an ended battle would refuse Revive and stop the regeneration
        // and the item cooldown.
        Fighter(*Plain, Vitals(100), 1, 1);
        Fighter(*Plain, Vitals(100), 2, 1);
    }

    // Plain pointers to scripts that Script handed out by reference. The fixture does not free
    // them here, and fighters built on them need them for as long as they run.
    const TBattleScript* Plain = nullptr;
    const TBattleScript* WithAirHurt = nullptr;
};

// A command that counts how many of its kind were freed.
struct TCounted : TBScriptObject {
    // Keeps a reference to the caller's counter, so the counter has to be declared before whatever
    // owns the command and outlive it.
    explicit TCounted(int32_t& freed) : Freed(freed) {}
    ~TCounted() override { Freed += 1; }
    bool Execute(TBActionObject&) const override { return false; }
    int32_t& Freed;
};

} // namespace

// A sixth parameter of 0 gives an empty gauge. One of 100 gives 1000 plus a draw below 1000, hence
// 1000 to 1999.
TEST_F(Fighters, TheGaugeStartsFromTheSixthParameterWithOneDraw) {
    core::TVitalBlock none = Vitals(100);
    EXPECT_EQ(Fighter(*Plain, none).Vitals.SP, 0);
    core::TVitalBlock p6 = Vitals(100);
    p6.Params[6] = 100;
    // The seed is saved just before the fighter is created and put back afterwards, so the test's
    // own draw repeats the fighter's. This holds only while the gauge takes the first draw of the
    // creation; another draw ahead of it would shift the result.
    const uint32_t seed = rtl::RandSeed;
    const int32_t sp = Fighter(*Plain, p6).Vitals.SP;
    rtl::RandSeed = seed;
    EXPECT_EQ(sp, 1000 + rtl::Random(1000));
    EXPECT_GE(sp, 1000);
    EXPECT_LE(sp, 1999);
}

// M is a tenth of the parameter, cut towards zero and held to 400 at the top: 3990 gives 399, 5000
// gives 400 and -25 gives -2. There is no lower limit at 0, so a negative parameter slows the
// regeneration slightly.
TEST_F(Fighters, MPRegenerationUsesAtMostFourHundredOfTheFourthParameter) {
    const struct {
        int16_t P4;
        int32_t M;
    } cases[] = {{0, 0}, {3990, 399}, {4000, 400}, {5000, 400}, {-25, -2}};
    for (const auto& c : cases) {
        core::TVitalBlock v = Vitals(100, 900);
        v.Params[4] = c.P4;
        TTestFighter& f = Fighter(*Plain, v);
        // For 900 MP the root is 30, so M = 400 gives 150 / 1200 x 1.5 = 0.1875 MP a frame and M =
        // 0 gives 150 / 4800 x 1.5 = 0.046875. The comparison is exact, so the order of the float
        // operations has to match that in the fighter.
        const float expected = std::sqrt(900.0f) * 5.0f * (1.0f / float(4800 - 9 * c.M)) * 1.5f;
        EXPECT_EQ(f.MPRegenRate(), expected) << "P4 " << c.P4;
        EXPECT_EQ(f.Ailments.Real(AilmentMPRegen), expected) << "kept by the loading";
    }
}

TEST_F(Fighters, LoadingDerivesPowersAndThePoisonTable) {
    core::TVitalBlock v = Vitals(1800);
    v.Params[1] = 120;
    v.Params[2] = 70;
    v.Params[3] = 95;
    TTestFighter& f = Fighter(*Plain, v);
    EXPECT_EQ(f.AttackPower(), 120);
    EXPECT_EQ(f.MagicPower(), 95);
    EXPECT_EQ(f.ArmorStrength(), 70);
    // With 1800 HP the step per level is 60 / 24 = 2.5, so level 7 holds 7 x 2.5 x 0.01 = 0.175.
    // The levels index the ailment table directly.
    const float perLevel = std::sqrt(3600.0f) / 24.0f;
    for (int32_t level : {1, 7, 20})
        EXPECT_EQ(f.Ailments.Real(level), float(float(level) * perLevel * 0.01L)) << level;
    // An entry of the ailment table is either whole or real. Reading it through the wrong accessor
    // throws in both directions instead of converting the value.
    EXPECT_THROW(f.Ailments[AilmentHPRegen], rtl::ERangeError) << "a real entry read as a whole number";
    EXPECT_THROW(f.Ailments.Real(AilmentPendingHP), rtl::ERangeError);
}

// Heights are negative above the ground. From the ground to -40 the speed is limited to 3 a frame,
// giving -3. From -2 to -1 only 1 is left, so the speed is 1 and the fighter does not overshoot.
// In actions 3 and 10 the height is left alone.
TEST_F(Fighters, AFloatingFighterEasesToItsHeightOnlyInItsFreeActions) {
    const TBattleScript& script =
        Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(2, {FrameLine(0, 100)}) + Block(3, {FrameLine(0, 100)}) +
               Block(10, {FrameLine(0, 100)}) + Block(20, {FrameLine(0, 100)}));
    const struct {
        int32_t Action;
        bool Eases;
    } cases[] = {{1, true}, {2, true}, {3, false}, {10, false}, {20, true}};
    for (const auto& c : cases) {
        TTestFighter& f = Fighter(script, Vitals(100));
        f.Floating = 1;
        f.FloatHeight = -40;
        f.SetAction(c.Action, 0);
        f.Run(true);
        EXPECT_FLOAT_EQ(f.Velocity.Y, c.Eases ? -3.0f : 0.0f) << "action " << c.Action;
        f.FloatHeight = -1;
        f.Position.Y = -2;
        f.Run(true);
        EXPECT_FLOAT_EQ(f.Velocity.Y, c.Eases ? 1.0f : 0.0f) << "action " << c.Action << ", closer than 3";
    }
}

// HP stop at 0 and at the maximum of 500, and MP at 0 and 80. Reaching 0 HP kills only when the
// noDeath argument is false.
TEST_F(Fighters, HitPointsAndTheGaugeStayInTheirRanges) {
    KeepTheBattleGoing();
    TTestFighter& f = Fighter(*Plain, Vitals(500, 80), 2, 2);
    f.AddHP(900, false);
    EXPECT_EQ(f.Vitals.HP, 500);
    f.AddHP(-5000, true);
    EXPECT_EQ(f.Vitals.HP, 0);
    EXPECT_EQ(f.Alive, 1) << "no death with noDeath";
    f.AddMP(-100);
    EXPECT_EQ(f.Vitals.MP, 0);
    f.AddMP(100);
    EXPECT_EQ(f.Vitals.MP, 80);

    // The rows build on each other, since the gauge is set to 0 only once before the loop. Without
    // the special the limit is 10000. With it the limit is 15000 and gains count one and a half
    // times: 999 becomes 1498, so 1500 grows to 2998. Losses are not scaled, so -100 takes 15000
    // to 14900.
    const struct {
        uint8_t Special;
        int32_t Delta, SP;
    } gains[] = {{0, 1000, 1000}, {0, 20000, 10000}, {0, -20000, 0},  {1, 1000, 1500},
                 {1, 999, 2998},  {1, 20000, 15000}, {1, -100, 14900}};
    f.Vitals.SP = 0;
    for (const auto& g : gains) {
        f.Specials.SPCapacity = g.Special;
        f.AddSP(g.Delta);
        EXPECT_EQ(f.Vitals.SP, g.SP) << "special " << int(g.Special) << ", " << g.Delta;
    }

    // The same drop to 0 without noDeath does kill. The fighter turns grey but is not yet a ghost.
    f.Vitals.HP = 10;
    f.AddHP(-10, false);
    EXPECT_EQ(f.Alive, 0);
    EXPECT_EQ(f.Ghost, 0);
    EXPECT_EQ(f.Color, (core::TBlendColor{1, 255, 160, 160, 160}));
}

TEST_F(Fighters, TheHPScaledWeaponFollowsTheHitPoints) {
    TTestFighter& f = Fighter(*Plain, Vitals(1000));
    f.Vitals.Params[1] = 50;
    f.Specials.HPScaledWeapon = 1;
    // The item's own attack is added only when entry 219 really is a piece of equipment; otherwise
    // the cast gives null and the base is 0.
    const auto* weapon = dynamic_cast<const game::TEquipItemDataObject*>(game::PlayInfo->Items[219].get());
    const int32_t own = weapon ? weapon->StatBonus.Attack : 0;
    f.AddHP(-251, false);
    // 1000 - 251 leaves 749 HP, and 749 / 25 in whole numbers is 29, so the attack is the item's
    // own value plus 50 plus 29.
    EXPECT_EQ(f.Stats.Attack, own + 50 + 749 / 25);
    f.AddHP(0, false);
    EXPECT_EQ(f.Stats.Attack, own + 50 + 29) << "a change of 0 still updates the weapon";
}

// Idle in action 1, a fighter gets its full MP rate and 10 gauge points a frame. In action 100 it
// gets half the rate and 3 points. HP regeneration is the same in both, half the ailment value a
// frame.
TEST_F(Fighters, RegenerationOverSixHundredFrames) {
    for (const int32_t action : {1, 100}) {
        const bool idle = action == 1;
        core::TVitalBlock v = Vitals(5000, 900);
        v.HP = 1000;
        v.MP = 0;
        v.Params[4] = 2000;
        TTestFighter& f = Fighter(*Plain, v);
        f.SetAction(action, 0);
        f.Ailments.Real(AilmentHPRegen) = 0.7f;
        f.SPRegenCap = 2000;
        const float mpRate = f.Ailments.Real(AilmentMPRegen);
        float hpAcc = 0, mpAcc = 0;
        int32_t hp = 1000, mp = 0, sp = 0;
        for (int32_t frame = 0; frame < 600; ++frame) {
            // Rates below one point a frame gather in an accumulator. The whole part is paid out
            // and the fraction stays for later frames: at 0.35 a frame the third frame reaches
            // 1.05, pays 1 HP and keeps 0.05. The float steps copy the fighter's, since the totals
            // are compared exactly.
            hpAcc += 0.7f / 2.0f;
            const int32_t wholeHP = int32_t(std::trunc(hpAcc));
            hpAcc -= float(wholeHP);
            hp += wholeHP;
            mpAcc += idle ? mpRate : mpRate * 0.5f;
            const int32_t wholeMP = int32_t(std::trunc(mpAcc));
            mpAcc -= float(wholeMP);
            mp = std::min(mp + wholeMP, 900);
            if (sp < 2000) sp = std::min(sp + (idle ? 10 : 3), 2000);
        }
        RunFrames(600);
        EXPECT_EQ(f.Vitals.HP, hp) << "action " << action;
        EXPECT_EQ(f.Vitals.MP, mp) << "action " << action;
        EXPECT_EQ(f.Vitals.SP, sp) << "action " << action;
        // Idle, 10 a frame reaches the cap of 2000 after 200 frames and stays there. Otherwise 600
        // x 3 = 1800 remains below the cap.
        EXPECT_EQ(f.Vitals.SP, idle ? 2000 : 1800);
        EXPECT_GT(f.Vitals.MP, 0);
        // Destruct only marks the fighter as ending. The extra frame removes it, so the next case
        // starts without it.
        f.Destruct();
        RunFrames(1);
    }
}

// Chanting stops the MP but not the gauge, which still gains 60 x 10 = 600. At the rate for a
// fourth parameter of 0, 60 frames would have brought 2 whole MP, so the 0 does show the stop.
TEST_F(Fighters, NoRegenerationWhileChantingOrOnceTheBattleIsOver) {
    TTestFighter& f = Fighter(*Plain, Vitals(100, 900));
    f.Vitals.MP = 0;
    f.Chanting = 1;
    f.SPRegenCap = 2000;
    RunFrames(60);
    EXPECT_EQ(f.Vitals.MP, 0);
    EXPECT_EQ(f.Vitals.SP, 600);
    // Once the battle is over, the gauge, the HP and the item cooldown all stand still, even with
    // a large HP regeneration set.
    Battle->Over = 1;
    f.Ailments.Real(AilmentHPRegen) = 10;
    f.Vitals.HP = 50;
    f.ItemCooldown = 5;
    RunFrames(10);
    EXPECT_EQ(f.Vitals.SP, 600);
    EXPECT_EQ(f.Vitals.HP, 50);
    EXPECT_EQ(f.ItemCooldown, 5);
}

// A regeneration of 2.0 is halved to 1 HP a frame. The pending sum reads 59 on frame 59, 0 on
// frame 60 and 1 on frame 61. Only this sum starts again; the HP keep every point, 100 + 130 =
// 230.
TEST_F(Fighters, ThePendingHPChangeStartsAgainOnFramesDivisibleBySixty) {
    TTestFighter& f = Fighter(*Plain, Vitals(5000));
    f.Vitals.HP = 100;
    f.Ailments.Real(AilmentHPRegen) = 2.0f;
    for (int32_t frame = 1; frame <= 130; ++frame) {
        RunFrames(1);
        ASSERT_EQ(Battle->Frame, frame);
        EXPECT_EQ(f.Ailments[AilmentPendingHP], frame % 60) << "frame " << frame;
    }
    EXPECT_EQ(f.Vitals.HP, 230) << "the HP themselves all arrived";
}

TEST_F(Fighters, AlternatingArmourRunsPhasesOfDrawnLengths) {
    TTestFighter& f = Fighter(*Plain, Vitals(100));
    f.AlternatingArmour = 1;
    f.ArmourPhaseMin = 10;
    f.ArmourPhaseMax = 20;
    f.OpenPhaseMin = 5;
    f.OpenPhaseMax = 8;
    // The seed is kept so that the phase lengths can be drawn again after the run. Nothing else
    // may draw during these frames, or the sequences part.
    const uint32_t seed = rtl::RandSeed;
    std::vector<int32_t> runs;
    bool armoured = false;
    for (int32_t frame = 0; frame < 120; ++frame) {
        RunFrames(1);
        const bool now = f.ArmourPhaseTimer > 0;
        // A new run begins on the first frame and whenever the armour turns on or off; a timer
        // above 0 means armoured.
        if (runs.empty() || now != armoured) runs.push_back(0);
        runs.back() += 1;
        armoured = now;
    }
    rtl::RandSeed = seed;
    ASSERT_GE(runs.size(), 5u);
    // The last run is left out because the 120 frames may have cut it short. Armour comes first,
    // with 10 + 0..10 frames, then open phases of 5 + 0..3, so both limits are included in the
    // range.
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
        const bool armourPhase = i % 2 == 0;
        const int32_t drawn = armourPhase ? 10 + rtl::Random(11) : 5 + rtl::Random(4);
        EXPECT_EQ(runs[i], drawn) << "phase " << i;
    }

    // A stunned fighter's armour lasts.
    while (f.ArmourPhaseTimer <= 0)
        RunFrames(1);
    const int32_t left = f.ArmourPhaseTimer;
    f.Stunned = 1;
    f.StunTime = 1000;
    RunFrames(5);
    EXPECT_EQ(f.ArmourPhaseTimer, left);
}

// Setting RevivePending does not revive at once: it takes effect when the death counter reaches
// 60. Here it is set at 30, so 29 more frames are too few and the next one revives, which also
// clears the counter, the request and the grey colour.
TEST_F(Fighters, DeathAndTheDelayedRevival) {
    KeepTheBattleGoing();
    TTestFighter& f = Fighter(*Plain, Vitals(100), 1, 2);
    f.AddHP(-100, false);
    ASSERT_EQ(f.Alive, 0);
    EXPECT_EQ(Battle->Over, 0) << "others of both sides live";
    RunFrames(30);
    EXPECT_EQ(f.DeathFrames, 30);
    f.RevivePending = 1;
    RunFrames(29);
    EXPECT_EQ(f.Alive, 0) << "frame 59";
    RunFrames(1);
    EXPECT_EQ(f.Alive, 1) << "frame 60";
    EXPECT_EQ(f.RevivePending, 0);
    EXPECT_EQ(f.DeathFrames, 0);
    EXPECT_EQ(f.Color, (core::TBlendColor{1, 255, 255, 255, 255}));

    // Lying long enough, a dead fighter leaves the camera.
    f.AddHP(-100, false);
    // The second death counts from 0 again. At 120 frames the fighter is still in the camera, at
    // 121 it is not.
    RunFrames(120);
    EXPECT_EQ(f.InCamera, 1);
    RunFrames(1);
    EXPECT_EQ(f.InCamera, 0);
    Battle->Over = 1;
    f.Revive();
    EXPECT_EQ(f.Alive, 0) << "no revival once the battle is over";
}

TEST_F(Fighters, ADefeatCountsOnceForThePartyMemberWhoseAttackLanded) {
    KeepTheBattleGoing();
    TTestFighter& member = Fighter(*Plain, Vitals(100), 1, 2);
    // The record belongs to the global play data and not to the fighter, so the counts are
    // compared with their values before the defeat.
    game::TPlayerDataObject& record = *game::PlayInfo->Characters[1];
    member.Record = &record;
    TTestFighter& enemy = Fighter(*Plain, Vitals(100), 2, 2);
    const int32_t before = record.EnemiesDefeated, total = game::PlayInfo->Statistics.DefeatCount;
    enemy.LastAttacker = &member;
    enemy.AddHP(-100, false);
    EXPECT_EQ(record.EnemiesDefeated, before + 1);
    EXPECT_EQ(game::PlayInfo->Statistics.DefeatCount, total + 1);
    enemy.Revive();
    // The attacker is named again so that a missing attacker cannot be the reason the second
    // defeat goes uncounted. The total checked at the end shows that it was not raised either.
    enemy.LastAttacker = &member;
    enemy.AddHP(-100, false);
    EXPECT_EQ(record.EnemiesDefeated, before + 1) << "counted once";

    TTestFighter& other = Fighter(*Plain, Vitals(100), 2, 3);
    other.LastAttacker = &enemy;
    other.AddHP(-100, false);
    EXPECT_EQ(game::PlayInfo->Statistics.DefeatCount, total + 1) << "not by an enemy";
}

// Stun ends for a living fighter that is on the ground or guarding. In the air without a guard it
// goes on, and for a dead fighter too; on the ground the dead one takes action 39 and stops being
// solid.
TEST_F(Fighters, RecoveringFromStunDependsOnLifeAndGround) {
    const struct {
        const char* What;
        uint8_t Alive, OnGround, Guarding;
        uint8_t Stunned;
        uint32_t Action;
        uint8_t Solid;
    } cases[] = {
        {"alive on the ground", 1, 1, 0, 0, 1, 1},  {"alive in the air", 1, 0, 0, 1, 30, 1},
        {"guarding in the air", 1, 0, 1, 0, 30, 1}, {"dead on the ground", 0, 1, 0, 1, 39, 0},
        {"dead in the air", 0, 0, 0, 1, 30, 1},
    };
    const TBattleScript& script =
        Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(30, {FrameLine(7, 100)}) + Block(39, {FrameLine(8, 100)}));
    for (const auto& c : cases) {
        TTestFighter& f = Fighter(script, Vitals(100));
        TTestFighter& attacker = Fighter(script, Vitals(100), 1);
        f.SetAction(30, 0);
        f.Stunned = 1;
        // Life and ground contact are written directly, so RecoverFromStun is tested without what
        // AddHP does at a death.
        f.Alive = c.Alive;
        f.OnGround = c.OnGround;
        f.Guarding = c.Guarding;
        f.LastAttacker = &attacker;
        f.ComboHits = 3;
        f.BounceCount = 2;
        f.DamageDecay = 100;
        f.RecoverFromStun();
        EXPECT_EQ(f.Stunned, c.Stunned) << c.What;
        EXPECT_EQ(f.Action, c.Action) << c.What;
        EXPECT_EQ(f.Solid, c.Solid) << c.What;
        EXPECT_EQ(f.BounceCount, 0) << c.What;
        // The attacker is forgotten exactly when the stun ends. The combo hits and the decay need
        // the return to action 1 as well, so a fighter guarding in the air loses its attacker but
        // keeps both.
        EXPECT_EQ(f.LastAttacker == nullptr, c.Stunned == 0) << c.What;
        EXPECT_EQ(f.ComboHits, c.Action == 1 ? 0 : 3) << c.What;
        EXPECT_EQ(f.DamageDecay, c.Action == 1 ? 0 : 100) << c.What << ": reset only with the neutral action";
    }
}

// Two frames of hit-stop pass without counting. The next three bring the counter to 3, and the
// fourth reaches StunTime, which ends the stun and returns the fighter to action 1.
TEST_F(Fighters, StunIsCountedInFramesOutsideHitStop) {
    TTestFighter& f = Fighter(*Plain, Vitals(100));
    f.SetAction(30, 0);
    f.Stunned = 1;
    f.StunTime = 4;
    f.Velocity.X = 10;
    f.KeepVelocity = 1;
    f.HitStop = 2;
    RunFrames(2);
    EXPECT_EQ(f.StunCounter, 0) << "frozen in hit-stop";
    RunFrames(3);
    EXPECT_EQ(f.StunCounter, 3);
    EXPECT_EQ(f.Stunned, 1);
    // The speed loses a fifth on each counted frame, 10, 8, 6.4, 5.12, and is rounded to float
    // every time; a single factor of 0.512 could differ in the last bit.
    EXPECT_FLOAT_EQ(f.Velocity.X, float(float(float(10 * 0.8L) * 0.8L) * 0.8L)) << "slowed on the ground, unbraked";
    RunFrames(1);
    EXPECT_EQ(f.Stunned, 0);
    EXPECT_EQ(f.Action, 1u);

    // Out of stun a fighter does not stay in a hurt action unless it sleeps.
    f.SetAction(30, 0);
    f.Ailments[AilmentSleep] = 100;
    RunFrames(1);
    EXPECT_EQ(f.Action, 30u);
    f.Ailments[AilmentSleep] = 0;
    RunFrames(1);
    EXPECT_EQ(f.Action, 1u);
}

TEST_F(Fighters, AFighterReleasedFromAHoldIsThrownUpOnlyWithAnAirHurtScript) {
    for (const TBattleScript* script : {WithAirHurt, Plain}) {
        const bool thrown = script == WithAirHurt;
        TTestFighter& holder = Fighter(*Plain, Vitals(100), 1);
        TTestFighter& held = Fighter(*script, Vitals(100));
        // A hold is a link in both directions, and both ends have to be set. With only one of them
        // the pair would not be a hold that the first frame leaves standing.
        holder.Holding = &held;
        held.HeldBy = &holder;
        RunFrames(1);
        ASSERT_EQ(held.HeldBy, &holder) << "held while the holder holds";
        // The holder is hit out of the hold: a stunned fighter lets go.
        holder.Stunned = 1;
        // The holder's stun breaks the hold within one frame and clears both links. The released
        // fighter is stunned for 15 frames. With an action 31 it also rises at 4 a frame and is
        // pulled down by 0.3; without one it stays in action 30 with no motion.
        holder.StunTime = 50;
        RunFrames(1);
        EXPECT_EQ(holder.Holding, nullptr);
        EXPECT_EQ(held.HeldBy, nullptr);
        EXPECT_EQ(held.Stunned, 1);
        EXPECT_EQ(held.StunTime, 15);
        EXPECT_EQ(held.Action, thrown ? 31u : 30u);
        EXPECT_FLOAT_EQ(held.Velocity.Y, thrown ? -4.0f : 0.0f);
        EXPECT_FLOAT_EQ(held.Acceleration.Y, thrown ? 0.3f : 0.0f);
    }
}

TEST_F(Fighters, AHolderPlacesAndReleasesTheOneItHolds) {
    // In command 60 the 30 is the action for the held fighter, and 20 -10 0 is its offset from the
    // holder, counted in the holder's facing direction. Command 62 lets go.
    const TBattleScript& holds =
        Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(100, {"60|30 0 20 -10 0", FrameLine(1, 100)}) +
               Block(101, {"62", FrameLine(1, 100)}));
    TTestFighter& holder = Fighter(holds, Vitals(100), 1);
    TTestFighter& held = Fighter(*Plain, Vitals(100));
    holder.Position = core::TVec3{300, 0, 100};
    holder.Direction = 4;
    held.Position = core::TVec3{250, 0, 90};
    holder.Holding = &held;
    held.HeldBy = &holder;
    // SetAction runs the commands before the first frame line at once, so no frame has to pass.
    // Facing left, the offset gives 300 - 20 = 280.
    holder.SetAction(100, 0);
    EXPECT_FLOAT_EQ(held.Position.X, 280) << "20 in front of the holder, who faces left";
    EXPECT_FLOAT_EQ(held.Position.Y, -10);
    EXPECT_FLOAT_EQ(holder.Position.X, 300) << "the holder stays at the same offset";
    EXPECT_EQ(held.Action, 30u);
    EXPECT_EQ(held.Stunned, 1);
    EXPECT_EQ(held.StunTime, 60);
    EXPECT_EQ(held.StunCounter, 0);

    // Against a wall the holder steps back so the offset holds.
    holder.Position = core::TVec3{50, 0, 100};
    held.Position = core::TVec3{50, 0, 100};
    holder.SetAction(100, 0);
    EXPECT_FLOAT_EQ(held.Position.X, 50) << "stopped by the walk area's left edge at 40";
    EXPECT_FLOAT_EQ(holder.Position.X, 70);

    holder.SetAction(101, 0);
    EXPECT_EQ(holder.Holding, nullptr);
    EXPECT_EQ(held.HeldBy, nullptr);
}

// The victim cannot move past 600, so its step of 5 goes to the attacker in the opposite
// direction, 560 to 555. This needs a stunned victim, a move that is not itself a push, a depth of
// at most 1, and an attacker that is neither immobile nor held.
TEST_F(Fighters, AFighterKnockedIntoAWallPushesItsAttackerBack) {
    const struct {
        const char* What;
        bool Pushed;
        int32_t Depth;
        uint8_t Stunned, AttackerImmobile;
        bool AttackerHeld;
        float AttackerX;
    } cases[] = {
        {"passed back", false, 0, 1, 0, false, 555},  {"depth 1 still passes", false, 1, 1, 0, false, 555},
        {"pushed", true, 0, 1, 0, false, 560},        {"depth 2", false, 2, 1, 0, false, 560},
        {"not stunned", false, 0, 0, 0, false, 560},  {"attacker anchored", false, 0, 1, 1, false, 560},
        {"attacker held", false, 0, 1, 0, true, 560},
    };
    for (const auto& c : cases) {
        TTestFighter& victim = Fighter(*Plain, Vitals(100));
        TTestFighter& attacker = Fighter(*Plain, Vitals(100), 1);
        victim.Position = core::TVec3{600, 0, 100};
        attacker.Position = core::TVec3{560, 0, 100};
        victim.Stunned = c.Stunned;
        victim.LastAttacker = &attacker;
        attacker.Immobile = c.AttackerImmobile;
        if (c.AttackerHeld) attacker.HeldBy = &victim;
        core::TVec3 delta{5, 0, 0};
        victim.Move(delta, c.Pushed, c.Depth);
        EXPECT_FLOAT_EQ(victim.Position.X, 600) << c.What;
        EXPECT_FLOAT_EQ(attacker.Position.X, c.AttackerX) << c.What;
    }
}

// Paralysis halves the velocity on all three axes, slowing only X and Z, and the two multiply: X
// goes 4, 2, 1 while Y goes from -12 to -6. Quickness adds half to X and Z, in action 2 but not in
// the attack. The vertical acceleration stays 0.5 throughout, and the hurt action takes the
// frame's values unchanged.
TEST_F(Fighters, FrameMotionFollowsTheFightersState) {
    const TBattleScript& script = Script(
        "*\n" + Block(1, {FrameLine(0, 100)}) + Block(2, {FrameLine(0, 100, "4 -12 2", "2 0.5 1")}) +
        Block(30, {FrameLine(0, 100, "4 -12 2", "2 0.5 1")}) + Block(100, {FrameLine(0, 100, "4 -12 2", "2 0.5 1")}));
    const struct {
        const char* What;
        int32_t Action;
        bool Paralysed, Slowed, Quick;
        core::TVec3 Velocity, Acceleration;
    } cases[] = {
        {"plain", 2, false, false, false, {4, -12, 2}, {2, 0.5f, 1}},
        {"paralysed", 100, true, false, false, {2, -6, 1}, {1, 0.5f, 0.5f}},
        {"slowed", 100, false, true, false, {2, -12, 1}, {1, 0.5f, 0.5f}},
        {"quick, moving", 2, false, false, true, {6, -12, 3}, {3, 0.5f, 1.5f}},
        {"quick, attacking", 100, false, false, true, {4, -12, 2}, {2, 0.5f, 1}},
        {"paralysed and slowed", 2, true, true, false, {1, -6, 0.5f}, {0.5f, 0.5f, 0.25f}},
        {"paralysed in a hurt action", 30, true, true, true, {4, -12, 2}, {2, 0.5f, 1}},
    };
    for (const auto& c : cases) {
        TTestFighter& f = Fighter(script, Vitals(100));
        f.Ailments[AilmentParalysis] = c.Paralysed ? 30 : 0;
        f.Slowed = c.Slowed;
        f.Specials.QuickMovement = c.Quick;
        f.SetAction(c.Action, 0);
        EXPECT_EQ(f.Velocity, c.Velocity) << c.What;
        EXPECT_EQ(f.Acceleration, c.Acceleration) << c.What;
    }
}

// Attack volumes get the fighter's team and a decay scaled by its own factor at the moment they
// are activated. Later changes therefore show only in volumes activated afterwards, which is why
// the action is set again and the last volume is read.
TEST_F(Fighters, VolumesAFighterActivatesCarryItsTeamAndItsDecay) {
    const TBattleScript& script =
        Script("*\n" + Block(1, {FrameLine(0, 100)}) +
               Block(100, {"10|1 0|1 0 0 -5 20 40 10", "11|1 0 0 100 25 0|4 10 20 30 40 0 1 100 0||1 0 0 -5 30 30 10",
                           FrameLine(1, 100)}));
    TTestFighter& f = Fighter(script, Vitals(100));
    f.Team = 2;
    f.OwnDecayFactor = 0.5f;
    f.SetAction(100, 0);
    ASSERT_EQ(f.AttackVolumes.size(), 1u);
    EXPECT_EQ(f.AttackVolumes[0]->Team, 2);
    EXPECT_EQ(f.AttackVolumes[0]->ComboDecay, 12) << "25 x 0.5 to the even neighbour";
    EXPECT_EQ(f.CurrentAttackCommand, f.AttackVolumes[0]->Template);
    ASSERT_EQ(f.HitVolumes.size(), 1u);
    EXPECT_NE(f.CurrentHitCommand, nullptr);

    f.AilmentMarks[5] = 1;
    f.SetAction(100, 0);
    EXPECT_EQ(f.AttackVolumes.back()->Team, -2) << "a confused fighter's attacks meet everyone";
    // An object the fighter owns stamps the fighter's team.
    TBActionObject& thrown = Actor(script);
    thrown.Owner = &f;
    // The object's own team is 1, yet its volume carries -2 and a decay of 12: both come from the
    // owner, including the owner's confusion.
    thrown.Team = 1;
    thrown.SetAction(100, 0);
    EXPECT_EQ(thrown.AttackVolumes.back()->Team, -2);
    EXPECT_EQ(thrown.AttackVolumes.back()->ComboDecay, 12);
}

// Command 20 adds to the gauge. Command 53 stores the target point as written and marks the
// fighter as invoked. An object that is not a fighter can run the same action, and its gauge stays
// at 0.
TEST_F(Fighters, TheGaugeAndSpellCommandsReachTheFighter) {
    const TBattleScript& script =
        Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(100, {"20|250", "53|30 -20 5", FrameLine(1, 100)}));
    TTestFighter& f = Fighter(script, Vitals(100));
    f.SetAction(100, 0);
    EXPECT_EQ(f.Vitals.SP, 250);
    EXPECT_EQ(f.MagicTargetPoint, (core::TVec3{30, -20, 5}));
    EXPECT_EQ(f.Invoked, 1);
    // Other objects have neither gauge nor spells.
    TBActionObject& other = Actor(script);
    other.SetAction(100, 0);
    EXPECT_EQ(other.Vitals.SP, 0);
}

TEST_F(Fighters, ChantingTakesTheSpellsTimeAtTheChantRate) {
    TTestFighter& f = Fighter(*Plain, Vitals(100, 900));
    f.ChantRate = 150;
    // The return value is false although the chant has begun, so it cannot be read as a refusal.
    // The chant time is 30 x 150 / 100 = 45, so a higher rate means a longer chant.
    EXPECT_FALSE(f.SelectMagic(1));
    EXPECT_EQ(f.Chanting, 1);
    EXPECT_EQ(f.ChantTime, 45) << "30 frames at 150 %";
    EXPECT_EQ(f.Ailments[AilmentSelectedMagic], 1);
    f.SelectMagic(5);
    EXPECT_EQ(f.Ailments[AilmentSelectedMagic], 1) << "one chant at a time";
    // Cancelling moves the spell's number from the selected entry to the cast entry and clears the
    // time, so the number can still be read after the chant has ended.
    f.CancelCast();
    EXPECT_EQ(f.Ailments[AilmentCastMagic], 1);
    EXPECT_EQ(f.Ailments[AilmentSelectedMagic], 0);
    EXPECT_EQ(f.ChantTime, 0);
}

// The cooldown is the cost divided by the MP rate, times the percentage. At a rate of 0.046875 a
// cost of 6 takes 128 frames, or 64 at 50 %. Numbers that name no spell give 0.
TEST_F(Fighters, MagicCooldownIsTheTimeToRegenerateTheCost) {
    TTestFighter& f = Fighter(*Plain, Vitals(100, 900));
    const float rate = f.Ailments.Real(AilmentMPRegen);
    EXPECT_EQ(f.MagicCooldown(1, 100), int32_t(rtl::Round(6.0f / rate * 100.0f / 100.0f)));
    EXPECT_EQ(f.MagicCooldown(1, 50), int32_t(rtl::Round(6.0f / rate * 50.0f / 100.0f)));
    EXPECT_EQ(f.MagicCooldown(0, 100), 0);
    EXPECT_EQ(f.MagicCooldown(129, 100), 0);
    EXPECT_EQ(f.MagicCooldown(4, 100), 0) << "no such spell";

    // Without MP there is no regeneration: a spell that costs something never comes back, a free one at once.
    TTestFighter& empty = Fighter(*Plain, Vitals(100, 0));
    ASSERT_EQ(empty.Ailments.Real(AilmentMPRegen), 0.0f);
    EXPECT_EQ(empty.MagicCooldown(1, 100), std::numeric_limits<int32_t>::max());
    // The spell comes from the global play data, so its cost is put back at the end. The checks in
    // between do not leave the test on failure, so that line is reached.
    game::TMagicDataObject& recovery = *game::PlayInfo->Magics[1];
    const int32_t cost = recovery.MPCost;
    recovery.MPCost = 0;
    EXPECT_EQ(empty.MagicCooldown(1, 100), 0);
    recovery.MPCost = cost;
}

// Blindness sets all four rates to a quarter but leaves the powers alone. Paralysis halves attack
// and armour in whole numbers, 51 to 25 and 31 to 15, and does not touch the magic power.
TEST_F(Fighters, BlindnessAndParalysisLowerTheRates) {
    TTestFighter& f = Fighter(*Plain, Vitals(100));
    f.AttackValue = 51;
    f.ArmourStrength = 31;
    EXPECT_EQ(f.PhysicalAccuracyRate(), 1.0f);
    f.Ailments[AilmentBlind] = 10;
    for (float rate : {f.PhysicalAccuracyRate(), f.MagicAccuracyRate(), f.PhysicalEvasionRate(), f.MagicEvasionRate()})
        EXPECT_EQ(rate, 0.25f);
    EXPECT_EQ(f.AttackPower(), 51);
    f.Ailments[AilmentParalysis] = 10;
    EXPECT_EQ(f.AttackPower(), 25);
    EXPECT_EQ(f.ArmorStrength(), 15);
    EXPECT_EQ(f.MagicPower(), f.MagicValue);
}

TEST_F(Fighters, AFighterOwnsAllItsScriptsListsAndTheirEnd) {
    int32_t freed = 0;
    // The script is built by hand because this fighter is to own it, unlike those of the fixture,
    // which share theirs.
    auto script = std::make_unique<TBattleScript>();
    game::TSoundSet sounds;
    render::TGraphicSet none("none");
    script->Read(core::TDataTextFile("*\n" + Block(1, {FrameLine(0, 100)})), "test script", none, sounds);
    // Actions 0 and 256 are the two ends of the command lists, where a loop that is one short
    // would miss an entry. Each gets one counting command, hence the 2 at the end.
    for (int32_t action : {0, 256}) {
        script->CommandLists[action] = std::make_unique<TBCommandList>();
        script->CommandLists[action]->push_back(std::make_unique<TCounted>(freed));
    }
    // The references are built from the lists, so they have to be made anew after lists were
    // replaced; the old ones would still lead to the previous lists.
    script->Refs = CommandListRefs(script->CommandLists);
    auto* f = new TTestFighter();
    f->SpriteSet = &Frames;
    f->AdoptScript(std::move(script));
    f->Create(0);
    f->SetAction(256, 0);
    EXPECT_EQ(f->Action, 256u) << "the last action runs like any other";
    f->Destruct();
    // The frame after Destruct frees the fighter. From here on f may only be compared as an
    // address.
    RunFrames(1);
    EXPECT_FALSE(Listed(f));
    EXPECT_EQ(freed, 2) << "the lists of actions 0 and 256 went with the fighter";
}

// Creation prepares everything a fighter may show later. The overlays exist from the start but are
// hidden, and each names the fighter as its user. The fighter is also its own owner, so code that
// follows Owner from a thrown object or from a fighter ends at a fighter.
TEST_F(Fighters, ACreatedFighterJoinsTheBattleWithItsOverlaysAndRenderTarget) {
    TTestFighter& f = Fighter(*Plain, Vitals(100));
    EXPECT_EQ(Battle->Fighters.back(), &f);
    for (TBEffectObject* overlay : {f.ParalysisOverlay, f.ConfusionOverlay, f.SealOverlay, f.ShellOverlay,
                                    f.WeaponEnchantOverlay, f.ArmourEnchantOverlay}) {
        ASSERT_NE(overlay, nullptr);
        EXPECT_FALSE(overlay->Visible);
        EXPECT_EQ(overlay->User, &f);
    }
    ASSERT_NE(f.RenderTexture, nullptr);
    EXPECT_EQ(f.RenderTexture->ImageWidth(), 256);
    EXPECT_EQ(f.OwnTexture, f.RenderTexture.get());
    ASSERT_TRUE(Frames.Frames[512]);
    EXPECT_EQ(Frames.Frames[512]->AnchorX, 0);
    EXPECT_EQ(f.Owner, &f);
    EXPECT_EQ(f.BodyWidth, 12);
    EXPECT_EQ(f.BodyHeight, 48);
    EXPECT_EQ(f.LandingTrigger, (TBTrigger{1, 5, 0}));
    EXPECT_EQ(f.BattleSettings.HealThreshold, 5);
    // The top byte of a pixel is its alpha, so one pixel with any alpha means that something was
    // drawn. The name texture exists before the name does, and RenderName has to be called after
    // the name is set.
    auto written = [&] {
        const platform::gfx::Surface& name = f.NameTexture->GetSurface();
        for (int32_t y = 0; y < name.Height; ++y)
            for (int32_t x = 0; x < name.Width; ++x)
                if (name.At(x, y) >> 24) return true;
        return false;
    };
    EXPECT_EQ(f.NameTexture->ImageWidth(), 256);
    EXPECT_FALSE(written()) << "no name yet";
    f.Name = "Imp";
    f.RenderName();
    EXPECT_TRUE(written());

    // Ending it ends its overlays and its target marker and takes it out of the fighters and its slot.
    Battle->Enemies[3] = &f;
    // The overlay's address is saved first, because f is gone after the next frame. The marker's
    // state and the timer are read before that frame for the same reason.
    TBEffectObject* overlay = f.SealOverlay;
    TBActionObject& marker = Actor(*Plain);
    f.TargetMarker = &marker;
    f.TargetMarkerTimer = 90;
    f.Destruct();
    EXPECT_TRUE(marker.Finished);
    EXPECT_EQ(f.TargetMarkerTimer, 0);
    EXPECT_EQ(Battle->ProgressMarker, 81) << "past the marker's removal";
    RunFrames(1);
    EXPECT_FALSE(Listed(overlay));
    EXPECT_EQ(Battle->Enemies[3], nullptr);
    EXPECT_TRUE(std::find(Battle->Fighters.begin(), Battle->Fighters.end(), &f) == Battle->Fighters.end());
}

TEST_F(Fighters, AnEndingObjectIsForgottenByEveryFighter) {
    TTestFighter& f = Fighter(*Plain, Vitals(100));
    TTestFighter& other = Fighter(*Plain, Vitals(100), 1);
    f.LastAttacker = &other;
    f.LastAttackObject = &other;
    f.HeldBy = &other;
    // The links are cleared inside Destruct, with no frame in between, so no fighter is left with
    // a pointer to an object about to be freed.
    other.Destruct();
    EXPECT_EQ(f.LastAttacker, nullptr);
    EXPECT_EQ(f.LastAttackObject, nullptr);
    EXPECT_EQ(f.HeldBy, nullptr);

    // A body in a hold neither pushes nor is pushed.
    TTestFighter& a = Fighter(*Plain, Vitals(100));
    TTestFighter& b = Fighter(*Plain, Vitals(100), 1);
    int32_t dx, dy, dz;
    // Both bodies stand at the same starting place, so they overlap until one of them is in a
    // hold. Either end of a hold is enough, and it is b, the argument, whose links decide here.
    EXPECT_TRUE(a.BodyOverlap(b, dx, dy, dz));
    b.Holding = &f;
    EXPECT_FALSE(a.BodyOverlap(b, dx, dy, dz));
    b.Holding = nullptr;
    b.HeldBy = &a;
    EXPECT_FALSE(a.BodyOverlap(b, dx, dy, dz));
}

// All these counters go down by one a frame and are set so that two frames leave some at 0 and
// others at 1.
TEST_F(Fighters, TheFramesTimersAndMeters) {
    TTestFighter& f = Fighter(*Plain, Vitals(100));
    TBActionObject& marker = Actor(*Plain);
    marker.SetAction(1, 0);
    f.TargetMarker = &marker;
    f.TargetMarkerTimer = 3;
    f.MarkedTimer = 2;
    f.RunLock = 1;
    f.JumpCancelGrace = 3;
    f.DamageDecay = 130;
    f.Jumps = 1;
    f.AirDashes = 1;
    RunFrames(2);
    EXPECT_EQ(f.TargetMarkerTimer, 1);
    EXPECT_FALSE(marker.Finished);
    EXPECT_EQ(f.MarkedTimer, 0);
    EXPECT_EQ(f.RunLock, 0);
    EXPECT_EQ(f.JumpCancelGrace, 1);
    // 130 - 2 x 60 = 10. The third frame would go to -50 but stops at the base of 0. The base also
    // works from below: -100 rises by only 30 to a base of -70.
    EXPECT_EQ(f.DamageDecay, 10) << "60 a frame towards its base";
    EXPECT_EQ(f.Jumps, 0) << "on the ground";
    EXPECT_EQ(f.AirDashes, 0);
    RunFrames(1);
    EXPECT_FALSE(Listed(&marker)) << "the marker ended with its time and is freed";
    EXPECT_EQ(f.TargetMarker, nullptr);
    EXPECT_EQ(f.DamageDecay, 0) << "never past the base";
    f.DamageDecay = -100;
    f.DamageDecayBase = -70;
    RunFrames(1);
    EXPECT_EQ(f.DamageDecay, -70);
    f.Stunned = 1;
    f.StunTime = 100;
    f.DamageDecay = 500;
    RunFrames(1);
    EXPECT_EQ(f.DamageDecay, 500) << "held while stunned";

    // Air frames count outside hit-stop only.
    f.Stunned = 0;
    // Well above the ground, the fighter cannot land within these few frames, which would clear
    // the jumps. The frame in hit-stop leaves the air count at 2.
    f.Position.Y = -300;
    f.OnGround = 0;
    f.AirFrames = 0;
    f.Jumps = 1;
    RunFrames(2);
    EXPECT_EQ(f.AirFrames, 2);
    EXPECT_EQ(f.Jumps, 1) << "kept in the air";
    f.HitStop = 1;
    RunFrames(1);
    EXPECT_EQ(f.AirFrames, 2);
}
