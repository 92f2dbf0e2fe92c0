// The setting screen in process: the page of the chosen place, the input types of the menu controller and the
// behaviour rules of the character, a take-over on the behaviour page and its give-back, the places that allow
// none, the strip's slot cycling and its arrows, the cancels, and the openings from a battle with their returns.
#include "OptionScreensFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStSettingManager.h"
#include "menu/uStSettingWindows.h"
#include "menu/uStWindows.h"
#include "menu/uStatusInfo.h"

#include <string>

namespace {

using menu::TStSettingManager;

class SettingScreen : public kvtest::OptionScreensTest {
protected:
    // The screen entered as the character panels hand it place `slot`.
    void OpenOn(int32_t slot) {
        TStSettingManager& s = Setting();
        game::TPlayInfo& play = *game::PlayInfo;
        s.PartySlot = slot;
        s.CharacterNumber = play.Party.Order[slot];
        s.PlayerData = play.Characters[s.CharacterNumber].get();
        EnterScreen(menu::SettingEntry);
    }
    // The screen as a battle's settings menu opens it for `player`, stepped by the camp menu in the battle's place.
    void OpenFromBattle(int32_t player) {
        game::TPlayInfo& play = *game::PlayInfo;
        play.ActiveChild = &Camp();
        Camp().ActiveChild = &Setting();
        Setting().OpenFromBattle(player, play.Characters[play.Party.Order[player]].get());
        Frames(10);
    }
    input::TControlSettings& Record(int32_t controller) const {
        return game::PlayInfo->Options.Controllers[controller];
    }
    game::TBattleSettings& Rules(int32_t character) const {
        return game::PlayInfo->Characters[character]->BattleSettings;
    }
    // Row `row` of the focused page decided, the pull-down moved down `steps` times and decided.
    void Choose(int32_t controller, int32_t row, int32_t steps) {
        auto* page = dynamic_cast<menu::TStSettingPageWindow*>(Setting().FocusWindow);
        ASSERT_NE(page, nullptr);
        page->CursorRow = row;
        TapOn(controller, 0);
        ASSERT_FALSE(page->HasOwnInput());
        for (int32_t i = 0; i < steps; ++i)
            MoveOn(controller, 2);
        TapOn(controller, 0);
        ASSERT_TRUE(page->HasOwnInput());
    }
};

TEST_F(SettingScreen, OpensOnTheInputTypesForTheLeaderAndOnTheRulesForTheOthers) {
    Join({1, 2, 3});
    for (const int32_t slot : {1, 2, 3}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        OpenOn(slot);
        if (slot == 1)
            EXPECT_EQ(Setting().FocusWindow, Setting().ControlWindow.get());
        else
            EXPECT_EQ(Setting().FocusWindow, Setting().AlgorithmWindow.get());
        EXPECT_EQ(Setting().GuideState, slot == 1 ? 1 : 2);
        EXPECT_EQ(Setting().StatusWindow->PlayerData, Setting().PlayerData);
    }
}

TEST_F(SettingScreen, TheLeadersPageEditsTheMenuControllersInputTypesAndAMembersPageItsRules) {
    Join({1, 2});
    const game::TBattleSettings willsRules = Rules(1);
    OpenOn(1);
    Choose(1, 1, 1);
    EXPECT_EQ(Record(1).MoveInputType, 2);
    Choose(1, 3, 2);
    EXPECT_EQ(Record(1).MagicInputType, 3);
    EXPECT_EQ(Rules(1), willsRules) << "the leader's page is the controller's";
    // A pull-down's cancel keeps the byte; then to the strip, the companion, its page.
    Setting().ControlWindow->CursorRow = 2;
    Tap(0);
    Move(2);
    Tap(1);
    EXPECT_EQ(Record(1).AttackInputType, 1);
    Tap(1);
    EXPECT_EQ(Setting().FocusWindow, Setting().StatusWindow.get());
    EXPECT_EQ(Setting().GuideState, 3);
    Move(6);
    EXPECT_EQ(Setting().PartySlot, 2);
    EXPECT_EQ(Setting().CharacterNumber, 2);
    Tap(0);
    EXPECT_EQ(Setting().FocusWindow, Setting().AlgorithmWindow.get());
    // Each row edits its byte: the pull-down opens on the byte and a step down (with wrap-around) writes the next.
    const struct {
        int32_t Row;
        uint8_t game::TBattleSettings::*Field;
        int32_t Count;
    } rows[] = {{1, &game::TBattleSettings::AttackTarget, 5}, {2, &game::TBattleSettings::MagicUse, 5},
                {3, &game::TBattleSettings::SkillUse, 3},     {4, &game::TBattleSettings::ItemUse, 2},
                {5, &game::TBattleSettings::Distance, 3},     {6, &game::TBattleSettings::HealThreshold, 5}};
    for (const auto& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.Row));
        const int32_t before = Rules(2).*r.Field;
        Choose(1, r.Row, 1);
        EXPECT_EQ(Rules(2).*r.Field, before % r.Count + 1);
        EXPECT_EQ(Setting().GuideState, 2);
    }
    EXPECT_EQ(Record(1).MoveInputType, 2);
}

TEST_F(SettingScreen, ControllerThreeTakesOverOnPlaceThreeAndItsCancelGivesTheMenuBack) {
    Join({1, 2, 3});
    const input::TControlSettings leader = Record(1);
    menu::MenuOwnerMode = true;
    OpenOn(3);
    ForgetSound();
    TapOn(2, 0);
    EXPECT_EQ(game::MenuController, 1) << "only place 3's own controller";
    TapOn(3, 0);
    EXPECT_EQ(game::MenuController, 3);
    EXPECT_FALSE(menu::MenuOwnerMode);
    EXPECT_EQ(LastSound(), 2);
    EXPECT_EQ(Setting().FocusWindow, Setting().ControlWindow.get());
    EXPECT_EQ(Setting().ControlWindow->BoundController, 3);
    Choose(3, 2, 1);
    EXPECT_EQ(Record(3).AttackInputType, 2);
    EXPECT_EQ(Record(1).AttackInputType, leader.AttackInputType) << "controller 1's record is left alone";
    // Its cancel: the menu back to controller 1 on the same character's rules, the input types following it.
    TapOn(3, 1);
    EXPECT_EQ(game::MenuController, 1);
    EXPECT_EQ(Setting().FocusWindow, Setting().AlgorithmWindow.get());
    EXPECT_EQ(Setting().AlgorithmWindow->Record, game::PlayInfo->Characters[3].get());
    EXPECT_EQ(Setting().ControlWindow->BoundController, 1);
    EXPECT_EQ(Record(1).AttackInputType, leader.AttackInputType);
    // On the rules page a second player's cancel only gives the menu back (the input types following it).
    TapOn(3, 0);
    ASSERT_EQ(Setting().ControlWindow->BoundController, 3);
    Setting().FocusWindow = Setting().AlgorithmWindow.get();
    TapOn(3, 1);
    EXPECT_EQ(game::MenuController, 1);
    EXPECT_EQ(Setting().FocusWindow, Setting().AlgorithmWindow.get());
    EXPECT_EQ(Setting().ControlWindow->BoundController, 1);
}

TEST_F(SettingScreen, PlacesAboveFourNeverAllowATakeOver) {
    Join({1, 2, 3, 4, 5, 6});
    for (const int32_t slot : {5, 6}) {
        OpenOn(slot);
        for (int32_t controller = 2; controller <= 4; ++controller)
            TapOn(controller, 0);
        EXPECT_EQ(game::MenuController, 1) << "slot " << slot;
        EXPECT_EQ(Setting().FocusWindow, Setting().AlgorithmWindow.get());
    }
}

TEST_F(SettingScreen, WithOneMemberTheStripKeepsPlaceOneAndTheTypesStayWithTheController) {
    Join({1});
    Record(1).MoveInputType = 2;
    OpenOn(1);
    Tap(1);
    for (const int32_t d : {4, 6}) {
        ForgetSound();
        Move(d);
        EXPECT_EQ(Setting().PartySlot, 1);
        EXPECT_EQ(LastSound(), 1);
    }
    // A new leader takes the controller's input types, not his own.
    Join({2, 1});
    OpenOn(1);
    EXPECT_EQ(Setting().CharacterNumber, 2);
    EXPECT_EQ(Setting().ControlWindow->Pulldowns[1]->Target.Read(), 2);
}

TEST_F(SettingScreen, WhileTheTitleOwnsTheMenuASecondControllersCancelActsAsControllerOnes) {
    Join({1, 2});
    OpenOn(1);
    game::MenuController = 2;
    menu::MenuOwnerMode = true;
    TapOn(2, 1);
    EXPECT_EQ(Setting().FocusWindow, Setting().StatusWindow.get());
    EXPECT_EQ(game::MenuController, 2);
}

TEST_F(SettingScreen, TheFocusedStripIsSteppedTwiceSoItsArrowsPulseAtTwiceThePace) {
    Join({1, 2});
    OpenOn(1);
    core::TBlendColor& arrows = Setting().StatusWindow->ArrowColor;
    bool& rising = Setting().StatusWindow->ArrowPulseRising;
    arrows.G = 128;
    rising = true;
    Frames(1);
    EXPECT_EQ(arrows.G, 136) << "stepped once beside a page";
    Tap(1);
    arrows.G = 128;
    rising = true;
    Frames(1);
    EXPECT_EQ(arrows.G, 144) << "stepped twice while it has the focus";
}

TEST_F(SettingScreen, TheStripsCancelFadesBackToTheCampMenu) {
    Join({1, 2});
    Camp().EntryCursor = menu::SettingEntry;
    OpenOn(2);
    Tap(1);
    Tap(1);
    EXPECT_TRUE(Setting().Fade.Closing);
    EXPECT_EQ(Camp().Entries[menu::SettingEntry]->TargetPosition.X, 480.0f);
    Frames(6);
    EXPECT_EQ(Camp().ActiveChild, &Camp());
    EXPECT_TRUE(Battle.Calls.empty());
}

TEST_F(SettingScreen, FromABattlePlayerTwosCancelReturnsAtOnceAndPlayerOnesAfterTheStrip) {
    Join({1, 2, 3});
    OpenFromBattle(2);
    EXPECT_EQ(game::MenuController, 2);
    EXPECT_EQ(Setting().ScreenMode, menu::BattleScreenMode);
    EXPECT_EQ(Setting().FocusWindow, Setting().ControlWindow.get());
    EXPECT_EQ(Setting().ControlWindow->BoundController, 2);
    EXPECT_EQ(Setting().AlgorithmWindow->Record, game::PlayInfo->Characters[2].get());
    EXPECT_EQ(Camp().Entries[menu::SettingEntry]->Position.X, 480.0f) << "the entries snapped";
    Choose(2, 3, 1);
    EXPECT_EQ(Record(2).MagicInputType, 2);
    TapOn(2, 1);
    EXPECT_EQ(Battle.Calls, (std::vector<std::string>{"resume", "apply", "reload"}));

    Battle.Calls.clear();
    OpenFromBattle(1);
    Tap(1);
    EXPECT_EQ(Setting().FocusWindow, Setting().StatusWindow.get());
    EXPECT_TRUE(Battle.Calls.empty());
    Move(6);
    Tap(0);
    EXPECT_EQ(Setting().FocusWindow, Setting().AlgorithmWindow.get());
    Choose(1, 1, 2);
    EXPECT_EQ(Rules(2).AttackTarget, 3);
    Tap(1);
    Tap(1);
    EXPECT_EQ(Battle.Calls, (std::vector<std::string>{"resume", "apply", "reload"}));
    EXPECT_FALSE(Setting().Fade.Closing) << "no fade-out in a battle";
}

} // namespace
