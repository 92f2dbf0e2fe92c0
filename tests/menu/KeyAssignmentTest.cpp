// The key assignment in process: its opening on "戻る" and the leave from there, the two-column cursor from rows
// 1, 6, 7 and 11 in every direction, physical buttons written at each press (duplicates kept, the highest of one
// frame winning), the menus on the old assignment until the window is left, and the ways back to the option list
// or to the battle.
#include "OptionScreensFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "menu/uStOptionTables.h"
#include "menu/uStSystemConfigWindow.h"
#include "menu/uStSystemKeyConfigWindow.h"
#include "menu/uStSystemManager.h"
#include "menu/uStatusInfo.h"

#include <string>

namespace {

using menu::TStSystemBKeyConfigWindow;

class KeyAssignment : public kvtest::OptionScreensTest {
protected:
    // Option 8 decided: the key assignment opens on "戻る".
    void OpenKeys() {
        EnterOptionList();
        Options().GroupOpen[1] = true;
        PointAt(menu::KeyAssignmentOption, false);
        Tap(0);
        ASSERT_EQ(Options().InputFocus, &Keys());
    }
    input::TControlSettings& Record(int32_t controller) const {
        return game::PlayInfo->Options.Controllers[controller];
    }
};

TEST_F(KeyAssignment, OpensOnBackWhereDecideLeavesAtOnceWithoutChanges) {
    const input::TControlSettings before = Record(1);
    OpenKeys();
    EXPECT_EQ(Keys().CursorRow, TStSystemBKeyConfigWindow::BackRow);
    EXPECT_EQ(System().GuideState, 8);
    Tap(0);
    EXPECT_EQ(Options().InputFocus, &Options());
    EXPECT_EQ(System().GuideState, 4);
    EXPECT_EQ(Record(1).MainButtons, before.MainButtons);
    EXPECT_EQ(Record(1).ExtraButtons, before.ExtraButtons);
}

TEST_F(KeyAssignment, TheCursorMovesInTwoColumnsFromRows1_6_7And11) {
    struct TCase {
        int32_t From, Direction, To;
    };
    // Up and down wrap in their column, left and right jump across (6 to "戻る", "戻る" to 5), diagonals stay.
    const TCase cases[] = {
        {1, 2, 2},  {1, 8, 6},   {1, 4, 7},  {1, 6, 7},  {1, 1, 1},   {1, 3, 1},   {1, 7, 1},   {1, 9, 1},
        {6, 2, 1},  {6, 8, 5},   {6, 4, 11}, {6, 6, 11}, {6, 1, 6},   {6, 3, 6},   {6, 7, 6},   {6, 9, 6},
        {7, 2, 8},  {7, 8, 11},  {7, 4, 1},  {7, 6, 1},  {7, 1, 7},   {7, 3, 7},   {7, 7, 7},   {7, 9, 7},
        {11, 2, 7}, {11, 8, 10}, {11, 4, 5}, {11, 6, 5}, {11, 1, 11}, {11, 3, 11}, {11, 7, 11}, {11, 9, 11},
    };
    OpenKeys();
    for (const TCase c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + " by " + std::to_string(c.Direction));
        Keys().CursorRow = c.From;
        ForgetSound();
        Move(c.Direction);
        EXPECT_EQ(Keys().CursorRow, c.To);
        EXPECT_EQ(LastSound(), 1) << "every direction sounds";
    }
    EXPECT_EQ(System().GuideState, 8);
    Move(8);
    EXPECT_EQ(System().GuideState, 7);
}

TEST_F(KeyAssignment, ButtonThreeOnRowsOneAndTwoShowsFourOnBothAndTheHighestOfOneFrameStays) {
    OpenKeys();
    Move(6);
    Move(8);
    Move(8);
    Move(8);
    Move(8);
    ASSERT_EQ(Keys().CursorRow, 1);
    ForgetSound();
    TapOn(1, 3);
    EXPECT_EQ(LastSound(), 2);
    Move(2);
    TapOn(1, 3);
    EXPECT_EQ(Record(1).MainButtons[0], 3);
    EXPECT_EQ(Record(1).MainButtons[1], 3) << "one button may serve two functions";
    // Logical decide and cancel do not leave a function row.
    EXPECT_EQ(Options().InputFocus, &Keys());
    // Two buttons in one frame: 2, then 6, written in that order.
    Move(2);
    HoldOn(1, 6, true);
    HoldOn(1, 2, true);
    Frames(1);
    EXPECT_EQ(Record(1).MainButtons[2], 6);
    HoldOn(1, 2, false);
    HoldOn(1, 6, false);
    Frames(1);
    // An element row edits logical button 12 + k.
    Keys().CursorRow = 9;
    TapOn(1, 7);
    EXPECT_EQ(Record(1).ExtraButtons[2], 7);
}

TEST_F(KeyAssignment, TheMenusKeepTheOldAssignmentUntilBackThenDecideIsPhysicalThree) {
    OpenKeys();
    Keys().CursorRow = 1;
    TapOn(1, 3);
    ASSERT_EQ(Record(1).MainButtons[0], 3);
    input::TInputData& controller = *game::InputData[1];
    EXPECT_EQ(controller.LogicalMap[0], 0) << "not yet";
    Keys().CursorRow = TStSystemBKeyConfigWindow::BackRow;
    TapOn(1, 3);
    EXPECT_EQ(Options().InputFocus, &Keys()) << "physical 3 is not decide yet";
    TapOn(1, 0);
    EXPECT_EQ(Options().InputFocus, &Options());
    EXPECT_EQ(controller.LogicalMap[0], 3);
    EXPECT_EQ(controller.LogicalMap[6], 3);
    // In the option list decide is now physical 3; physical 0 does nothing.
    PointAt(2);
    TapOn(1, 0);
    EXPECT_TRUE(Options().HasOwnInput());
    TapOn(1, 3);
    EXPECT_FALSE(Options().HasOwnInput());
}

TEST_F(KeyAssignment, PlayerTwoFromABattleReturnsToTheBattleAndPlayerOneToTheOptionList) {
    for (const int32_t player : {1, 2}) {
        SCOPED_TRACE("player " + std::to_string(player));
        Battle.Calls.clear();
        menu::TStSystemManager& system = System();
        game::PlayInfo->ActiveChild = &Camp();
        Camp().ActiveChild = &system;
        game::MenuController = player;
        system.ScreenMode = menu::BattleScreenMode;
        if (player == 1) {
            system.OpenConfigFromBattle();
            PointAt(menu::KeyAssignmentOption);
            Tap(0);
        } else {
            system.OpenKeyConfigFromBattle();
        }
        ASSERT_EQ(Options().InputFocus, &Keys());
        EXPECT_EQ(Keys().BoundController, player);
        Frames(2);
        Keys().CursorRow = 1;
        TapOn(player, 5);
        EXPECT_EQ(Record(player).MainButtons[0], 5);
        Keys().CursorRow = TStSystemBKeyConfigWindow::BackRow;
        TapOn(player, 1);
        EXPECT_EQ(game::InputData[player]->LogicalMap[0], 5) << "applied on leaving";
        EXPECT_EQ(Options().InputFocus, &Options()) << "the list has its input again";
        EXPECT_EQ(Battle.Calls, player == 1 ? std::vector<std::string>{} : std::vector<std::string>{"resume"});
        Record(player).MainButtons[0] = 0;
        game::ApplyMapping(game::PlayInfo->Options);
    }
    // The camp menu's next opening shows the option list, not the key assignment player 2 left in the battle.
    EnterOptionList();
    EXPECT_TRUE(Options().HasOwnInput());
}

} // namespace
