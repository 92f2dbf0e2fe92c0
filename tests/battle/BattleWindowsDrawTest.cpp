// What the battle draws of its party and its end: the status panels (HP down in pink, the technique gauge's
// colours and the pulse of a full gauge, the red frame of held values), the result screen's rows with and
// without a level-up, and treasure windows of three items and of none, laid out where the result screen puts
// them.
#include "BattleFixture.h"

#include "battle/uBPlayer.h"
#include "battle/uBSMResult.h"
#include "battle/uBStatus.h"
#include "battle/uBWindow.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

using namespace battle;

namespace {

class BattleWindows : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        render::ApplyFixedStates(Form->Device());
    }
    // A cleared frame; the battle draws its panels and windows without the depth test, over the stage.
    const platform::gfx::Surface& Clear(uint32_t argb) {
        platform::gfx::Device& device = Form->Device();
        device.Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, argb, 1.0f, 0);
        device.SetRenderState(platform::gfx::RenderState::ZEnable, 0);
        device.SetRenderState(platform::gfx::RenderState::ZWriteEnable, 0);
        return device.BackBuffer();
    }
    // Will in party slot `slot` with the panel of that slot bound to him.
    TBPlayerObject& Member(int32_t slot) {
        TBPlayerObject& will = *Battle->CreatePlayer(1, slot);
        Battle->Players[slot] = &will;
        auto& panel = Battle->StatusWindows[slot];
        panel = std::make_unique<TBStatusWindow>(Battle->StatusObjectSet);
        panel->X = (slot - 1) * 160;
        panel->Y = 8;
        panel->SetChara(&will);
        return will;
    }
};

TEST_F(BattleWindows, StatusPanelsShowDownMembersGaugeColoursThePulseAndHeldValues) {
    TBPlayerObject& down = Member(1);
    down.Vitals.HP = 0;
    down.Alive = 0;
    down.AilmentMarks[1] = down.AilmentMarks[4] = 1;
    TBPlayerObject& yellow = Member(2);
    yellow.Vitals.SP = 7999;
    yellow.Vitals.MP = yellow.Vitals.MaxMP / 2;
    yellow.ChantTime = 60;
    yellow.ChantCounter = 30;
    TBPlayerObject& green = Member(3);
    green.Vitals.SP = 8000;
    green.ItemCooldown = 30;
    TBPlayerObject& full = Member(4);
    full.Vitals.SP = 10000;
    full.VitalsLocked = 1;
    full.ChantTime = 60;
    full.ChantCounter = 60;
    const platform::gfx::Surface& frame = Clear(0xFF304050);
    // Six drawn frames into the pulse: half-way from light green to white.
    for (int32_t f = 0; f < 6; ++f)
        for (int32_t i = 1; i <= 4; ++i)
            Battle->StatusWindows[i]->Draw();
    EXPECT_EQ(Battle->StatusWindows[4]->BlinkCounter, 6);
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(frame), "battle_status_panels");
}

TEST_F(BattleWindows, APanelWithoutAMemberDrawsNothing) {
    Battle->StatusWindows[1] = std::make_unique<TBStatusWindow>(Battle->StatusObjectSet);
    Battle->StatusWindows[1]->SetChara(nullptr);
    const platform::gfx::Surface& frame = Clear(0xFF304050);
    const std::vector<uint32_t> before = frame.Pixels;
    Battle->StatusWindows[1]->Draw();
    EXPECT_EQ(frame.Pixels, before);
    EXPECT_EQ(Battle->StatusWindows[1]->BlinkCounter, 0);
}

TEST_F(BattleWindows, TheResultScreenLaysOutItsRowsAndTheTreasureBesideThem) {
    game::TPlayInfo& play = *game::PlayInfo;
    for (int32_t slot = 1; slot <= 3; ++slot)
        Member(slot);
    game::TPlayerDataObject& record = *play.Characters[1];
    TBSMShowResult& screen = *Battle->ResultScreen;
    screen.ExpWindows[1]->SetInfo(&record, 160, false);
    screen.ExpWindows[2]->SetInfo(&record, 67, true);
    screen.ExpWindows[3]->SetInfo(&record, 0, false);
    EXPECT_EQ(screen.ExpWindows[1]->ToNext, int32_t(play.ExpTable[record.Level + 1] - record.Experience));
    Battle->Drops.Clear();
    Battle->Drops.AddItem(1, 2);
    Battle->Drops.AddItem(5, 1);
    Battle->Drops.AddItem(20, 1);
    TBTreasureWindow& treasure = *Battle->TreasureWindow;
    treasure.SetTreasure(1234, &Battle->Drops);
    EXPECT_EQ(treasure.Height, 112);
    screen.Started = 1;
    screen.Won = 1;
    screen.Layout();
    EXPECT_EQ(screen.ExpWindows[1]->Y, 204);
    EXPECT_EQ(screen.ExpWindows[2]->Y, 256);
    EXPECT_EQ(screen.ExpWindows[3]->Y, 308);
    EXPECT_FALSE(screen.ExpWindows[4]->Shown) << "an empty slot has no row";
    EXPECT_EQ(treasure.X, 59);
    EXPECT_EQ(treasure.Y, 224);
    treasure.Height = 128;
    screen.Layout();
    EXPECT_EQ(treasure.Y, 216);
    treasure.SetTreasure(1234, &Battle->Drops);
    screen.Layout();

    const platform::gfx::Surface& frame = Clear(0xFF203040);
    screen.Step();
    // A second treasure window, of no items, above the first.
    TBTreasureWindow none(16, 16, 256, 32);
    const core::TItemBoxObject empty;
    none.SetTreasure(0, &empty);
    EXPECT_EQ(none.Height, 32);
    none.Shown = true;
    none.Step();
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(frame), "battle_result_screen");
}

TEST_F(BattleWindows, ABattleWithoutRewardsShowsNoRowsAndEndsByItself) {
    Member(1);
    TBSMShowResult& screen = *Battle->ResultScreen;
    Battle->NoRewards = 1;
    screen.Started = 1;
    screen.Won = 1;
    game::PlayInfo->BattleEndRequest = 0;
    for (int32_t f = 1; f < 90; ++f)
        screen.Step();
    EXPECT_EQ(game::PlayInfo->BattleEndRequest, 0);
    EXPECT_FALSE(screen.LaidOut);
    screen.Step();
    EXPECT_EQ(game::PlayInfo->BattleEndRequest, 1);
}

} // namespace
