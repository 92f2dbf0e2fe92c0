// Golden images of the three-part test composite on stage 1 with the one shadow its silhouette lays on the
// floor, alive and dead (grey), beside two demo imps with shadows of their own.
#include "TestComposite.h"

#include "game/uPlayInfo.h"
#include "render/uSurface.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

class CompositeDrawing : public TCompositeFixture {
protected:
    void SetUp() override {
        TCompositeFixture::SetUp();
        game::PlayInfo->Options.Difficulty = 3;
        render::ApplyFixedStates(Form->Device());
        Battle->CreateStage(1);
        Battle->BackgroundColour = core::TBlendColor{1, 255, 40, 48, 56};
        Battle->Frame = 100;
    }
};

TEST_F(CompositeDrawing, TheCompositeWithItsSilhouetteShadowAliveAndDead) {
    TTestComposite& enemy = Composite(1, 300, 100);
    PlaceEnemy(*Battle, 1, 2, 420, 80);
    // A member keeps the battle going once the composite dies.
    TTestFighter& member = Fighter(DemoEnemy(), Vitals(1000), 1, 1);
    member.Position = core::TVec3{180, 0, 120};
    // The body leans back: the head and arm turn with it.
    enemy.Parts[0]->Rotation[2] = 20;
    enemy.Parts[0]->SetScale(1.5f);
    for (int32_t i = 0; i < 40; ++i)
        Battle->Stage->Update();
    // The shadow shows the silhouette the frame before rendered.
    StepBattle(2);
    ExpectMatchesGolden(OpaquePicture(Form->Device().BackBuffer()), "battle_composite_alive");

    enemy.Die();
    StepBattle(2);
    ExpectMatchesGolden(OpaquePicture(Form->Device().BackBuffer()), "battle_composite_dead");
}

} // namespace
} // namespace kvtest
