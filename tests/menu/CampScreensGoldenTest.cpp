// Golden pictures of the equip, status and party screens with the demo tree's pictures: the parameter window in
// both views with a previewed armour and its differences beside the candidate list; the status screen's three pages;
// the party screen with a picked slot, and opened from a battle with members leaving (grey), held (red) and down
// (pink HP).
#include "CampScreensFixture.h"
#include "PartyBattleFake.h"

#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStEquipManager.h"
#include "menu/uStPartyManager.h"
#include "menu/uStStatusManager.h"
#include "menu/uStatusInfo.h"
#include "support/Golden.h"

namespace {

using kvtest::ExpectMatchesGolden;

class CampScreensGolden : public kvtest::CampScreensTest {
protected:
    void SetUp() override {
        CampScreensTest::SetUp();
        game::TPlayInfo& play = *game::PlayInfo;
        for (int32_t c = 1; c <= 12; ++c) {
            game::TPlayerDataObject& chara = Chara(c);
            chara.HP = chara.MaxHP() * (12 - c % 5) / 12;
            chara.MP = chara.MaxMP() * (c % 4) / 4;
        }
        play.Characters[1]->Experience += 40;
    }
};

TEST_F(CampScreensGolden, TheParameterWindowInBothViewsPreviewsAnArmourBesideTheCandidates) {
    Join({1, 2});
    Wear(1, {20, 30, 40, 0});
    Box({{1, 5}, {31, 2}, {32, 1}, {23, 1}, {30, 1}, {41, 1}, {50, 1}, {417, 1}});
    game::PlayInfo->Options.EquipParamView = 1;
    OpenScreen(menu::EquipEntry);
    Move(2);
    Tap(0);
    Frames(6);
    const menu::TStEquipManager& equip = *Camp().EquipManager;
    ASSERT_EQ(equip.FocusWindow, equip.ListWindow.get());
    ASSERT_EQ(equip.ParameterWindow->PreviewItem, 31);
    ExpectMatchesGolden(Picture(), "menu_equip_detail");
    Tap(3);
    Frames(6);
    ASSERT_EQ(game::PlayInfo->Options.EquipParamView, 2);
    ExpectMatchesGolden(Picture(), "menu_equip_short");
}

TEST_F(CampScreensGolden, TheStatusScreensThreePages) {
    Join({1, 2});
    Wear(1, {23, 31, 417, 50});
    OpenScreen(menu::StatusEntry);
    ExpectMatchesGolden(Picture(), "menu_status_page1");
    Tap(3);
    ASSERT_EQ(Camp().StatusManager->Page, 2);
    ExpectMatchesGolden(Picture(), "menu_status_page2");
    Tap(3);
    ASSERT_EQ(Camp().StatusManager->Page, 0);
    ExpectMatchesGolden(Picture(), "menu_status_page0");
}

TEST_F(CampScreensGolden, ThePartyWindowWithAPickedSlot) {
    Join({1, 2, 3, 4, 5, 6, 7});
    OpenScreen(menu::PartyEntry);
    Move(6);
    Tap(0);
    Move(3);
    Frames(3);
    ASSERT_TRUE(Camp().PartyManager->MemberWindow->Grid.Picked);
    ExpectMatchesGolden(Picture(), "menu_party_picked");
}

TEST_F(CampScreensGolden, ThePartyWindowInBattleWithGreyRedAndPinkPanels) {
    Join({1, 2, 3, 4, 5, 6});
    kvtest::TPartyBattleFake battle;
    battle.Members[2] = {true, true, true, 80, 20, true, false, false};
    battle.Members[3] = {true, true, true, 95, 40, false, false, true};
    battle.Members[4] = {true, true, false, 0, 12, false, false, false};
    battle.Members[5] = {true, false, true, 77, 33, false, false, false};
    menu::TStPartyManager& party = *Camp().PartyManager;
    party.Battle = &battle;
    party.ScreenMode = menu::BattleScreenMode;
    // As the battle does: the entries snapped, then the battle steps the screen in place of its own frame.
    Camp().SnapEntries(menu::PartyEntry);
    party.Open();
    RunFrames(10, [&] {
        ClearFrame(0xFF000000u);
        party.Step();
    });
    ExpectMatchesGolden(Picture(), "menu_party_battle");
}

} // namespace
