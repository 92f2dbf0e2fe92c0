// A battle character's reaction to a hit: block-stun of a guard, hit-stun and knockback of the hurt actions,
// grazes, hit effects of a guarded attack, sleep cut short, hit-stop of both sides, and landing after a launch.
#include "BattleFixture.h"

#include "battle/uAreaData.h"
#include "battle/uBEffect.h"
#include "battle/uBEffectCommon.h"
#include "battle/uBWindow.h"
#include "rtl/Numeric.h"

#include <gtest/gtest.h>

#include <memory>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;
using kvtest::TTestFighter;
using kvtest::Vitals;

namespace {

// Hands one prepared attack and one hit body straight to ReceiveHit, with no search for
// overlapping shapes, and then reads the result on the victim B, the attacker A and the attack
// itself. The attack remembers whom it has struck, so a test that reuses it on the same victim
// clears HitMemory first, and Stand puts the victim back on its feet. Most checks follow the call
// at once, with no frame in between; the landing test runs frames, and the last test deals its
// damage through a script command.
const core::TCubeShape Reach{0, 40, 0, 40, 0, 40};

class HitReception : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        const std::string keep = FrameLine(2, 200, "0 0 0", "0 0 0", "1 1 1");
        Plain = &Script("*\n" + Block(1, {FrameLine(0, 100)}) +
                        Block(4, {FrameLine(1, 100, "0 0 0", "0 0.35 0", "1 1 1")}) + Block(30, {keep}) +
                        Block(31, {keep}) + Block(38, {FrameLine(3, 100)}) + Block(39, {FrameLine(3, 100)}) +
                        Block(50, {FrameLine(4, 100)}) + Block(51, {FrameLine(4, 100)}));
        A = &Fighter(*Plain, Vitals(1000), 1, 1);
        B = &Fighter(*Plain, Vitals(1000), 2, 1);
        A->Stats.Attack = 100;
        // A stands to the left of B, so B faces its attacker with direction 4 and turns its back
        // with direction 6.
        A->Position.X = 100;
        B->Position.X = 140;
        Attack.Actor = A;
        Attack.Active = 1;
        Attack.Kind = 1;
        Attack.HitType = 1;
        Attack.PowerPercent = 100;
        Attack.ImpactPercent = 100;
        Attack.Team = 1;
        Attack.Shape = std::make_unique<TareaCube>(Reach);
        Hit.Actor = B;
        Hit.Active = 1;
        Hit.Kind = 1;
        Hit.Shape = std::make_unique<TareaCube>(Reach);
    }

    // Resets the stance and the stun only. Health, hit-stop, ailments and facing keep their
    // values, and so does the attack's HitMemory, so a test that depends on those sets them
    // itself.
    void Stand(TTestFighter& f) {
        f.SetAction(1, 0);
        f.OnGround = 1;
        f.Stunned = 0;
        f.Guarding = 0;
        f.Velocity = core::TVec3{};
        f.LastAttacker = nullptr;
        f.StunTime = 0;
        f.StunCounter = 0;
    }

    const TBattleScript* Plain = nullptr;
    TTestFighter* A = nullptr;
    TTestFighter* B = nullptr;
    TBscrAttack Attack;
    TBscrHit Hit;
};

} // namespace

TEST_F(HitReception, AGuardedHitGivesBlockStunFromTheSquareRootOfTheStun) {
    // Block-stun grows far more slowly than the stun: 1 gives 11, 8 gives 14 and 2000 no more than
    // 40. A stun of 0 gives none, and the victim stays in action 1 although the hit still counts
    // as guarded.
    const struct { int32_t Stun, StunTime; } cases[] = {{8, 14}, {2000, 40}, {1, 11}, {0, 0}};
    B->Guards = true;
    for (const auto& c : cases) {
        Stand(*B);
        Attack.Stun = c.Stun;
        // The same attack is used for each case. With B still marked from the case before,
        // ReceiveHit would do nothing.
        Attack.HitMemory = {};
        B->ReceiveHit(Attack, Hit, true);
        EXPECT_EQ(B->Guarding, 1);
        EXPECT_EQ(B->StunTime, c.StunTime) << "stun " << c.Stun;
        EXPECT_EQ(B->Action, c.Stun > 0 ? 50u : 1u);
        if (c.Stun > 0) {
            // The guard action's frame takes the stun as its duration in place of the script's own
            // value.
            EXPECT_EQ(B->FrameDuration, c.StunTime);
        }
        EXPECT_EQ(A->AttackGuarded, 1);
    }
}

TEST_F(HitReception, AHurtFighterIsStunnedAndKnockedBackAlongTheAttacksAngle) {
    // A force of 100 gives a speed of 10, split by the angle, with negative Y pointing up: at 30
    // degrees X is 10 times 0.866 and Y is minus 10 times 0.5. Action 31 goes with leaving the
    // ground, action 30 with staying on it.
    const struct {
        const char* What;
        int32_t Angle;
        uint32_t Action;
        float VX, VY;
    } cases[] = {
        {"angle 0 pushes along the ground", 0, 30, 10.0f, 0.0f},
        {"angle 30 lifts", 30, 31, 8.660254f, -5.0f},
        {"angle 90 launches straight up", 90, 31, 0.0f, -10.0f},
        {"angle 200 on the ground stuns without knockback", 200, 30, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // The 90 degree case leaves B in the air, and the 200 degree case after it needs B on the
        // ground.
        Stand(*B);
        B->Direction = 4; // facing the attacker on its left
        Attack.HitMemory = {};
        Attack.Stun = 20;
        Attack.Force = 100;
        Attack.GroundAngle = c.Angle;
        B->ReceiveHit(Attack, Hit, true);
        EXPECT_EQ(B->Stunned, 1) << c.What;
        EXPECT_EQ(B->Action, c.Action) << c.What;
        EXPECT_EQ(B->StunTime, 20) << c.What;
        EXPECT_NEAR(B->Velocity.X, c.VX, 1e-4) << c.What;
        EXPECT_NEAR(B->Velocity.Y, c.VY, 1e-4) << c.What;
        EXPECT_EQ(B->OnGround, c.VY == 0.0f ? 1 : 0) << c.What;
        EXPECT_EQ(B->MoveDirection, 5);
    }
    // From behind, the push turns round in the victim's facing frame.
    Stand(*B);
    B->Direction = 6;
    Attack.HitMemory = {};
    Attack.GroundAngle = 0;
    B->ReceiveHit(Attack, Hit, true);
    // Force and angle equal those of the first case; only the facing differs, and 10 becomes -10.
    EXPECT_NEAR(B->Velocity.X, -10.0f, 1e-4);
}

TEST_F(HitReception, BothSidesFreezeForTheHitStopAndTheMarkShutsOutTheSameActivation) {
    Stand(*B);
    Attack.HitStop = 12;
    Attack.Stun = 20;
    B->ReceiveHit(Attack, Hit, true);
    EXPECT_EQ(B->HitStop, 12);
    EXPECT_EQ(A->HitStop, 12);
    EXPECT_EQ(A->AttackLanded, 1);
    EXPECT_EQ(Attack.Landed, 1);
    EXPECT_EQ(Hit.WasHit, 1);
    EXPECT_EQ(B->LastAttacker, A);
    const int32_t hp = B->Vitals.HP;
    B->ReceiveHit(Attack, Hit, true);
    EXPECT_EQ(B->Vitals.HP, hp) << "marked: the same activation does nothing more";
    // A second attacker while stunned: the hit-stop is halved.
    TTestFighter& other = Fighter(*Plain, Vitals(1000), 1, 2);
    other.Stats.Attack = 100;
    TBscrAttack second;
    second.Actor = &other;
    second.Kind = 1;
    second.HitType = 1;
    second.PowerPercent = 100;
    second.HitStop = 12;
    second.Stun = 20;
    // The second attack has its own HitMemory, so the first one's mark does not stop it. B is
    // still stunned, and half of 12 replaces the 12 it had.
    B->ReceiveHit(second, Hit, true);
    EXPECT_EQ(B->HitStop, 6);
}

TEST_F(HitReception, AGrazeShowsItsPopupAndAGrazeRateOfZeroIsResistedButStillFeedsTheGauge) {
    // No accuracy against evasion: always a miss.
    B->Stats.Evasion = 100;
    Stand(*B);
    Attack.Stun = 20;
    B->ReceiveHit(Attack, Hit, true);
    ASSERT_FALSE(Battle->DamageNumbers.empty());
    EXPECT_EQ(Battle->DamageNumbers.back()->Kind, 2);
    EXPECT_LT(B->Vitals.HP, 1000);

    Stand(*B);
    B->Vitals.HP = 1000;
    B->Vitals.SP = 0;
    B->DamageSPFactor = 1.0f;
    // The rate is read from the attacker. At 0 it removes the damage, the stun and the popup, so
    // the gauge, emptied above, is the one place where the hit still shows.
    A->GrazeRate = 0;
    Attack.HitMemory = {};
    const size_t numbers = Battle->DamageNumbers.size();
    B->ReceiveHit(Attack, Hit, true);
    EXPECT_EQ(B->Vitals.HP, 1000) << "no damage";
    EXPECT_EQ(B->Stunned, 0) << "resisted";
    EXPECT_EQ(Battle->DamageNumbers.size(), numbers);
    EXPECT_GT(B->Vitals.SP, 0) << "the computed damage still feeds the gauge";
}

TEST_F(HitReception, AGuardTurnsTheHitEffectsIntoGuardEffectsForLaterVictimsToo) {
    Attack.EffectCount = 1;
    Attack.EffectRecords[1] = TBHitEffectRecord{1, 0, 0, 0};
    B->Guards = true;
    Stand(*B);
    TTestFighter& c = Fighter(*Plain, Vitals(1000), 2, 2);
    Stand(c);
    TBscrHit cHit;
    cHit.Actor = &c;
    cHit.Kind = 1;
    const auto guardEffects = [&] {
        int32_t n = 0;
        for (const TBNamedObject& named : Battle->Objects)
            n += dynamic_cast<TBEff_Guard1*>(named.Object.get()) != nullptr;
        return n;
    };
    B->ReceiveHit(Attack, Hit, true);
    EXPECT_EQ(guardEffects(), 1);
    EXPECT_EQ(Attack.EffectRecords[1].Id, 0);
    // HitMemory is not cleared here, because the mark on B does not cover another victim. The
    // guard has rewritten the record inside the shared attack, so this hit makes a guard effect as
    // well.
    c.ReceiveHit(Attack, cHit, true);
    EXPECT_EQ(guardEffects(), 2) << "the second victim does not guard but sees the guard effect";
}

TEST_F(HitReception, AHitShortensSleepBy120FramesEvenWhenGuarded) {
    B->Guards = true;
    Stand(*B);
    // No frame runs before the check, so the drop from 500 to 380 comes from the hit alone.
    B->Ailments[AilmentSleep] = 500;
    B->ReceiveHit(Attack, Hit, true);
    EXPECT_EQ(B->Guarding, 1);
    EXPECT_EQ(B->Ailments[AilmentSleep], 380);
}

TEST_F(HitReception, ALaunchedFighterLandsBouncesAndRecoversWithItsComboReset) {
    Stand(*B);
    B->Direction = 4;
    Attack.Stun = 30;
    Attack.Force = 60;
    Attack.GroundAngle = 90;
    Attack.AirAngle = 90;
    Attack.Extras[ExtraGroundBounce] = TBAttackExtra{1, -40, 10};
    B->ReceiveHit(Attack, Hit, true);
    ASSERT_EQ(B->OnGround, 0);
    EXPECT_EQ(B->ComboHits, 1);
    bool bounced = false, recovered = false;
    // The limit of 400 frames makes a fighter that never recovers fail the test instead of hanging
    // it. Recovery counts only once a bounce has been seen, so a stun that ended earlier would not
    // pass.
    for (int32_t frame = 0; frame < 400 && !recovered; ++frame) {
        RunFrames(1);
        if (B->BounceCount > 0 && !bounced) {
            bounced = true;
            EXPECT_EQ(B->GroundBounce.Flag, 0) << "the bounce is spent";
        }
        recovered = bounced && B->Stunned == 0;
    }
    EXPECT_TRUE(bounced);
    EXPECT_TRUE(recovered);
    EXPECT_EQ(B->ComboHits, 0);
}

TEST_F(HitReception, AHolderDamagesTheFighterItHoldsThroughItsScript) {
    TBscrCatchDamage squeeze;
    squeeze.Amount = 50;
    squeeze.Execute(*A);
    // With Holding null the command does nothing, so the 50 taken below comes from the second call
    // only.
    EXPECT_EQ(B->Vitals.HP, 1000) << "holding nobody";
    A->Holding = B;
    squeeze.Execute(*A);
    EXPECT_EQ(B->Vitals.HP, 950);
    EXPECT_EQ(B->ComboHits, 1);
    // The amount joins the combo's damage before the hit itself counts it.
    EXPECT_EQ(B->ComboDamage, 100);
    A->Holding = nullptr;
}
