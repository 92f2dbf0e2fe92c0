// The arena's modes run as story programs 5 to 8 in front of a choice, and the battle set-ups of special battle
// types.
#include "EventFixture.h"

#include "field/uEventCommands.h"
#include "field/uEvtArena.h"
#include "rtl/SjisText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the arena programs from a script of two commands, the program at index 0 and a choice at
// index 1, so a mode can write its names into the command that follows. RunMode puts the inputs
// into the play info's variables, clears the last battle request and executes the program, after
// which a test reads either the choice's names or the new request. The play info is shared, so
// switches set by one case last until a test clears them. The tests of battle types skip the
// script and give ArrangeEventBattle a request to rewrite in place.
class Arena : public fieldtest::EventMap {
protected:
    void SetUp() override {
        EventMap::SetUp();
        // The raw pointers are taken before the commands move into Runner, which then owns them;
        // they stay valid when the script's order changes, because only the unique_ptrs move.
        auto program = std::make_unique<field::TevtRunProgram>();
        Program = program.get();
        auto choice = std::make_unique<field::TevtSelect>();
        Choice = choice.get();
        Choice->Count = 4;
        // Choices count from 1. These placeholder names show whether a mode touched the choice at
        // all.
        for (int32_t k = 1; k <= 4; ++k)
            Choice->Choices[k] = "choice " + std::to_string(k);
        Runner.Commands.push_back(std::move(program));
        Runner.Commands.push_back(std::move(choice));
    }
    // Runs arena mode `mode` with variables 4 to 6.
    void RunMode(int32_t mode, int16_t row, int16_t entry = 0, int16_t count = 0) {
        game::TPlayInfo& p = *game::PlayInfo;
        p.Variables[4] = row;
        p.Variables[5] = entry;
        p.Variables[6] = count;
        // Without this reset, a request left by an earlier case would make Requested true for a
        // mode that started nothing.
        p.BattleStartRequest = 0;
        p.BattleRequest = game::TBattleRequest{};
        // Modes 1 to 4 are programs 5 to 8.
        Program->Program = mode + 4;
        // The counter holds the index of the running command itself, so the choice is looked for
        // at index 1.
        Runner.ProgramCounter = 0;
        EXPECT_TRUE(Program->Execute(Runner)) << "the arena completes at once";
    }
    // Reads only up to Count, so a mode that writes fewer names must lower Count too. The names
    // are stored as Shift-JIS and converted to compare with the literals here.
    std::vector<std::string> Choices() const {
        std::vector<std::string> names;
        for (int32_t k = 1; k <= Choice->Count; ++k)
            names.push_back(rtl::SjisToUtf8(Choice->Choices[k]));
        return names;
    }
    bool Requested() const { return game::PlayInfo->BattleStartRequest == 1; }
    const game::TBattleRequest& Request() const { return game::PlayInfo->BattleRequest; }

    field::TEventSourceManager Runner;
    field::TevtRunProgram* Program = nullptr;
    field::TevtSelect* Choice = nullptr;
};

using Names = std::vector<std::string>;

// An empty entry is dropped and the list gets shorter, as in row 9 with three names, while an
// entry whose switch is off keeps its place as question marks. In row 2 of mode 3, switch 801
// reveals the second entry only. A row outside the tables empties the choice instead of leaving
// the placeholders.
TEST_F(Arena, ModeOneAndThreeFillTheChoiceThatFollowsSkippingEmptyEntries) {
    struct TCase {
        int32_t Mode;
        int16_t Row;
        int32_t OpenSwitch; // 0 none
        Names Expected;
    } cases[] = {
        {1, 1, 0, {"ゴブリン", "ホーネット", "大ムカデ", "大コウモリ"}},
        {1, 9, 0, {"シックルバード", "ビクティムボール", "ブルート"}},
        {3, 2, 0, {"？？？", "？？？", "ヴェルク（湖の洞窟）"}},
        {3, 2, 801, {"？？？", "脱走犯５人組", "ヴェルク（湖の洞窟）"}},
        {3, 7, 0, {"？？？", "？？？"}},
        {3, 14, 817, {"ミラー：ラーフィ", "ミラー：ヴェルク", "ミラー：フラン", "ミラー：エルミナ"}},
        // Outside the tables: no names.
        {1, 0, 0, {}},
        {3, 15, 0, {}},
    };
    for (const TCase& c : cases) {
        // Keeps switch 801 of one case from opening entries in the next.
        game::PlayInfo->Switches.Fill(0);
        if (c.OpenSwitch) game::PlayInfo->Switches[c.OpenSwitch] = 1;
        RunMode(c.Mode, c.Row);
        EXPECT_EQ(Choices(), c.Expected) << "mode " << c.Mode << " row " << c.Row;
        EXPECT_FALSE(Requested());
    }
}

TEST_F(Arena, ModeOneWithoutAChoiceRightAfterItChangesNothing) {
    // Another command between the program and the choice.
    Runner.Commands.insert(Runner.Commands.begin() + 1, std::make_unique<field::TevtRunLimit>());
    RunMode(1, 1);
    EXPECT_EQ(Choices(), (Names{"choice 1", "choice 2", "choice 3", "choice 4"}));
    // The program last in its script.
    std::rotate(Runner.Commands.begin(), Runner.Commands.begin() + 1, Runner.Commands.end());
    // RunMode would set the counter back to 0, so the inputs are set by hand. After the insertion
    // and the rotation the script is limit, choice, program, which puts the program at index 2
    // with nothing after it.
    game::PlayInfo->Variables[4] = 1;
    Runner.ProgramCounter = 2;
    EXPECT_TRUE(Program->Execute(Runner));
    EXPECT_EQ(Choices(), (Names{"choice 1", "choice 2", "choice 3", "choice 4"}));
}

// Only counts 1, 2, 4 and 8 have a formation; 0, 3 and 9 still start the battle, but without
// enemies. The places are listed in slot order, and the eight begin with the same four places as
// the formation of four.
TEST_F(Arena, ModeTwoPlacesTheFormationOfItsCount) {
    struct TCase {
        int16_t Count;
        std::vector<std::array<float, 2>> Places; // x, depth
    } cases[] = {
        {1, {{100, 100}}},
        {2, {{150, 50}, {150, 150}}},
        {4, {{100, 100}, {150, 50}, {150, 150}, {200, 100}}},
        {8, {{100, 100}, {150, 50}, {150, 150}, {200, 100}, {100, 50}, {100, 150}, {200, 50}, {200, 150}}},
        {0, {}},
        {3, {}},
        {9, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Count);
        RunMode(2, 3, 4, c.Count);
        ASSERT_TRUE(Requested()) << "a battle, with or without enemies";
        std::vector<std::array<float, 2>> places;
        // An Id of 0 marks an empty slot. Collecting the others in slot order makes the comparison
        // check the order as well as the places.
        for (const game::TBattleRequestSlot& e : Request().Enemies)
            if (e.Id != 0) {
                EXPECT_EQ(e.Id, 13) << "the lizardman of row 3";
                EXPECT_EQ(e.Facing, 6);
                places.push_back({e.X, e.Z});
            }
        EXPECT_EQ(places, c.Places);
        EXPECT_EQ(Request().BattleType, 0);
        EXPECT_EQ(Request().Stage, 1);
        EXPECT_EQ(Request().Music, 11);
        EXPECT_EQ(Request().EscapeAllowed, 1);
        EXPECT_EQ(Request().GameOverOnDefeat, 0);
        EXPECT_EQ(Request().Party[1].Id, 1);
        EXPECT_EQ(Request().Party[1].X, 450);
    }
}

// Both modes check the row, the entry and, as row 2 of mode 4 shows, the entry's switch before
// they raise a request. Entries count from 1, so 0 means nothing was chosen.
TEST_F(Arena, ModesTwoAndFourStartNothingWithoutAnOpenEntry) {
    struct TCase {
        int32_t Mode;
        int16_t Row, Entry;
        const char* Why;
    } cases[] = {
        {2, 1, 0, "variable 5 is 0"}, {4, 1, 0, "variable 5 is 0"}, {4, 2, 1, "switch 800 is off"}, {2, 0, 1, "row 0"},
        {2, 15, 1, "row 15"},         {4, 1, 5, "entry 5"},         {2, 1, -1, "a negative entry"},
    };
    for (const TCase& c : cases) {
        RunMode(c.Mode, c.Row, c.Entry, 1);
        EXPECT_FALSE(Requested()) << c.Why;
    }
}

TEST_F(Arena, ModeFourFightsTheBossPartyWithItsRulesAndForbidsItemsForTwoOfThem) {
    game::TPlayInfo& p = *game::PlayInfo;
    struct TCase {
        int16_t Row, Entry;
        int32_t Party, Type, Stage, Music;
        bool ItemsForbidden;
    } cases[] = {
        {1, 2, 26, 0, 2, 12, false},
        {4, 1, 67, 0, 1, 13, true},
        {10, 1, 117, 0, 16, 15, true},
        {6, 2, 112, 9, 5, 13, false},
    };
    // Mode 4 refuses an entry whose switch is off. RunMode leaves the switches alone, so this one
    // holds for every case.
    p.Switches[813] = 1;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Party);
        RunMode(4, c.Row, c.Entry);
        ASSERT_TRUE(Requested());
        EXPECT_EQ(Request().BattleType, c.Type);
        EXPECT_EQ(Request().Stage, c.Stage);
        EXPECT_EQ(Request().Music, c.Music);
        EXPECT_EQ(Request().ItemsForbidden, c.ItemsForbidden ? 1 : 0);
        EXPECT_EQ(Request().EscapeAllowed, 1);
        EXPECT_EQ(Request().GameOverOnDefeat, 0);
        // The enemies are compared only where the loaded data has that party with members.
        if (p.EnemyParties.InRange(c.Party) && p.EnemyParties[c.Party].Count > 0) {
            EXPECT_EQ(Request().Enemies[1].Id, p.EnemyParties[c.Party].Members[1].Id);
        }
    }
    // Reads the request left by the last case, so the type 9 case must stay at the end: 640 - 450
    // = 190.
    EXPECT_EQ(Request().Party[1].X, 640 - 450) << "type 9 mirrors the party";
}

TEST(ArrangeEventBattle, RewritesThePartySlotsByType) {
    // Members 4, 0, 6, 5 at the standard places; enemy 1 facing 6.
    auto request = [] {
        // Each case needs a fresh request, since the arrangement overwrites ids, places and
        // facings.
        game::TBattleRequest r;
        const int32_t active[4] = {4, 0, 6, 5}, reserve[4] = {8, 0, 0, 0};
        game::FillPartySlots(r, std::span<const int32_t, 4>(active), std::span<const int32_t, 4>(reserve));
        r.Enemies[1].Id = 2;
        r.Enemies[1].Facing = 6;
        return r;
    };
    struct TSlot {
        int32_t Id;
        float X, Z;
        uint8_t Facing;
    };
    // Type 5 moves every slot 190 to the left, the empty one included: 450 becomes 260 and 0
    // becomes -190. Type 9 mirrors x as 640 - x and swaps facings 4 and 6 on both sides. Types 8,
    // 23 and 24 keep only the first slot's member, while 2, 3, 19, 20 and 99 put in fixed members.
    // Types 0 and 1 change nothing.
    struct TCase {
        int32_t Type;
        std::array<TSlot, 4> Party;
        uint8_t EnemyFacing;
    } cases[] = {
        {0, {{{4, 450, 120, 4}, {0, 0, 0, 4}, {6, 510, 150, 4}, {5, 570, 120, 4}}}, 6},
        {2, {{{1, 450, 120, 4}, {0, 0, 0, 4}, {0, 510, 150, 4}, {0, 570, 120, 4}}}, 6},
        {3, {{{1, 450, 120, 4}, {2, 0, 0, 4}, {0, 510, 150, 4}, {0, 570, 120, 4}}}, 6},
        {5, {{{4, 260, 120, 4}, {0, -190, 0, 4}, {6, 320, 150, 4}, {5, 380, 120, 4}}}, 6},
        {8, {{{4, 450, 120, 4}, {0, 0, 0, 4}, {0, 510, 150, 4}, {0, 570, 120, 4}}}, 6},
        {23, {{{4, 450, 120, 4}, {0, 0, 0, 4}, {0, 510, 150, 4}, {0, 570, 120, 4}}}, 6},
        {24, {{{4, 450, 120, 4}, {0, 0, 0, 4}, {0, 510, 150, 4}, {0, 570, 120, 4}}}, 6},
        {9, {{{4, 190, 120, 6}, {0, 640, 0, 6}, {6, 130, 150, 6}, {5, 70, 120, 6}}}, 4},
        {17, {{{4, 220, 60, 4}, {0, 235, 40, 4}, {6, 235, 80, 4}, {5, 260, 60, 4}}}, 6},
        {18, {{{4, 300, 120, 4}, {0, 320, 0, 4}, {6, 320, 150, 4}, {5, 340, 120, 4}}}, 6},
        {19, {{{7, 450, 120, 4}, {0, 0, 0, 4}, {0, 510, 150, 4}, {0, 570, 120, 4}}}, 6},
        {20, {{{9, 400, 100, 4}, {0, 0, 0, 4}, {0, 510, 150, 4}, {0, 570, 120, 4}}}, 6},
        {99, {{{3, 450, 120, 4}, {0, 0, 0, 4}, {0, 510, 150, 4}, {0, 570, 120, 4}}}, 6},
        {1, {{{4, 450, 120, 4}, {0, 0, 0, 4}, {6, 510, 150, 4}, {5, 570, 120, 4}}}, 6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        game::TBattleRequest r = request();
        field::ArrangeEventBattle(c.Type, r);
        for (int32_t k = 1; k <= 4; ++k) {
            const TSlot& want = c.Party[size_t(k - 1)];
            EXPECT_EQ(
                (std::array<float, 4>{float(r.Party[k].Id), r.Party[k].X, r.Party[k].Z, float(r.Party[k].Facing)}),
                (std::array<float, 4>{float(want.Id), want.X, want.Z, float(want.Facing)}))
                << "slot " << k;
        }
        EXPECT_EQ(r.Enemies[1].Facing, c.EnemyFacing);
        EXPECT_EQ(r.Reserve[1].Id, 8) << "the reserve stays";
        EXPECT_EQ(r.Enemies[1].Id, 2);
    }
}

// With the switch off, type 20 puts member 9 in slot 1. With it on, the first filled slot counts,
// not slot 1: slot 1 is empty here, so member 5 moves there from slot 2, which is emptied. The
// place at x 400 is the same either way.
TEST_F(Arena, TypeTwentyTakesTheFirstMemberOnceSwitch251IsOn) {
    game::TBattleRequest r;
    const int32_t active[4] = {0, 5, 6, 0}, reserve[4] = {};
    game::FillPartySlots(r, std::span<const int32_t, 4>(active), std::span<const int32_t, 4>(reserve));
    game::PlayInfo->Switches[251] = 1;
    field::ArrangeEventBattle(20, r);
    EXPECT_EQ(r.Party[1].Id, 5);
    EXPECT_EQ(r.Party[2].Id, 0);
    EXPECT_EQ(r.Party[1].X, 400);
}

} // namespace
