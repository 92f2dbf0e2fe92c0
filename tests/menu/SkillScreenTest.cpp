// The skill screen where it differs from the magic screen: the first button only, no use from the menu, the marker
// only on enabled skills, the sort by SP cost, the one page of eight, the shortcut bytes 7..10 and the battle's
// rebuild; and the command glyphs of the detail window that the training screen shares.
#include "CommandScreenFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStDetailWindow.h"
#include "menu/uStMagicScreen.h"
#include "menu/uStSkillScreen.h"
#include "menu/uStatusInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace {

using kvtest::CommandScreenTest;
using menu::TStSkillManager;

// Drives the real skill screen through scripted taps and moves, then checks the character's slots,
// the focus and the drawn pixels. The tests fill slots first and open the screen afterwards, since
// a screen is opened for one character. Slots and cells count from 1, and number 0 marks an empty
// slot. Submenu choices go either through the buttons or straight through SetFocus and
// ChooseSubmenuItem. The glyph tests at the end need no screen: they decode a text and collect
// what PlaceGlyphs hands to its callback.
class SkillScreen : public CommandScreenTest {
protected:
    // Reads every slot in order, empty ones as 0, so a comparison also shows where the gaps ended
    // up.
    std::vector<int32_t> SkillOrder(int32_t c) const {
        std::vector<int32_t> order;
        for (const game::TSkillSlot& slot : Chara(c).Skills)
            order.push_back(slot.SkillId);
        return order;
    }
};

TEST_F(SkillScreen, SortingBySPPutsTheCheapestFirstEqualCostsByNumberAndEmptySlotsLast) {
    // SP costs: 24 and 11 cost 10, 12 20, 13 and 21 30, 17 100.
    GiveSkills(1, {24, 0, 17, 11, 0, 13, 21, 12});
    OpenScreen(Skill(), 1);
    Tap(3);
    ASSERT_EQ(Skill().SkillFocus, Skill().SubMenu.get());
    for (int32_t i = 0; i < 3; ++i)
        Move(2);
    Tap(0);
    // The pair 24 and 11 proves the tie rule: 24 was given first, yet 11 comes out ahead, so equal
    // costs go by number and not by their earlier order.
    EXPECT_EQ(SkillOrder(1), (std::vector<int32_t>{11, 24, 12, 13, 21, 17, 0, 0}));
    EXPECT_EQ(Skill().SkillFocus, Skill().SkillList.get());
    // By name: ソニックエッジ (14)... in the order of their Shift-JIS bytes.
    GiveSkills(1, {17, 14, 11});
    Tap(3);
    Move(8);
    Tap(0);
    // All three names begin with the lead byte 83; the second bytes 4E, 5C and 74 decide, which
    // gives 11, 14, 17.
    EXPECT_EQ(SkillOrder(1), (std::vector<int32_t>{11, 14, 17, 0, 0, 0, 0, 0}))
        << "クイックスラッシュ, ソニックエッジ, ファイナルブレイド";
}

TEST_F(SkillScreen, OnlyTheFirstButtonCountsWhereTheMagicListTakesEveryOne) {
    GiveSkills(1, {11, 12});
    GiveSpells(1, {1, 30});
    for (const bool skills : {true, false}) {
        SCOPED_TRACE(skills ? "skills" : "magic");
        // The cast gives both branches one common base type; without it the conditional has two
        // unrelated screen classes to choose between.
        menu::TStCommandScreen& screen = skills ? static_cast<menu::TStCommandScreen&>(Skill()) : Magic();
        OpenScreen(screen, 1);
        screen.SetFocus(screen.SubMenu.get());
        screen.ChooseSubmenuItem(2);
        ASSERT_EQ(screen.CommandList->Mode, menu::ListRearranging);
        // Decide and cancel in one frame: the skill list marks the entry; the magic list marks and clears it.
        Hold(0);
        // Both buttons go down before the one frame runs, so the list meets the two presses
        // together.
        Hold(1);
        Frames(1);
        ReleaseAll();
        Frames(1);
        EXPECT_EQ(screen.CommandList->MarkedSlot, skills ? 1 : 0);
        EXPECT_EQ(screen.CommandList->Mode, menu::ListRearranging);
        // Neither list left the mode by itself, so mark and mode are put back by hand.
        screen.CommandList->MarkedSlot = 0;
        screen.CommandList->Mode = menu::ListNormal;
    }
}

TEST_F(SkillScreen, ADecideUsesNoSkillAndRearrangingSwapsWholeSlots) {
    GiveSkills(1, {11, 12, 13});
    // Both flags differ from the other slots' flags, so a swap that moved only the number would
    // show.
    Chara(1).Skills[2] = game::TSkillSlot{12, false, false};
    OpenScreen(Skill(), 1);
    ForgetSound();
    Tap(0);
    // ForgetSound ran just before the tap, so 0 means that the decide started no sound.
    EXPECT_EQ(LastSound(), 0) << "skills are not used from the menu";
    Skill().SetFocus(Skill().SubMenu.get());
    Skill().ChooseSubmenuItem(2);
    // The first decide marks slot 1, two steps right lead over 2 to 3, and the second decide swaps
    // 1 with 3.
    Tap(0);
    Move(6);
    Move(6);
    Tap(0);
    EXPECT_EQ(Chara(1).Skills[1], (game::TSkillSlot{13, true, true}));
    EXPECT_EQ(Chara(1).Skills[3], (game::TSkillSlot{11, true, true}));
    Move(4);
    Tap(0);
    Tap(0);
    EXPECT_EQ(Chara(1).Skills[2], (game::TSkillSlot{12, false, false})) << "a swap with itself keeps the slot";
    EXPECT_EQ(Skill().SkillList->MarkedSlot, 0);
}

TEST_F(SkillScreen, TheCursorStaysOnTheOnePageOfEight) {
    GiveSkills(1, {11, 12, 13, 14, 15, 16, 17});
    OpenScreen(Skill(), 1);
    menu::TStSlotListWindow& list = *Skill().SkillList;
    // A step down adds 2, since the cells run across two columns: 1, 3, 5, 7.
    for (int32_t i = 0; i < 3; ++i)
        Move(2);
    EXPECT_EQ(list.CursorInPage, 7);
    Move(2);
    EXPECT_EQ(list.CursorInPage, 8) << "down from the last row";
    Move(3);
    EXPECT_EQ(list.CursorInPage, 8);
    // While button 2 is held, up and down turn pages; with a single page they go to its first and
    // last cell, 1 and 8.
    Hold(2);
    Move(8);
    EXPECT_EQ(list.CursorInPage, 1) << "paging up";
    Move(2);
    EXPECT_EQ(list.CursorInPage, 8) << "paging down";
    Hold(2, false);
    EXPECT_EQ(list.TopRow, 0);
    EXPECT_EQ(list.ScrollBar, nullptr);
}

TEST_F(SkillScreen, TheMarkerShowsOnEnabledSkillsOutOfUseOnly) {
    OpenScreen(Skill(), 1);
    menu::TStSlotListWindow& list = *Skill().SkillList;
    // The marker sits at the cell's origin, left of the name.
    auto markerRegion = [&](int32_t slot) {
        // The cursor bar over the cell as in every picture.
        list.HighlightColor = menu::HighlightStart;
        // Drawing adds to what is already there, so a marker from an earlier case would remain
        // without the clear.
        ClearFrame();
        list.Draw();
        const platform::gfx::Surface frame = Picture();
        const core::TPoint cell = list.Cells[slot];
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
                pixels.push_back(frame.At(list.X + cell.X + x, list.Y + cell.Y + y));
        return pixels;
    };
    struct TCase {
        const char* What;
        game::TSkillSlot Slot;
        bool Marker;
    };
    GiveSkills(1, {});
    // The empty cell is the reference: any difference within these 16 x 16 pixels has to be the
    // marker.
    const auto none = markerRegion(1);
    for (const TCase& c :
         {TCase{"enabled and in use", {11, true, true}, false}, TCase{"enabled, out of use", {11, true, false}, true},
          TCase{"disabled and out of use", {11, false, false}, false}}) {
        SCOPED_TRACE(c.What);
        Chara(1).Skills[1] = c.Slot;
        EXPECT_EQ(markerRegion(1) != none, c.Marker);
    }
    // The use setting's decide takes the marker off again.
    Chara(1).Skills[1] = game::TSkillSlot{11, true, false};
    // With this input type submenu item 1 starts the use setting in the list; in the shortcut
    // test, which leaves the type alone, the same item moves the focus to the shortcut window.
    game::PlayInfo->Options.Controllers[1].AttackInputType = 3;
    Skill().SetFocus(Skill().SubMenu.get());
    Skill().ChooseSubmenuItem(1);
    ASSERT_EQ(list.Mode, menu::ListUseSetting);
    Tap(0);
    EXPECT_TRUE(Chara(1).Skills[1].CpuAllowed);
    // Back to the normal mode first, as the reference picture was taken in it.
    list.Mode = menu::ListNormal;
    EXPECT_EQ(markerRegion(1), none);
}

TEST_F(SkillScreen, APickSetsTheSkillShortcutAndTheBarHolds200Meanwhile) {
    GiveSkills(1, {11, 12, 13});
    Chara(1).BattleSettings.SkillShortcuts.Items = {11, 0, 0, 0};
    OpenScreen(Skill(), 1);
    TStSkillManager& skill = Skill();
    skill.SetFocus(skill.SubMenu.get());
    skill.ChooseSubmenuItem(1);
    ASSERT_EQ(skill.SkillFocus, skill.ShortcutWindow.get());
    Move(6);
    Tap(0);
    ASSERT_TRUE(skill.ShortcutWindow->Picking());
    // Down-right from cell 1 adds 2 and 1 and lands on cell 4, past the three skills given.
    Move(3);
    // Thirty frames in a row, because a pulsing alpha could equal 200 on a single one.
    for (int32_t f = 0; f < 30; ++f) {
        Frames(1);
        EXPECT_EQ(skill.ShortcutWindow->HighlightColor.A, 200);
    }
    EXPECT_EQ(skill.Detail->ShownNumber(), 0) << "cell 4 is empty";
    Move(4);
    EXPECT_EQ(skill.Detail->ShownNumber(), 13);
    Tap(0);
    // Moving right before the pick chose the second shortcut, so 13 goes there and 11 stays in the
    // first.
    EXPECT_EQ(Chara(1).BattleSettings.SkillShortcuts.Items, (std::array<uint8_t, 4>{11, 13, 0, 0}));
    EXPECT_EQ(Chara(1).BattleSettings.MagicShortcuts[2], 30) << "the spells' bytes stay";
    Frames(2);
    EXPECT_NE(skill.ShortcutWindow->HighlightColor.A, 200) << "the pulse again";
}

TEST_F(SkillScreen, FromABattleTheWayBackUpdatesTheSkillSets) {
    GiveSkills(1, {11, 12});
    TStSkillManager& skill = Skill();
    OpenFromBattle(skill, 1);
    EXPECT_EQ(skill.SkillFocus, skill.SkillList.get());
    Tap(1);
    EXPECT_EQ(skill.SkillFocus, skill.Strip.get());
    Frames(40);
    Tap(1);
    // The whole list is compared, so the skill sets must be updated once, and before the focus
    // goes back.
    EXPECT_EQ(LinkCalls, (std::vector<std::string>{"skills", "focus"}));
}

TEST(CommandGlyphs, EveryGlyphHasItsFrameAndAdvance) {
    const menu::TGlyphCodes codes = menu::DecodeCommand("ABCD+MG*12346789/o");
    std::vector<std::pair<int32_t, int32_t>> placed;
    menu::PlaceGlyphs(codes, 77, [&](int32_t frame, int32_t x) { placed.emplace_back(frame, x); });
    // Each x is the one before plus that glyph's advance: 16 for A to D, plus and the digits, 31
    // for M and G, 28 for the star, 36 for the slash. A digit's frame is 80 plus the digit, so 6
    // gives 86.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {70, 77},  {71, 93},  {72, 109}, {73, 125}, {75, 141}, {76, 157}, {77, 188}, {78, 219}, {81, 247},
        {82, 263}, {83, 279}, {84, 295}, {86, 311}, {87, 327}, {88, 343}, {89, 359}, {79, 375}, {74, 411},
    };
    EXPECT_EQ(placed, expected);
}

TEST(CommandGlyphs, TheFirstCharacterWithoutAGlyphEndsTheCommand) {
    // In 25A the 5 has no glyph, so only the 2 is placed and the A behind it is dropped; the space
    // in A O ends that command the same way.
    const struct {
        const char* Text;
        size_t Glyphs;
    } commands[] = {{"236A", 4}, {"2", 1}, {"25A", 1}, {"a", 0}, {"", 0}, {"A O", 1}, {"M+63214C", 8}};
    for (const auto& c : commands) {
        size_t count = 0;
        menu::PlaceGlyphs(menu::DecodeCommand(c.Text), 0, [&](int32_t, int32_t) { ++count; });
        EXPECT_EQ(count, c.Glyphs) << c.Text;
    }
    // A spell's letters know A..D only; 32 of them at most.
    const menu::TGlyphCodes letters = menu::DecodeLetters("ABDC+A");
    EXPECT_EQ(std::vector<uint8_t>(letters.begin(), letters.begin() + 5), (std::vector<uint8_t>{1, 2, 4, 3, 0}));
    const menu::TGlyphCodes many = menu::DecodeLetters(std::string(40, 'A'));
    EXPECT_EQ(many[31], 1);
    // Entry 31 holds the 32nd letter; the entry after it stays 0 and ends the codes even at full
    // length.
    EXPECT_EQ(many[32], 0);
}

} // namespace
