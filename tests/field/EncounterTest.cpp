// Random encounters of towns and dungeons in the running game on the demo tree: what stops the countdown, its
// range and pace, the choice among the entries by weight and rectangle, the stage from the map or the chip
// underfoot, the request with its standard places (halved on stage 25), the arena set-ups and the entries that
// start no battle.
#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"
#include "platform/input/InputDevices.h"
#include "rtl/Numeric.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>

namespace {

using platform::input::FirstPadDevice;

// The dungeon's cells: the entrance hall's rock floor has the map's stage, the cave floor past the chasm its own.
constexpr float HallX = 5 * 32 + 16, HallY = 17 * 32 + 16;
// Column 24 and row 5, with 16 for the middle of a 32-pixel cell, give 784, 176: well east of the
// edge at x 640 that the stage test probes.
constexpr float CaveX = 24 * 32 + 16, CaveY = 5 * 32 + 16;
constexpr int32_t CaveStage = 2;

class Encounters : public kvtest::THeadlessGame {
protected:
    // A new game and one frame must come before Table, since Table writes straight into the
    // current map. With the range 10 to 20 the countdowns drawn from here on lie between 30 and
    // 60.
    void SetUp() override {
        THeadlessGame::SetUp();
        Start(&Pad, 11);
        game::PlayInfo->NewGame();
        StepFrames(1);
        ASSERT_TRUE(Boxes.empty()) << Boxes.front();
        // The town meets nobody; the tests give it a table of their own.
        Table(10, 20, {{1, 1, 0, 0, 0, 0}});
    }
    game::TPlayInfo& Play() const { return *game::PlayInfo; }
    field::TMapInfo& Map() const { return *game::PlayInfo->Map; }
    field::TCharaObject& Player() const { return *Map().Player; }

    // Entries go in from index 1 and give party, weight and then the rectangle's left, top, right
    // and bottom. Fields left out are zero, and a rectangle of zeros keeps no place out. The
    // countdown is not touched, so a test that needs a certain one sets it itself.
    void Table(int32_t min, int32_t max, std::vector<field::TEncounterEntry> entries) const {
        Map().EncounterMin = min;
        Map().EncounterMax = max;
        Map().EncounterCount = int32_t(entries.size());
        for (size_t e = 0; e < entries.size(); ++e)
            Map().Encounters[int32_t(e) + 1] = entries[e];
    }
    // The current map is another one after this, so a test fills its table after the call.
    void GoToDungeon() {
        Play().ChangeMap(2);
        StepFrames(1);
        ASSERT_EQ(Map().MapId, 2);
    }
    // One frame's count after a move (walking or running); true when it asked for a battle, which is taken back.
    bool Count(bool running = false) {
        Player().Moved = true;
        Player().Running = running;
        Map().CountEncounter();
        const bool asked = Play().BattleStartRequest != 0;
        // The request flag and Busy are cleared so that one call's meeting is not taken for the
        // next one's and no battle begins in a later frame. BattleRequest is left as it was
        // filled, which Encounter relies on.
        Play().BattleStartRequest = 0;
        Map().Busy = false;
        return asked;
    }
    // The encounter at the next moved frame: the request asked for, or none.
    std::optional<game::TBattleRequest> Encounter() {
        // A countdown of 1 is used up by a single walking step of 3, so whether a battle is asked
        // for rests on the table and the player's state and not on the count.
        Map().EncounterCountdown = 1;
        if (!Count()) return std::nullopt;
        return Play().BattleRequest;
    }
    // The demo's enemy party whose members the request's enemy slots hold, or 0.
    int32_t PartyOf(const game::TBattleRequest& request) const {
        for (int32_t p = 1; p <= 5; ++p) {
            const game::TEnemyParty& party = Play().EnemyParties[p];
            // The slot after the party's last member must be empty; otherwise a party would also
            // match a larger one that begins with the same members. The places are compared too,
            // so this fits requests with the full-size places, not the halved ones of stage 25.
            bool same = request.Enemies[party.Count + 1].Id == 0;
            for (int32_t i = 1; i <= party.Count; ++i)
                same =
                    same && request.Enemies[i].Id == party.Members[i].Id && request.Enemies[i].X == party.Members[i].X;
            if (same) return p;
        }
        return 0;
    }
    static std::set<int32_t> Countdowns(int32_t min, int32_t max) {
        std::set<int32_t> all;
        for (int32_t n = min; n <= max; ++n)
            all.insert(n * 3);
        return all;
    }

    platform::input::TFixedInputBackend Pad;
};

} // namespace

TEST_F(Encounters, NothingCountsWhileSwitchesTheMapOrAnEventHoldThemBackOrThePlayerStands) {
    struct Case {
        const char* What;
        std::function<void(game::TPlayInfo&, field::TMapInfo&)> Set;
    } cases[] = {
        {"the map's EncountersOff", [](auto&, auto& m) { m.EncountersOff = 1; }},
        {"switch 1021", [](auto& p, auto&) { p.Switches[1021] = 1; }},
        {"switch 1023", [](auto& p, auto&) { p.Switches[1023] = 1; }},
        {"an event runs", [](auto&, auto& m) { m.RunningEvent = 3; }},
        {"an empty table", [](auto&, auto& m) { m.EncounterCount = 0; }},
    };
    for (const Case& c : cases) {
        // Each case starts from a state in which a moved frame does count, so that the one thing
        // it sets is the only reason for the hold.
        Play().Switches[1021] = Play().Switches[1023] = 0;
        Map().EncountersOff = 0;
        Map().RunningEvent = 0;
        Map().EncounterCount = 1;
        c.Set(Play(), Map());
        // One step of 3 would use up a countdown of 2, so a hold that failed would show both as a
        // battle and as a changed number.
        Map().EncounterCountdown = 2;
        EXPECT_FALSE(Count()) << c.What;
        EXPECT_EQ(Map().EncounterCountdown, 2) << c.What;
    }
    // The last case left the table empty; without this reset the standing player below would meet
    // nobody for that reason instead.
    Play().Switches[1021] = Play().Switches[1023] = 0;
    Map().EncountersOff = 0;
    Map().RunningEvent = 0;
    Map().EncounterCount = 1;
    Map().EncounterCountdown = 2;
    Player().Moved = false;
    Map().CountEncounter();
    EXPECT_EQ(Map().EncounterCountdown, 2) << "a frame without a move";
    EXPECT_TRUE(Count()) << "and with one";
}

TEST_F(Encounters, OnlyFramesInWhichThePlayerMovedCountNotStandingNorWalkingIntoAWall) {
    // West of the start, the town's border of trees stops the walker at x 48.
    Player().Position.X = 60;
    // Thirty frames take off at most 90 at the walking pace, so no battle can cut the walk short.
    Map().EncounterCountdown = 1000;
    platform::input::TDeviceState& pad = Pad.State(FirstPadDevice);
    StepFrames(30);
    EXPECT_EQ(Map().EncounterCountdown, 1000) << "standing";
    pad.X = -1;
    int32_t moved = 0;
    for (int32_t f = 0; f < 30; ++f) {
        const float x = Player().Position.X;
        StepFrames(1);
        // The comparison adds 1 for a frame in which x changed, so frames spent pushing against
        // the trees add nothing. From 60 to 48 are just 12 pixels, hence the small bound below.
        moved += Player().Position.X != x;
    }
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, 10) << "the trees stop the walk";
    EXPECT_EQ(Map().EncounterCountdown, 1000 - 3 * moved);
    EXPECT_EQ(Play().BattleStartRequest, 0);
}

TEST_F(Encounters, TheCountdownIsDrawnInItsRangeTimesThreeAndFallsByThreeWalkingAndFourRunning) {
    std::set<int32_t> drawn;
    // If the draw is even, 400 draws have practically no chance of missing one of the eleven
    // values, so the whole set can be compared. Equality also catches a value outside the range or
    // one that is no multiple of 3.
    for (int32_t i = 0; i < 400; ++i) {
        // 3 less 3 is exactly 0, which already counts as a meeting.
        Map().EncounterCountdown = 3;
        ASSERT_TRUE(Count());
        drawn.insert(Map().EncounterCountdown);
    }
    EXPECT_EQ(drawn, Countdowns(10, 20));

    // The frame that reaches 0 or goes below it meets: 30 by fours is 2 after seven frames and -2
    // after the eighth, while 60 by fours is exactly 0 after the fifteenth.
    struct Case {
        int32_t Countdown;
        bool Running;
        int32_t Frames;
    } cases[] = {{30, false, 10}, {60, false, 20}, {30, true, 8}, {60, true, 15}};
    for (const Case& c : cases) {
        Map().EncounterCountdown = c.Countdown;
        int32_t frames = 1;
        while (!Count(c.Running) && frames < 100)
            ++frames;
        EXPECT_EQ(frames, c.Frames) << c.Countdown << (c.Running ? " running" : " walking");
    }
}

TEST_F(Encounters, AnEntryIsDrawnByWeightAndAWeightOfZeroOnlyWhenAllAreZeroWhichStartsNoBattle) {
    struct Case {
        const char* What;
        std::array<int32_t, 3> Weights;
        std::set<int32_t> Parties;
    } cases[] = {
        {"only the weighted one", {0, 5, 0}, {2}},
        {"the weighted two", {2, 0, 1}, {1, 3}},
        {"all zero: no battle", {0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        Table(10, 20, {{1, c.Weights[0]}, {2, c.Weights[1]}, {3, c.Weights[2]}});
        std::map<int32_t, int32_t> met;
        for (int32_t i = 0; i < 300; ++i) {
            const auto request = Encounter();
            EXPECT_GE(Map().EncounterCountdown, 30) << c.What << ": drawn afresh, battle or not";
            if (request) ++met[PartyOf(*request)];
        }
        std::set<int32_t> parties;
        for (const auto& [party, n] : met)
            parties.insert(party);
        EXPECT_EQ(parties, c.Parties) << c.What;
        // Weights 2 and 1 give party 1 two thirds of 300 meetings, 200 on average with a standard
        // deviation of about 8, so 40 leaves wide room. The set is built before met[1] is read, as
        // that operator would add a missing key.
        if (c.Parties.size() == 2) {
            EXPECT_NEAR(met[1], 200, 40) << c.What << ": two to one";
        }
    }
}

TEST_F(Encounters, AnEntryWithARectangleNeedsThePlayerInsideItEdgesIncludedAfterRounding) {
    // A half goes to the even neighbour: 200.5 becomes 200 and is inside, 99.5 becomes 100 and is
    // inside, 98.5 becomes 98 and is outside. 200.6 becomes 201 and 99.4 becomes 99, each one
    // pixel beyond an edge.
    struct Case {
        float X, Y;
        bool Inside;
    } cases[] = {
        {200.0f, 200.0f, true}, {200.5f, 150.0f, true}, {200.6f, 150.0f, false}, {99.5f, 150.0f, true},
        {98.5f, 150.0f, false}, {150.0f, 99.4f, false}, {150.0f, 100.0f, true},
    };
    for (const Case& c : cases) {
        Table(10, 20, {{3, 1, 100, 100, 200, 200}});
        Player().Position.X = c.X;
        Player().Position.Y = c.Y;
        const auto request = Encounter();
        EXPECT_EQ(request.has_value(), c.Inside) << c.X << " " << c.Y;
        if (!c.Inside) {
            EXPECT_EQ(Map().EncounterCountdown, 1) << "no entry here: the next moved frame tries again";
            // Count is called here and not Encounter, which would set the countdown to 1 itself
            // and hide what the failed try had left.
            Player().Position.X = Player().Position.Y = 150.0f;
            EXPECT_TRUE(Count()) << "and does";
            EXPECT_GE(Map().EncounterCountdown, 30) << "with a countdown drawn afresh";
        } else {
            EXPECT_EQ(PartyOf(*request), 3);
        }
    }
}

TEST_F(Encounters, TheStageIsTheChipsUnderThePlayerElseTheMapsAndOneForAMapWithout) {
    GoToDungeon();
    Table(10, 20, {{1, 1}});
    // Cells are 32 pixels wide, so 639.9 cut to 639 lies in column 19 and 640 in column 20;
    // rounding would put both in column 20.
    struct Case {
        const char* What;
        float X, Y;
        uint8_t MapStage;
        uint8_t Layer;
        int32_t Stage;
    } cases[] = {
        {"the cave floor", CaveX, CaveY, 1, 1, CaveStage},
        {"the cave floor beats the map", CaveX, CaveY, 7, 1, CaveStage},
        {"the hall has the map's", HallX, HallY, 7, 1, 7},
        {"the map's 0 is 1", HallX, HallY, 0, 1, 1},
        // The cell is that of the position cut to whole pixels: 639.9 is still west of the cave floor.
        {"the chasm's edge", 639.9f, CaveY, 4, 1, 4},
        {"the cave floor's edge", 640.0f, CaveY, 4, 1, CaveStage},
        {"a layer the map lacks", CaveX, CaveY, 4, 2, 4},
    };
    for (const Case& c : cases) {
        Player().Position.X = c.X;
        Player().Position.Y = c.Y;
        Player().Layer = c.Layer;
        Map().MapStage = c.MapStage;
        const auto request = Encounter();
        ASSERT_TRUE(request.has_value()) << c.What;
        EXPECT_EQ(request->Stage, c.Stage) << c.What;
    }
}

TEST_F(Encounters, TheRequestHasTheStandardPlacesHalvedOnStageTwentyFive) {
    Play().Party.Active = {};
    for (int32_t k = 1; k <= 4; ++k)
        Play().Party.Active[k] = uint8_t(k);
    Play().Party.Reserve[1] = 5;
    struct Case {
        uint8_t Stage;
        std::array<std::array<float, 3>, 4> Places;
        std::array<float, 2> Enemy;
    } cases[] = {
        {1, {{{450, 0, 120}, {510, 0, 90}, {510, 0, 150}, {570, 0, 120}}}, {120, 120}},
        {25, {{{225, 0, 60}, {255, 0, 45}, {255, 0, 75}, {285, 0, 60}}}, {60, 60}},
    };
    for (const Case& c : cases) {
        Table(10, 20, {{1, 1}});
        Map().MapStage = c.Stage;
        const auto request = Encounter();
        ASSERT_TRUE(request.has_value());
        for (int32_t k = 1; k <= 4; ++k) {
            const game::TBattleRequestSlot& s = request->Party[k];
            EXPECT_EQ((std::array{s.X, s.Y, s.Z}), c.Places[size_t(k - 1)])
                << "stage " << int(c.Stage) << " slot " << k;
            EXPECT_EQ((std::array<int32_t, 2>{s.Id, s.Facing}), (std::array{k, 4}));
        }
        EXPECT_EQ(request->Reserve[1].Id, 5);
        const game::TBattleRequestSlot& e = request->Enemies[1];
        EXPECT_EQ((std::array{e.X, e.Z}), c.Enemy);
        EXPECT_EQ((std::array<int32_t, 3>{e.Id, e.Facing, request->Enemies[2].Id}), (std::array{1, 6, 0}));
        EXPECT_EQ((std::array<int32_t, 6>{request->BattleType, request->Stage, request->Music, request->EscapeAllowed,
                                          request->GameOverOnDefeat, request->ItemsForbidden}),
                  (std::array<int32_t, 6>{0, c.Stage, 11, 1, 1, 0}));
    }
}

TEST_F(Encounters, EntriesThatNameNoTroopStartNoBattleButTheCountdownIsDrawnAfresh) {
    struct Case {
        const char* What;
        int32_t Map, Party;
        bool NoActiveMember;
    } cases[] = {
        {"the arena's troop on a map without a band", 1, -1, false},
        {"a party below the arena's set-ups", 1, -3, false},
        {"a party beyond the enemy-party table", 1, 501, false},
        {"the arena's troop on map 146 with nobody active", 146, -1, true},
        {"the same on map 148", 148, -1, true},
    };
    for (const Case& c : cases) {
        // Only the number changes: the town stays loaded around the player, and the arena's choice
        // of a troop follows from MapId and the entry's negative party.
        Map().MapId = c.Map;
        Play().Party.Active = {};
        if (!c.NoActiveMember) Play().Party.Active[1] = 1;
        Table(10, 20, {{c.Party, 1}});
        Map().EncounterCountdown = 2;
        EXPECT_FALSE(Count()) << c.What;
        // An entry that was drawn but names no troop costs a full new countdown, unlike one whose
        // rectangle keeps the player out, which leaves 1 for the next moved frame.
        EXPECT_GE(Map().EncounterCountdown, 30) << c.What;
        EXPECT_LE(Map().EncounterCountdown, 60) << c.What;
    }
}

TEST_F(Encounters, TheArenasEntriesDrawATroopOrFourCharactersWithTheirOwnSong) {
    Map().MapId = 146;
    Play().Party.Active = {};
    Play().Party.Active[1] = 1;
    Table(10, 20, {{-1, 1}});
    auto troop = Encounter();
    ASSERT_TRUE(troop.has_value());
    EXPECT_EQ(troop->Music, 11);
    EXPECT_GT(troop->Enemies[1].Id, 0);
    EXPECT_LE(troop->Enemies[7].Id, 0) << "one member: at most six enemies";

    Table(10, 20, {{-2, 1}});
    for (uint8_t twelve : {0, 1}) {
        Play().Switches[200] = twelve;
        std::set<int32_t> met;
        // 200 requests fill 800 slots from twelve characters at most, so with the switch on, id 72
        // is as good as sure to turn up.
        for (int32_t i = 0; i < 200; ++i) {
            const auto request = Encounter();
            ASSERT_TRUE(request.has_value());
            EXPECT_EQ(request->Music, 12);
            for (int32_t s = 1; s <= 4; ++s) {
                EXPECT_GE(request->Enemies[s].Id, 61);
                EXPECT_LE(request->Enemies[s].Id, 72);
                met.insert(request->Enemies[s].Id);
            }
            EXPECT_EQ(request->Enemies[5].Id, 0);
        }
        EXPECT_EQ(met.count(72), twelve) << "character 12 only with switch 200";
    }
}
