// Golden images of the battle's frame: fighters drawn by depth with their shadows, a hit with its flash, its
// damage number and the combo counter, the screen fade at half alpha, and the layered stage 36.
#include "BattleFixture.h"

#include "battle/uAreaData.h"
#include "render/uSurface.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <memory>

using namespace battle;
using kvtest::TTestFighter;

namespace {

class FrameDrawing : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        render::ApplyFixedStates(Form->Device());
        Battle->CreateStage(1);
        Battle->Frame = 100;
        for (int32_t i = 0; i < 4; ++i) {
            core::TVitalBlock v;
            v.MaxHP = v.HP = 5000;
            TTestFighter& f = Fighter(DemoEnemy(), v, i < 2 ? 1 : 2, i % 2 + 1);
            // Overlapping at different depths: the nearer ones cover the farther.
            f.Position = core::TVec3{200.0f + float(i) * 60.0f, 0, 60.0f + float((i * 3) % 4) * 30.0f};
            f.InCamera = 1;
            f.ShadowOn = 1;
            Four[i] = &f;
        }
        // The camera settles on them before the frames drawn.
        for (int32_t i = 0; i < 40; ++i)
            Battle->Stage->Update();
    }
    TTestFighter* Four[4] = {};
};

} // namespace

TEST_F(FrameDrawing, FightersByDepthWithShadowsAHitFlashDamageNumbersAndACombo) {
    TBscrAttack blow;
    blow.Actor = Four[0];
    blow.Kind = 1;
    blow.HitType = 1;
    blow.PowerPercent = 100;
    blow.ImpactPercent = 100;
    blow.Stun = 40;
    blow.EffectCount = 1;
    blow.EffectRecords[1] = TBHitEffectRecord{1, 30, 0, 0};
    Four[0]->Stats.Attack = 300;
    TBscrHit body;
    body.Actor = Four[2];
    body.Kind = 1;
    for (int32_t k = 0; k < 2; ++k) {
        blow.HitMemory = {};
        Four[2]->ReceiveHit(blow, body, true);
    }
    Four[2]->HitStop = 0;
    Four[0]->HitStop = 0;
    StepBattle(3);
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Form->Device().BackBuffer()), "battle_frame_fighters");
}

TEST_F(FrameDrawing, TheFadeAtHalfAlpha) {
    Battle->FadeRunning = 1;
    Battle->FadeAlpha = 128;
    Battle->FadeTarget = 128;
    StepBattle(1);
    EXPECT_EQ(Battle->FadeColour.A, 128);
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Form->Device().BackBuffer()), "battle_frame_fade");
}

TEST_F(FrameDrawing, TheLayeredStageShowsItsTintedScrollingFloorAndCeilingThroughItsGate) {
    std::vector<TBCharaObject*>& fighters = Battle->Fighters;
    Battle->Stage = MakeStage(36, fighters);
    for (TBCharaObject* f : fighters)
        f->Stage = Battle->Stage.get();
    for (int32_t i = 0; i < 40; ++i)
        Battle->Stage->Update();
    Battle->Stage->ChangeBackground(0);
    // Half-way from white to the next colour, the pattern a quarter into its period.
    for (int32_t i = 0; i < 300; ++i)
        Battle->Stage->Update();
    Battle->Frame = 34;
    StepBattle(1);
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Form->Device().BackBuffer()), "battle_stage36_layered");
}
