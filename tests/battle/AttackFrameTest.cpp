// A scripted attack through whole battle frames: the demo enemy's launching headbutt (its action 101) meets a
// fighter whose two hurt volumes overlap, hits it once, freezes both for the hit-stop, throws it up, and the
// fighter lands through the fall-landing effect, bounces and recovers with its combo reset; an armoured fighter
// keeps both volumes in the attack's way and is still hit once.
#include "BattleFixture.h"

#include "battle/uBEffectCommon.h"
#include "rtl/Numeric.h"

#include <gtest/gtest.h>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;
using kvtest::TTestFighter;
using kvtest::Vitals;

namespace {

class AttackFrame : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        // Two hurt volumes that both lie in the attacker's reach: the whole body and the chest inside it.
        const std::string body = "10|1 0|1 0 0 -10 20 40 20", chest = "10|1 0|1 4 4 -10 12 30 20";
        const std::string keep = FrameLine(2, 200, "0 0 0", "0 0 0", "1 1 1");
        const TBattleScript& twoVolumes =
            Script("*\n" + Block(1, {body, chest, FrameLine(0, 1000)}) + Block(3, {body, chest, FrameLine(0, 1000)}) +
                   Block(4, {FrameLine(1, 100, "0 0 0", "0 0.35 0", "1 1 1")}) + Block(30, {keep}) + Block(31, {keep}) +
                   Block(39, {FrameLine(3, 100)}));
        A = &Fighter(DemoEnemy(), Vitals(1000), 1, 1);
        B = &Fighter(twoVolumes, Vitals(1000), 2, 1);
        A->Position = core::TVec3{300, 0, 100};
        A->Direction = 6;
        B->Position = core::TVec3{318, 0, 100};
        B->Direction = 4;
        A->Stats.Attack = AttackPower;
        A->Vitals.Params[1] = 100;
        B->Stats.Defence = 0;
    }

    int32_t FallLandings() const {
        int32_t n = 0;
        for (const TBNamedObject& named : Battle->Objects)
            n += dynamic_cast<const TBEff_FallLanding*>(named.Object.get()) != nullptr;
        return n;
    }

    // A small attack power keeps the damage below the size at which the random spread of 10 % moves it.
    static constexpr int32_t AttackPower = 2;
    TTestFighter* A = nullptr;
    TTestFighter* B = nullptr;
};

} // namespace

TEST_F(AttackFrame, TheDemoEnemysLaunchHitsOnceFreezesBothThrowsTheVictimAndItBouncesAndRecovers) {
    Battle->Frame = 100;
    A->SetAction(101, 0);
    int32_t frames = 0;
    while (B->Vitals.HP == 1000 && frames < 120) {
        StepBattle(1);
        frames += 1;
    }
    ASSERT_LT(frames, 120) << "the headbutt never landed";
    // Power 150 % of attack 2 against defence 0: u = 3, Round(0.9 x 3) + Round(0.1 x 3) = 3.
    const int32_t u = int32_t(rtl::Round(float(AttackPower) * 1.5f));
    EXPECT_EQ(1000 - B->Vitals.HP, int32_t(rtl::Round(0.9f * float(u))) + int32_t(rtl::Round(0.1f * float(u))));
    EXPECT_EQ(B->ComboHits, 1) << "one hit for the activation although both hurt volumes overlap the attack";
    EXPECT_GT(A->HitStop, 0);
    EXPECT_GT(B->HitStop, 0);

    // Frozen: neither moves while the hit-stop lasts.
    const core::TVec3 aAt = A->Position, bAt = B->Position;
    StepBattle(1);
    EXPECT_EQ(A->Position.X, aAt.X);
    EXPECT_EQ(B->Position.Y, bAt.Y);
    EXPECT_EQ(B->ComboHits, 1) << "the next frames of the same activation hit no more";

    bool flew = false, landed = false, bounced = false, recovered = false;
    for (int32_t f = 0; f < 400 && !recovered; ++f) {
        StepBattle(1);
        flew = flew || B->Position.Y < -10.0f;
        if (flew && !landed && FallLandings() > 0) landed = true;
        bounced = bounced || (landed && B->OnGround == 0);
        recovered = bounced && B->Stunned == 0 && B->OnGround == 1;
    }
    EXPECT_TRUE(flew) << "the knockback of angle 70 throws it up";
    EXPECT_TRUE(landed) << "the landing makes the fall-landing effect";
    EXPECT_TRUE(bounced) << "the attack's ground bounce sends it up again";
    EXPECT_TRUE(recovered);
    EXPECT_EQ(B->GroundBounce.Flag, 0) << "the bounce is spent";
    EXPECT_EQ(B->ComboHits, 0);
    EXPECT_EQ(B->Vitals.HP, 997) << "the launch hit once";
}

TEST_F(AttackFrame, AnArmouredFighterWhoseTwoHurtVolumesBothMeetTheAttackIsHitOnce) {
    // Super armour keeps it in its action (one the armour covers), so both hurt volumes stay active when the
    // attack meets them; an armoured hit counts no combo.
    B->Specials.SuperArmour = 1;
    B->SetAction(3, 0);
    Battle->Frame = 100;
    A->SetAction(101, 0);
    for (int32_t f = 0; f < 60; ++f)
        StepBattle(1);
    EXPECT_EQ(B->Action, 3u) << "the armour held";
    EXPECT_EQ(B->Vitals.HP, 997) << "one hit of 3";
}
