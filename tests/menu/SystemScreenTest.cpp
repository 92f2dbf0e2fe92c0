// The system screen in process: the tab strip with SkipLoadTab, the shared cursor of the save and load lists and
// its ends, the slots' version texts, saving with and without the confirmation, a save that cannot be written, a
// garbage slot, loading, and the ways back to the title from the title's openings.
#include "ScreenFixture.h"

#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uSaveLoad.h"
#include "menu/uStSystemConfigWindow.h"
#include "menu/uStSystemManager.h"
#include "menu/uStSystemSlots.h"
#include "menu/uStSystemTab.h"
#include "menu/uStatusInfo.h"
#include "rtl/SjisText.h"

#include <filesystem>

namespace {

// Each accessor follows the owning pointers again at the call, from the play info or the camp menu
// down, so a test holds no reference of its own across a load or a return to the title.
class SystemScreen : public kvtest::ScreenTest {
protected:
    game::TPlayInfo& Play() const { return *game::PlayInfo; }
    menu::TStSystemManager& System() const { return *Camp().SystemManager; }
    menu::TStSystemSaveWindow& SaveList() const { return *System().SaveWindow; }
    menu::TStSystemLoadWindow& LoadList() const { return *System().LoadWindow; }
    menu::TStSystemTabWindow& Tabs() const { return *System().TabWindow; }

    // The tab strip's decide on the save tab.
    void FocusSaveList() {
        // The strip stands on the save tab after opening, so one decide hands the focus to its
        // list. The ASSERT below ends only this helper when it fails; the calling test runs on.
        EnterScreen(menu::SystemEntry);
        Tap(0);
        ASSERT_EQ(System().FocusWindow, &SaveList());
    }
    // Asks the disk, not the screen's Slots, so a test can check the written file and the shown
    // summary separately.
    bool SlotFile(int32_t slot) const {
        return std::filesystem::exists(Tree.Path() / ("save/save" + std::to_string(slot) + ".dat"));
    }
    std::string SlotBytes(int32_t slot) { return Tree.Read("save/save" + std::to_string(slot) + ".dat"); }
};

TEST_F(SystemScreen, TheTabsWrapAndSkipTheLoadTabWhenAsked) {
    struct TCase {
        uint8_t SkipLoadTab;
        int32_t From, Direction, To;
    };
    // Directions 6 and 4 are right and left. With SkipLoadTab 1 a step that would land on tab 2
    // goes one further: 1 to the right gives 3, and 3 to the left gives 1. With 2 the load tab is
    // an ordinary stop. The ends wrap either way, as in 3 to the right giving 1.
    for (const TCase c : {TCase{2, 1, 6, 2}, TCase{2, 3, 4, 2}, TCase{2, 2, 6, 3}, TCase{1, 1, 6, 3}, TCase{1, 3, 4, 1},
                          TCase{1, 1, 4, 3}, TCase{1, 3, 6, 1}, TCase{2, 3, 6, 1}}) {
        SCOPED_TRACE("SkipLoadTab " + std::to_string(c.SkipLoadTab) + " from " + std::to_string(c.From) + " by " +
                     std::to_string(c.Direction));
        Play().Options.SkipLoadTab = c.SkipLoadTab;
        EnterScreen(menu::SystemEntry);
        Tabs().ShowTab(c.From);
        // Clears what the opening may have played, so the sound checked below belongs to this
        // move.
        ForgetSound();
        Move(c.Direction);
        EXPECT_EQ(Tabs().CurrentTab, c.To);
        EXPECT_EQ(LastSound(), 1);
        // The window under the strip has to follow the tab number, also where the load tab was
        // jumped over.
        EXPECT_EQ(Tabs().ShownWindow, System().WindowOfTab(c.To));
    }
}

TEST_F(SystemScreen, InactiveTabsAreDimmerFromTheTitleAndTheSkippedLoadTabIsDimmest) {
    struct TCase {
        uint8_t Mode, SkipLoadTab;
        int32_t SaveGrey, LoadGrey;
    };
    // The skipped load tab falls from 192 to 128 in mode 1 while the save tab keeps 192. In mode 2
    // both are already at 128, although SkipLoadTab is 2 there.
    for (const TCase c : {TCase{1, 2, 192, 192}, TCase{1, 1, 192, 128}, TCase{2, 2, 128, 128}}) {
        Play().Options.SkipLoadTab = c.SkipLoadTab;
        System().ScreenMode = c.Mode;
        EXPECT_EQ(Tabs().InactiveGrey(menu::SaveTab), c.SaveGrey);
        EXPECT_EQ(Tabs().InactiveGrey(menu::LoadTab), c.LoadGrey);
    }
}

TEST_F(SystemScreen, SlotsOneAndTwentyKeepTheCursorWithItsSoundAndBothListsShareIt) {
    FocusSaveList();
    ForgetSound();
    Move(8);
    EXPECT_EQ(SaveList().SelectedSlot, 1);
    EXPECT_EQ(LastSound(), 1) << "the cursor sound also where it stays";
    // Nineteen steps down from slot 1 reach slot 20, the last one.
    for (int32_t i = 0; i < 19; ++i)
        Move(2);
    EXPECT_EQ(SaveList().SelectedSlot, 20);
    // The selected slot is TopRow plus CursorRow: 16 + 4 = 20 here, and 16 + 3 = 19 after the step
    // up further down.
    EXPECT_EQ(SaveList().TopRow, 16);
    EXPECT_EQ(SaveList().CursorRow, 4);
    ForgetSound();
    Move(2);
    EXPECT_EQ(SaveList().SelectedSlot, 20) << "no wrap";
    EXPECT_EQ(LastSound(), 1);
    Move(8);
    EXPECT_EQ(SaveList().CursorRow, 3);
    EXPECT_EQ(SaveList().TopRow, 16) << "up inside the page moves the cursor only";
    // The load list was given no input in this test, so reading 19, 16 and 3 from it shows that
    // its cursor is the save list's.
    EXPECT_EQ(LoadList().SelectedSlot, 19);
    EXPECT_EQ(LoadList().TopRow, 16);
    EXPECT_EQ(LoadList().CursorRow, 3);
}

TEST_F(SystemScreen, EachSlotShowsItsVersionAndAnUnreadableOneShowsEmpty) {
    // A recognisable amount: finding it again in a summary proves that the fields after the
    // version were read from the right place.
    Play().Money = 4321;
    ASSERT_TRUE(game::SaveGame(1));
    const std::string current = SlotBytes(1);
    std::string older = current;
    // A count byte of 4 and four characters replace the first five bytes, so everything behind
    // them keeps its offset. The literal is split because a hex escape would otherwise take in the
    // digits that follow it, and the explicit length fixes the copy at five bytes.
    older.replace(0, 5,
                  std::string("\x04"
                              "1.0b",
                              5));
    Tree.Write("save/save2.dat", older);
    Tree.Write("save/save3.dat", current.substr(256)); // the old layout lacks the version record
    Tree.Write("save/save4.dat", std::string(700, '\x5A'));
    // The files were written past the screen, so its summaries have to be read again before they
    // can show them.
    System().ReadSlotSummaries();
    struct TCase {
        int32_t Slot;
        bool Exists;
        const char* Version;
    };
    // Slot 3 begins 256 bytes later in the data than slot 1, yet must give the same money, with
    // "1.0" standing in for the version it cannot state. Slot 4 has a file that cannot be read and
    // slot 5 has none; both count as not existing.
    for (const TCase c : {TCase{1, true, "1.1"}, TCase{2, true, "1.0b"}, TCase{3, true, "1.0"}, TCase{4, false, ""},
                          TCase{5, false, ""}}) {
        SCOPED_TRACE("slot " + std::to_string(c.Slot));
        const menu::TSystemSlot& slot = System().Slots[c.Slot];
        EXPECT_EQ(slot.Exists, c.Exists);
        // The summary of an empty slot is not checked, only that it is marked as empty.
        if (!c.Exists) continue;
        EXPECT_EQ(slot.Info.Version, c.Version);
        EXPECT_EQ(slot.Info.Money, 4321);
    }
}

TEST_F(SystemScreen, WithTheConfirmationADoubleDecideWritesNothingAndSaveWritesTheSlot) {
    // 1 asks before saving; the next test uses 2, which saves at once.
    Play().Options.SaveConfirm = 1;
    FocusSaveList();
    EXPECT_EQ(System().GuideState, 2);
    Move(2);
    Tap(0);
    ASSERT_TRUE(SaveList().ConfirmationOpen());
    EXPECT_EQ(SaveList().Confirmation->Cursor, 2) << "opens on 保存しない";
    EXPECT_EQ(System().GuideState, 3);
    // The second decide falls on the preselected refusal, so pressing twice by accident closes the
    // question and leaves slot 2 without a file.
    Tap(0);
    EXPECT_FALSE(SaveList().ConfirmationOpen());
    EXPECT_FALSE(SlotFile(2));
    EXPECT_FALSE(System().Slots[2].Exists);
    // A cancel closes it too.
    Tap(0);
    Tap(1);
    EXPECT_FALSE(SaveList().ConfirmationOpen());
    EXPECT_FALSE(SlotFile(2));
    Tap(0);
    // The question opens on choice 2 again, so one step up is needed to reach the choice that
    // saves.
    Move(8);
    Tap(0);
    EXPECT_TRUE(SlotFile(2));
    // The summary has to be refreshed by the save itself, since the test does not call
    // ReadSlotSummaries here.
    EXPECT_TRUE(System().Slots[2].Exists);
    EXPECT_EQ(System().Slots[2].Info.Version, "1.1");
    EXPECT_EQ(System().FocusWindow, &SaveList());
    Tap(1);
    EXPECT_EQ(System().FocusWindow, &Tabs());
}

TEST_F(SystemScreen, WithoutTheConfirmationDecideSavesAtOnce) {
    Play().Options.SaveConfirm = 2;
    FocusSaveList();
    Tap(0);
    EXPECT_FALSE(SaveList().ConfirmationOpen());
    EXPECT_TRUE(SlotFile(1));
    EXPECT_TRUE(System().Slots[1].Exists);
}

TEST_F(SystemScreen, ASaveThatCannotBeWrittenLeavesTheSlotShownEmpty) {
    Play().Options.SaveConfirm = 2;
    // A plain file takes the folder's name, so the folder cannot be created and the save fails
    // before any slot is written.
    Tree.Write("save", "a file where the folder belongs");
    FocusSaveList();
    Tap(0);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], rtl::SJ("セーブデータ用フォルダを作成できません"));
    // The failed save must not mark the slot as filled.
    EXPECT_FALSE(System().Slots[1].Exists);
    EXPECT_EQ(System().FocusWindow, &SaveList()) << "play goes on";
}

TEST_F(SystemScreen, AnEmptyOrGarbageSlotBuzzesOnLoadAndChangesNothing) {
    Tree.Write("save/save2.dat", std::string(3000, '\xA5'));
    Play().Money = 77;
    EnterScreen(menu::SystemEntry);
    // One step right from the save tab reaches the load tab; the decide after it moves the focus
    // into the list.
    Move(6);
    Tap(0);
    ASSERT_EQ(System().FocusWindow, &LoadList());
    EXPECT_EQ(System().GuideState, 1);
    // Slot 1 has no file and slot 2 holds garbage. The step down at the end of each pass brings
    // the cursor to the slot that the next pass expects.
    for (int32_t slot : {1, 2}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_FALSE(System().Slots[slot].Exists);
        ForgetSound();
        Tap(0);
        EXPECT_EQ(LastSound(), 4);
        // Money and both active children are compared because a refused load must neither touch
        // the game's state nor leave the screen.
        EXPECT_EQ(Play().Money, 77);
        EXPECT_EQ(Play().ActiveChild, &Camp());
        EXPECT_EQ(Camp().ActiveChild, &System());
        Move(2);
    }
    Tap(1);
    EXPECT_EQ(System().FocusWindow, &Tabs()) << "the camp menu's load list gives the tab strip back";
}

TEST_F(SystemScreen, LoadingFromTheCampMenuGoesToTheMapAndTheNextOpeningStartsAtTheRoot) {
    Play().Money = 1234;
    ASSERT_TRUE(game::SaveGame(1));
    // A different amount from the saved one, so 1234 below can only come from the file.
    Play().Money = 5;
    EnterScreen(menu::SystemEntry);
    Camp().EntryCursor = 8;
    Move(6);
    // The first decide enters the load list and the second loads slot 1, where the cursor starts.
    Tap(0);
    Tap(0);
    EXPECT_EQ(Play().Money, 1234);
    EXPECT_EQ(Play().ActiveChild, Play().Map.get());
    // The camp menu is at its root when it is its own active child; a leftover system screen here
    // would reappear at the next opening.
    EXPECT_EQ(Camp().ActiveChild, &Camp());
    EXPECT_EQ(Camp().EntryCursor, 8) << "from the camp menu the entry stays";
}

TEST_F(SystemScreen, TheTitlesLoadListLoadsOrGoesBackToANewTitleOnContinue) {
    Play().Money = 999;
    ASSERT_TRUE(game::SaveGame(1));
    Play().Money = 0;
    // The cancel pass runs first, so the load pass also shows that the list still works after a
    // return to a new title.
    for (const bool load : {false, true}) {
        SCOPED_TRACE(load ? "load" : "cancel");
        Play().ReturnToTitle();
        // Set away from 1, so that the load pass can tell a reset entry from one that was left
        // alone.
        Camp().EntryCursor = 8;
        Play().OpenLoad();
        EXPECT_EQ(System().FocusWindow, &LoadList());
        EXPECT_TRUE(LoadList().TitleMode);
        EXPECT_EQ(System().ScreenMode, menu::BattleScreenMode);
        EXPECT_EQ(Tabs().CurrentTab, menu::LoadTab);
        Frames(10);
        Tap(load ? 0 : 1);
        if (load) {
            EXPECT_EQ(Play().Money, 999);
            EXPECT_EQ(Play().ActiveChild, Play().Map.get());
            EXPECT_EQ(Camp().ActiveChild, &Camp());
            // Unlike a load from the camp menu, which keeps entry 8, a load from the title puts
            // the entry back to 1.
            EXPECT_EQ(Camp().EntryCursor, 1);
        } else {
            ASSERT_NE(Play().Title, nullptr);
            EXPECT_EQ(Play().ActiveChild, Play().Title.get());
            // The title comes back on the entry the player left it by: 2 for continue, and 3 for
            // config in the next test.
            EXPECT_EQ(Play().Title->Cursor, 2);
        }
    }
}

TEST_F(SystemScreen, TheOptionListLeavesToANewTitleOnConfigFromTheTitleAndToTheTabStripFromTheCampMenu) {
    Play().ReturnToTitle();
    Play().OpenConfig();
    EXPECT_EQ(System().FocusWindow, System().ConfigWindow.get());
    EXPECT_EQ(Tabs().CurrentTab, menu::ConfigTab);
    EXPECT_TRUE(menu::MenuOwnerMode);
    Frames(10);
    Tap(1);
    ASSERT_NE(Play().Title, nullptr);
    EXPECT_EQ(Play().ActiveChild, Play().Title.get());
    EXPECT_EQ(Play().Title->Cursor, 3);

    // The second half needs a running game, because the same cancel leads to the tab strip only
    // when the screen was opened from the camp menu.
    Play().NewGame();
    EnterScreen(menu::SystemEntry);
    // Left from the first tab wraps to the last one, the option tab.
    Move(4);
    ASSERT_EQ(Tabs().CurrentTab, menu::ConfigTab);
    Tap(0);
    EXPECT_EQ(System().FocusWindow, System().ConfigWindow.get());
    EXPECT_EQ(System().GuideState, 4);
    Tap(1);
    EXPECT_EQ(System().FocusWindow, &Tabs()) << "from the camp menu back to the tab strip";
    EXPECT_EQ(System().GuideState, 6);
}

TEST_F(SystemScreen, CancelOnTheTabStripClosesTheScreenWithTheEntriesSlidingBack) {
    EnterScreen(menu::SystemEntry);
    Camp().EntryCursor = menu::SystemEntry;
    Tap(1);
    EXPECT_TRUE(System().Fade.Closing);
    // Checked directly after the cancel: the entry's target is set when the closing begins, not
    // when it ends.
    EXPECT_EQ(Camp().Entries[8]->TargetPosition.X, 480.0f);
    // Without the lock while closing, this step right would leave the save tab.
    Move(6);
    EXPECT_EQ(Tabs().CurrentTab, menu::SaveTab) << "no input while closing";
    // Once the closing has run out, the camp menu becomes its own active child again.
    Frames(4);
    EXPECT_EQ(Camp().ActiveChild, &Camp());
}

} // namespace
