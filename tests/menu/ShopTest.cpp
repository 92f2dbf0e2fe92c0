// The shop in process: the count limits by mode, owned count and sell price with the steps of one and ten; the
// cursor and paging of the one-column list; totals, the refusals at decide and at the confirmation, the purchase
// that finds no room in the box; the sale past the money limit, selling everything and an empty box; the status
// pages of six members and the differences of a worn item; owned and worn counts; F12 and a second opening.
#include "ShopFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uShopInfo.h"
#include "menu/uStControlGuide.h"
#include "menu/uStEquipRules.h"
#include "menu/uStatusInfo.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using menu::TShopInfo;

// Fixture of the tests below, with shortcuts to the play state and its box. FillBox prepares a box
// without room, and ChooseOne picks goods once the list has the focus.
class ShopScreen : public kvtest::ShopTest {
protected:
    game::TPlayInfo& Play() const { return *game::PlayInfo; }
    const core::TItemBoxSlot& Slot(int32_t n) const { return Play().ItemBox.Slots[n]; }
    // Every box slot taken by items the tables lack, then `rest` in the last slots.
    void FillBox(std::initializer_list<std::pair<int32_t, int32_t>> rest) const {
        core::TItemBoxObject& box = Play().ItemBox;
        box.Clear();
        // Slots count from 1. With one pair in `rest`, first equals SlotCount, so the filler takes
        // the slots 1 to SlotCount - 1 and the pair the last one.
        const int32_t first = core::TItemBoxObject::SlotCount - int32_t(rest.size()) + 1;
        for (int32_t s = 1; s < first; ++s)
            box.Slots[s] = core::TItemBoxSlot{uint16_t(100 + s), 1, 0};
        int32_t s = first;
        for (const auto& [item, count] : rest)
            box.Slots[s++] = core::TItemBoxSlot{uint16_t(item), uint8_t(count), 0};
    }
    // Counts chosen by +1 on the entries given (1-based), the cursor walked down to each.
    void ChooseOne(std::initializer_list<int32_t> entries) {
        // The cursor must stand on entry 1 at the call, and the entries must rise, as the walk
        // only goes down. {1, 5} gives a right, four downs and a right; a lower entry after a
        // higher one would raise the count of the entry the cursor is already on.
        int32_t at = 1;
        for (int32_t entry : entries) {
            for (; at < entry; ++at)
                Move(2);
            Move(6);
        }
    }
};

// ---- counts ----

struct TCountCase {
    const char* Name;
    int32_t Mode;
    // Owned goes into the box as the count of Item. When buying it lowers the room left up to 99,
    // so 95 leaves 4; when selling it is itself the limit.
    int32_t Item, Owned;
    // {held button (-1 none), direction} in order.
    std::vector<std::pair<int32_t, int32_t>> Steps;
    int32_t Expected;
};

// Right adds and left takes away one, or ten with button 2 held, and a step past a limit stops on
// it. With 85 owned, two steps of ten give 14 and not 20; from 2, ten down gives 0.
TEST_F(ShopScreen, CountsStayWithinTheLimitOfTheModeAndTheBox) {
    const TCountCase cases[] = {
        {"owning 95 allows 4", 1, 1, 95, {{-1, 6}, {-1, 6}, {-1, 6}, {-1, 6}, {-1, 6}, {-1, 6}}, 4},
        {"owning 99 allows none", 1, 1, 99, {{-1, 6}, {2, 6}}, 0},
        {"ten at a time up to the limit", 1, 20, 85, {{2, 6}, {2, 6}}, 14},
        {"ten up, one down", 1, 20, 0, {{2, 6}, {-1, 4}}, 9},
        {"ten down stops at 0", 1, 20, 0, {{-1, 6}, {-1, 6}, {2, 4}}, 0},
        {"selling up to the count owned", 2, 1, 7, {{2, 6}, {-1, 6}}, 7},
        {"selling ten less", 2, 1, 30, {{2, 6}, {2, 6}, {2, 6}, {2, 4}}, 20},
        {"a sell price of 0 gives 0", 2, 95, 3, {{-1, 6}, {2, 6}}, 0},
    };
    for (const TCountCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Box({{c.Item, c.Owned}});
        OpenShop({c.Item});
        Choose(c.Mode);
        // The steps mean counts only while the list has the focus, so a case that failed to reach
        // it must stop here.
        ASSERT_EQ(Shop().ActiveChild, Shop().ItemList.get());
        for (const auto& [button, digit] : c.Steps)
            if (button < 0)
                Move(digit);
            else
                MoveHolding(button, digit);
        EXPECT_EQ(Counts(), std::vector<int32_t>{c.Expected});
        // The first cancel goes from the list to the mode window, the second leaves the shop. It
        // has to be gone before the next case, which opens one for its own item and box.
        Tap(1);
        Tap(1);
        Frames(1);
        ASSERT_FALSE(Play().Shop);
    }
}

// Both entries of item 1 share one room: 90 owned leave 9, the first entry takes all 9 of its ten,
// and nothing is left for the third.
TEST_F(ShopScreen, TheSameItemTwiceAmongTheGoodsChoosesNoMoreThanTheBoxTakes) {
    Box({{1, 90}});
    OpenShop({1, 2, 1});
    Choose(1);
    MoveHolding(2, 6);
    Move(2);
    Move(2);
    MoveHolding(2, 6);
    EXPECT_EQ(Counts(), (std::vector<int32_t>{9, 0, 0}));
}

// ---- cursor and paging ----

struct TCursorCase {
    const char* Name;
    std::vector<std::pair<int32_t, int32_t>> Steps;
    // TopRow is the number of rows scrolled off above, Cursor the 1-based row within the page, and
    // Current their sum: two pages down give 11 + 9 = 20.
    int32_t TopRow, Cursor, Current;
};

// Down-right and up-left move two rows, the other directions one. With button 2 held the list
// moves by its nine rows: the first page down goes from top row 0 to 9, the second is cut to 11
// and puts the cursor on the last row.
TEST_F(ShopScreen, TheCursorMovesByRowsAndPagesThroughAOneColumnList) {
    const std::initializer_list<int32_t> twenty = {1,  2,  3,  4,  5,  6,  20, 21, 22, 23,
                                                   30, 31, 32, 33, 40, 41, 50, 51, 60, 61};
    const TCursorCase cases[] = {
        {"down and down-right", {{-1, 2}, {-1, 3}}, 0, 4, 4},
        {"up-left by two, up-right by one", {{-1, 3}, {-1, 3}, {-1, 7}, {-1, 9}}, 0, 2, 2},
        {"up at the top stays", {{-1, 8}}, 0, 1, 1},
        {"down past the page scrolls a row", {{2, 9}, {-1, 1}}, 0, 2, 2},
        {"a page down", {{2, 2}}, 9, 1, 10},
        {"two pages down stop on the last entry", {{2, 2}, {2, 3}}, 11, 9, 20},
        {"and a page up", {{2, 2}, {2, 3}, {2, 8}}, 2, 9, 11},
        {"a page up at the top", {{2, 7}}, 0, 1, 1},
    };
    for (const TCursorCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenShop(twenty);
        Choose(1);
        const menu::TSpItemListWindow& list = *Shop().ItemList;
        // Nine of the 20 rows fit on a page, so the last top row is 20 - 9 = 11.
        ASSERT_EQ(list.LastTopRow, 11);
        ASSERT_EQ(list.ScrollBar->Height, 96); // 9 / 20 of the 214-pixel track
        for (const auto& [button, digit] : c.Steps)
            if (button < 0)
                Move(digit);
            else
                MoveHolding(button, digit);
        EXPECT_EQ(list.TopRow, c.TopRow);
        EXPECT_EQ(list.CursorInPage, c.Cursor);
        EXPECT_EQ(list.CurrentIndex, c.Current);
        // An item the box lacks gives no slot above 0, and the number window has to show 0 for it.
        const int32_t slot = Play().ItemBox.FindSlot(list.CurrentItem());
        EXPECT_EQ(Shop().NumberWindow->Owned, slot > 0 ? Slot(slot).Count : 0);
        Tap(1);
        Tap(1);
        Frames(1);
    }
}

// Three entries fit on one page, so nothing scrolls: five downs end on entry 3, where the right
// step then counts, and the bar fills its whole 214-pixel track.
TEST_F(ShopScreen, AShortListKeepsTheCursorOnItsLastEntryAndItsBarAtTheTop) {
    Box({});
    OpenShop({1, 2, 3});
    Choose(1);
    const menu::TSpItemListWindow& list = *Shop().ItemList;
    for (int32_t i = 0; i < 5; ++i)
        Move(2);
    Move(6);
    EXPECT_EQ(list.CursorInPage, 3);
    EXPECT_EQ(Counts(), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(list.ScrollBar->Height, 214);
    EXPECT_EQ(list.ScrollBar->Position.Y, 5.0f);
}

// ---- totals and refusals ----

TEST_F(ShopScreen, DecideIsRefusedWithNothingChosenOrTheMoneyShort) {
    Box({});
    Play().Money = 350;
    OpenDemoShop();
    Choose(1);
    // The earlier sound is dropped first, so that the 4 heard below can only come from this
    // refused decide.
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), 4);
    EXPECT_EQ(Shop().ItemList->Confirmation(), nullptr);

    // Two potions and a long sword: 400 of 350.
    ChooseOne({1, 5});
    // ChooseOne left the cursor on entry 5. Four ups bring it back to the potion for the second
    // one: 2 * 50 + 300 = 400, which leaves 350 - 400 = -50.
    Move(8);
    Move(8);
    Move(8);
    Move(8);
    Move(6);
    EXPECT_EQ(Counts(), (std::vector<int32_t>{2, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Shop().MoneyWindow->Total, 400);
    EXPECT_EQ(Shop().MoneyWindow->After, -50);
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), 4);
    EXPECT_EQ(Shop().ItemList->Confirmation(), nullptr);
}

// Three decides at the confirmation: one on the default answer that buys nothing, one that buys,
// and one after the money has dropped below the total.
TEST_F(ShopScreen, AConfirmedPurchaseFillsTheBoxAndAPurchaseGrownTooDearChangesNothing) {
    Box({{1, 3}});
    OpenDemoShop();
    Choose(1);
    ChooseOne({1, 5});
    Tap(0);
    // The confirmation opens on "購入しない".
    ASSERT_NE(Shop().ItemList->Confirmation(), nullptr);
    EXPECT_EQ(Shop().ConfirmWindow->Cursor, 2);
    EXPECT_EQ(Shop().GuideSet, 4);
    Tap(0);
    EXPECT_EQ(Shop().ItemList->Confirmation(), nullptr);
    EXPECT_EQ(Play().Money, 10000);

    // Declining kept the chosen counts, so decide opens the confirmation again without choosing
    // anew, and one step up reaches the buying answer.
    Tap(0);
    Move(8);
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), 2);
    EXPECT_EQ(Play().Money, 10000 - 50 - 300);
    EXPECT_EQ(Slot(1).Count, 4);
    // The potion joins its old slot, 3 + 1 = 4, while the sword is new to the box and takes the
    // next free slot.
    EXPECT_EQ(Slot(2).ItemId, 20);
    EXPECT_EQ(Counts(), (std::vector<int32_t>(8, 0)));
    // The cursor still stands on the sword, so the number window has to follow the purchase and
    // show the one just bought.
    EXPECT_EQ(Shop().NumberWindow->Owned, 1);

    // The money falls while the confirmation is open: refused, nothing changes.
    Move(6);
    Tap(0);
    Move(8);
    Play().Money = 100;
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), 4);
    EXPECT_EQ(Play().Money, 100);
    EXPECT_EQ(Slot(2).Count, 1);
    EXPECT_EQ(Shop().ItemList->Entries[5].Count, 1);
    // Called directly, Buy refuses as well: the sword still chosen costs 300 and only 100 is left.
    EXPECT_FALSE(Shop().Buy());
}

struct TRoomCase {
    const char* Name;
    // Empties slot 10 of the otherwise full box, which leaves room for exactly one new item.
    bool OneFree;
    std::vector<int32_t> Chosen; // entries of the goods {1 potion, 20 sword, 40 cap} given +1
    bool Bought;
};

// An item already in the box needs no new slot, a new one does. With one slot free, sword and cap
// together are refused whole: neither is put in the box and no money is taken.
TEST_F(ShopScreen, APurchaseWhoseNewItemsFindNoSlotIsRefused) {
    const TRoomCase cases[] = {
        {"full box, the potion has its slot", false, {1}, true},
        {"full box, a new sword", false, {1, 2}, false},
        {"one free slot for the sword", true, {2}, true},
        {"one free slot for two new items", true, {2, 3}, false},
    };
    for (const TRoomCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Earlier cases may have spent money, and the check below tells a refusal by the untouched
        // 10000.
        Play().Money = 10000;
        FillBox({{1, 1}});
        if (c.OneFree) Play().ItemBox.Slots[10] = core::TItemBoxSlot{};
        OpenShop({1, 20, 40});
        Choose(1);
        // The same walk as in ChooseOne, which takes an initializer list and cannot be given the
        // vector of the case.
        int32_t at = 1;
        for (int32_t entry : c.Chosen) {
            for (; at < entry; ++at)
                Move(2);
            Move(6);
        }
        // A copy, not a reference, so that the box after the decide can be compared with it slot
        // by slot.
        const core::TItemBoxObject before = Play().ItemBox;
        Tap(0);
        Move(8);
        ForgetSound();
        Tap(0);
        EXPECT_EQ(LastSound(), c.Bought ? 2 : 4);
        EXPECT_EQ(Play().Money == 10000, !c.Bought);
        bool same = true;
        for (int32_t s = 1; s <= core::TItemBoxObject::SlotCount; ++s)
            same = same && before.Slots[s].ItemId == Play().ItemBox.Slots[s].ItemId &&
                   before.Slots[s].Count == Play().ItemBox.Slots[s].Count;
        EXPECT_EQ(same, !c.Bought);
        Tap(1);
        Tap(1);
        Frames(1);
    }
}

// ---- selling ----

TEST_F(ShopScreen, ASaleIsPaidAtHalfPriceWithoutTheMoneyLimit) {
    // Half of 40 is 20, so one potion brings 99999990 + 20 = 100000010. The odd starting sum shows
    // that a sale's result is not cut down.
    Play().Items[1]->Price = 40;
    Play().Money = 99999990;
    Box({{1, 2}, {95, 3}});
    OpenDemoShop();
    Choose(2);
    EXPECT_EQ(Shop().Tag->Tag, 6);
    Move(6);
    EXPECT_EQ(Shop().MoneyWindow->After, 100000010);
    Tap(0);
    EXPECT_EQ(Shop().ConfirmWindow->Mode, 2);
    Move(8);
    Tap(0);
    EXPECT_EQ(Play().Money, 100000010);
    EXPECT_EQ(Slot(1).Count, 1);
    // The pebble sells for nothing.
    EXPECT_EQ(menu::ShopPrice(95, menu::ShopSelling), 0);
}

// With nothing left to sell the list cannot keep the focus. An empty box sends it back as soon as
// selling is chosen, a sold-out one after the confirmed sale.
TEST_F(ShopScreen, SellingEverythingOrAnEmptyBoxGivesTheModeWindowTheFocusWithTheTabOnSelling) {
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "an empty box" : "the last two potions sold");
        if (empty)
            Box({});
        else
            Box({{1, 2}});
        OpenDemoShop();
        Choose(2);
        if (!empty) {
            Move(6);
            Move(6);
            Tap(0);
            Move(8);
            Tap(0);
            EXPECT_EQ(Slot(1).ItemId, 0);
            // Two potions at half of 50 add 2 * 25 to the 10000 of SetUp. This holds because the
            // selling pass runs first.
            EXPECT_EQ(Play().Money, 10050);
        }
        EXPECT_EQ(Shop().ActiveChild, Shop().ModeWindow.get());
        EXPECT_FALSE(Shop().ItemList->ContentShown);
        EXPECT_FALSE(Shop().MoneyWindow->ContentShown);
        EXPECT_EQ(Shop().Tag->Tag, 6);
        EXPECT_EQ(Shop().InfoWindow->Text, "");
        // One cancel is enough here, as the focus is already on the mode window.
        Tap(1);
        Frames(1);
        ASSERT_FALSE(Play().Shop);
    }
}

// ---- status window and numbers ----

TEST_F(ShopScreen, SixMembersMakeTwoStatusPagesThatWrap) {
    Join({1, 2, 3, 4, 5, 6});
    OpenDemoShop();
    Choose(1);
    const menu::TSpStatusWindow& status = *Shop().StatusWindow;
    EXPECT_EQ(status.Panels[1].PlayerData->CharacterNo, 1);
    MoveHolding(3, 4);
    EXPECT_EQ(status.Page, 2);
    EXPECT_EQ(status.Panels[1].PlayerData->CharacterNo, 5);
    EXPECT_EQ(status.Panels[2].PlayerData->CharacterNo, 6);
    EXPECT_EQ(status.Panels[3].PlayerData, nullptr);
    MoveHolding(3, 6);
    EXPECT_EQ(status.Page, 1);
    MoveHolding(3, 6);
    MoveHolding(3, 6);
    EXPECT_EQ(status.Page, 1);
    // The cursor stayed on entry 1 and no count changed.
    EXPECT_EQ(Shop().ItemList->CurrentIndex, 1);
    EXPECT_EQ(Counts(), std::vector<int32_t>(8, 0));
    // The guide's line for switching members shows with five or more.
    EXPECT_FALSE(menu::ControlGuide->GuideEntries[6].Text.empty());
}

// The counterpart of the six-member case: SetUp's party of two fits on one status page, so entry 6
// of the guide stays empty while entry 5 has its text.
TEST_F(ShopScreen, TheGuideHasNoMemberLineForASmallParty) {
    OpenDemoShop();
    EXPECT_EQ(Shop().GuideSet, 1);
    Choose(1);
    EXPECT_EQ(Shop().GuideSet, 2);
    EXPECT_FALSE(menu::ControlGuide->GuideEntries[5].Text.empty());
    EXPECT_TRUE(menu::ControlGuide->GuideEntries[6].Text.empty());
}

TEST_F(ShopScreen, TheCompareModeShowsValuesOrDifferencesAndAWornItemDiffersByNothing) {
    Join({1, 2, 4});
    Wear(1, {20, 0, 0, 0});
    // Set before the opening, so that the first readings are plain values and not differences.
    Play().Options.EquipCompareMode = 1;
    OpenDemoShop();
    Choose(1);
    for (int32_t i = 0; i < 4; ++i)
        Move(2);
    const menu::TSpStatusWindow& status = *Shop().StatusWindow;
    ASSERT_EQ(status.Item, 20);
    const menu::TSpStatusPanel& worn = status.Panels[1];
    EXPECT_TRUE(worn.Usable && worn.Equipped);
    EXPECT_FALSE(status.Panels[2].Usable);
    const menu::TSpStatusPanel& other = status.Panels[3];
    EXPECT_TRUE(other.Usable && !other.Equipped);
    // Worked out from what character 4 wears now, apart from the window, as the base both modes
    // are checked against.
    core::TStatBlock now;
    Chara(4).CalcEquipStatus(now);
    EXPECT_EQ(other.Current.Attack, now.Attack);
    EXPECT_GT(other.After.Attack, now.Attack);
    // The sword is back out of character 4's slot.
    EXPECT_EQ(Chara(4).Equipment[1], 0);
    // Kept as a copy because the switch of mode overwrites After with the difference from the
    // current value.
    const int16_t attackWith = other.After.Attack;

    MoveHolding(3, 8);
    EXPECT_EQ(Play().Options.EquipCompareMode, 2);
    EXPECT_EQ(status.Panels[3].After.Attack, attackWith - now.Attack);
    // The leader already wears the sword, so putting it on again changes none of his values.
    for (int16_t v : menu::StatValues(status.Panels[1].After))
        EXPECT_EQ(v, 0);
    MoveHolding(3, 2);
    EXPECT_EQ(Play().Options.EquipCompareMode, 1);
}

// Equipped means wearers for equipment and members who know the spell for a book. Characters 1 and
// 4 wear the sword and 1 and 2 know the spell, so both read 2; character 10 is not counted.
TEST_F(ShopScreen, TheNumberWindowCountsWornEquipmentAndKnownSpellsOfJoinedMembers) {
    Join({1, 4, 2});
    Wear(1, {20, 0, 0, 0});
    Wear(4, {20, 0, 0, 0});
    // Character 10 wears one too, but has not joined.
    Wear(10, {20, 0, 0, 0});
    ASSERT_TRUE(Chara(1).SetMagic(5, true));
    ASSERT_TRUE(Chara(2).SetMagic(5, true));
    Box({{20, 3}, {81, 1}});
    OpenDemoShop();
    Choose(1);
    Move(2);
    Move(2);
    EXPECT_EQ(Shop().ItemList->CurrentItem(), 81);
    EXPECT_EQ(Shop().NumberWindow->Owned, 1);
    EXPECT_EQ(Shop().NumberWindow->Equipped, 2);
    EXPECT_TRUE(Shop().StatusWindow->Panels[1].Learned);
    // The panels follow the order of joining, 1, 4, 2, so the second one is character 4, who was
    // not taught the spell.
    EXPECT_FALSE(Shop().StatusWindow->Panels[2].Learned);
    Move(2);
    Move(2);
    EXPECT_EQ(Shop().ItemList->CurrentItem(), 20);
    EXPECT_EQ(Shop().NumberWindow->Owned, 3);
    EXPECT_EQ(Shop().NumberWindow->Equipped, 2);
    Move(8);
    EXPECT_EQ(Shop().NumberWindow->Equipped, 0);
}

// ---- leaving ----

TEST_F(ShopScreen, LeavingGivesTheMapBackAndTheNextOpeningMakesAFreshShop) {
    // Taken before the opening, which puts the shop in its place; leaving has to give back this
    // same object.
    core::TManagementObject* map = Play().ActiveChild;
    OpenDemoShop();
    ASSERT_EQ(Play().ActiveChild, &Shop());
    EXPECT_EQ(Shop().ReturnTo, map);
    Choose(1);
    Move(6);
    // The count chosen and the page button pressed here would show in the second opening if the
    // shop kept its state.
    MoveHolding(3, 6);
    Tap(1);
    Tap(1);
    EXPECT_EQ(Play().ActiveChild, map);
    EXPECT_FALSE(Play().Shop);
    EXPECT_EQ(menu::ShopInfo, nullptr);

    OpenShop({2, 3});
    EXPECT_EQ(Shop().ActiveChild, Shop().ModeWindow.get());
    EXPECT_EQ(Shop().GoodsCount, 2);
    EXPECT_EQ(Shop().StatusWindow->Page, 1);
    EXPECT_FALSE(Shop().ItemList->ContentShown);
    EXPECT_EQ(Shop().Tag->Tag, 0);
    Choose(1);
    EXPECT_EQ(Counts(), (std::vector<int32_t>{0, 0}));
}

TEST_F(ShopScreen, F12ReturnsToTheTitleWhichFreesTheShop) {
    OpenDemoShop();
    Choose(1);
    // 123 is the key code of F12. The key only sets the request; the following frame carries it
    // out, frees the shop and makes the title the active child.
    Form->FormKeyDown(123);
    EXPECT_EQ(Play().ReturnToTitleRequest, 1);
    Frames(1);
    EXPECT_FALSE(Play().Shop);
    EXPECT_EQ(menu::ShopInfo, nullptr);
    ASSERT_TRUE(Play().Title);
    EXPECT_EQ(Play().ActiveChild, Play().Title.get());
}

} // namespace
