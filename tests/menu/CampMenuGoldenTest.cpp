// Golden pictures of the camp menu with the demo tree's pictures: the root with one page of panels and the
// controller icons of a game of two players, the panel choice on the short last of three pages, target choices
// of 2, 6 and 12 characters with a learned mark, and the character strip with its arrows and a controller icon.
#include "CampMenuFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStMiniStatus.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStTargetInfo.h"
#include "menu/uStatusInfo.h"
#include "support/Golden.h"

#include <numeric>
#include <vector>

namespace {

class CampMenuGolden : public kvtest::CampMenuTest {
protected:
    void SetUp() override {
        CampMenuTest::SetUp();
        game::TPlayInfo& play = *game::PlayInfo;
        play.Options.ShowFrameRate = 2;
        play.Money = 12345678;
        play.PlayTime = game::TPlayTime{123, 4, 5};
        // Some wounds, so the gauges differ.
        for (int32_t c = 1; c <= 12; ++c) {
            game::TPlayerDataObject& chara = *play.Characters[c];
            chara.HP = chara.MaxHP() * (12 - c % 5) / 12;
            chara.MP = chara.MaxMP() * (c % 4) / 4;
        }
    }
};

TEST_F(CampMenuGolden, TheRootWithOnePageOfPanelsThePlayInfoAndTheIconsOfTwoPlayers) {
    Join({1, 2, 3});
    game::PlayInfo->Party.Control[2] = 1;
    OpenCampMenu();
    ASSERT_TRUE(Camp().MultiPlayer);
    Frames(30);
    kvtest::ExpectMatchesGolden(Picture(), "menu_root_one_page");
}

TEST_F(CampMenuGolden, ThePanelChoiceOnTheShortLastOfThreePagesWithThePagesBehind) {
    Join({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    OpenCampMenu();
    Frames(20);
    Camp().EntryCursor = menu::EquipEntry;
    Tap(0);
    Move(4);
    Move(2);
    ASSERT_EQ(Camp().PlayerInfoManager->Page, 3);
    ASSERT_EQ(Camp().PlayerInfoManager->Cursor, 10);
    Frames(10);
    kvtest::ExpectMatchesGolden(Picture(), "menu_root_three_pages");
}

TEST_F(CampMenuGolden, TargetChoicesOf2And6And12WithALearnedMark) {
    menu::TStTargetInfoManager& targets = *Camp().TargetInfoManager;
    struct TCase {
        int32_t Count, Cursor;
        const char* Golden;
    };
    for (const TCase c :
         {TCase{2, 2, "menu_targets_2"}, TCase{6, 6, "menu_targets_6"}, TCase{12, 7, "menu_targets_12"}}) {
        SCOPED_TRACE(c.Golden);
        std::vector<int32_t> characters(static_cast<size_t>(c.Count));
        std::iota(characters.begin(), characters.end(), 1);
        targets.SetTargets(characters);
        // Character 1 knows the book's spell.
        targets.MarkKnown(80);
        targets.Cursor = c.Cursor;
        ClearFrame();
        menu::DrawDim();
        targets.Draw();
        kvtest::ExpectMatchesGolden(Picture(), c.Golden);
    }
}

TEST_F(CampMenuGolden, TheStripWithItsArrowsAndTheIconOfTheControllerThatHasTheMenu) {
    game::TPlayInfo& play = *game::PlayInfo;
    menu::TStMiniStatusWindow strip, top;
    strip.ShowCharacter(2);
    // A character at the top level needs nothing more: 0 and a full gauge.
    play.Characters[12]->Level = 99;
    top.ShowCharacter(12);
    top.Y = 120;
    for (int32_t i = 0; i < 6; ++i)
        strip.Update();
    ClearFrame();
    game::MenuController = 3;
    strip.Draw();
    strip.DrawArrows();
    game::MenuController = 1;
    top.Draw();
    kvtest::ExpectMatchesGolden(Picture(), "menu_strip");
}

} // namespace
