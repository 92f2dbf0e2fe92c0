// The camp menu's party screen: the slots filled from the party, the commit that closes up the battle places,
// pick and swap, the bench button, the refused cancel and the hand-back with the panels rebound; and opened from a
// battle, the refusals, the choice that asks the battle to send a member off or bring one in, and the panels'
// colours from the battle's view of its members.
#include "CampScreensFixture.h"
#include "PartyBattleFake.h"

#include "game/uPlayInfo.h"
#include "menu/uStPartyManager.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using menu::TStPartyManager;

class PartyScreen : public kvtest::CampScreensTest {
protected:
    TStPartyManager& Party() const { return *Camp().PartyManager; }
    menu::TStSlotGrid& Grid() const { return Party().MemberWindow->Grid; }
    void CursorTo(int32_t slot) const {
        Grid().Column = (slot - 1) / 4 + 1;
        Grid().Row = (slot - 1) % 4 + 1;
    }
    std::vector<int32_t> Slots() const { return {Grid().Slots.begin(), Grid().Slots.end()}; }
    static std::vector<int32_t> Of(const auto& array) { return {array.begin(), array.end()}; }
};

TEST_F(PartyScreen, OpeningPutsTheActiveFourInTheBattlePlacesAndTheOtherJoinedInPartyOrder) {
    Join({3, 1, 7, 5, 2, 9});
    game::TPartyState& party = game::PlayInfo->Party;
    // Place 3 empty; character 9 in the order but not joined any more; character 4 joined but not in the order.
    party.Active[3] = 0;
    party.Joined[9] = 0;
    party.Joined[4] = 1;
    OpenScreen(menu::PartyEntry);
    EXPECT_EQ(Slots(), (std::vector<int32_t>{3, 1, 0, 5, 7, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    for (int32_t c = 1; c <= 12; ++c)
        EXPECT_EQ(Party().MemberWindow->Panels[c]->Shown, c == 1 || c == 2 || c == 3 || c == 5 || c == 7) << c;
    // Slot 6 (column 2, row 2) holds character 2's panel.
    const core::TPoint at = menu::TStPartyMemberWindow::SlotPosition(6);
    EXPECT_EQ(at.X, 176);
    EXPECT_EQ(at.Y, 130);
    EXPECT_EQ(Party().MemberWindow->Panels[2]->X, 24 + 176);
    EXPECT_EQ(Party().MemberWindow->Panels[2]->Y, 16 + 130);
}

TEST_F(PartyScreen, CommitClosesUpTheBattlePlacesAndTouchesNothingElseOfTheParty) {
    struct TCase {
        const char* Name;
        std::vector<int32_t> Slots;
        std::vector<int32_t> Order, Active;
    };
    const std::vector<TCase> cases = {
        {"places 1 and 3 empty make 2 and 4 the first two",
         {0, 4, 0, 6, 1, 0, 2},
         {4, 6, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
         {4, 6, 0, 0}},
        {"a new leader from the standby", {5, 2, 3, 4, 0, 1}, {5, 2, 3, 4, 1, 0, 0, 0, 0, 0, 0, 0}, {5, 2, 3, 4}},
        {"standby gaps close up too",
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8},
         {1, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {1, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Join({1, 2, 3, 4, 5, 6, 8});
        game::TPartyState& party = game::PlayInfo->Party;
        party.Reserve[2] = 9;
        party.Control[3] = 1;
        const std::vector<int32_t> joined = Of(party.Joined);
        Grid().Clear();
        for (size_t s = 0; s < c.Slots.size(); ++s)
            Grid().Slots[int32_t(s + 1)] = c.Slots[s];
        Party().MemberWindow->CommitParty();
        EXPECT_EQ(Of(party.Order), c.Order);
        EXPECT_EQ(Of(party.Active), c.Active);
        EXPECT_EQ(Of(party.Joined), joined);
        EXPECT_EQ(party.MemberCount, 7);
        EXPECT_EQ(party.Reserve[2], 9);
        EXPECT_EQ(party.Control[3], 1);
    }
}

TEST_F(PartyScreen, SwappingTheLeaderOutAndClosingGivesTheMenuBackWithThePanelsRebound) {
    Join({1, 2, 3, 4, 5, 6});
    OpenScreen(menu::PartyEntry);
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), 2);
    Move(6);
    Tap(0);
    EXPECT_EQ(Slots()[0], 5) << "the first standby character leads";
    EXPECT_EQ(Slots()[4], 1);
    EXPECT_EQ(game::PlayInfo->Party.Order[1], 1) << "nothing reaches the party before the screen closes";
    // The guide: a battle place offers the bench button, a standby place does not.
    EXPECT_EQ(Party().GuideState, 2);
    Move(4);
    EXPECT_EQ(Party().GuideState, 1);
    Tap(1);
    EXPECT_TRUE(Party().Fade.Closing);
    EXPECT_EQ(Camp().Entries[menu::PartyEntry]->TargetPosition.X, 512.0f) << "the entries slide back";
    Frames(5);
    EXPECT_EQ(Camp().ActiveChild, &Party());
    Frames(1);
    EXPECT_EQ(Camp().ActiveChild, &Camp());
    EXPECT_EQ(Of(game::PlayInfo->Party.Order), (std::vector<int32_t>{5, 2, 3, 4, 1, 6, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Of(game::PlayInfo->Party.Active), (std::vector<int32_t>{5, 2, 3, 4}));
    EXPECT_EQ(Camp().PlayerInfoManager->Panels[1]->PlayerData, &Chara(5));
    EXPECT_EQ(Camp().PlayerInfoManager->Panels[5]->PlayerData, &Chara(1));
}

TEST_F(PartyScreen, ThePickCancelsFirstAndACancelWithNobodyInBattleIsRefused) {
    Join({1, 2});
    OpenScreen(menu::PartyEntry);
    Tap(0);
    ForgetSound();
    Tap(1);
    EXPECT_EQ(LastSound(), 3);
    EXPECT_FALSE(Grid().Picked);
    EXPECT_FALSE(Party().Fade.Closing);
    // Both battle places to the bench with button 3: each to the first free standby place.
    Tap(3);
    EXPECT_EQ(Slots()[0], 0);
    EXPECT_EQ(Slots()[4], 1);
    Move(2);
    Tap(3);
    EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ForgetSound();
    Tap(1);
    EXPECT_EQ(LastSound(), 4);
    EXPECT_FALSE(Party().Fade.Closing);
    // Button 3 elsewhere does nothing.
    Move(6);
    ForgetSound();
    Tap(3);
    EXPECT_EQ(LastSound(), 0);
    EXPECT_EQ(Slots()[5], 2);
}

TEST_F(PartyScreen, WithTwelveCharactersTheBenchButtonAlwaysFindsAStandbyPlace) {
    Join({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    OpenScreen(menu::PartyEntry);
    CursorTo(4);
    Tap(3);
    EXPECT_EQ(Slots()[3], 0);
    EXPECT_EQ(Slots()[12], 4) << "slots 5..12 hold the other eight";
}

// ---- opened from a battle ----

class PartyScreenInBattle : public PartyScreen {
protected:
    void SetUp() override {
        PartyScreen::SetUp();
        Join({1, 2, 3, 4, 5, 6});
        for (int32_t c = 1; c <= 6; ++c)
            Battle.Members[size_t(c)] = {true, c <= 4, true, 10 * c, c, false, false, false};
    }
    // As the battle's party row opens the screen.
    void OpenFromBattle() {
        Party().Battle = &Battle;
        Party().ScreenMode = menu::BattleScreenMode;
        Camp().SnapEntries(menu::PartyEntry);
        Party().Open();
        Step(2);
    }
    void Step(int32_t frames) {
        RunFrames(frames, [&] { Party().Step(); });
    }
    void Press(int32_t button) {
        Hold(button);
        Step(1);
        Hold(button, false);
        Step(1);
    }
    bool SubmenuOpen() const { return Party().FocusWindow == Party().Submenu.get(); }
    kvtest::TPartyBattleFake Battle;
};

TEST_F(PartyScreenInBattle, RefusalsWithTheBuzzer) {
    struct TCase {
        const char* Name;
        int32_t Slot;
        void (*Prepare)(kvtest::TPartyBattleFake&, game::TPartyState&);
    };
    const TCase cases[] = {
        {"slot 1 never changes in a battle", 1, [](auto&, auto&) {}},
        {"an empty slot", 9, [](auto&, auto&) {}},
        {"a standby character while four are in battle", 5, [](auto&, auto&) {}},
        {"a member leaving", 2, [](auto& b, auto&) { b.Members[2].Leaving = true; }},
        {"a member walking in", 3, [](auto& b, auto&) { b.Members[3].WalkingIn = true; }},
        {"a member held by a boss", 4, [](auto& b, auto&) { b.Members[4].Locked = true; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int32_t m = 1; m <= 6; ++m)
            Battle.Members[size_t(m)] = {true, m <= 4, true, 10 * m, m, false, false, false};
        c.Prepare(Battle, game::PlayInfo->Party);
        OpenFromBattle();
        CursorTo(c.Slot);
        ForgetSound();
        Press(0);
        EXPECT_EQ(LastSound(), 4);
        EXPECT_FALSE(SubmenuOpen());
        EXPECT_TRUE(Battle.Asked.empty());
    }
}

TEST_F(PartyScreenInBattle, SendingAMemberOffOrBringingOneInReturnsToTheBattleInTheSameFrame) {
    OpenFromBattle();
    CursorTo(3);
    Press(0);
    ASSERT_TRUE(SubmenuOpen());
    EXPECT_EQ(Party().Submenu->Cursor, 2) << "the choice opens on cancel";
    // Item 2 and the sub-menu's own cancel only go back to the member window.
    Press(0);
    EXPECT_FALSE(SubmenuOpen());
    Press(0);
    Press(1);
    EXPECT_FALSE(SubmenuOpen());
    EXPECT_TRUE(Battle.Asked.empty());
    // Item 1 on battle place 3: the member leaves and the battle has the input back.
    Press(0);
    Direction(8);
    Step(1);
    Direction(5);
    Hold(0);
    Step(1);
    EXPECT_EQ(Battle.Asked, (std::vector<std::string>{"off 3", "focus"}));
    Hold(0, false);
    // A standby character once a place is free: it walks in. (The battle has benched character 4.)
    game::PlayInfo->Party.Active[4] = 0;
    Battle.Asked.clear();
    OpenFromBattle();
    EXPECT_EQ(Slots()[4], 4);
    CursorTo(5);
    Press(0);
    ASSERT_TRUE(SubmenuOpen());
    Party().Submenu->Cursor = 1;
    Press(0);
    EXPECT_EQ(Battle.Asked, (std::vector<std::string>{"join 4", "focus"}));
    // A battle place without a battle member gives the focus back without asking.
    Battle.Asked.clear();
    Battle.Places[2] = false;
    CursorTo(2);
    Press(0);
    Party().Submenu->Cursor = 1;
    Press(0);
    EXPECT_EQ(Battle.Asked, (std::vector<std::string>{"focus"}));
    // Cancel in the member window returns at once.
    Battle.Asked.clear();
    Press(1);
    EXPECT_EQ(Battle.Asked, (std::vector<std::string>{"focus"}));
    EXPECT_FALSE(Party().Fade.Closing);
}

TEST_F(PartyScreenInBattle, PanelsShowTheBattlesValuesAndColours) {
    Battle.Members[2].Leaving = true;
    Battle.Members[3].Locked = true;
    Battle.Members[4].Alive = false;
    Battle.Members[6].Found = false;
    OpenFromBattle();
    const auto& panels = Party().MemberWindow->Panels;
    EXPECT_EQ(panels[1]->HP, 10) << "the member's hit points, not the stored ones";
    EXPECT_EQ(panels[6]->HP, Chara(6).HP / 10) << "no member: the character's own";
    EXPECT_EQ(panels[1]->Colour, render::ColorWhite);
    EXPECT_EQ(panels[2]->Colour, menu::GreyText);
    EXPECT_EQ(panels[3]->Colour, (core::TBlendColor{1, 255, 255, 0, 0}));
    for (int32_t c : {2, 3}) {
        EXPECT_FALSE(panels[c]->Selectable) << c;
        EXPECT_EQ(panels[c]->HpColour, (core::TBlendColor{1, 255, 128, 64, 64})) << "half of the pink";
    }
    EXPECT_FALSE(panels[4]->Alive);
    EXPECT_EQ(panels[4]->HpColour, (core::TBlendColor{1, 255, 255, 128, 128}));
    EXPECT_TRUE(panels[4]->Selectable);
    // On the bench a leaving flag greys nobody: only the four places are looked at.
    Battle.Members[5].Leaving = true;
    Step(1);
    EXPECT_TRUE(panels[5]->Selectable);
    EXPECT_EQ(Party().GuideState, 2) << "no bench button in battle";
}

} // namespace
