// The party screen the story programs open, in process: the dealing of the joined characters to two teams or three
// parties, the balance the confirm needs, the locked slot, swaps with an empty slot and with itself, the cursor's
// wrap-around down the columns, cancel in swap mode, the confirm that makes the map current with the closing
// overlay in that frame, kind 1 left inert, the guide, and F12.
#include "TownScreensFixture.h"

#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "menu/uPartyInfo.h"
#include "menu/uStControlGuide.h"
#include "rtl/SjisText.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using menu::TPartyInfo;

class PartySplitScreen : public kvtest::TownScreensTest {
protected:
    game::TPlayInfo& Play() const { return *game::PlayInfo; }
    // Rewrites the party from nothing, so no case inherits members from the one before.
    // MemberCount is raised before it is used as an index, so Order fills from 1: {9, 4, 1} gives
    // Order[1] = 9, Order[2] = 4, Order[3] = 1. Active stays all zero.
    void JoinNumbers(const std::vector<int32_t>& characters) {
        game::TPartyState& party = Play().Party;
        party.Joined.Fill(0);
        party.Order.Fill(0);
        party.Active.Fill(0);
        party.MemberCount = 0;
        for (int32_t c : characters) {
            party.Joined[c] = 1;
            party.Order[++party.MemberCount] = uint8_t(c);
        }
    }
    // The screen freed as the program that opened it does.
    void Free() { Play().PartyScreen.reset(); }
};

// Slots lists slot 1 at index 0, group after group: six slots to a team for kind 2, four to a
// party for kind 3. Zero is an empty slot.
struct TDealCase {
    const char* Name;
    int32_t Kind;
    std::vector<int32_t> Joined;
    std::vector<int32_t> Slots;
    bool Balanced;
};

// The expected deal goes through the joined characters by rising number, each to the next group's
// first free slot. With seven characters and three parties the seventh is back at the first party,
// whose slots 1 and 2 hold 1 and 4, so 7 lands in slot 3.
TEST_F(PartySplitScreen, TheJoinedCharactersAreDealtToTheGroupsInTurn) {
    const std::vector<TDealCase> cases = {
        {"five, two teams: 3 and 2", 2, {1, 2, 3, 4, 5}, {1, 3, 5, 0, 0, 0, 2, 4, 0, 0, 0, 0}, true},
        {"seven, three parties: 3, 2, 2", 3, {1, 2, 3, 4, 5, 6, 7}, {1, 4, 7, 0, 2, 5, 0, 0, 3, 6, 0, 0}, true},
        {"twelve, two teams",
         2,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {1, 3, 5, 7, 9, 11, 2, 4, 6, 8, 10, 12},
         true},
        {"twelve, three parties",
         3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12},
         true},
        {"in number order, not party order", 2, {9, 4, 1}, {1, 9, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0}, true},
        {"Will and one companion", 2, {1, 2}, {1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}, true},
        {"kind 1 fills the slots in order", 1, {1, 3, 5}, {1, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
    };
    for (const TDealCase& c : cases) {
        SCOPED_TRACE(c.Name);
        JoinNumbers(c.Joined);
        TPartyInfo& screen = OpenPartyScreen(c.Kind, 1);
        EXPECT_EQ(screen.Kind, c.Kind);
        EXPECT_EQ(PartySlots(), c.Slots);
        EXPECT_EQ(screen.MemberWindow->IsBalanced(), c.Balanced);
        // Slot 1 is locked for each kind, kind 1 included.
        EXPECT_EQ(screen.MemberWindow->Locked[1], 1);
        // Each placed card sits at its slot and shows.
        for (int32_t s = 1; s <= menu::PartyScreenSlots; ++s)
            if (const int32_t ch = c.Slots[size_t(s - 1)]; ch != 0) {
                // Cards are indexed by character number, not by slot, so the slot's content picks
                // the card and the slot number gives its place.
                const menu::TPartyPlayerInfo& card = *screen.MemberWindow->Cards[ch];
                const core::TPoint at = screen.MemberWindow->SlotPosition(s);
                EXPECT_TRUE(card.Shown);
                EXPECT_EQ(card.X, 24 + at.X);
                EXPECT_EQ(card.Y, 16 + at.Y);
            }
        // The reference `screen` dangles from here on; the next case must open its own.
        Free();
    }
}

// Only the sizes of the groups count, and an empty group counts as 0. One against none passes, two
// against none fails. Sizes 1, 2 and 3 fail because the third is two more than the first.
TEST_F(PartySplitScreen, BalancedMeansEveryGroupWithinOneOfTheFirst) {
    struct TBalanceCase {
        int32_t Kind;
        std::vector<int32_t> Slots;
        bool Balanced;
    };
    const std::vector<TBalanceCase> cases = {
        {2, {1, 2, 3, 0, 0, 0, 4, 5, 0, 0, 0, 0}, true},
        {2, {1, 2, 3, 4, 0, 0, 5, 0, 0, 0, 0, 0}, false},
        {2, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {2, {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {3, {1, 2, 0, 0, 3, 0, 0, 0, 4, 5, 0, 0}, true},
        {3, {1, 0, 0, 0, 2, 3, 0, 0, 4, 5, 6, 0}, false},
        // Each group is held against the first: 1 and 3 differ by two, yet both are within one of 2.
        {3, {1, 2, 0, 0, 3, 0, 0, 0, 4, 5, 6, 0}, true},
        {1, {1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0}, true},
    };
    // One joined character is enough: the slots are overwritten after each opening, so the deal
    // has no say in the result.
    JoinNumbers({1});
    for (const TBalanceCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Slots));
        TPartyInfo& screen = OpenPartyScreen(c.Kind, 0);
        for (int32_t s = 1; s <= menu::PartyScreenSlots; ++s)
            screen.MemberWindow->Slots[s] = c.Slots[size_t(s - 1)];
        // No frame runs between writing the slots and this check, so the answer comes from the
        // slots as they stand and not from a stored result.
        EXPECT_EQ(screen.MemberWindow->IsBalanced(), c.Balanced);
        Free();
    }
}

// The deal to start from is 1, 3, 5 in slots 1 to 3 and 2, 4 in slots 7 and 8, with the cursor on
// slot 1. The later moves count on where the earlier ones left the cursor.
TEST_F(PartySplitScreen, TheLockedSlotRefusesBothPicksAndSwapsMoveCardsIntoEmptySlots) {
    JoinNumbers({1, 2, 3, 4, 5});
    TPartyInfo& screen = OpenPartyScreen(2);
    menu::TPartyMemberWindow& w = *screen.MemberWindow;
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), menu::SoundRefusal);
    EXPECT_FALSE(w.SwapMode());
    // Slot 2 picked, then slot 1 as the second: refused, still in swap mode.
    Move(2);
    Tap(0);
    ASSERT_TRUE(w.SwapMode());
    // The first pick stays at slot 2 while the cursor moves away, and it survives the refusal
    // below.
    EXPECT_EQ(w.SwapSlot(), 2);
    Move(8);
    Tap(0);
    EXPECT_EQ(LastSound(), menu::SoundRefusal);
    EXPECT_TRUE(w.SwapMode());
    // With itself: nothing changes.
    Move(2);
    Tap(0);
    EXPECT_FALSE(w.SwapMode());
    EXPECT_EQ(PartySlots(), (std::vector<int32_t>{1, 3, 5, 0, 0, 0, 2, 4, 0, 0, 0, 0}));
    // Character 5 (slot 3) into the empty slot 10 of team 2: 2 and 3, still balanced.
    Move(2);
    Tap(0);
    // The cursor is on slot 3, the bottom of column 1. Three moves right along that row pass 6 and
    // 9 to reach 12, and two moves up give 10.
    Move(6);
    Move(6);
    Move(6);
    ASSERT_EQ(w.CurrentIndex(), 12);
    Move(8);
    Move(8);
    ASSERT_EQ(w.CurrentIndex(), 10);
    Tap(0);
    EXPECT_EQ(LastSound(), menu::SoundDecide);
    EXPECT_EQ(PartySlots(), (std::vector<int32_t>{1, 3, 0, 0, 0, 0, 2, 4, 0, 5, 0, 0}));
    const core::TPoint at = w.SlotPosition(10);
    EXPECT_EQ(w.Cards[5]->X, 24 + at.X);
    EXPECT_EQ(w.Cards[5]->Y, 16 + at.Y);
    EXPECT_TRUE(w.IsBalanced());
}

// A slot is (column - 1) * rows + row, with four columns of three rows for kind 2 and three
// columns of four rows for kind 3. Left from slot 2 (column 1, row 2) wraps to column 4: 3 * 3 + 2
// = 11. A diagonal wraps each axis by itself: from slot 3, down-left goes to row 1 of column 4,
// which is 10.
TEST_F(PartySplitScreen, TheCursorWrapsOnBothAxesAndSlotsRunDownTheColumns) {
    struct TWrapCase {
        const char* Name;
        // Digit is a direction as on a numeric keypad: 2 down, 4 left, 6 right, 8 up, the odd ones
        // diagonal.
        int32_t Kind, From, Digit, To;
    };
    const std::vector<TWrapCase> cases = {
        {"left from column 1 to the last column, same row", 2, 2, 4, 11},
        {"down-left from column 1's bottom to the last column's top", 2, 3, 1, 10},
        {"down from the bottom row to the top", 2, 6, 2, 4},
        {"up-right from the top of the last column to column 1's bottom", 2, 10, 9, 3},
        {"three parties: right from slot 4 to slot 8", 3, 4, 6, 8},
        {"three parties: down from slot 12 to slot 9", 3, 12, 2, 9},
    };
    JoinNumbers({1, 2});
    for (const TWrapCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPartyInfo& screen = OpenPartyScreen(c.Kind, 1);
        PointAt(c.From);
        // Cleared after the cursor is placed, so the sound checked below belongs to the move
        // alone.
        ForgetSound();
        Move(c.Digit);
        EXPECT_EQ(screen.MemberWindow->CurrentIndex(), c.To);
        EXPECT_EQ(LastSound(), menu::SoundCursor);
        Free();
    }
}

// Button 1 has three outcomes, and swap mode comes first. At the first press the teams are 3 and
// 2, which would confirm, yet only the pick is dropped.
TEST_F(PartySplitScreen, CancelLeavesSwapModeRefusesAnUnbalancedGroupingAndConfirmsABalancedOne) {
    JoinNumbers({1, 2, 3, 4, 5});
    core::TManagementObject* map = Play().Map.get();
    TPartyInfo& screen = OpenPartyScreen(2);
    menu::TPartyMemberWindow& w = *screen.MemberWindow;
    // Character 2 (slot 7) into slot 4: teams of 4 and 1.
    PointAt(7);
    Tap(0);
    ASSERT_TRUE(w.SwapMode());
    ForgetSound();
    Tap(1);
    EXPECT_EQ(LastSound(), menu::SoundCancel);
    EXPECT_FALSE(w.SwapMode());
    EXPECT_FALSE(screen.Finished);
    // Dropping the pick left the cursor on slot 7, so this picks character 2 again.
    Tap(0);
    PointAt(4);
    Tap(0);
    ASSERT_EQ(PartySlots(), (std::vector<int32_t>{1, 3, 5, 2, 0, 0, 0, 4, 0, 0, 0, 0}));
    Tap(1);
    EXPECT_EQ(LastSound(), menu::SoundRefusal);
    EXPECT_FALSE(screen.Finished);
    EXPECT_EQ(Play().ActiveChild, &screen);
    // Back again, and the confirm.
    Tap(0);
    // The pick just made was slot 4, where the cursor still stood and character 2 now sits; slot 7
    // takes it back.
    PointAt(7);
    Tap(0);
    ASSERT_TRUE(w.IsBalanced());
    // Button 1 is held for exactly one frame because the checks are about that frame: the overlay
    // must be at its first step, 32, and the map already current.
    Hold(1);
    Frames(1);
    Hold(1, false);
    EXPECT_EQ(LastSound(), menu::SoundDecide);
    EXPECT_TRUE(screen.Finished);
    EXPECT_EQ(screen.Fade.FadeOutAlpha(), 32) << "the closing overlay of the confirming frame";
    EXPECT_EQ(Play().ActiveChild, map);
    // The screen stays for its program, the map runs.
    Frames(2);
    EXPECT_EQ(Play().PartyScreen.get(), &screen);
    EXPECT_EQ(Play().ActiveChild, map);
    // Still 32 after two more frames: with the map as the active child the screen's fade no longer
    // advances.
    EXPECT_EQ(screen.Fade.FadeOutAlpha(), 32);
}

TEST_F(PartySplitScreen, KindOneIsAlwaysBalancedAndChangesNothingOfTheParty) {
    JoinNumbers({1, 2, 3, 4, 5, 6});
    // Turns a party array into plain numbers, so that two can be compared and a failure prints
    // readably.
    const auto bytes = [](const auto& a) { return std::vector<int32_t>(a.begin(), a.end()); };
    // A copy, not a reference; otherwise the party would be compared with itself.
    const game::TPartyState before = Play().Party;
    TPartyInfo& screen = OpenPartyScreen(1);
    EXPECT_EQ(screen.MemberWindow->Grid.SlotCount(), 1);
    EXPECT_EQ(screen.MemberWindow->Background, nullptr);
    // With a grid of one cell the move wraps onto the same slot.
    Move(6);
    EXPECT_EQ(screen.MemberWindow->CurrentIndex(), 1);
    Tap(1);
    EXPECT_TRUE(screen.Finished);
    EXPECT_EQ(bytes(Play().Party.Order), bytes(before.Order));
    EXPECT_EQ(bytes(Play().Party.Active), bytes(before.Active));
    EXPECT_EQ(bytes(Play().Party.Joined), bytes(before.Joined));
    Free();
    EXPECT_EQ(OpenPartyScreen(7, 1).Kind, 1) << "an unknown kind is taken as kind 1";
}

// With three characters dealt to three parties, slots 1, 5 and 9 are taken. The cursor starts on
// the locked slot 1 (state 1), moves right to slot 5 (state 2), and picking there enters swap mode
// (state 3), where entry 2 changes from the confirm to the cancel.
TEST_F(PartySplitScreen, TheGuideFollowsTheCursorAndSwapMode) {
    JoinNumbers({1, 2, 3});
    TPartyInfo& screen = OpenPartyScreen(3);
    // The guide keeps its texts in Shift-JIS; they are converted to UTF-8 to compare with the
    // literals here.
    const auto entryText = [](int32_t e) { return rtl::SjisToUtf8(menu::ControlGuide->GuideEntries[e].Text); };
    EXPECT_EQ(screen.GuideState, 1);
    EXPECT_EQ(entryText(2), "パーティ決定");
    Move(6);
    EXPECT_EQ(screen.GuideState, 2);
    Tap(0);
    EXPECT_EQ(screen.GuideState, 3);
    EXPECT_EQ(entryText(1), "入れ替え");
    EXPECT_EQ(entryText(2), "キャンセル");
}

TEST_F(PartySplitScreen, F12LeavesNoScreenBehind) {
    JoinNumbers({1, 2});
    OpenPartyScreen(2);
    // 123 is the key code of F12. The key press only raises the request; the frame run below
    // carries it out.
    Form->FormKeyDown(123);
    EXPECT_EQ(Play().ReturnToTitleRequest, 1);
    Frames(1);
    EXPECT_FALSE(Play().PartyScreen);
    // The global pointer must be cleared along with the screen, or it would point at freed memory.
    EXPECT_EQ(menu::PartyScreenInfo, nullptr);
    ASSERT_TRUE(Play().Title);
    EXPECT_EQ(Play().ActiveChild, Play().Title.get());
}

} // namespace
