// The pictures of the battle menus: the command window in both layouts with its greyed rows, the settings
// submenu over the dimmed command window, and the enemy status window.
#include "BattleMenusFixture.h"

#include "battle/uBEnemy.h"
#include "battle/uBSubManage.h"
#include "game/uMain.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

using namespace battle;

namespace {

class BattleMenusDraw : public kvtest::TBattleMenusFixture {
protected:
    void SetUp() override {
        TBattleMenusFixture::SetUp();
        render::ApplyFixedStates(Form->Device());
        Form->Device().Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, 0xFF203040, 1.0f, 0);
        // The frame steps its focus with the depth test off.
        Form->Device().SetRenderState(platform::gfx::RenderState::ZEnable, 0);
        Form->Device().SetRenderState(platform::gfx::RenderState::ZWriteEnable, 0);
    }
    void ExpectPicture(const char* golden) {
        kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Form->Device().BackBuffer()), golden);
    }
};

} // namespace

TEST_F(BattleMenusDraw, TheCommandWindowInBothLayoutsWithItsGreyedRows) {
    Battle->PartyChangeForbidden = 1;
    Battle->Request.EscapeAllowed = 0;
    // Without the party row, as the battle made it, the cursor on items; with it, the cursor on settings.
    TBSMSelectCommand& plain = *Battle->CommandWindow;
    plain.Member = TheWill;
    plain.RefreshEnabled();
    plain.Shown = true;
    plain.Step();
    TBSMSelectCommand party(263, 260, 114, 112, true);
    party.Member = TheWill;
    party.RefreshEnabled();
    party.Shown = true;
    party.Cursor = 2;
    party.Step();
    ExpectPicture("battle_command_window");
}

TEST_F(BattleMenusDraw, TheSettingsSubmenuOverTheDimmedCommandWindow) {
    TBSMSelectCommand& command = *Battle->CommandWindow;
    TBSMSelectCommand2& settings = *Battle->SettingsWindow;
    command.Member = settings.Member = TheWill;
    command.Cursor = 2;
    command.Shown = settings.Shown = true;
    command.Child = &settings;
    settings.Parent = &command;
    settings.Cursor = 4;
    command.Step();
    ExpectPicture("battle_settings_submenu");
}

TEST_F(BattleMenusDraw, TheEnemyStatusWindow) {
    auto* enemy = new TBEnemyObject("enemy");
    enemy->Create(1);
    enemy->Level = 12;
    enemy->Vitals.MaxHP = 1450;
    enemy->Vitals.MaxMP = 80;
    for (int32_t r = 1; r <= 13; ++r)
        enemy->Resistances[r] = (r % 3 - 1) * 25 * r;
    enemy->DropItems[1] = 1;
    enemy->DropItems[2] = 0;
    enemy->DropItems[3] = 5;
    enemy->TeamSlot = 3;
    Battle->Enemies[3] = enemy;
    Battle->Request.Enemies[3].Id = 1;
    TBSMEnemyStatus& status = *Battle->EnemyStatus;
    status.Member = TheWill;
    status.Open();
    ASSERT_EQ(status.Enemy, enemy);
    status.Step();
    ExpectPicture("battle_enemy_status");
}
