// Golden pictures of the item screen and the system screen with the demo tree's pictures: the item list with grey
// items, counts and its scroll bar moved down, a hand swap with its mark, the target choice with the pop-up over
// the dim, the sub-menu, the help line of item 70; the save list with empty, "1.0" and "1.1" slots with faces,
// its confirmation, the tab strip from the camp menu and from the title and with the load tab skipped, and the
// title's load list.
#include "ScreenFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "game/uSaveLoad.h"
#include "menu/uStItemScreen.h"
#include "menu/uStSystemManager.h"
#include "menu/uStSystemSlots.h"
#include "menu/uStSystemTab.h"
#include "menu/uStatusInfo.h"
#include "support/Golden.h"

namespace {

class ScreenGolden : public kvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        game::PlayInfo->Options.ShowFrameRate = 2;
    }
    game::TPlayInfo& Play() const { return *game::PlayInfo; }
    menu::TStItemManager& Items() const { return *Camp().ItemManager; }
    menu::TStSystemManager& System() const { return *Camp().SystemManager; }

    // A page of use items, books, equipment and a key, the grey ones of no menu class among them.
    void FillBox() const {
        core::TItemBoxObject& box = Play().ItemBox;
        box.Clear();
        const int32_t items[] = {1, 2, 5, 19, 12, 80, 20, 21, 22, 30, 40, 50, 51, 60, 61, 62, 70, 81, 90};
        int32_t n = 0;
        for (int32_t item : items)
            box.AddItem(item, 1 + (n++ * 7) % 99);
    }
    // Three saved games: four members with their faces, one of the old layout, one alone; slot 2 stays empty.
    void SaveSlots() {
        game::TPlayInfo& play = Play();
        Join({1, 2, 3, 4});
        play.Money = 12345678;
        play.PlayTime = game::TPlayTime{123, 4, 5};
        ASSERT_TRUE(game::SaveGame(1));
        Join({2, 5});
        play.Money = 50;
        play.PlayTime = game::TPlayTime{0, 59, 9};
        ASSERT_TRUE(game::SaveGame(3));
        const std::string bytes = Tree.Read("save/save3.dat");
        Tree.Write("save/save3.dat", bytes.substr(256));
        Join({1});
        ASSERT_TRUE(game::SaveGame(4));
    }
};

TEST_F(ScreenGolden, TheItemListWithGreyItemsCountsAndTheScrollBar) {
    FillBox();
    // The box filled on to slot 100 (by hand: the game would gather equal items), and the list scrolled to the
    // rows of slots 49 to 80, so the bar stands well down its track.
    core::TItemBoxObject& box = Play().ItemBox;
    for (int32_t slot = 20; slot <= 100; ++slot)
        box.Slots[slot] = box.Slots[(slot - 1) % 19 + 1];
    EnterScreen(menu::ItemEntry, 12);
    menu::TStItemListWindow& list = *Items().ListWindow;
    list.TopRow = 24;
    list.CursorInPage = 7;
    Frames(2);
    kvtest::ExpectMatchesGolden(Picture(), "menu_item_list");
}

TEST_F(ScreenGolden, AHandSwapWithItsMark) {
    FillBox();
    EnterScreen(menu::ItemEntry, 12);
    Tap(3);
    Tap(0);
    Tap(0);
    Move(2);
    Move(6);
    Frames(2);
    kvtest::ExpectMatchesGolden(Picture(), "menu_item_swap");
}

TEST_F(ScreenGolden, TheTargetChoiceWithThePopupOverTheDim) {
    FillBox();
    Join({1, 2, 3});
    EnterScreen(menu::ItemEntry, 12);
    Tap(0);
    Frames(2);
    kvtest::ExpectMatchesGolden(Picture(), "menu_item_targets");
}

TEST_F(ScreenGolden, TheSubMenu) {
    FillBox();
    EnterScreen(menu::ItemEntry, 12);
    Tap(3);
    Move(2);
    Frames(2);
    kvtest::ExpectMatchesGolden(Picture(), "menu_item_submenu");
}

TEST_F(ScreenGolden, TheHelpLineOfItemSeventy) {
    FillBox();
    Play().Switches[1023] = 1;
    EnterScreen(menu::ItemEntry, 12);
    menu::TStItemListWindow& list = *Items().ListWindow;
    list.CursorInPage = Play().ItemBox.FindSlot(70);
    Frames(2);
    kvtest::ExpectMatchesGolden(Picture(), "menu_item_help70");
}

TEST_F(ScreenGolden, TheSaveListWithEmptyOldAndCurrentSlots) {
    SaveSlots();
    EnterScreen(menu::SystemEntry, 12);
    Tap(0);
    Move(2);
    Frames(2);
    kvtest::ExpectMatchesGolden(Picture(), "menu_save_list");
    Tap(0);
    Frames(2);
    kvtest::ExpectMatchesGolden(Picture(), "menu_save_confirm");
}

TEST_F(ScreenGolden, TheTabStripFromTheCampMenuFromTheTitleAndWithTheLoadTabSkipped) {
    struct TCase {
        uint8_t Mode, SkipLoadTab;
        const char* Golden;
    };
    for (const TCase c : {TCase{1, 2, "menu_system_tabs_camp"}, TCase{2, 2, "menu_system_tabs_title"},
                          TCase{1, 1, "menu_system_tabs_skip"}}) {
        SCOPED_TRACE(c.Golden);
        Play().Options.SkipLoadTab = c.SkipLoadTab;
        EnterScreen(menu::SystemEntry, 12);
        System().ScreenMode = c.Mode;
        Frames(2);
        ClearFrame();
        System().TabWindow->Step();
        kvtest::ExpectMatchesGolden(Picture(), c.Golden);
    }
}

TEST_F(ScreenGolden, TheTitlesLoadList) {
    SaveSlots();
    Play().ReturnToTitle();
    Camp().SnapEntries(menu::SystemEntry);
    Camp().EntryCursor = menu::SystemEntry;
    Play().OpenLoad();
    Frames(12);
    kvtest::ExpectMatchesGolden(Picture(), "menu_title_load");
}

} // namespace
