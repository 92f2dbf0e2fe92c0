// The magic list opened by the member's magic button in the list scheme, played through controller 1 by an
// input script in the battle scene: the fight pauses, the direction and button 1 held at the opening do not act
// in the list, and the spell chosen starts its chant with the fight going on.
#include "EnemyPlacing.h"

#include "battle/uBList.h"
#include "battle/uBPlayer.h"
#include "battle/uBStage.h"
#include "battle/uBattleInfo.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

// Physical buttons of controller 1 under the default map: confirm (attack), button 1 (skill), magic.
constexpr int32_t Confirm = 0, Skill = 1, Magic = 4;

std::string Line(int64_t frame, const std::string& what) {
    return std::to_string(frame) + " 1 " + what + "\n";
}
std::string Down(int64_t frame, int32_t button) {
    return Line(frame, "button " + std::to_string(button) + " down");
}
std::string Up(int64_t frame, int32_t button) {
    return Line(frame, "button " + std::to_string(button) + " up");
}

class MagicMenu : public THeadlessGame {
protected:
    void TearDown() override {
        if (game::PlayInfo) game::PlayInfo->ActiveChild = nullptr;
        Battle.reset();
        THeadlessGame::TearDown();
    }
    // Character 1 in party slot 1 on the list scheme, against enemy 1, the battle the root's current scene.
    void Begin(const std::string& script) {
        StartScripted(script, 1234);
        game::PlayInfo->Options.Controllers[1] = input::TControlSettings{};
        Battle = std::make_unique<battle::TBattleInfo>();
        Battle->Stage = std::make_unique<battle::TBStageInfo>(1, Battle->Fighters);
        Battle->Stage->LoadBackground();
        Will = Battle->CreatePlayer(1, 1);
        Battle->Players[1] = Will;
        Will->Position = core::TVec3{150, 0, 100};
        PlaceEnemy(*Battle, 1, 1, 420, 100);
        game::PlayInfo->ActiveChild = Battle.get();
    }

    std::unique_ptr<battle::TBattleInfo> Battle;
    battle::TBPlayerObject* Will = nullptr;
};

TEST_F(MagicMenu, TheMagicButtonOpensTheListWhoseOpeningPressesDoNotActAndAChosenSpellIsChanted) {
    // Right and button 1 held with the magic button; all let go, then a confirm on the first entry.
    Begin(Line(70, "dir 6") + Down(70, Skill) + Down(70, Magic) + Line(90, "dir 5") + Up(90, Skill) + Up(92, Magic) +
          Down(100, Confirm) + Up(102, Confirm));
    ASSERT_EQ(Will->ControlSettings.MagicInputType, 1);
    Will->CharacterRecord()->Magic[1].MagicId = 1;
    battle::TBMagicList& list = *Battle->MagicList;
    list.Top = 0;
    list.Cursor = 1;
    StepTo(70);
    ASSERT_EQ(Battle->Focus, &list);
    EXPECT_TRUE(list.Shown);
    EXPECT_EQ(Battle->Paused, 1);
    EXPECT_EQ(list.ListMember, Will);
    EXPECT_EQ(list.CharacterRecord, Will->CharacterRecord());
    const int32_t pausedAt = Battle->Frame;
    StepTo(89);
    EXPECT_EQ(list.Cursor, 1) << "the held direction does not move the cursor";
    EXPECT_TRUE(list.Shown) << "the held button 1 does not cancel";
    EXPECT_EQ(Battle->Frame, pausedAt) << "the fight stands still";
    StepTo(100);
    EXPECT_FALSE(list.Shown);
    EXPECT_EQ(Battle->Focus, nullptr);
    EXPECT_EQ(Battle->Paused, 0);
    EXPECT_EQ(Will->Ailments[battle::AilmentSelectedMagic], 1);
    EXPECT_EQ(Will->Chanting, 1);
    StepTo(110);
    EXPECT_EQ(Battle->Frame, pausedAt + 10);
    EXPECT_GT(Will->ChantCounter, 0) << "the chant runs with the magic button up";
}

} // namespace
} // namespace kvtest
