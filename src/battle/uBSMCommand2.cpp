// The command window's settings submenu: it opens the camp menu's magic, technique, battle settings and
// configuration screens in battle mode for the member's party slot. The battle then steps only that screen until
// it gives the focus back to the command window, which still has this submenu open.
#include "battle/uBChr.h"
#include "battle/uBSubManage.h"
#include "battle/uBattleInfo.h"
#include "game/uMain.h"
#include "input/uInput.h"
#include "menu/uStMagicScreen.h"
#include "menu/uStSettingManager.h"
#include "menu/uStSkillScreen.h"
#include "menu/uStSystemManager.h"
#include "menu/uStatusInfo.h"

namespace battle {

namespace {
enum TBSettingsRow : int32_t { RowMagic = 1, RowTechniques = 2, RowBattleSettings = 3, RowConfiguration = 4 };
} // namespace

TBSMSelectCommand2::TBSMSelectCommand2(int32_t x, int32_t y, int32_t width, int32_t height)
    : TBSMCommandRows(x, y, width, height, "window_command-select2_frame", "window_command-select2_base",
                      {{"魔法", "特技", "戦闘設定", "コンフィグ"}}) {}

void TBSMSelectCommand2::ResetInput() {
    if (Member && Member->Input) Member->Input->ResetButtons();
}

void TBSMSelectCommand2::Draw() {
    static const rtl::Array1<int32_t, 1, MaxRows> rows{{1, 2, 3, 4}};
    DrawRows(MaxRows, 92, rows);
}

void TBSMSelectCommand2::Input() {
    input::TInputData* in = TakeInput();
    if (!in) return;
    MoveCursor(*in, MaxRows);
    if (in->ButtonPressed(0, 40)) {
        PlayMenuSound(MenuSoundDecide);
        OpenScreen(Cursor);
    }
    // A cancel pressed with the confirm still closes the submenu.
    if (in->ButtonPressed(1, 3600)) {
        PlayMenuSound(MenuSoundCancel);
        if (Parent) Parent->Child = nullptr;
    }
}

void TBSMSelectCommand2::OpenScreen(int32_t row) {
    menu::TStatusInfo* camp = menu::StatusInfo;
    if (!BattleInfo || !camp || !Member) return;
    TBattleInfo& battle = *BattleInfo;
    game::TPlayerDataObject* record = Member->CharacterRecord();
    const int32_t slot = Member->TeamSlot;
    battle.SubMenuOpen = 1;
    game::MenuController = slot;
    switch (row) {
    case RowMagic:
        camp->MagicManager->OpenFromBattle(slot, record);
        battle.Focus = camp->MagicManager.get();
        break;
    case RowTechniques:
        camp->SkillManager->OpenFromBattle(slot, record);
        battle.Focus = camp->SkillManager.get();
        break;
    case RowBattleSettings:
        camp->SettingManager->OpenFromBattle(slot, record);
        battle.Focus = camp->SettingManager.get();
        break;
    default: {
        camp->SnapEntries(menu::SystemEntry);
        menu::TStSystemManager& system = *camp->SystemManager;
        system.ScreenMode = menu::BattleScreenMode;
        system.PlayerData = record;
        if (slot == 1)
            system.OpenConfigFromBattle();
        else
            system.OpenKeyConfigFromBattle();
        battle.Focus = &system;
        break;
    }
    }
}

} // namespace battle
