// The target choice (rows of four centred on the screen, the cursor's wrap over rows, the learned mark of spell
// books, decide and cancel) and the character strip's party-slot cycling.
#include "CampMenuFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStList.h"
#include "menu/uStMiniStatus.h"
#include "menu/uStTargetInfo.h"
#include "menu/uStatusInfo.h"

#include <numeric>
#include <vector>

namespace {

using menu::TStTargetInfoManager;

// A screen that counts how often it was asked to show its character again.
class TScreen : public menu::TStManagementObject {
public:
    void Step() override {}
    void Update() override {}
    void RefreshCharacter() override { ++Refreshes; }
    int32_t Refreshes = 0;
};

class TargetChoice : public kvtest::CampMenuTest {
protected:
    TStTargetInfoManager& Targets() const { return *Camp().TargetInfoManager; }
    // Characters 1..count offered.
    void Offer(int32_t count) const {
        // Numbers 1 to count in order, so target i is character i in the tests that use this.
        std::vector<int32_t> characters(static_cast<size_t>(count));
        std::iota(characters.begin(), characters.end(), 1);
        Targets().SetTargets(characters);
    }
    // The choice's Input of one frame with the direction held, then one without.
    void MoveChoice(int32_t digit) {
        Direction(digit);
        RunFrame([&] { Targets().Input(); });
        // The neutral frame releases the direction. Without it a second move the same way would
        // count as a held key and wait for the repeat.
        Direction(5);
        RunFrame([&] { Targets().Input(); });
    }
};

TEST_F(TargetChoice, RowsOfFourAreCentredFromY200) {
    struct TCase {
        int32_t Count;
        std::vector<core::TPoint> Positions;
    };
    // Columns lie 132 apart and rows 64 apart. Two targets take the middle columns, at 156 and
    // 288. With six, the short second row starts at 24 under the first instead of being centred by
    // itself.
    const TCase cases[] = {
        {2, {{156, 200}, {288, 200}}},
        {6, {{24, 200}, {156, 200}, {288, 200}, {420, 200}, {24, 264}, {156, 264}}},
        {12,
         {{24, 200},
          {156, 200},
          {288, 200},
          {420, 200},
          {24, 264},
          {156, 264},
          {288, 264},
          {420, 264},
          {24, 328},
          {156, 328},
          {288, 328},
          {420, 328}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Count) + " targets");
        // Leftovers of an earlier choice, which SetTargets has to reset to cursor 1 and undecided.
        Targets().Cursor = 3;
        Targets().Decided = true;
        Offer(c.Count);
        EXPECT_EQ(Targets().TargetCount, c.Count);
        EXPECT_EQ(Targets().Cursor, 1);
        EXPECT_FALSE(Targets().Decided);
        for (int32_t i = 1; i <= c.Count; ++i) {
            // A target is a pointer to its character's panel, not a copy, and targets count from 1
            // while the expected positions count from 0.
            ASSERT_EQ(Targets().Targets[i], Targets().CharacterPanels[i].get());
            EXPECT_EQ((core::TPoint{Targets().Targets[i]->X, Targets().Targets[i]->Y}), c.Positions[size_t(i - 1)])
                << "target " << i;
        }
    }
}

TEST_F(TargetChoice, LeftAndRightWrapUpAndDownJumpARowAndComeBackIntoTheChoice) {
    struct TCase {
        int32_t Count, From, Direction, To;
    };
    // Up and down move by four and wrap over the rows. With six targets, 2 up gives 6 and 5 down
    // gives 1, while 3 in either direction meets the missing place 7 and ends on 3 again. With one
    // row the cursor stays. The diagonals 3 and 7 act here as right and left.
    const TCase cases[] = {
        {2, 1, 6, 2}, {2, 2, 6, 1},  {2, 1, 4, 2},  {2, 1, 2, 1},   {2, 2, 8, 2},   {2, 1, 8, 1},   {6, 2, 8, 6},
        {6, 3, 8, 3}, {6, 5, 2, 1},  {6, 2, 2, 6},  {6, 3, 2, 3},   {6, 6, 6, 1},   {6, 1, 4, 6},   {6, 1, 3, 2},
        {6, 1, 7, 6}, {12, 1, 8, 9}, {12, 9, 2, 1}, {12, 12, 6, 1}, {12, 4, 8, 12}, {12, 6, 2, 10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Count) + " targets, from " + std::to_string(c.From) + " towards " +
                     std::to_string(c.Direction));
        Offer(c.Count);
        Targets().Cursor = c.From;
        ForgetSound();
        MoveChoice(c.Direction);
        EXPECT_EQ(Targets().Cursor, c.To);
        // The cursor sound is expected in every case, also where the cursor ends where it began.
        EXPECT_EQ(LastSound(), 1);
    }
}

TEST_F(TargetChoice, AHeldDirectionMovesAgain41FramesLaterThenEveryThird) {
    Offer(12);
    Direction(6);
    std::vector<int32_t> cursors;
    // The index counts frames after the press: 0 is the press itself, 40 the last frame of
    // waiting, 41 the first repeat and 44 the second, so 45 frames are just enough.
    for (int32_t f = 0; f < 45; ++f) {
        RunFrame([&] { Targets().Input(); });
        cursors.push_back(Targets().Cursor);
    }
    EXPECT_EQ(cursors[0], 2);
    EXPECT_EQ(cursors[40], 2);
    EXPECT_EQ(cursors[41], 3);
    EXPECT_EQ(cursors[44], 4);
}

TEST_F(TargetChoice, ABookGreysAndMarksTheTargetsWhoKnowItsSpell) {
    game::TPlayInfo& play = *game::PlayInfo;
    // Item 80 teaches spell 30, which character 1 learns at the start of a new game.
    ASSERT_NE(play.Characters[1]->FindMagic(30), 0);
    ASSERT_EQ(play.Characters[3]->FindMagic(30), 0);
    Offer(3);
    Targets().MarkKnown(80);
    EXPECT_FALSE(Targets().Targets[1]->Enabled);
    EXPECT_EQ(Targets().Targets[1]->Mark, menu::MarkLearned);
    for (int32_t i : {2, 3}) {
        EXPECT_TRUE(Targets().Targets[i]->Enabled) << i;
        EXPECT_EQ(Targets().Targets[i]->Mark, 0) << i;
    }
    // Any other item leaves every target open.
    for (int32_t item : {1, 20, 999}) {
        // The book is applied first each time, so the other item has to clear a mark that is
        // really there.
        Targets().MarkKnown(80);
        Targets().MarkKnown(item);
        EXPECT_TRUE(Targets().Targets[1]->Enabled) << item;
        EXPECT_EQ(Targets().Targets[1]->Mark, 0) << item;
    }
}

TEST_F(TargetChoice, DecideIsLeftToTheOwnerAndCancelGivesTheListItsFocusBack) {
    menu::TStListObject list(menu::TListLayout{24, 16, 592, 380, false, 2, 16, 10, 0});
    TScreen owner;
    TStTargetInfoManager& t = Targets();
    Offer(4);
    t.OwnerScreen = &owner;
    t.ListWindow = &list;
    // The state while a target is being chosen: the list has passed its input to the owner, and
    // the owner's active child is the choice. Cancel has to undo both.
    list.InputFocus = &owner;
    owner.ActiveChild = &t;
    ForgetSound();
    Hold(0);
    // Input is called directly, because this owner is a local object outside the game's own chain
    // of screens.
    RunFrame([&] { t.Input(); });
    Hold(0, false);
    // Decided is the whole answer to a decide: the owner's active child stays as it is, and the
    // owner must read the flag to go on.
    EXPECT_TRUE(t.Decided);
    EXPECT_EQ(LastSound(), 0) << "the owner plays the result";
    EXPECT_EQ(owner.ActiveChild, &t);
    Hold(1);
    RunFrame([&] { t.Input(); });
    Hold(1, false);
    EXPECT_EQ(LastSound(), 3);
    EXPECT_EQ(owner.ActiveChild, &list);
    EXPECT_EQ(list.InputFocus, nullptr);
}

TEST_F(TargetChoice, OnlyTwelveKnownCharactersAreOffered) {
    // Only the first twelve entries count, so 11 and 12 at the end are dropped. 0 and 13 name no
    // character; their places stay as null targets instead of closing up, and TargetCount still
    // includes them.
    const std::vector<int32_t> characters = {1, 0, 13, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Targets().SetTargets(characters);
    EXPECT_EQ(Targets().TargetCount, 12);
    EXPECT_EQ(Targets().Targets[2], nullptr);
    EXPECT_EQ(Targets().Targets[3], nullptr);
    Targets().Cursor = 2;
    ClearFrame();
    Targets().Draw(); // a target that is no character draws nothing
}

// ---- the strips' character change ----

class PartySlotCycling : public kvtest::CampMenuTest {};

TEST_F(PartySlotCycling, LeftAndRightWrapThroughThePartyAtTheRatesTheScreenAsks) {
    // The order differs from the slot numbers, so a slot mistaken for a character number would
    // show: slot 1 holds character 4.
    Join({4, 7, 2});
    struct TCase {
        int32_t First, Next, Direction, Frames;
        std::vector<int32_t> Slots; // after each move
    };
    // Counting the press as frame 0, the moves fall on frames 0, 21 and 24 in the first case and
    // on 0, 41 and 62 in the third, so each run ends with its last expected move.
    const TCase cases[] = {
        {20, 2, 6, 25, {2, 3, 1}},  // at the press, 21 frames later, then every third
        {20, 2, 4, 1, {3}},         // left from the first place wraps to the last
        {40, 20, 6, 63, {2, 3, 1}}, // at the press, 41 frames later, then every 21st
        {20, 2, 2, 25, {}},         // up and down change nobody
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("repeat " + std::to_string(c.First) + "/" + std::to_string(c.Next) + " towards " +
                     std::to_string(c.Direction));
        TScreen screen;
        screen.PartySlot = 1;
        std::vector<int32_t> slots;
        Direction(c.Direction);
        for (int32_t f = 0; f < c.Frames; ++f)
            RunFrame([&] {
                // One poll for each frame: the repeat is counted in frames, and a second poll
                // would disturb it.
                input::TInputData& in = *menu::PollMenuInput();
                if (menu::CyclePartySlot(screen, in, c.First, c.Next)) slots.push_back(screen.PartySlot);
            });
        Direction(5);
        // A neutral poll ends the hold, so the next case starts with a fresh press.
        RunFrame([] { menu::PollMenuInput(); });
        EXPECT_EQ(slots, c.Slots);
        EXPECT_EQ(screen.Refreshes, int32_t(c.Slots.size()));
        const int32_t shown = game::PlayInfo->Party.Order[screen.PartySlot];
        // The screen starts with no character, and only a change of slot fills in number and data.
        // The case without moves therefore still expects 0 and null.
        EXPECT_EQ(screen.CharacterNumber, c.Slots.empty() ? 0 : shown);
        EXPECT_EQ(screen.PlayerData, c.Slots.empty() ? nullptr : game::PlayInfo->Characters[shown].get());
    }
}

} // namespace
