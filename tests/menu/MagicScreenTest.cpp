// The magic screen: healing from the menu (the amount from the caster's magic power, half on character 1, the cost
// charged only on success), the target choice and its pop-up, the shortcut slots and their pick list, the
// sub-menu's choice of the shortcut window, the reach of the lists, a second controller, and the battle mode.
#include "CommandScreenFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStMagicScreen.h"
#include "menu/uStSkillScreen.h"
#include "menu/uStTargetInfo.h"
#include "menu/uStatusInfo.h"

#include <gtest/gtest.h>

namespace {

using kvtest::CommandScreenTest;
using menu::TStMagicManager;

// Drives the magic screen, and in one test the skill screen, mostly through simulated buttons and
// directions, and reads the results from the characters' stored data, the list cursors, the last
// sound and the recorded link calls. A typical test gives a character spells, opens the screen
// from the camp menu or from a battle, then steps it with Tap and Move; the heal amounts and the
// slot moves are checked by direct calls instead. Button 0 decides, 1 cancels and 3 opens the
// sub-menu; directions are keypad digits, 2 down and 6 right. Characters, options and
// game::MenuController are state shared with the screen, so setup comes before the input that
// reads it.
class MagicScreen : public CommandScreenTest {};

TEST_F(MagicScreen, CastFromMenuHealsByTheCastersMagicPowerAndCharacterOneHalf) {
    struct TCase {
        const char* What;
        int32_t Spell;
        int32_t CasterPower; // the caster's stored parameter 3
        int32_t CasterMP;    // stored
        int32_t Target;
        // A wound limits what a heal can give: 100 below the maximum takes only 100 of the 280
        // that spell 1 would restore.
        int32_t Wounds[3]; // stored HP below the maximum of characters 1, 2, 3
        bool Healed;
        // Stored HP are ten times the shown ones, and fractions are cut in shown points. Power 80
        // with spell 1 gives 20 + 8 x 1.0 = 28, stored 280. Power 90 gives 29, whose half is cut
        // to 14, so 140 and not 145. Power 1239 with spell 6 gives 30 + 123 x 1.2 = 177.6, so
        // 1770.
        int32_t Gains[3];
    };
    // Spell 1: base 20, factor 1.0; spell 5: 10, 0.8; spell 6: 30, 1.2; the costs 6, 16 and 28 shown MP.
    const TCase cases[] = {
        {"one character", 1, 80, 60, 2, {0, 500, 0}, true, {0, 280, 0}},
        {"character 1 gets half", 1, 80, 60, 1, {500, 500, 0}, true, {140, 0, 0}},
        {"a half rounds down", 1, 90, 60, 1, {500, 0, 0}, true, {140, 0, 0}},
        {"the power's tenths are cut before the factor", 6, 1239, 280, 2, {0, 3000, 0}, true, {0, 1770, 0}},
        {"a target at full HP", 1, 80, 60, 2, {500, 0, 500}, false, {0, 0, 0}},
        {"a heal fills up to the maximum only", 1, 80, 60, 3, {0, 0, 100}, true, {0, 0, 100}},
        {"the whole active party", 5, 80, 160, 1, {500, 500, 500}, true, {80, 160, 160}},
        {"the wounded of the party", 5, 80, 160, 1, {0, 0, 500}, true, {0, 0, 160}},
        {"a group heal with everyone at full HP", 5, 80, 160, 1, {0, 0, 0}, false, {0, 0, 0}},
        {"MP exactly the cost", 5, 80, 160, 1, {0, 500, 0}, true, {0, 160, 0}},
        {"MP short of the cost", 5, 80, 159, 1, {0, 500, 0}, false, {0, 0, 0}},
        {"a cure of ailments", 10, 80, 500, 2, {0, 500, 0}, false, {0, 0, 0}},
        {"an attack spell", 30, 80, 500, 2, {0, 500, 0}, false, {0, 0, 0}},
        {"a spell the table lacks", 4, 80, 500, 2, {0, 500, 0}, false, {0, 0, 0}},
    };
    TStMagicManager& magic = Magic();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // No screen is opened here, so the caster is set by hand.
        magic.PlayerData = &Chara(1);
        Chara(1).Params[3] = int16_t(c.CasterPower);
        int32_t before[3];
        // HP is set anew from the maximum in each case, so a heal in one case can't carry over
        // into the next, and the gain is measured from that start.
        for (int32_t i = 0; i < 3; ++i) {
            Chara(i + 1).HP = Chara(i + 1).MaxHP() - c.Wounds[i];
            before[i] = Chara(i + 1).HP;
        }
        Chara(1).MP = c.CasterMP;
        // False covers two kinds of refusal: a heal that can't work (nobody wounded, MP one stored
        // point short) and a number that is no menu heal.
        EXPECT_EQ(magic.CastFromMenu(c.Spell, c.Target), c.Healed);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(Chara(i + 1).HP - before[i], c.Gains[i]) << "character " << i + 1;
        EXPECT_EQ(Chara(1).MP, c.CasterMP) << "the caller charges the cost";
    }
}

// Follows one target choice from opening to refusal, then repeats the decide with a group heal and
// with an attack spell.
TEST_F(MagicScreen, AHealChargesTheCostOnlyWhenItHealsAndTheChoiceStaysOpen) {
    GiveSpells(1, {1, 5, 30});
    Chara(1).Params[3] = 80;
    Chara(1).MP = 60;
    // The wound is larger than one heal of 280. After the first use 720 are still missing, so the
    // second decide can be refused only for lack of MP.
    Chara(2).HP -= 1000;
    OpenScreen(Magic(), 1);
    TStMagicManager& magic = Magic();
    menu::TStTargetInfoManager& targets = *magic.TargetManager;
    // LastSound keeps its value until another sound starts, so it is cleared before the decide. 2
    // is the decide sound, 4 the buzzer.
    ForgetSound();
    Tap(0);
    ASSERT_EQ(magic.ActiveChild, &targets);
    EXPECT_EQ(LastSound(), 2);
    EXPECT_EQ(targets.TargetCount, 3) << "the active places";
    // The pop-up gives the cost in shown MP; the charge takes 60 from the stored value, which
    // leaves exactly 0 below.
    EXPECT_EQ(magic.Popup->Number, 6);
    EXPECT_EQ(magic.Popup->NameTexture, game::PlayInfo->Magics[1]->NameTexture.get());
    EXPECT_EQ(magic.Popup->IconTexture, game::PlayInfo->Magics[1]->IconTexture());
    Move(6);
    const int32_t hp = Chara(2).HP;
    Tap(0);
    EXPECT_EQ(LastSound(), 2);
    EXPECT_EQ(Chara(2).HP, hp + 280);
    EXPECT_EQ(Chara(1).MP, 0) << "exactly the cost";
    EXPECT_EQ(magic.ActiveChild, &targets) << "the choice stays for further uses";
    Frames(40);
    Tap(0);
    EXPECT_EQ(LastSound(), 4) << "no MP left";
    EXPECT_EQ(Chara(2).HP, hp + 280);

    // The group heal over a party at full HP: the buzzer, nothing charged.
    Tap(1);
    ASSERT_EQ(magic.ActiveChild, magic.SpellList.get());
    Chara(2).HP = Chara(2).MaxHP();
    // 500 is well above the 160 stored MP that spell 5 costs, so the buzzer must come from the
    // party's full HP.
    Chara(1).MP = 500;
    Move(6);
    Tap(0);
    ASSERT_EQ(magic.ActiveChild, &targets);
    Frames(40);
    Tap(0);
    EXPECT_EQ(LastSound(), 4);
    EXPECT_EQ(Chara(1).MP, 500);
    // An attack spell sounds the decide and opens nothing.
    Tap(1);
    Move(6);
    ASSERT_EQ(magic.SpellList->CurrentIndex, 3);
    // Cleared after the moves, so the 2 below can only come from this decide.
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), 2);
    EXPECT_EQ(magic.ActiveChild, magic.SpellList.get());
}

// The same screen object serves before and after the new game, so a child left active or a pick
// left running would still be there at the next opening unless it is reset.
TEST_F(MagicScreen, AChoiceLeftOpenByTheWayToTheTitleIsGoneAtTheNextOpening) {
    GiveSpells(1, {1, 30});
    for (const bool picking : {false, true}) {
        SCOPED_TRACE(picking ? "a pick" : "a target choice");
        OpenScreen(Magic(), 1);
        TStMagicManager& magic = Magic();
        if (picking) {
            magic.SetFocus(magic.ShortcutWindow.get());
            Tap(0);
            ASSERT_TRUE(magic.ShortcutWindow->Picking());
        } else {
            Tap(0);
            ASSERT_EQ(magic.ActiveChild, static_cast<core::TManagementObject*>(magic.TargetManager));
        }
        // F12: the title, a new game, the camp menu again.
        game::PlayInfo->ReturnToTitleRequest = 1;
        // The request is only a flag; frames have to run for the game to act on it.
        Frames(2);
        game::PlayInfo->NewGame();
        OpenScreen(magic, 1);
        // The cursor is compared with its place before the move, so the check doesn't depend on
        // where an opening puts it. A leftover target choice or pick would take the direction and
        // leave the list still.
        const int32_t index = magic.SpellList->CurrentIndex;
        Move(6);
        EXPECT_EQ(magic.SpellList->CurrentIndex, index + 1) << "the list moves";
        magic.SetFocus(magic.ShortcutWindow.get());
        // A frame runs with the shortcut window in focus, so a pick that merely waited for the
        // focus would show up.
        Frames(1);
        EXPECT_FALSE(magic.ShortcutWindow->Picking());
    }
}

// Each direction is a fixed step round the four slots, whatever the slot: 6 goes one on, 2 and 8
// two on, 4 three on, and 5 stays. From slot 2, direction 6 therefore leads to slot 3 in the next
// row, and from slot 4 it wraps to slot 1.
TEST_F(MagicScreen, ShortcutSlotsMoveInEveryDirectionAndWrap) {
    // The slot after directions 1..9 from slots 1..4 (2 x 2, slots 1 2 over 3 4).
    const int32_t after[4][9] = {
        {2, 3, 4, 4, 1, 2, 2, 3, 4},
        {3, 4, 1, 1, 2, 3, 3, 4, 1},
        {4, 1, 2, 2, 3, 4, 4, 1, 2},
        {1, 2, 3, 3, 4, 1, 1, 2, 3},
    };
    for (int32_t slot = 1; slot <= 4; ++slot)
        for (uint8_t d = 1; d <= 9; ++d)
            EXPECT_EQ(menu::ShortcutSlotAfter(slot, d), after[slot - 1][d - 1])
                << "slot " << slot << ", direction " << int(d);
}

TEST_F(MagicScreen, SubmenuItemOneTakesTheShortcutWindowByPlaceControllerAndInputType) {
    struct TCase {
        const char* What;
        bool Skills;
        int32_t Slot;
        int32_t Controller;
        uint8_t MagicType, AttackType; // of the controller holding the menu
        // True when item 1 leads to the shortcut window, false when it puts the command list into
        // the use setting.
        bool Shortcuts;
    };
    // The shortcut window needs two things: the character's place equals the number of the
    // controller holding the menu, and that controller's type for this screen is not 3. Magic
    // looks at the magic type and skills at the attack type, so the other type is set to
    // contradict it in several cases.
    const TCase cases[] = {
        {"place 1, magic type 1", false, 1, 1, 1, 3, true},
        {"place 1, magic type 2", false, 1, 1, 2, 3, true},
        {"place 1, magic type 3", false, 1, 1, 3, 1, false},
        {"place 2 held by controller 1", false, 2, 1, 1, 1, false},
        {"place 2 held by controller 2", false, 2, 2, 2, 3, true},
        {"place 2 held by controller 2 of magic type 3", false, 2, 2, 3, 1, false},
        {"skills, place 1, attack type 1", true, 1, 1, 3, 1, true},
        {"skills, place 1, attack type 3", true, 1, 1, 1, 3, false},
        {"skills, place 3 held by controller 3", true, 3, 3, 3, 2, true},
        {"skills, place 2 held by controller 1", true, 2, 1, 1, 1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The two screens have different types, so one side is cast to the shared base class to
        // give the conditional a common type.
        menu::TStCommandScreen& screen = c.Skills ? static_cast<menu::TStCommandScreen&>(Skill()) : Magic();
        OpenScreen(screen, c.Slot);
        game::MenuController = c.Controller;
        auto& controllers = game::PlayInfo->Options.Controllers;
        // Resets the settings of all controllers, so types set by the previous case don't remain.
        controllers.Fill(input::TControlSettings{});
        // Controller 1's types do not count while another controller holds the menu.
        controllers[1].MagicInputType = controllers[1].AttackInputType = 3;
        // Written after controller 1's types, so a case held by controller 1 replaces the 3s with
        // its own values.
        controllers[c.Controller].MagicInputType = c.MagicType;
        controllers[c.Controller].AttackInputType = c.AttackType;
        screen.SetFocus(screen.SubMenu.get());
        screen.ChooseSubmenuItem(1);
        EXPECT_EQ(Camp().SubTag->Tag, menu::TagUseSetting);
        if (c.Shortcuts) {
            EXPECT_EQ(screen.Focus(), screen.ShortcutWindow.get());
            EXPECT_EQ(screen.CommandList->Mode, menu::ListNormal);
        } else {
            EXPECT_EQ(screen.Focus(), screen.CommandList);
            EXPECT_EQ(screen.CommandList->Mode, menu::ListUseSetting);
        }
        // The holder is a global; it goes back to controller 1 before the next case opens a
        // screen.
        game::MenuController = 1;
    }
}

TEST_F(MagicScreen, SpellsInEntries33To64AreNeverReached) {
    // With no spells given, the reachable entries show 0, so a cursor that got to entry 33 would
    // give itself away by showing 30.
    GiveSpells(1, {});
    Chara(1).Magic[33] = game::TMagicSlot{30, true};
    Chara(1).Magic[64] = game::TMagicSlot{35, true};
    OpenScreen(Magic(), 1);
    TStMagicManager& magic = Magic();
    // Paging down and walking right and down as far as the lists go.
    Hold(2);
    for (int32_t i = 0; i < 4; ++i)
        Move(2);
    // Button 2 is let go so that the moves that follow are single steps, which try the edges one
    // after another.
    Hold(2, false);
    for (int32_t d : {6, 6, 3, 2, 2, 6})
        Move(d);
    EXPECT_EQ(magic.SpellList->TopRow, 6);
    // Entries run across two columns, so 32 is the right cell of row 16, the tenth row below
    // TopRow 6.
    EXPECT_EQ(magic.SpellList->CurrentIndex, 32);
    EXPECT_EQ(magic.Detail->ShownNumber(), 0);
    // The same in the pick list of a shortcut slot.
    game::PlayInfo->Options.Controllers[1].MagicInputType = 1;
    magic.SetFocus(magic.ShortcutWindow.get());
    Tap(0);
    ASSERT_TRUE(magic.ShortcutWindow->Picking());
    Hold(2);
    for (int32_t i = 0; i < 4; ++i)
        Move(2);
    Hold(2, false);
    Move(3);
    // The pick list ends at the same entry but scrolls further, as row 16 is here the sixth row
    // below the top.
    EXPECT_EQ(magic.PickList->TopRow, 10);
    EXPECT_EQ(magic.PickList->CurrentIndex, 32);
    EXPECT_EQ(magic.Detail->ShownNumber(), 0);
    // Drawn, entry 33's spell leaves the list as it is without it.
    ClearFrame();
    magic.SpellList->Draw();
    // A copy of the pixels is kept while entry 33 is filled; the second drawing starts from the
    // same cleared frame, so a difference could come only from that entry.
    const auto with = Picture();
    Chara(1).Magic[33] = game::TMagicSlot{};
    ClearFrame();
    magic.SpellList->Draw();
    EXPECT_EQ(Picture().Pixels, with.Pixels);
}

TEST_F(MagicScreen, APickFillsTheSlotAndAnEmptyEntryClearsIt) {
    GiveSpells(1, {1, 30, 35});
    // Items counts from 0 while the shortcuts are indexed from 1, so slot 1 holds spell 1 and slot
    // 2 spell 30.
    Chara(1).BattleSettings.MagicShortcuts.Items = {1, 30, 0, 0};
    OpenScreen(Magic(), 1);
    TStMagicManager& magic = Magic();
    Tap(3);
    ASSERT_EQ(magic.ActiveChild, magic.SubMenu.get());
    Tap(0);
    ASSERT_EQ(magic.ActiveChild, magic.ShortcutWindow.get());
    Move(2);
    EXPECT_EQ(magic.ShortcutWindow->Slot, 3);
    Tap(0);
    ASSERT_TRUE(magic.ShortcutWindow->Picking());
    Move(3);
    EXPECT_EQ(magic.PickList->CurrentIndex, 4);
    // Direction 3 went down and right from entry 1 to 4; left from there is entry 3, which holds
    // spell 35.
    Move(4);
    EXPECT_EQ(magic.Detail->ShownNumber(), 35) << "the entry under the pick list's cursor";
    Tap(0);
    EXPECT_FALSE(magic.ShortcutWindow->Picking());
    EXPECT_EQ(Chara(1).BattleSettings.MagicShortcuts[3], 35);
    // Slot 2 emptied by a pick on entry 4.
    Move(8);
    EXPECT_EQ(magic.ShortcutWindow->Slot, 1);
    Move(6);
    Tap(0);
    // One step right reaches entry 4 because the pick list still stands on entry 3 from the pick
    // before.
    Move(6);
    ASSERT_EQ(magic.PickList->CurrentIndex, 4);
    // Only three spells were given, so entry 4 is empty and its 0 replaces the 30 in slot 2.
    Tap(0);
    EXPECT_EQ(Chara(1).BattleSettings.MagicShortcuts[2], 0);
    EXPECT_EQ(Chara(1).BattleSettings.MagicShortcuts[1], 1);
    // Cancel goes back to the list with the tab label hidden.
    Tap(1);
    EXPECT_EQ(magic.ActiveChild, magic.SpellList.get());
    EXPECT_EQ(Camp().SubTag->Tag, 0);
}

TEST_F(MagicScreen, ASecondControllerTakesTheMenuAndItsCancelGivesItBack) {
    GiveSpells(2, {1, 5});
    OpenScreen(Magic(), 2);
    ForgetSound();
    // A press needs a frame with the button down and another with it up, so that the next press
    // counts as new.
    HoldOn(2, 0, true);
    Frames(1);
    HoldOn(2, 0, false);
    Frames(1);
    EXPECT_EQ(game::MenuController, 2);
    EXPECT_EQ(LastSound(), 2);
    // Controller 1 no longer moves the list; controller 2 does.
    Move(6);
    // The index stays at 1 because controller 1's direction no longer counts.
    EXPECT_EQ(Magic().SpellList->CurrentIndex, 1);
    HoldOn(2, 1, true);
    Frames(1);
    HoldOn(2, 1, false);
    Frames(1);
    EXPECT_EQ(game::MenuController, 1) << "back to the first controller";
    // The cancel was used up by handing the menu back, so the list stays active.
    EXPECT_EQ(Magic().ActiveChild, Magic().SpellList.get());
    EXPECT_TRUE(LinkCalls.empty());
}

TEST_F(MagicScreen, FromABattleADecideCastsNothingAndTheWayBackRebuildsTheLists) {
    GiveSpells(1, {1, 30, 5});
    // Somebody is wounded, so the silence after the decide isn't explained by a party at full HP.
    Chara(2).HP -= 500;
    TStMagicManager& magic = Magic();
    OpenFromBattle(magic, 1);
    EXPECT_EQ(magic.ScreenMode, menu::BattleScreenMode);
    EXPECT_EQ(Camp().Entries[menu::MagicEntry]->TargetPosition, (core::TVec3{480.0f, 440.0f, 0.0f}));
    EXPECT_EQ(Camp().Entries[menu::MagicEntry]->Position, (core::TVec3{480.0f, 440.0f, 0.0f})) << "snapped";
    ForgetSound();
    Tap(0);
    // Neither the decide sound nor the buzzer: the press is ignored rather than refused.
    EXPECT_EQ(LastSound(), 0);
    EXPECT_EQ(magic.ActiveChild, magic.SpellList.get());
    // Sorting by name and clearing a use flag still work.
    Tap(3);
    Move(2);
    Move(2);
    Tap(0);
    EXPECT_EQ(Chara(1).Magic[1].MagicId, 5) << "ヒーリング, ファイアボール, リカバリー";
    EXPECT_EQ(Chara(1).Magic[2].MagicId, 30);
    EXPECT_EQ(Chara(1).Magic[3].MagicId, 1);
    // Type 3 makes item 1 of the sub-menu start the use setting instead of the shortcut window.
    game::PlayInfo->Options.Controllers[1].MagicInputType = 3;
    Tap(3);
    Move(8);
    Move(8);
    Tap(0);
    ASSERT_EQ(magic.SpellList->Mode, menu::ListUseSetting);
    Frames(40);
    Tap(0);
    EXPECT_FALSE(Chara(1).Magic[1].CpuAllowed);
    // Cancel leaves the use setting, then goes to the strip, whose cancel returns to the battle.
    Tap(1);
    EXPECT_EQ(magic.SpellList->Mode, menu::ListNormal);
    Frames(40);
    Tap(1);
    EXPECT_EQ(magic.ActiveChild, magic.Strip.get());
    // Nothing has been reported to the battle up to here; only the cancel on the strip does that.
    EXPECT_TRUE(LinkCalls.empty());
    Frames(40);
    Tap(1);
    EXPECT_EQ(LinkCalls, (std::vector<std::string>{"magic", "focus"}));
    EXPECT_FALSE(magic.Fade.Closing) << "no fade-out in a battle";
}

TEST_F(MagicScreen, FromABattleRearrangingAndTheShortcutSlotsStillWork) {
    GiveSpells(1, {1, 30, 5});
    TStMagicManager& magic = Magic();
    OpenFromBattle(magic, 1);
    // By hand: entry 1 and entry 3 change places.
    magic.SetFocus(magic.SubMenu.get());
    magic.ChooseSubmenuItem(2);
    Tap(0);
    Move(2);
    Tap(0);
    // Spells 1, 30, 5 have become 5, 30, 1, with entry 2 untouched.
    EXPECT_EQ(Chara(1).Magic[1].MagicId, 5);
    EXPECT_EQ(Chara(1).Magic[3].MagicId, 1);
    Tap(1);
    // Shortcut slot 4 from entry 3.
    magic.SetFocus(magic.SubMenu.get());
    magic.ChooseSubmenuItem(1);
    ASSERT_EQ(magic.ActiveChild, magic.ShortcutWindow.get());
    // Left from slot 1 wraps to slot 4.
    Move(4);
    EXPECT_EQ(magic.ShortcutWindow->Slot, 4);
    Tap(0);
    Move(2);
    Tap(0);
    EXPECT_EQ(Chara(1).BattleSettings.MagicShortcuts[4], magic.PickList->EntryNumber(magic.PickList->CurrentIndex));
    // Without this check, an empty entry and an untouched slot would both be 0 and the comparison
    // above would pass.
    EXPECT_NE(Chara(1).BattleSettings.MagicShortcuts[4], 0);
    EXPECT_TRUE(LinkCalls.empty());
}

TEST_F(MagicScreen, FromABattleTheCompanionsControllerTakesTheMenuAndReturnsToTheBattle) {
    GiveSpells(2, {1});
    TStMagicManager& magic = Magic();
    OpenFromBattle(magic, 1);
    // Will's list, the strip, the companion.
    Tap(1);
    Move(6);
    // The screen and its list each hold their own pointer to the character, and both must follow
    // the strip.
    ASSERT_EQ(magic.PlayerData, &Chara(2));
    ASSERT_EQ(magic.SpellList->PlayerData, &Chara(2));
    Frames(40);
    Tap(0);
    ASSERT_EQ(magic.ActiveChild, magic.SpellList.get());
    HoldOn(2, 0, true);
    Frames(1);
    HoldOn(2, 0, false);
    Frames(1);
    ASSERT_EQ(game::MenuController, 2);
    // In a battle this cancel returns to the battle at once, where from the camp menu it only
    // gives the menu back to controller 1.
    HoldOn(2, 1, true);
    Frames(1);
    HoldOn(2, 1, false);
    Frames(1);
    EXPECT_EQ(LinkCalls, (std::vector<std::string>{"magic", "focus"}));
}

} // namespace
