// The story programs that command 32 runs, on the demo town: characters joining with a fitted level, the heal,
// the screens they hand the game to, the party's splits and switches, and the one-off changes.
#include "EventFixture.h"

#include "audio/uMusic.h"
#include "field/uEventCommands.h"
#include "field/uEvtProgramGroups.h"
#include "field/uFieldState.h"
#include "game/uPlayerData.h"
#include "menu/uPartyInfo.h"
#include "menu/uTraining.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Numbers = std::vector<int32_t>;

// Fixture over the event map whose one command object lives for the whole test, so a program that
// opens a screen on one call can notice on a later call that the screen has closed.
class StoryPrograms : public fieldtest::EventMap {
protected:
    game::TPlayInfo& Play() const { return *game::PlayInfo; }
    game::TPlayerDataObject& Chara(int32_t c) const { return *Play().Characters[c]; }
    // Runs program n through its command, kept between runs as a script keeps it.
    bool Run(int32_t n) {
        // Only the number changes between calls. Other state in the command stays, which is what
        // lets a second call with the same number carry on a program that returned false.
        Command.Program = n;
        // True means the program has completed and the script may go on; false means it holds the
        // script and must be called again.
        return Command.Execute(Runner);
    }
    // Iteration over the game's tables begins at slot 1, so element 0 of the returned list is slot
    // 1. Empty trailing slots come along as zeros, and callers either expect them or cut them off
    // with resize.
    template <typename T> static Numbers List(const T& values) { return Numbers(values.begin(), values.end()); }
    // The level the experience table gives for `experience`.
    int32_t LevelOf(uint32_t experience) const {
        // ExpTable[n] is the total needed to reach level n. The climb goes on while the next
        // level's total is already met, and a total met exactly counts as reached. The check
        // against 99 comes first, so no entry past 99 is read.
        int32_t level = 1;
        while (level < 99 && Play().ExpTable[level + 1] <= experience)
            ++level;
        return level;
    }
    // A party of the characters in `order`, with `active` as its active four.
    void SetParty(const Numbers& order, const Numbers& active) {
        game::TPartyState& party = Play().Party;
        // All three tables are emptied first, because the tests call this once per case and
        // members of an earlier case would otherwise linger. The reserve is not touched.
        party.Joined.Fill(0);
        party.Order.Fill(0);
        party.Active.Fill(0);
        for (size_t i = 0; i < order.size(); ++i) {
            // Slots count from 1 while the vector counts from 0, and Joined is indexed by the
            // character's number rather than by place. For the order {1, 3}, slot 2 holds 3 and
            // Joined[3] is set.
            party.Order[int32_t(i) + 1] = uint8_t(order[i]);
            party.Joined[order[i]] = 1;
        }
        for (size_t i = 0; i < active.size(); ++i)
            party.Active[int32_t(i) + 1] = uint8_t(active[i]);
        party.MemberCount = uint8_t(order.size());
    }
    // Fills every preset field the tests read back, so a case doesn't depend on what an earlier
    // one saved there. It does not put the preset in play; ApplyPartyPreset does that.
    void SetPreset(int32_t k, int16_t map, int32_t x, int32_t y, uint8_t layer, const Numbers& members) {
        game::TPartyPreset& p = Play().PartyPresets[k];
        p.MapNumber = map;
        p.X = x;
        p.Y = y;
        p.Layer = layer;
        p.Members.Fill(0);
        for (size_t i = 0; i < members.size(); ++i)
            p.Members[int32_t(i) + 1] = int16_t(members[i]);
        p.MemberCount = int16_t(members.size());
        // At most four members are active: five members give a MemberCount of 5 and an ActiveCount
        // of 4.
        p.ActiveCount = int16_t(std::min<size_t>(members.size(), 4));
    }

    field::TEventSourceManager Runner;
    // Has to outlive a single Run, since its Started flag tells a first call from a repeated one.
    field::TevtRunProgram Command;
};

// Each case lets one character join through its own program and compares order, active four,
// experience, level and health. The two rounding cases are both nine tenths of the hero's
// experience, 4.5 and 13.5; one goes down to 4 and the other up to 14, so ties go to the even
// number.
TEST_F(StoryPrograms, JoiningFitsTheLevelToTheHeroAndHealsInFull) {
    struct TCase {
        const char* Name;
        int32_t Program, Chara;
        uint32_t HeroExperience;
        bool AlreadyJoined, KeepOwnExperience;
        Numbers Order, Active; // before
        // Zero where the character keeps the own experience or has joined already.
        uint32_t Gained;       // the experience added
        Numbers OrderAfter, ActiveAfter;
    } cases[] = {
        {"0.8 of the hero", 100, 2, 1000, false, false, {1}, {1}, 800, {1, 2}, {1, 2}},
        {"4.5 rounds to 4", 102, 4, 5, false, false, {1}, {1}, 4, {1, 4}, {1, 4}},
        {"13.5 rounds to 14", 103, 3, 15, false, false, {1}, {1}, 14, {1, 3}, {1, 3}},
        {"a fifth member waits in the order",
         106,
         5,
         100,
         false,
         false,
         {1, 2, 3, 4},
         {1, 2, 3, 4},
         80,
         {1, 2, 3, 4, 5},
         {1, 2, 3, 4}},
        {"variable 51 keeps the own experience", 100, 2, 1000, false, true, {1}, {1}, 0, {1, 2}, {1, 2}},
        {"one who has joined is left alone", 100, 2, 1000, true, false, {1, 2}, {1, 2}, 0, {1, 2}, {1, 2}},
        {"a twentieth of the hero", 112, 12, 30000, false, false, {1}, {1}, 1500, {1, 12}, {1, 12}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetParty(c.Order, c.Active);
        // Written in both directions, since the variable would otherwise carry over from the case
        // before.
        Play().Variables[51] = c.KeepOwnExperience ? 1 : 0;
        Chara(1).Experience = c.HeroExperience;
        game::TPlayerDataObject& joining = Chara(c.Chara);
        // Expectations are relative to what the character had, because the joining programs add
        // experience instead of setting it.
        const uint32_t own = joining.Experience;
        // Character 2 joins in several cases and the level isn't put back at the end of the loop,
        // so the level before the run has to be part of the expectation.
        const int32_t ownLevel = joining.Level;
        // Low values make the heal visible, and also show its absence for a character who had
        // already joined.
        joining.HP = 1;
        joining.MP = 0;
        EXPECT_TRUE(Run(c.Program));
        Numbers order = List(Play().Party.Order), active = List(Play().Party.Active);
        // Cuts the unused places off the order; the active list is compared at its full four
        // places, with the expected one padded by zeros.
        order.resize(c.OrderAfter.size());
        active.resize(4);
        Numbers expectedActive = c.ActiveAfter;
        expectedActive.resize(4);
        EXPECT_EQ(order, c.OrderAfter);
        EXPECT_EQ(active, expectedActive);
        EXPECT_EQ(Play().Party.MemberCount, c.OrderAfter.size());
        EXPECT_EQ(joining.Experience, own + c.Gained);
        // Joining can raise a level but never lowers it: where the experience gives less than the
        // character already had, the old level stands.
        EXPECT_EQ(int32_t(joining.Level), std::max(ownLevel, LevelOf(joining.Experience)));
        if (c.AlreadyJoined) {
            EXPECT_EQ(joining.HP, 1) << "not even healed";
            EXPECT_EQ(joining.MP, 0);
        } else {
            EXPECT_EQ(joining.HP, joining.MaxHP());
            EXPECT_EQ(joining.MP, joining.MaxMP());
        }
        Play().Party.Joined[c.Chara] = 0;
        // Gives back the starting experience so that the next case with this character begins from
        // the same total.
        joining.Experience = own;
    }
}

TEST_F(StoryPrograms, TheFullHealRestoresTheJoinedOnly) {
    // Character 2 stays out, between two who are in, so the heal has to go by who has joined and
    // not by a run of numbers.
    SetParty({1, 3}, {1, 3});
    for (int32_t c : {1, 2, 3}) {
        Chara(c).HP = 1;
        Chara(c).MP = 0;
    }
    EXPECT_TRUE(Run(2));
    for (int32_t c : {1, 3}) {
        EXPECT_EQ(Chara(c).HP, Chara(c).MaxHP()) << c;
        EXPECT_EQ(Chara(c).MP, Chara(c).MaxMP()) << c;
    }
    EXPECT_EQ(Chara(2).HP, 1) << "not in the party";
}

// The first call opens the screen and returns false. Once the screen is finished and the root has
// freed it, the next call finds it gone, returns true and clears Started.
TEST_F(StoryPrograms, TrainingHoldsTheScriptUntilTheScreenHasClosed) {
    EXPECT_FALSE(Run(3));
    ASSERT_TRUE(Play().Training);
    EXPECT_EQ(Play().ActiveChild, Play().Training.get());
    EXPECT_EQ(Play().Training->PlayerData, &Chara(1));
    // Stands in for the player leaving the screen. A frame has to pass afterwards, because the
    // root, not the command, does the freeing.
    Play().Training->Finished = true;
    StepFrames(1);
    EXPECT_FALSE(Play().Training) << "the root frees the finished screen";
    EXPECT_EQ(Play().ActiveChild, Play().Map.get());
    EXPECT_TRUE(Run(3));
    EXPECT_FALSE(Command.Started);
    EXPECT_FALSE(Run(3)) << "a later run opens the screen again";
}

// Unlike training, no frame is stepped here: the call that finds the window inactive frees it
// itself and completes.
TEST_F(StoryPrograms, TheRecordWindowCompletesOnceClosedAndIsFreed) {
    EXPECT_FALSE(Run(4));
    ASSERT_TRUE(Map().PlayInfoWindow);
    EXPECT_EQ(Map().PlayInfoWindow->X, 200);
    EXPECT_EQ(Map().PlayInfoWindow->Y, 80);
    EXPECT_EQ(Map().PlayInfoWindow->Width, 240);
    EXPECT_EQ(Map().PlayInfoWindow->Height, 320);
    EXPECT_FALSE(Run(4)) << "still open";
    // Closing only marks the window inactive; it still exists until the next call.
    Map().PlayInfoWindow->Active = false;
    EXPECT_TRUE(Run(4));
    EXPECT_FALSE(Map().PlayInfoWindow);
}

// Each case opens the party screen, deals characters into its slots by hand and checks the presets
// made from them. Two teams take slots 1 to 6 and 7 to 12; three teams take four slots each. Gaps
// close up: slots 1, 2 and 6 become members 1, 2 and 3 of the first team.
TEST_F(StoryPrograms, TheSplitsDealTheScreensSlotsIntoPresets) {
    struct TCase {
        int32_t Program, Kind;
        Numbers Joined;
        std::vector<std::pair<int32_t, int32_t>> Slots; // slot, character
        // Program 113 stores an active count of 4 for both its teams, of three and of two members,
        // while 115 stores the number of members.
        Numbers Maps, Counts, Actives;
        std::vector<Numbers> Members;
        Numbers Order, Active; // the party of preset 1
    } cases[] = {
        {113,
         2,
         {1, 2, 3, 4, 5},
         {{1, 1}, {2, 3}, {6, 5}, {7, 2}, {12, 4}},
         {85, 85},
         {3, 2},
         {4, 4},
         {{1, 3, 5}, {2, 4}},
         {1, 3, 5},
         {1, 3, 5, 0}},
        {115,
         3,
         {1, 2, 3, 4, 5, 6, 7},
         {{1, 1}, {2, 4}, {4, 7}, {5, 2}, {6, 5}, {9, 3}, {12, 6}},
         {102, 103, 104},
         {3, 2, 2},
         {3, 2, 2},
         {{1, 4, 7}, {2, 5}, {3, 6}},
         {1, 4, 7},
         {1, 4, 7, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Program);
        SetParty(c.Joined, {1});
        EXPECT_FALSE(Run(c.Program));
        ASSERT_TRUE(Play().PartyScreen);
        menu::TPartyInfo& screen = *Play().PartyScreen;
        EXPECT_EQ(screen.Kind, c.Kind);
        EXPECT_EQ(Play().ActiveChild, &screen);
        // Slot 1 is locked, so the hero stays at the head of the first team.
        EXPECT_TRUE(screen.MemberWindow->Locked[1]);
        EXPECT_FALSE(Run(c.Program)) << "not finished yet";
        // Clears the slots the screen filled on opening, so that only the case's deal counts.
        screen.MemberWindow->Slots.Fill(0);
        for (auto [s, chara] : c.Slots)
            screen.MemberWindow->Slots[s] = chara;
        // Must come before the next Run, which until then keeps returning false.
        screen.Finish();
        EXPECT_TRUE(Run(c.Program));
        EXPECT_FALSE(Play().PartyScreen) << "freed";
        for (size_t k = 0; k < c.Maps.size(); ++k) {
            const game::TPartyPreset& p = Play().PartyPresets[int32_t(k) + 1];
            EXPECT_EQ(p.MapNumber, c.Maps[k]) << k;
            EXPECT_EQ(p.MemberCount, c.Counts[k]) << k;
            EXPECT_EQ(p.ActiveCount, c.Actives[k]) << k;
            Numbers members = List(p.Members);
            members.resize(c.Members[k].size());
            EXPECT_EQ(members, c.Members[k]) << k;
        }
        EXPECT_EQ(Play().CurrentPartyPreset, 1);
        core::TStateWriter out;
        field::WritePresetState(out);
        const std::map<std::string, std::string> dump(out.Pairs.begin(), out.Pairs.end());
        EXPECT_EQ(dump.at("preset.1.members"), c.Program == 113 ? "1 3 5" : "1 4 7");
        EXPECT_EQ(dump.at("preset.2.map"), c.Program == 113 ? "85" : "103");
        // Both programs give the second team two members, so one value serves both cases.
        EXPECT_EQ(dump.at("preset.2.count"), "2");
        Numbers order = List(Play().Party.Order);
        order.resize(c.Order.size());
        EXPECT_EQ(order, c.Order);
        EXPECT_EQ(List(Play().Party.Active), c.Active);
    }
    // Only program 115, the last case, deals a third team, so its place is checked after the loop.
    const game::TPartyPreset& third = Play().PartyPresets[3];
    EXPECT_EQ((Numbers{third.X, third.Y, third.Layer}), (Numbers{736, 2273, 1}));
}

// Program 114 stores the playing team's map, place and layer in its preset, then applies the other
// preset. It requests a map change if that team is elsewhere, or places the player directly if it
// is on this map.
TEST_F(StoryPrograms, SwitchingTeamsKeepsThePartyInPlayAndGoesToTheOther) {
    const int16_t here = int16_t(Map().MapId);
    struct TCase {
        const char* Name;
        // The switch redirects some target maps: with 155 set, a team stored on map 86 is sought
        // on 115.
        int32_t Switch; // 0 none
        int16_t OtherMap;
        int32_t ExpectedMap; // 0: placed on this map
    } cases[] = {
        {"switch 155 sends map 86 to 115", 155, 86, 115}, {"switch 155 sends map 113 to 114", 155, 113, 114},
        {"switch 154 sends map 85 to 113", 154, 85, 113}, {"no switch keeps map 85", 0, 85, 85},
        {"the same map places the player", 0, here, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Play().Switches.Fill(0);
        if (c.Switch) Play().Switches[c.Switch] = 1;
        Play().MapChangeRequest = 0;
        Map().FadeActive = false;
        SetPreset(1, 85, 0, 0, 1, {1, 2});
        SetPreset(2, c.OtherMap, 640, 480, 3, {3, 4});
        Play().ApplyPartyPreset(1);
        // The fractions show that saving cuts instead of rounding: 100.75 is stored as 100.
        Player().Position.X = 100.75f;
        Player().Position.Y = 200.25f;
        Player().Layer = 2;
        EXPECT_TRUE(Run(114));
        const game::TPartyPreset& saved = Play().PartyPresets[1];
        // The saved map is the one the player stands on, not the 85 the preset was filled with.
        EXPECT_EQ((Numbers{saved.MapNumber, saved.X, saved.Y, saved.Layer, saved.ActiveCount}),
                  (Numbers{here, 100, 200, 2, 2}));
        EXPECT_EQ(Play().CurrentPartyPreset, 2);
        EXPECT_EQ(List(Play().Party.Active), (Numbers{3, 4, 0, 0}));
        if (c.ExpectedMap) {
            EXPECT_EQ(Play().MapChangeRequest, 1);
            EXPECT_EQ(Play().MapChangeTarget, c.ExpectedMap);
            EXPECT_EQ((Numbers{Map().EntryX, Map().EntryY, Map().EntryLayer, Map().EntryFacing}),
                      (Numbers{640, 480, 3, 2}));
        } else {
            EXPECT_EQ(Play().MapChangeRequest, 0);
            EXPECT_EQ(Player().Position.X, 640.0f);
            EXPECT_EQ(Player().Position.Y, 480.0f);
            EXPECT_EQ(Player().Layer, 3);
            EXPECT_EQ(Player().Direction, 2u);
            EXPECT_EQ(Player().Graphic, 3) << "the other team's leader";
        }
        // The fade starts on both paths, whether or not the map changes.
        EXPECT_EQ((Numbers{Map().FadeActive, Map().FadeKind, Map().FadeTarget, Map().FadeStep}), (Numbers{1, 0, 0, 8}));
    }
}

// A refused choice still completes, so the script goes on, but it leaves map, fade, preset in use
// and saved place as they were.
TEST_F(StoryPrograms, SwitchingToAChosenPartyNeedsAnotherPartyAndOneInUse) {
    struct TCase {
        const char* Name;
        uint8_t Current;
        int32_t Choice;
        bool Switches;
    } cases[] = {
        {"the party in play", 1, 1, false},
        {"no preset in use", 0, 2, false},
        {"a choice outside the parties", 1, 4, false},
        {"party 3", 1, 3, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetPreset(1, int16_t(Map().MapId), 0, 0, 1, {1, 2});
        SetPreset(2, 90, 10, 20, 1, {3});
        SetPreset(3, 91, 30, 40, 2, {5, 6});
        Play().ApplyPartyPreset(1);
        // Overrides what ApplyPartyPreset set. With 0 here and a valid choice of 2, the refusal
        // can only come from no preset being in use.
        Play().CurrentPartyPreset = c.Current;
        Play().MapChangeRequest = 0;
        Map().FadeActive = false;
        // The program takes the choice from the select window's cursor.
        Map().SelectWindow->Cursor = c.Choice;
        const float x = Player().Position.X;
        EXPECT_TRUE(Run(116));
        EXPECT_EQ(Play().MapChangeRequest, c.Switches ? 1 : 0);
        EXPECT_EQ(Map().FadeActive, c.Switches);
        EXPECT_EQ(Play().CurrentPartyPreset, c.Switches ? 3 : c.Current);
        // The team left behind gets the player's place, cut to a whole number; a refusal keeps the
        // 0 that SetPreset wrote.
        EXPECT_EQ(Play().PartyPresets[1].X, c.Switches ? int32_t(x) : 0);
        if (c.Switches) {
            EXPECT_EQ(Play().MapChangeTarget, 91);
        }
    }
}

TEST_F(StoryPrograms, TheReunionTheRegroupAndTheOtherTeamAsFollower) {
    // Only the second team waits on its meeting map, 118; the third is on 100, so the reunion has
    // to leave it where it is.
    SetPreset(1, 117, 0, 0, 1, {1});
    SetPreset(2, 118, 5, 6, 1, {3});
    SetPreset(3, 100, 7, 8, 1, {4});
    Play().ApplyPartyPreset(1);
    // Switch 165 is set as a control: the reunion clears 163 and 168 and must leave this one on.
    Play().Switches[163] = Play().Switches[168] = Play().Switches[165] = 1;
    EXPECT_TRUE(Run(120));
    EXPECT_EQ((Numbers{int32_t(Player().Position.X), int32_t(Player().Position.Y), Player().Layer}),
              (Numbers{1456, 2320, 2}));
    const game::TPartyPreset &second = Play().PartyPresets[2], &third = Play().PartyPresets[3];
    EXPECT_EQ((Numbers{second.X, second.Y, second.Layer}), (Numbers{2352, 1424, 2})) << "on its meeting map";
    EXPECT_EQ((Numbers{third.X, third.Y, third.Layer}), (Numbers{7, 8, 1})) << "elsewhere: kept";
    EXPECT_EQ((Numbers{Play().Switches[163], Play().Switches[168], Play().Switches[165]}), (Numbers{0, 0, 1}));

    field::TCharaObject& follower = *Map().Followers[1];
    // Preset 1 is in play, so preset 2 is the other team. Put on the current map, it appears as a
    // follower at its stored place with its leader's graphic.
    SetPreset(2, int16_t(Map().MapId), 300, 310, 1, {3});
    EXPECT_TRUE(Run(123));
    EXPECT_TRUE(follower.Visible);
    EXPECT_EQ(follower.Graphic, 3);
    EXPECT_EQ((Numbers{int32_t(follower.Position.X), int32_t(follower.Position.Y)}), (Numbers{300, 310}));
    SetPreset(2, 99, 300, 310, 1, {3});
    EXPECT_TRUE(Run(123));
    EXPECT_FALSE(follower.Visible) << "the other team is elsewhere";

    // The regroup ends the split by setting the preset in use to 0, after which program 123 has no
    // other team to show.
    EXPECT_TRUE(Run(117));
    EXPECT_EQ(Play().CurrentPartyPreset, 0);
    follower.Visible = false;
    EXPECT_TRUE(Run(123));
    EXPECT_FALSE(follower.Visible) << "no team while the party is whole";
}

TEST_F(StoryPrograms, ThePartySavedInVariablesComesBackAroundThoseWhoJoinedMeanwhile) {
    // The active four are in a different order from the party, so a restore that copied one from
    // the other would fail.
    SetParty({1, 2, 3, 4, 5}, {2, 1, 3, 0});
    EXPECT_TRUE(Run(125));
    EXPECT_EQ(List(Play().Party.Order), (Numbers{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(List(Play().Party.Active), (Numbers{1, 0, 0, 0}));
    EXPECT_EQ(Play().Party.MemberCount, 1);
    EXPECT_EQ(Play().Party.Joined[2], 0);
    // Character 6 joins while the others are put away, which raises the count from 1 to 2. The
    // restore then overwrites the order, leaving 6 joined but without a place in it.
    field::JoinWithLevel(6, 0.5);
    EXPECT_TRUE(Run(126));
    EXPECT_EQ(List(Play().Party.Order), (Numbers{1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(List(Play().Party.Active), (Numbers{2, 1, 3, 0}));
    EXPECT_EQ(Play().Party.Joined[6], 1) << "joined in between: still joined";
    EXPECT_EQ(Play().Party.MemberCount, 2) << "the count is not restored";

    // Variables that name no character leave their places empty.
    Play().Variables[36] = 99;
    // The three bad values are one far too high, one negative, and 13, just past character 12.
    Play().Variables[37] = -3;
    Play().Variables[32] = 13;
    EXPECT_TRUE(Run(126));
    EXPECT_EQ(Play().Party.Order[1], 0);
    EXPECT_EQ(Play().Party.Order[2], 0);
    EXPECT_EQ(Play().Party.Active[1], 0);

    // Set beforehand so that the reset to the hero alone has something in the reserve it could
    // wrongly clear.
    Play().Party.Reserve[1] = 5;
    EXPECT_TRUE(Run(104));
    EXPECT_EQ(List(Play().Party.Order), (Numbers{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Play().Party.Joined[6], 0);
    EXPECT_EQ(Play().Party.Reserve[1], 5) << "the reserve stays";
}

TEST_F(StoryPrograms, TheOneOffChanges) {
    // 90: the restart keeps growth and switches 800..899.
    Chara(1).Experience = 5000;
    SetParty({1, 2}, {1, 2});
    // One switch outside the kept range and one inside it.
    Play().Switches[10] = Play().Switches[850] = 1;
    EXPECT_TRUE(Run(90));
    EXPECT_EQ(Play().Switches[10], 0);
    EXPECT_EQ(Play().Switches[850], 1);
    EXPECT_EQ(Play().Party.MemberCount, 1);
    EXPECT_EQ(Chara(1).Experience, 5000u);

    // 122: character 3 gains 10000.
    const uint32_t before = Chara(3).Experience;
    EXPECT_TRUE(Run(122));
    EXPECT_EQ(Chara(3).Experience, before + 10000);
    // The gain is turned into levels at once, not left for the next battle.
    EXPECT_GT(Chara(3).Level, LevelOf(before));

    // 99: the song stops.
    Play().Music->PlayBGM(1);
    EXPECT_TRUE(Run(99));
    EXPECT_FALSE(Play().Music->BgmPlaying);

    // 1, 101 and 124 on events of their own; an unknown number completes doing nothing.
    std::vector<std::string> lines;
    // Ten events, because program 124 changes event 10; each takes four lines of the event text.
    for (int32_t n = 1; n <= 10; ++n)
        lines.insert(lines.end(), {std::to_string(n) + "|600 600 0 0 1", "|0 0 0 0 0|0 0 1 2 0 40 0|0 0 0 0|", "/"});
    ReadEvents(lines);
    // Entries may be null, and a page has to be selected before Page() is read below.
    for (field::TEventObject* e : Map().Events)
        if (e) e->SelectPage();
    // Events 2 and 4 are both hidden, but only 2 is an object event, so program 1 must show just
    // that one.
    Map().Events[2]->ObjectEvent = true;
    Map().Events[2]->Visible = false;
    Map().Events[4]->Visible = false;
    EXPECT_TRUE(Run(1));
    EXPECT_TRUE(Map().Events[2]->Visible) << "an object event";
    EXPECT_FALSE(Map().Events[4]->Visible);
    EXPECT_TRUE(Run(101));
    EXPECT_EQ(Map().Events[3]->Page()->MoveKind, 3);
    EXPECT_TRUE(Run(124));
    EXPECT_EQ(Map().Events[10]->ScaleX, 40.0f);
    EXPECT_TRUE(Run(9999));
}

// This program doesn't hold the script: the call that opens the screen already returns true, and
// the finished screen stays until a later call of the same program frees it.
TEST_F(StoryPrograms, ChoosingTheActiveFourOpensKindOneAndFreesItOnceFinished) {
    EXPECT_TRUE(Run(121)) << "completes at once";
    ASSERT_TRUE(Play().PartyScreen);
    EXPECT_EQ(Play().PartyScreen->Kind, 1);
    EXPECT_TRUE(Play().PartyScreen->MemberWindow->Locked[1]);
    EXPECT_EQ(Play().ActiveChild, Play().PartyScreen.get());
    // Taken before the screen finishes, to compare with the order after it is freed.
    const Numbers order = List(Play().Party.Order);
    Play().PartyScreen->Finish();
    EXPECT_TRUE(Run(121));
    EXPECT_FALSE(Play().PartyScreen);
    EXPECT_EQ(List(Play().Party.Order), order) << "its choice is applied to nothing";
}

} // namespace
