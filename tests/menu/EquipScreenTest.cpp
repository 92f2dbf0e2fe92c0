// The camp menu's equip screen: the candidates by kind and by the character's flag, the changes of equipment over
// the item box's states (an existing entry, the first free slot, a copy of the worn item, a full box refused or
// served by the slot the new item frees), the previews with their differences, the 256 rows of an empty list, the
// first slot's silent empty rows, HP lowered with its maximum, the focus cycle and the controllers each part reads.
#include "CampScreensFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStEquipManager.h"
#include "menu/uStEquipRules.h"
#include "menu/uStatusInfo.h"
#include "platform/input/InputDevices.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using menu::TStEquipManager;
using TBox = std::vector<std::pair<int32_t, int32_t>>;

// Checks the equipment rules directly on a character and the box, and then the same changes made
// through the open screen with button taps and moves. The helpers write and read box slots without
// going through the box's own adding rules, so a test can state an exact layout, gaps included,
// and compare the whole result at once. In the screen tests the party, the worn items and any box
// contents are set before OpenScreen, since the windows are then read as the screen built them.
class EquipScreen : public kvtest::CampScreensTest {
protected:
    TStEquipManager& Equip() const { return *Camp().EquipManager; }
    core::TItemBoxObject& ItemBox() const { return game::PlayInfo->ItemBox; }
    // Slots count from 1, so the pair at index 0 goes to slot 1. A {0, 0} pair leaves a gap, which
    // the tests on the first free slot rely on.
    void SetBox(const TBox& items) const {
        ItemBox().Clear();
        for (size_t s = 0; s < items.size(); ++s)
            ItemBox().Slots[int32_t(s + 1)] = core::TItemBoxSlot{uint16_t(items[s].first), uint8_t(items[s].second), 0};
    }
    // The box up to its last occupied slot, empty slots as {0, 0}.
    TBox BoxNow() const {
        TBox box;
        // Stays 0 for an empty box, so the second loop adds nothing and the result equals an empty
        // list. Gaps before the last item are kept, because their position is part of what is
        // compared.
        int32_t last = 0;
        for (int32_t s = 1; s <= core::TItemBoxObject::SlotCount; ++s)
            if (ItemBox().Slots[s].ItemId != 0) last = s;
        for (int32_t s = 1; s <= last; ++s)
            box.emplace_back(ItemBox().Slots[s].ItemId, ItemBox().Slots[s].Count);
        return box;
    }
    // Every box slot taken: items 101..199 and 600.. that the tables lack, then `rest` from slot 257 - rest.size()
    // on.
    void FillBox(const TBox& rest) const {
        ItemBox().Clear();
        // With one item in `rest` this is 256 - 1 + 1 = 256, so fillers take slots 1 to 255 and
        // the item sits in the very last slot.
        const int32_t first = core::TItemBoxObject::SlotCount - int32_t(rest.size()) + 1;
        for (int32_t s = 1; s < first; ++s)
            ItemBox().Slots[s] = core::TItemBoxSlot{uint16_t(s < 100 ? 100 + s : 500 + s), 1, 0};
        for (size_t i = 0; i < rest.size(); ++i)
            ItemBox().Slots[first + int32_t(i)] =
                core::TItemBoxSlot{uint16_t(rest[i].first), uint8_t(rest[i].second), 0};
    }
    // Walks the real candidates only, numbered from 1; the empty rows the cursor can also reach
    // are not counted by CandidateCount.
    std::vector<int32_t> ListItems() const {
        std::vector<int32_t> items;
        for (int32_t entry = 1; entry <= Equip().ListWindow->CandidateCount(); ++entry)
            items.push_back(Equip().ListWindow->ItemOf(entry));
        return items;
    }
    // Controller 2's pad direction for one frame, then a neutral frame.
    void MoveOnPad2(int32_t digit) {
        platform::input::TDeviceState& pad = Script->State(platform::input::FirstPadDevice + 1);
        platform::input::AxesOfDirection(digit, pad.X, pad.Y);
        Frames(1);
        // Direction 5 is the centre. Without it the pad would stay pushed over during the frames
        // that follow.
        platform::input::AxesOfDirection(5, pad.X, pad.Y);
        Frames(1);
    }
    std::vector<int32_t> CandidateItems(int32_t slot, int32_t character) const {
        std::vector<int32_t> items;
        // EquipCandidates gives box slot numbers, not items. They are turned into items here in
        // the order received, so the order is tested too.
        for (int32_t s : menu::EquipCandidates(*game::PlayInfo, ItemBox(), slot, character))
            items.push_back(ItemBox().Slots[s].ItemId);
        return items;
    }
};

TEST_F(EquipScreen, CandidatesFitTheSlotsKindAndTheCharactersFlagInBoxOrder) {
    // Potions, a spell book and an item the tables lack never fit.
    SetBox({{1, 3},
            {32, 1},
            {21, 1},
            {20, 2},
            {6, 1},
            {31, 1},
            {23, 1},
            {201, 1},
            {22, 1},
            {30, 4},
            {41, 1},
            {417, 1},
            {50, 1},
            {51, 1},
            {40, 1}});
    struct TCase {
        int32_t Slot, Character;
        std::vector<int32_t> Items;
    };
    // Order is by box slot and not by item number: 23 stands before 22, and 417 between 41 and 40.
    // A stack counts once, so the four of item 30 give one candidate.
    const TCase cases[] = {
        {1, 1, {20, 23, 22}}, // the rod is for 2, 6 and 12; the broadsword for Will alone
        {1, 2, {21}},         {1, 3, {22}}, {2, 1, {31, 30}}, {2, 2, {32, 30}}, {3, 1, {41, 417, 40}}, {4, 9, {50, 51}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CandidateItems(c.Slot, c.Character), c.Items) << "slot " << c.Slot << ", character " << c.Character;
}

TEST_F(EquipScreen, ChangesThroughTheBoxNeverLoseAnItem) {
    // Done is what ChangeEquipment must return. It is true as well when nothing had to move, as in
    // taking off nothing from an empty slot.
    struct TCase {
        const char* Name;
        int32_t Worn;
        TBox Box;
        int32_t BoxSlot; // 0 takes the item off
        bool Done;
        int32_t WornAfter;
        TBox BoxAfter;
    };
    // In the second case item 30 lands in slot 3, not in slot 2 that the last 31 leaves, because
    // the free slot is picked while slot 2 is still taken. With 99 of item 30 in the box, swapping
    // it for its own copy succeeds since the count ends where it began, while taking it off would
    // need a hundredth and is refused.
    const std::vector<TCase> cases = {
        {"the item taken off joins its entry", 30, {{31, 2}, {30, 1}}, 1, true, 31, {{31, 1}, {30, 2}}},
        {"the last one of the new item leaves its slot empty",
         30,
         {{1, 2}, {31, 1}},
         2,
         true,
         31,
         {{1, 2}, {0, 0}, {30, 1}}},
        {"a copy of the worn item changes nothing", 30, {{30, 1}}, 1, true, 30, {{30, 1}}},
        {"a copy from a full stack changes nothing", 30, {{30, 99}}, 1, true, 30, {{30, 99}}},
        {"taking off into the first free slot", 30, {{0, 0}, {1, 1}}, 0, true, 0, {{30, 1}, {1, 1}}},
        {"taking off into a stack of 99 is refused", 30, {{30, 99}}, 0, false, 30, {{30, 99}}},
        {"a change whose item taken off meets 99 is refused",
         30,
         {{31, 1}, {30, 99}},
         1,
         false,
         30,
         {{31, 1}, {30, 99}}},
        {"an empty slot takes the item from the box", 0, {{31, 3}}, 1, true, 31, {{31, 2}}},
        {"taking off nothing", 0, {{1, 1}}, 0, true, 0, {{1, 1}}},
    };
    Join({1});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both the worn items and the box are set anew for each case, so no case depends on the
        // result of the one before.
        Wear(1, {20, c.Worn, 0, 0});
        SetBox(c.Box);
        EXPECT_EQ(menu::ChangeEquipment(Chara(1), 2, ItemBox(), c.BoxSlot), c.Done);
        EXPECT_EQ(Chara(1).Equipment[2], c.WornAfter);
        EXPECT_EQ(BoxNow(), c.BoxAfter);
    }
}

TEST_F(EquipScreen, AFullBoxWithoutTheItemTakenOffIsRefusedUnlessTheNewItemFreesItsSlot) {
    Join({1});
    Wear(1, {20, 30, 0, 0});
    // Two of item 31: taking one leaves the other in slot 256, so no slot comes free for item 30.
    // With a single one, further down, the slot does come free.
    FillBox({{31, 2}});
    // Kept whole, so that a refusal which had already moved something in any of the 256 slots
    // would show.
    const TBox full = BoxNow();
    EXPECT_FALSE(menu::ChangeEquipment(Chara(1), 2, ItemBox(), 256));
    EXPECT_EQ(Chara(1).Equipment[2], 30);
    EXPECT_EQ(BoxNow(), full);
    EXPECT_FALSE(menu::ChangeEquipment(Chara(1), 2, ItemBox(), 0)) << "taking off into a full box";
    // The last chain mail leaves its slot to the leather armour.
    FillBox({{31, 1}});
    EXPECT_TRUE(menu::ChangeEquipment(Chara(1), 2, ItemBox(), 256));
    EXPECT_EQ(Chara(1).Equipment[2], 31);
    EXPECT_EQ(ItemBox().Slots[256].ItemId, 30);
    EXPECT_EQ(ItemBox().Slots[256].Count, 1);
    EXPECT_EQ(ItemBox().Slots[1].ItemId, 101) << "the rest of the box as it was";
}

TEST_F(EquipScreen, OnTheScreenARefusedChangeBuzzesAndKeepsTheListsFocus) {
    Join({1});
    Wear(1, {20, 30, 0, 0});
    FillBox({{31, 2}});
    OpenScreen(menu::EquipEntry);
    Move(2);
    Tap(0);
    // Makes sure that row 1 is the change the full box must refuse; on any other row the buzzer
    // would prove something else.
    ASSERT_EQ(ListItems(), std::vector<int32_t>{31});
    // Drops the sounds of the moves and of opening the list, so the one read next belongs to the
    // refused decide.
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), 4);
    EXPECT_EQ(Equip().FocusWindow, Equip().ListWindow.get());
    EXPECT_EQ(Chara(1).Equipment[2], 30);
}

TEST_F(EquipScreen, PreviewsComputeWithTheItemAndPutTheSlotBack) {
    Join({1});
    Wear(1, {20, 30, 40, 0});
    SetBox({{31, 1}});
    OpenScreen(menu::EquipEntry);
    menu::TStEquipParameterWindow& window = *Equip().ParameterWindow;
    // Set directly, without moving the cursor, so the previews below are worked out for slot 2.
    window.CurrentSlot = 2;
    // As computed here: the stats with the chain mail worn, and with the slot emptied.
    auto statsWith = [&](int32_t item) {
        game::TPlayerDataObject& c = Chara(1);
        c.Equipment[2] = uint16_t(item);
        core::TStatBlock s;
        c.CalcEquipStatus(s);
        core::TVitalBlock v;
        c.CalcBattleStatus(v);
        c.Equipment[2] = 30;
        return std::pair{s, v};
    };
    const auto [now, vitalNow] = statsWith(30);
    core::TStatBlock worn;
    // The result in `worn` is not read. The call is made with item 30 in its slot, so that the
    // bonuses sampled next are those of the worn equipment.
    Chara(1).CalcEquipStatus(worn);
    auto attributesOf = [&] {
        const auto& a = Chara(1).AttributeBonus;
        const auto& r = Chara(1).ResistBonus;
        std::vector<int32_t> values(a.begin(), a.end());
        values.insert(values.end(), r.begin(), r.end());
        return values;
    };
    const std::vector<int32_t> attributes = attributesOf();
    // 31 is a change of armour and 0 is the slot emptied. 0 is therefore a real preview; only -1,
    // used at the end, means that there is none.
    for (int32_t item : {31, 0}) {
        SCOPED_TRACE(item);
        const auto [with, vitalWith] = statsWith(item);
        window.PreviewVital(item);
        window.PreviewStats(item);
        EXPECT_EQ(Chara(1).Equipment[2], 30) << "the slot is put back";
        EXPECT_EQ(attributesOf(), attributes) << "the worn equipment's values stay";
        EXPECT_TRUE(window.HasPreview);
        EXPECT_TRUE(window.HasDelta);
        EXPECT_EQ(window.PreviewItem, item);
        EXPECT_EQ(window.StatsNow, now);
        EXPECT_EQ(window.StatsPreview, with);
        EXPECT_EQ(window.VitalNow, vitalNow);
        EXPECT_EQ(window.VitalPreview, vitalWith);
        EXPECT_EQ(window.StatsDelta.Defence, with.Defence - now.Defence);
        EXPECT_EQ(window.StatsDelta.MagicDefence, with.MagicDefence - now.MagicDefence);
    }
    // The chain mail: defence 14 for 8, evasion 3 less, magic defence 2 less.
    window.PreviewStats(31);
    // Differences are the preview less the present value: 14 - 8 = 6, and a loss is negative.
    EXPECT_EQ(window.StatsDelta.Defence, 6);
    EXPECT_EQ(window.StatsDelta.Evasion, -3);
    EXPECT_EQ(window.StatsDelta.MagicDefence, -2);
    EXPECT_EQ(window.StatsDelta.Attack, 0);
    window.PreviewVital(-1);
    window.PreviewStats(-1);
    EXPECT_FALSE(window.HasPreview);
    EXPECT_FALSE(window.HasDelta);
    EXPECT_EQ(window.PreviewItem, -1);
}

TEST_F(EquipScreen, AnEmptyListStillHas256RowsThatEachPreviewTheSlotEmptied) {
    Join({1});
    Wear(1, {20, 30, 40, 50});
    SetBox({{1, 5}});
    OpenScreen(menu::EquipEntry);
    Move(8); // slot 4, wrapping up from 1
    EXPECT_EQ(Equip().ParameterWindow->CurrentSlot, 4);
    Tap(0);
    const menu::TStEquipListWindow& list = *Equip().ListWindow;
    EXPECT_EQ(list.CandidateCount(), 0);
    EXPECT_EQ(Equip().ParameterWindow->PreviewItem, 0);
    // Paging down with the skip button to the end of the list.
    Hold(2);
    // Twenty moves are more than the list needs, so the cursor is stopped by the end of the list
    // and not by the count of moves.
    for (int32_t i = 0; i < 20; ++i)
        Move(2);
    Hold(2, false);
    Frames(1);
    Move(2);
    // Rows 243 to 256 are the last 14, so the list has scrolled no further than its final row.
    EXPECT_EQ(list.TopRow, 243);
    EXPECT_EQ(list.CurrentIndex, 256);
    EXPECT_EQ(Equip().ParameterWindow->PreviewItem, 0);
    // Row 256 of slot 4 takes the ring off.
    Tap(0);
    EXPECT_EQ(Chara(1).Equipment[4], 0);
    EXPECT_EQ(BoxNow(), (TBox{{1, 5}, {50, 1}}));
    EXPECT_EQ(Equip().FocusWindow, Equip().ParameterWindow.get());
}

TEST_F(EquipScreen, TheFirstSlotsEmptyRowsDoNothingAndSayNothing) {
    Join({1});
    Wear(1, {20, 30, 0, 0});
    SetBox({{23, 1}});
    OpenScreen(menu::EquipEntry);
    Tap(0);
    // Item 23 is the only candidate, so row 2 is the first empty one.
    Move(2);
    ASSERT_EQ(Equip().ListWindow->CurrentIndex, 2);
    ForgetSound();
    Tap(0);
    // 0 means that no sound came since ForgetSound. This sets the silent row apart from a refusal,
    // which gives 4, and from a change made, which gives 2.
    EXPECT_EQ(LastSound(), 0);
    EXPECT_EQ(Chara(1).Equipment[1], 20);
    EXPECT_EQ(Equip().FocusWindow, Equip().ListWindow.get());
    // Row 1 swaps the broadsword in, the long sword goes to the box and the list is built again.
    Move(8);
    Tap(0);
    EXPECT_EQ(LastSound(), 2);
    EXPECT_EQ(Chara(1).Equipment[1], 23);
    // The long sword goes to the first free slot before the broadsword leaves its own.
    EXPECT_EQ(BoxNow(), (TBox{{0, 0}, {20, 1}}));
    // The list is read from the box after the swap, where only the long sword is left, now in slot
    // 2.
    EXPECT_EQ(ListItems(), std::vector<int32_t>{20});
    EXPECT_FALSE(Equip().ParameterWindow->HasPreview);
}

TEST_F(EquipScreen, TakingOffTheCircletLowersHPToTheNewMaximumAtOnce) {
    Join({1});
    Wear(1, {20, 30, 417, 0});
    game::TPlayerDataObject& will = Chara(1);
    // Filled up while the circlet is worn, so HP stands above the maximum that holds without it.
    // With a base of 500, for example, 600 has to fall to 500.
    will.HP = will.MaxHP();
    ASSERT_EQ(will.MaxHP(), int32_t(will.MaxHPBase * 1.2));
    SetBox({});
    OpenScreen(menu::EquipEntry);
    Move(2);
    Move(2);
    Tap(0);
    EXPECT_EQ(Equip().ListWindow->CandidateCount(), 0);
    // Row 1 of an empty list takes the item off, as in the other slots after the first.
    Tap(0);
    EXPECT_EQ(will.Equipment[3], 0);
    EXPECT_EQ(will.HP, will.MaxHPBase);
    EXPECT_EQ(BoxNow(), (TBox{{417, 1}}));
}

TEST_F(EquipScreen, TheFocusCycleAndItsGuide) {
    Join({1, 2});
    Wear(1, {20, 30, 40, 0});
    OpenScreen(menu::EquipEntry);
    EXPECT_EQ(Equip().FocusWindow, Equip().ParameterWindow.get());
    EXPECT_EQ(Equip().GuideState, 1);
    EXPECT_EQ(Equip().HelpWindow->Text, Chara(1).Tables->Items[20]->Text) << "the slot's item";
    Tap(1);
    EXPECT_EQ(Equip().FocusWindow, Equip().StatusWindow.get());
    EXPECT_EQ(Equip().GuideState, 2);
    EXPECT_EQ(Equip().HelpWindow->Text, "");
    // The strip changes the character.
    Move(6);
    EXPECT_EQ(Equip().CharacterNumber, 2);
    // Compared by address: both windows must show character 2's own object, or one of them would
    // go on showing character 1.
    EXPECT_EQ(Equip().ParameterWindow->PlayerData, &Chara(2));
    EXPECT_EQ(Equip().StatusWindow->PlayerData, &Chara(2));
    Tap(0);
    EXPECT_EQ(Equip().FocusWindow, Equip().ParameterWindow.get());
    Tap(0);
    EXPECT_EQ(Equip().FocusWindow, Equip().ListWindow.get());
    EXPECT_EQ(Equip().GuideState, 3);
    Tap(1);
    EXPECT_EQ(Equip().FocusWindow, Equip().ParameterWindow.get());
    EXPECT_FALSE(Equip().ParameterWindow->HasPreview);
    // The first cancel goes from the slots to the character strip; only the second, from the
    // strip, starts closing the screen.
    Tap(1);
    Tap(1);
    EXPECT_TRUE(Equip().Fade.Closing);
    // Lets the closing fade run out; the camp menu is its own active child again only after that.
    Frames(8);
    EXPECT_EQ(Camp().ActiveChild, &Camp());
}

TEST_F(EquipScreen, ButtonThreeTogglesTheViewFromBothWindowsWhateverTheCompareMode) {
    Join({1});
    Wear(1, {20, 30, 40, 0});
    SetBox({{31, 1}});
    game::TOptions& options = game::PlayInfo->Options;
    options.EquipParamView = 1;
    OpenScreen(menu::EquipEntry);
    Tap(3);
    EXPECT_EQ(options.EquipParamView, 2);
    Move(2);
    Tap(0);
    Tap(3);
    EXPECT_EQ(options.EquipParamView, 1);
    EXPECT_EQ(Equip().FocusWindow, Equip().ListWindow.get());
    // Draws the parameter window alone on a cleared frame, so that nothing else on the screen can
    // make two pictures differ.
    auto parameters = [&] {
        ClearFrame();
        Equip().ParameterWindow->Draw();
        return Picture().Pixels;
    };
    const auto picture = parameters();
    // Always changes the value, 1 to 2 and anything else to 1, so equal pictures do show that the
    // mode is not used.
    options.EquipCompareMode = options.EquipCompareMode == 1 ? 2 : 1;
    EXPECT_EQ(parameters(), picture) << "the shop's compare mode plays no part here";
}

TEST_F(EquipScreen, TheListsCursorFollowsTheMenuControllerAndItsButtonsControllerOne) {
    Join({1});
    Wear(1, {20, 30, 40, 0});
    SetBox({{41, 1}, {417, 1}});
    OpenScreen(menu::EquipEntry);
    Move(2);
    Move(2);
    Tap(0);
    // Changed only once the list is open, so the moves and the tap that lead there still come from
    // controller 1.
    game::MenuController = 2;
    Move(2);
    EXPECT_EQ(Equip().ListWindow->CurrentIndex, 1) << "controller 1's direction moves nothing";
    MoveOnPad2(2);
    EXPECT_EQ(Equip().ListWindow->CurrentIndex, 2);
    // Controller 2's decide does nothing; controller 1's decides.
    HoldOn(2, 0, true);
    Frames(1);
    HoldOn(2, 0, false);
    Frames(1);
    EXPECT_EQ(Equip().FocusWindow, Equip().ListWindow.get());
    Tap(0);
    EXPECT_EQ(Chara(1).Equipment[3], 417);
    // Item 40 takes slot 3, since 417 still holds slot 2 when the free slot is sought; slot 2 is
    // emptied afterwards.
    EXPECT_EQ(BoxNow(), (TBox{{41, 1}, {0, 0}, {40, 1}}));
    // The controller number is a global that outlives the test, so it is put back for the tests
    // that run next.
    game::MenuController = 1;
}

} // namespace
