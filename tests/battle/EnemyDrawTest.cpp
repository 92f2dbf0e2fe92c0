// Golden images of the enemies' own drawing: their name plates on a paused frame and the white flash of a rule
// that starts at once.
#include "BattleFixture.h"
#include "EnemyPlacing.h"

#include "battle/uBEnemy.h"
#include "game/uPlayInfo.h"
#include "render/uSurface.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

// Draws enemies into the back buffer and compares the result with stored pictures. SetUp pins what
// could change the image: render states, stage, background colour, frame number and difficulty.
// Each test then places its enemies, lets the camera settle and steps the battle, in that order,
// because the enemies' places and the camera decide what is drawn.
class EnemyDrawing : public TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        game::PlayInfo->Options.Difficulty = 3;
        render::ApplyFixedStates(Form->Device());
        Battle->CreateStage(1);
        Battle->BackgroundColour = core::TBlendColor{1, 255, 40, 48, 56};
        Battle->Frame = 100;
    }
    battle::TBEnemyObject& Enemy(int32_t number, int32_t slot, float x, float z) {
        return PlaceEnemy(*Battle, number, slot, x, z);
    }
    // Updates only the stage, so the camera can come to rest without the enemies acting or the
    // battle frame moving on.
    void SettleCamera() {
        for (int32_t i = 0; i < 40; ++i)
            Battle->Stage->Update();
    }
};

TEST_F(EnemyDrawing, TheNamePlatesOfAPausedFrame) {
    Enemy(1, 1, 260, 80);
    Enemy(3, 2, 340, 120);
    Enemy(4, 3, 420, 60);
    SettleCamera();
    Battle->Paused = 1;
    StepBattle(1);
    ExpectMatchesGolden(OpaquePicture(Form->Device().BackBuffer()), "battle_enemy_name_plates");
}

TEST_F(EnemyDrawing, TheWhiteFlashOfARuleThatStartsAtOnce) {
    battle::TBEnemyObject& flashing = Enemy(1, 1, 280, 100);
    Enemy(2, 2, 360, 100);
    SettleCamera();
    // The brain only points at a rule that its list owns. Starting the rule clears this pointer
    // and the guard.
    flashing.Brain->CurrentRule = (*flashing.Brain->Rules)[0].get();
    flashing.Guarding = 1;
    flashing.StartCurrentRule();
    EXPECT_EQ(flashing.Action, 100u);
    EXPECT_EQ(flashing.FlashFrames, 5);
    EXPECT_EQ(flashing.Guarding, 0);
    EXPECT_EQ(flashing.Brain->CurrentRule, nullptr);
    StepBattle(1);
    EXPECT_EQ(flashing.FlashFrames, 4) << "one frame of the flash drawn";
    ExpectMatchesGolden(OpaquePicture(Form->Device().BackBuffer()), "battle_enemy_flash");
    // One frame was drawn above, so four more bring the count from 5 to 0.
    StepBattle(4);
    EXPECT_EQ(flashing.FlashFrames, 0);
}

} // namespace
} // namespace kvtest
