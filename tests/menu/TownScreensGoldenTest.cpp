// Golden pictures of the training and party screens with the demo tree's pictures: the training screen with both
// lists, the detail's command glyphs and a money window whose remainder is negative (pink, signed); the
// confirmation over the dim with item 60's pop-up for the master skill; the party screen of two teams in swap mode
// (the picked slot's cursor and the cursor) and of three parties, with their captions and cards.
#include "TownScreensFixture.h"

#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"
#include "menu/uPartyInfo.h"
#include "menu/uTraining.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

namespace {

using kvtest::ExpectMatchesGolden;

class TownScreensGolden : public kvtest::TownScreensTest {};

TEST_F(TownScreensGolden, TheTrainingScreenWithBothListsTheDetailAndAPinkRemainder) {
    Skills(1, {{11, true}, {12, true}});
    game::PlayInfo->Money = 2000;
    menu::TTrainingInfo& training = OpenTraining();
    Move(2);
    Frames(4);
    ASSERT_EQ(training.LearnList->SelectedNumber(), 14);
    ASSERT_LT(training.MoneyWindow->Remainder, 0);
    ExpectMatchesGolden(Picture(), "menu_training_lists");
}

TEST_F(TownScreensGolden, TheConfirmationOverTheDimWithItem60) {
    Skills(1, {{11, true}, {12, true}, {13, true}});
    Box({{1, 5}, {60, 2}});
    game::PlayInfo->Money = 20000;
    game::PlayInfo->Switches[menu::MasterSkillSwitch] = 1;
    game::PlayInfo->Map->MapId = menu::MasterSkillMap;
    menu::TTrainingInfo& training = OpenTraining();
    for (int32_t i = 0; i < 4; ++i)
        Move(2);
    Tap(0);
    Frames(4);
    ASSERT_TRUE(training.ConfirmationOpen());
    ASSERT_TRUE(training.PopupWindow->Shown);
    ExpectMatchesGolden(Picture(), "menu_training_confirm");
}

TEST_F(TownScreensGolden, TheTwoTeamsInSwapMode) {
    Join({1, 2, 3, 4, 5});
    menu::TPartyInfo& screen = OpenPartyScreen(2);
    Move(2);
    Tap(0);
    Move(6);
    Move(6);
    Frames(4);
    ASSERT_TRUE(screen.MemberWindow->SwapMode());
    ExpectMatchesGolden(Picture(), "menu_party_teams");
}

TEST_F(TownScreensGolden, TheThreeParties) {
    Join({1, 2, 3, 4, 5, 6, 7});
    OpenPartyScreen(3);
    Move(6);
    Frames(4);
    ExpectMatchesGolden(Picture(), "menu_party_three");
}

} // namespace
