// The battle's hand-over to the camp menu's screens: the settings submenu's rows open the magic, technique,
// battle settings and configuration screens in battle mode for the member's party slot, the party row opens the
// party screen, the battle steps only the open screen, and each screen's return lands in the menu it came from
// after the rebuilds its changes need.
#include "BattleMenusFixture.h"

#include "battle/uBPlayer.h"
#include "battle/uBSubManage.h"
#include "battle/uBattleCampLink.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "menu/uStBattleLink.h"
#include "menu/uStMagicScreen.h"
#include "menu/uStMenuObject.h"
#include "menu/uStPartyManager.h"
#include "menu/uStSettingManager.h"
#include "menu/uStSettingWindows.h"
#include "menu/uStSkillScreen.h"
#include "menu/uStSystemConfigWindow.h"
#include "menu/uStSystemKeyConfigWindow.h"
#include "menu/uStSystemManager.h"
#include "menu/uStatusInfo.h"

#include <gtest/gtest.h>

using namespace battle;

namespace {

// These are the button numbers that Tap and Hold take.
constexpr int32_t Confirm = 0, Cancel = 1;

// The tests drive the menus through button presses and whole frames, so they depend on the order
// of press, frame and release as a player's input would.
class CampHandOver : public kvtest::TBattleMenusFixture {
protected:
    // The settings submenu opened from the command window.
    void OpenSettings() {
        // Row 2 of the command window is the settings row. The assertion at the end leaves this
        // helper alone when it fails; the calling test goes on.
        OpenCommandMenu();
        Battle->CommandWindow->Cursor = 2;
        Tap(Confirm);
        ASSERT_EQ(Battle->CommandWindow->Child, Battle->SettingsWindow.get());
    }
    // Cancel tapped until the screen has given the focus back (at most `taps` times); false if it never did.
    bool CancelBackToBattle(int32_t taps = 6) {
        // A screen may need several cancels to close its inner windows first. The loop stops as
        // soon as SubMenuOpen falls to 0, so no extra cancel reaches the battle's own menu, and
        // the two frames after each tap let the screen react.
        for (int32_t t = 0; t < taps && Battle->SubMenuOpen; ++t) {
            Tap(Cancel);
            Frames(2);
        }
        return Battle->SubMenuOpen == 0;
    }
    // The camp menu is a global that outlives the battle, so it can still be asked after Battle
    // has been reset.
    menu::TStatusInfo& Camp() { return *menu::StatusInfo; }
};

} // namespace

// Each case opens one row from a newly made battle, checks the screen after a single frame, and
// then cancels back. Row 4 appears twice because the member's slot decides which of its windows
// takes the input.
TEST_F(CampHandOver, EachSettingsRowOpensItsCampScreenInBattleModeAndItsReturnLandsInTheSubmenu) {
    const struct {
        const char* What;
        int32_t Row, Slot, Entry;
        // A function instead of a pointer, so that the screen is looked up when the case runs and
        // not when the table is built.
        menu::TStManagementObject* (*Screen)(menu::TStatusInfo&);
    } cases[] = {
        {"magic", 1, 1, 2, [](menu::TStatusInfo& c) -> menu::TStManagementObject* { return c.MagicManager.get(); }},
        {"techniques", 2, 1, 3,
         [](menu::TStatusInfo& c) -> menu::TStManagementObject* { return c.SkillManager.get(); }},
        {"battle settings", 3, 2, 6,
         [](menu::TStatusInfo& c) -> menu::TStManagementObject* { return c.SettingManager.get(); }},
        {"configuration", 4, 1, 8,
         [](menu::TStatusInfo& c) -> menu::TStManagementObject* { return c.SystemManager.get(); }},
        {"key assignment", 4, 2, 8,
         [](menu::TStatusInfo& c) -> menu::TStManagementObject* { return c.SystemManager.get(); }},
    };
    for (const auto& c : cases) {
        RemakeBattle(c.Slot);
        // In the cases with slot 2 this differs from the expected value, so the check below shows
        // that opening the screen hands the menu to the member's own controller.
        game::MenuController = 1;
        OpenSettings();
        Battle->SettingsWindow->Cursor = c.Row;
        // Moving through the menus has already played sounds. They are dropped here so that sound
        // 2 has to come from the confirm below.
        ForgetSound();
        // The button stays down over the opening frame and is released further down, so the checks
        // see the screen one frame after it opened.
        Hold(Confirm);
        Frames(1);
        menu::TStManagementObject* screen = c.Screen(Camp());
        EXPECT_EQ(LastSound(), 2) << c.What;
        EXPECT_EQ(Battle->SubMenuOpen, 1) << c.What;
        EXPECT_EQ(Battle->Focus, screen) << c.What;
        EXPECT_EQ(game::MenuController, c.Slot) << c.What;
        EXPECT_EQ(screen->ScreenMode, menu::BattleScreenMode) << c.What;
        EXPECT_EQ(screen->PlayerData, TheWill->PlayerData) << c.What;
        // After one frame a sliding entry would still be on its way; being at 440 already shows
        // that it was placed there at once.
        EXPECT_EQ(Camp().Entries[c.Entry]->Position.Y, 440.0f) << c.What << ": the entries snapped to the screen's";
        // The configuration screen shows the slot through its focused window: slot 1 gets the
        // configuration window itself, slot 2 the key assignment window.
        if (c.Row != 4) {
            EXPECT_EQ(screen->PartySlot, c.Slot) << c.What;
        } else {
            const menu::TStSystemManager& system = *Camp().SystemManager;
            EXPECT_EQ(system.FocusWindow, system.ConfigWindow.get());
            // The two windows have different types, so both sides are cast to their common base
            // for the conditional to compile.
            EXPECT_EQ(system.ConfigWindow->InputFocus,
                      c.Slot == 1 ? static_cast<core::TManagementObject*>(system.ConfigWindow.get())
                                  : static_cast<core::TManagementObject*>(system.KeyConfigWindow.get()))
                << c.What;
        }
        if (c.Row == 3) {
            const menu::TStSettingManager& setting = *Camp().SettingManager;
            EXPECT_EQ(setting.FocusWindow, static_cast<core::TManagementObject*>(setting.ControlWindow.get()));
        }
        Hold(Confirm, false);
        // While the screen runs the fight does not: the battle steps only its focus.
        const int32_t overFrames = Battle->OverFrames;
        // The flag is raised for these three frames alone and lowered before the cancels, so the
        // fight does not go on with an escape under way once the screen closes.
        Battle->Escaping = 1;
        Frames(3);
        EXPECT_EQ(Battle->OverFrames, overFrames) << c.What;
        Battle->Escaping = 0;
        ASSERT_TRUE(CancelBackToBattle()) << c.What;
        // The focus belongs to the command window even while the submenu is open; the submenu is
        // its Child. Both have to be checked to know where the return landed.
        EXPECT_EQ(Battle->Focus, Battle->CommandWindow.get()) << c.What;
        EXPECT_EQ(Battle->CommandWindow->Child, Battle->SettingsWindow.get()) << c.What << ": back in the submenu";
        EXPECT_EQ(Battle->Paused, 1) << c.What;
        // The submenu's own cancel then goes back to the command window.
        Frames(1);
        Tap(Cancel);
        EXPECT_EQ(Battle->CommandWindow->Child, nullptr) << c.What;
        EXPECT_EQ(Battle->Focus, Battle->CommandWindow.get()) << c.What;
    }
}

// Each part first puts the member into a state that the rebuild must change, then calls the link
// as a screen would. A check that passed without the call would prove nothing.
TEST_F(CampHandOver, TheScreensReturnRebuildsWhatItsChangesTouchInTheMembers) {
    menu::TBattleScreenLink& link = menu::BattleScreenLink;
    // The links are called directly below, so a missing one has to stop the test here.
    ASSERT_TRUE(link.RebuildMagicLists && link.UpdateSkillSets && link.ApplyControlSettings &&
                link.ReloadPlayerCommands && link.FocusCommandWindow);
    TheWill->PlayerData->Magic[1].MagicId = 1;
    // With the list emptied, spells found afterwards can only come from the rebuild.
    TheWill->MagicList.clear();
    link.RebuildMagicLists();
    EXPECT_FALSE(TheWill->MagicList.empty()) << "his learned spells are listed again";
    // The intersection equals the common set exactly when the battle's set contains all of it;
    // further spells may be in there too.
    EXPECT_TRUE((Battle->MagicSet & TBattleInfo::GetCommonMagicSet()) == TBattleInfo::GetCommonMagicSet());
    TheWill->Rules[256].Enabled = 1;
    link.UpdateSkillSets();
    EXPECT_EQ(TheWill->Rules[256].Enabled, 0);
    game::PlayInfo->Options.Controllers[1].AttackInputType = 3;
    link.ApplyControlSettings();
    EXPECT_EQ(TheWill->ControlSettings.AttackInputType, 3);
    TheWill->Commands.clear();
    link.ReloadPlayerCommands();
    EXPECT_FALSE(TheWill->Commands.empty());
    // Raised by hand, since no screen was opened in this test, so that the call has something to
    // lower.
    Battle->SubMenuOpen = 1;
    link.FocusCommandWindow();
    EXPECT_EQ(Battle->Focus, Battle->CommandWindow.get());
    EXPECT_EQ(Battle->SubMenuOpen, 0);
    // With the battle gone the screens reach nothing.
    Battle.reset();
    // The negated chain of ors passes only if all five links are empty.
    EXPECT_FALSE(link.RebuildMagicLists || link.UpdateSkillSets || link.ApplyControlSettings ||
                 link.ReloadPlayerCommands || link.FocusCommandWindow);
    EXPECT_EQ(Camp().PartyManager->Battle, nullptr);
}

// The party row has no submenu in between, so the return leaves the command window without a
// Child, unlike the settings rows.
TEST_F(CampHandOver, ThePartyRowOpensThePartyScreenInBattleModeOverThisBattle) {
    // The switch is set before the battle is made again, so the new battle and its command window
    // start with it on.
    game::PlayInfo->Switches[1022] = 1;
    RemakeBattle();
    OpenCommandMenu();
    Battle->CommandWindow->Cursor = 3;
    Hold(Confirm);
    Frames(1);
    menu::TStPartyManager& party = *Camp().PartyManager;
    EXPECT_EQ(Battle->SubMenuOpen, 1);
    EXPECT_EQ(Battle->Focus, &party);
    EXPECT_EQ(party.ScreenMode, menu::BattleScreenMode);
    EXPECT_EQ(party.Battle, Battle->PartyLink.get());
    EXPECT_EQ(Camp().EntryCursor, menu::PartyEntry);
    EXPECT_EQ(Camp().Entries[menu::PartyEntry]->Position.Y, 440.0f);
    Hold(Confirm, false);
    // One frame with the button up separates the confirm from the cancels that follow.
    Frames(1);
    ASSERT_TRUE(CancelBackToBattle());
    EXPECT_EQ(Battle->Focus, Battle->CommandWindow.get());
    EXPECT_EQ(Battle->CommandWindow->Child, nullptr) << "back in the command window itself";
}

// The link reports the state of the fighting member, not of the saved record: HP and MP are
// written to the battle object and must come back through the record's lookup.
TEST_F(CampHandOver, ThePartyScreenSeesTheMembersAndSendsOneOff) {
    const menu::TStPartyBattleLink& view = *Battle->PartyLink;
    game::TPlayerDataObject& will = *TheWill->PlayerData;
    TheWill->Vitals.HP = 345;
    TheWill->Vitals.MP = 67;
    // The result is a copy taken at this moment. After SendOff the member has to be asked for
    // again to see Leaving.
    menu::TStPartyBattleLink::TMember m = view.MemberOf(will);
    EXPECT_TRUE(m.Found);
    EXPECT_TRUE(m.InPlace);
    EXPECT_TRUE(m.Alive);
    EXPECT_EQ(m.HP, 345);
    EXPECT_EQ(m.MP, 67);
    EXPECT_FALSE(m.Leaving || m.WalkingIn || m.Locked);
    // This character exists in the play data but has no member in the battle, so the lookup
    // answers with Found false.
    EXPECT_FALSE(view.MemberOf(*game::PlayInfo->Characters[2]).Found);
    EXPECT_TRUE(view.HasMemberInPlace(1));
    EXPECT_FALSE(view.HasMemberInPlace(2));
    // Sending off raises the flag at once; no frame is run before the checks.
    Battle->PartyLink->SendOff(1);
    EXPECT_EQ(TheWill->Leaving, 1);
    EXPECT_TRUE(view.MemberOf(will).Leaving);
}
