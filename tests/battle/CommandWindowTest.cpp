// The command window a member opens from the fight: its layout with and without the party row, the item list
// behind its items row, the rows the battle forbids greyed and refused, escape behind its guard, the cursor under a
// held direction, the close that keeps its press out of the fight, the enemy status window behind button 3 and its
// cycling through the enemies.
#include "BattleMenusFixture.h"

#include "battle/uBList.h"
#include "battle/uBSubManage.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"

#include <gtest/gtest.h>

#include <vector>

using namespace battle;

namespace {

class CommandWindow : public kvtest::TBattleMenusFixture {
protected:
    TBSMSelectCommand& Window() { return *Battle->CommandWindow; }
};

constexpr int32_t Confirm = 0, Cancel = 1, Button2 = 2, Button3 = 3, MenuButton = 5;

} // namespace

TEST_F(CommandWindow, SwitchTenTwentyTwoAtTheBattlesMakingDecidesThePartyRowForTheWholeBattle) {
    const struct {
        bool Switch;
        int32_t X, Width, Height, Rows;
        std::vector<int32_t> Commands;
    } cases[] = {
        {false, 270, 100, 88, 3, {1, 2, 4, 0}},
        {true, 263, 114, 112, 4, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        game::PlayInfo->Switches[1022] = c.Switch;
        RemakeBattle();
        // Turned the other way while the battle runs: nothing changes.
        game::PlayInfo->Switches[1022] = !c.Switch;
        OpenCommandMenu();
        const TBSMSelectCommand& w = Window();
        EXPECT_EQ(w.X, c.X) << c.Switch;
        EXPECT_EQ(w.Y, 120) << c.Switch;
        EXPECT_EQ(w.Width, c.Width) << c.Switch;
        EXPECT_EQ(w.Height, c.Height) << c.Switch;
        EXPECT_EQ(w.RowCount, c.Rows) << c.Switch;
        EXPECT_EQ(std::vector<int32_t>(w.RowCommands.begin(), w.RowCommands.end()), c.Commands) << c.Switch;
        EXPECT_EQ(w.PartyRow, c.Switch ? 1 : 0);
    }
}

TEST_F(CommandWindow, OpeningPausesTheFightAndTakesTheFocusFromTheMembersMenuButton) {
    const int32_t frame = Battle->Frame;
    Hold(MenuButton);
    Frames(1);
    EXPECT_EQ(Battle->Focus, &Window());
    EXPECT_TRUE(Window().Shown);
    EXPECT_EQ(Window().Member, TheWill);
    EXPECT_EQ(Battle->Paused, 1);
    Frames(10);
    EXPECT_EQ(Battle->Frame, frame + 1) << "the battle's clock stops";
}

TEST_F(CommandWindow, ForbiddenRowsAreGreyedForTheBattleAndRefusedWithSoundFour) {
    game::PlayInfo->Switches[1022] = 1;
    const struct {
        const char* What;
        void (*Forbid)(TBattleInfo&);
        int32_t Row;
    } cases[] = {
        {"items", [](TBattleInfo& b) { b.ItemsForbidden = 1; }, 1},
        {"party", [](TBattleInfo& b) { b.PartyChangeForbidden = 1; }, 3},
        {"escape", [](TBattleInfo& b) { b.Request.EscapeAllowed = 0; }, 4},
    };
    for (const auto& c : cases) {
        RemakeBattle();
        c.Forbid(*Battle);
        OpenCommandMenu();
        for (int32_t r = 1; r <= 4; ++r)
            EXPECT_EQ(Window().RowAlpha[r], r == c.Row ? 80 : 255) << c.What << " row " << r;
        Window().Cursor = c.Row;
        ForgetSound();
        Tap(Confirm);
        EXPECT_EQ(LastSound(), 4) << c.What;
        EXPECT_EQ(Battle->Focus, &Window()) << c.What << ": the menu stays open";
        EXPECT_EQ(Battle->SubMenuOpen, 0) << c.What;
        EXPECT_EQ(Battle->Escaping, 0) << c.What;
        // Allowed again later in the battle, the row stays grey.
        Battle->ItemsForbidden = Battle->PartyChangeForbidden = 0;
        Battle->Request.EscapeAllowed = 1;
        Window().RefreshEnabled();
        EXPECT_EQ(Window().RowAlpha[c.Row], 80) << c.What;
    }
}

TEST_F(CommandWindow, TheItemsRowOpensTheItemListForTheMemberAndItsCancelComesBack) {
    OpenCommandMenu();
    ForgetSound();
    Tap(Confirm);
    TBItemList& list = *Battle->ItemList;
    EXPECT_EQ(LastSound(), 2);
    EXPECT_EQ(Window().Child, &list);
    EXPECT_TRUE(list.Shown);
    EXPECT_EQ(list.Parent, &Window());
    EXPECT_EQ(list.ListMember, TheWill);
    EXPECT_EQ(list.CharacterRecord, TheWill->PlayerData);
    EXPECT_EQ(Battle->Focus, &Window()) << "the list takes the input through the command window";
    Tap(Cancel);
    EXPECT_EQ(Window().Child, nullptr);
    EXPECT_EQ(Battle->Focus, &Window());
    EXPECT_EQ(Battle->Paused, 1);
}

TEST_F(CommandWindow, EscapeNeedsButtonTwoHeldUnlessTheEscapeGuardIsOff) {
    const struct {
        int32_t Guard;
        bool Button2Held;
        int32_t Sound;
        bool Escapes;
    } cases[] = {{1, false, 3, false}, {1, true, 2, true}, {2, false, 2, true}};
    for (const auto& c : cases) {
        RemakeBattle();
        game::PlayInfo->Options.EscapeGuard = uint8_t(c.Guard);
        OpenCommandMenu();
        Window().Cursor = 3;
        Hold(Button2, c.Button2Held);
        Frames(1);
        ForgetSound();
        Tap(Confirm);
        ReleaseAll();
        EXPECT_EQ(LastSound(), c.Sound) << c.Guard << c.Button2Held;
        EXPECT_EQ(Battle->Escaping, c.Escapes ? 1 : 0) << c.Guard << c.Button2Held;
        EXPECT_EQ(Battle->Paused, c.Escapes ? 0 : 1) << c.Guard << c.Button2Held;
        EXPECT_EQ(Battle->Focus, c.Escapes ? nullptr : &Window()) << c.Guard << c.Button2Held;
        EXPECT_EQ(Window().Shown, !c.Escapes) << c.Guard << c.Button2Held;
    }
}

TEST_F(CommandWindow, TheOpeningPressIsIgnoredAndAHeldDirectionMovesOnceThenRepeatsAfterSixtyFrames) {
    // The direction and the menu button held as the window opens do nothing in it.
    Direction(2);
    Hold(MenuButton);
    Frames(1);
    ASSERT_EQ(Battle->Focus, &Window());
    Frames(30);
    EXPECT_EQ(Window().Cursor, 1);
    Direction(5);
    Frames(1);
    // A new press moves at once and wraps; held, it moves again once its 60 frames' wait has run out, then each
    // time a wait of 5 has.
    Direction(8);
    std::vector<int32_t> cursors, alphas;
    for (int32_t f = 0; f < 68; ++f) {
        Frames(1);
        cursors.push_back(Window().Cursor);
        alphas.push_back(Window().CursorColor.A);
    }
    EXPECT_EQ(cursors[0], 3);
    EXPECT_EQ(cursors[60], 3);
    EXPECT_EQ(cursors[61], 2);
    EXPECT_EQ(cursors[66], 2);
    EXPECT_EQ(cursors[67], 1);
    EXPECT_EQ(alphas[66], 255 - 16 * 6);
    EXPECT_EQ(alphas[67], 255 - 16) << "the pulse starts again from full at each move";
}

TEST_F(CommandWindow, CancelClosesTheMenusAndTheButtonsHeldThenDoNotActInTheFight) {
    OpenCommandMenu();
    Hold(Cancel);
    Frames(1);
    EXPECT_EQ(LastSound(), 3);
    EXPECT_EQ(Battle->Focus, nullptr);
    EXPECT_EQ(Battle->Paused, 0);
    EXPECT_FALSE(Window().Shown);
    const uint32_t action = TheWill->Action;
    const int32_t frame = Battle->Frame;
    // Still held in the fight: no new press reaches the member's commands or its skill button.
    for (int32_t f = 0; f < 20; ++f) {
        Frames(1);
        const input::TInputStep& last = TheWill->Input->History[TheWill->Input->History.Count() - 1];
        for (bool b : last.Buttons)
            EXPECT_FALSE(b) << "frame " << f;
    }
    EXPECT_EQ(TheWill->Action, action);
    EXPECT_EQ(Battle->Frame, frame + 20) << "the fight runs again";
}

TEST_F(CommandWindow, ButtonThreeOpensTheEnemyStatusOnlyWhileItemSeventyOneIsInTheBox) {
    for (const bool haveItem : {false, true}) {
        if (haveItem) game::PlayInfo->ItemBox.AddItem(71, 1);
        RemakeBattle();
        Fighter(DemoEnemy(), kvtest::Vitals(500), 2, 3);
        EXPECT_EQ(Battle->EnemyStatusAllowed, haveItem ? 1 : 0);
        OpenCommandMenu();
        ForgetSound();
        Tap(Button3);
        EXPECT_EQ(Window().Child, haveItem ? static_cast<TBSubManagementObject*>(Battle->EnemyStatus.get()) : nullptr)
            << haveItem;
        EXPECT_EQ(LastSound(), haveItem ? 2 : 0) << haveItem;
    }
    TBSMEnemyStatus& status = *Battle->EnemyStatus;
    EXPECT_EQ(status.Parent, &Window());
    EXPECT_EQ(status.Member, TheWill);
    EXPECT_EQ(status.Slot, 3);
    // Button 3 again (or cancel) goes back to the command window.
    Frames(1);
    Tap(Button3);
    EXPECT_EQ(Window().Child, nullptr);
    EXPECT_EQ(LastSound(), 3);
    EXPECT_EQ(Battle->Focus, &Window());
}

TEST_F(CommandWindow, TheEnemyStatusStepsThroughTheActiveEnemiesAndClosesAtOnceWithoutOneToShow) {
    const struct {
        std::vector<int32_t> Slots;
        // The slot shown at opening (0: closed), after right, right and left.
        std::vector<int32_t> Shown;
    } cases[] = {
        {{32}, {0}},
        {{3, 7}, {3, 7, 3, 7}},
        {{5}, {5, 5, 5, 5}},
    };
    for (const auto& c : cases) {
        RemakeBattle();
        for (int32_t slot : c.Slots)
            Fighter(DemoEnemy(), kvtest::Vitals(500), 2, slot);
        // An inactive enemy is passed over.
        Fighter(DemoEnemy(), kvtest::Vitals(500), 2, 20).Active = 0;
        OpenCommandMenu();
        TBSMEnemyStatus& status = *Battle->EnemyStatus;
        Window().Child = &status;
        status.Parent = &Window();
        status.Member = TheWill;
        status.Open();
        std::vector<int32_t> shown{Window().Child ? status.Slot : 0};
        for (const int32_t digit : {6, 6, 4}) {
            if (!Window().Child) break;
            Direction(digit);
            Frames(1);
            Direction(5);
            Frames(1);
            shown.push_back(status.Slot);
        }
        EXPECT_EQ(shown, c.Shown) << c.Slots.front();
        if (Window().Child) {
            EXPECT_EQ(status.Enemy, Battle->Enemies[status.Slot]);
        }
    }
}
