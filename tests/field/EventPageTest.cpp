// Map events' pages: the conditions and the page in force, what a page applies, the route and the random walk
// with its rest, and the watchers of maps 122 and 128.
#include "EventFixture.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "rtl/Numeric.h"

#include <gtest/gtest.h>

namespace {

using field::TEventCondition;
using fieldtest::EventMap;

class EventPages : public EventMap {
protected:
    game::TPlayInfo& Play() const { return *game::PlayInfo; }
    // Event 1 at (x, y) with the page lines given.
    field::TEventObject& Event(const std::vector<std::string>& pages, int32_t x = 600, int32_t y = 600) {
        std::vector<std::string> lines{"1|" + std::to_string(x) + " " + std::to_string(y) + " 0 0 1"};
        lines.insert(lines.end(), pages.begin(), pages.end());
        lines.push_back("/");
        ReadEvents(lines);
        return *Map().Events[1];
    }
};

// A condition reads Kind, Index, Value, Compare. Kind 1 checks a switch, 2 the count of an item
// and 4 a variable; kind 3 checks money, with the amount in Index and the comparison in Value.
// Comparison 0 holds on equality, 1 fails above the value and 2 fails below it: with two of item
// 5, {2, 5, 1, 1} fails and {2, 5, 2, 2} holds.
TEST_F(EventPages, ConditionsHoldByKindWithUnknownKindsAndComparisonsHolding) {
    game::TPlayInfo& p = Play();
    p.Switches[30] = 1;
    p.Money = 500;
    p.Variables[7] = 3;
    // Item 5: one in the box and one worn by a joined character.
    p.ItemBox.AddItem(5, 1);
    ASSERT_TRUE(p.Party.Joined[1]);
    p.Characters[1]->Equipment[2] = 5;
    struct TCase {
        TEventCondition Condition;
        bool Holds;
    } cases[] = {
        {{1, 30, 1, 0}, true},  {{1, 30, 0, 0}, false}, {{1, 31, 1, 0}, false},  {{1, 31, 2, 0}, true},
        {{2, 5, 2, 0}, true},   {{2, 5, 1, 1}, false},  {{2, 5, 2, 2}, true},    {{2, 5, 3, 2}, false},
        {{2, 5, 0, 7}, true},   {{3, 500, 0, 0}, true}, {{3, 400, 1, 0}, false}, {{3, 400, 2, 0}, true},
        {{3, 600, 9, 0}, true}, {{4, 7, 3, 0}, true},   {{4, 7, 2, 1}, false},   {{4, 7, 4, 2}, false},
        {{4, 7, 0, 3}, true},   {{9, 1, 1, 1}, true},   {{0, 0, 0, 0}, true},
    };
    for (const TCase& c : cases) {
        const TEventCondition& k = c.Condition;
        EXPECT_EQ(k.Holds(p), c.Holds) << k.Kind << " " << k.Index << " " << k.Value << " " << k.Compare;
    }
}

// Pages count from 1, and 0 means none. With {off, always, off} the third page fails and the
// second is taken. In {always, invisible} page 2 is in force although its graphic 0 hides the
// event, so ActivePage and Visible are checked apart.
TEST_F(EventPages, TheHighestHoldingPageIsInForceAndWithNoneTheEventIsHiddenAndSkipped) {
    // The parts between bars are the conditions; trigger, graphic, script, direction condition and
    // start action; walk kind, pause, keep-moving, facing, facing mode, speed and the silhouette
    // flag; the random walk's rectangle; and the route, its entries parted by "*".
    const std::string always = "|0 2 0 0 0|0 0 0 2 0 40 0|0 0 0 0|";
    const std::string off = "1 30 1 0|0 3 0 0 0|0 0 0 2 0 40 0|0 0 0 0|"; // switch 30 is off
    const std::string invisible = "|0 0 0 0 0|0 0 0 2 0 40 0|0 0 0 0|";
    struct TCase {
        std::vector<std::string> Pages;
        int32_t Page, Graphic;
        bool Visible;
    } cases[] = {
        {{always, always}, 2, 2, true},   {{always, off}, 1, 2, true},        {{off, off}, 0, 0, false},
        {{off, always, off}, 2, 2, true}, {{always, invisible}, 2, 0, false},
    };
    for (const TCase& c : cases) {
        field::TEventObject& e = Event(c.Pages);
        Pass();
        EXPECT_EQ(e.ActivePage, c.Page) << c.Pages.size() << " pages";
        EXPECT_EQ(e.Graphic, c.Graphic);
        EXPECT_EQ(e.Visible, c.Visible);
    }
    // An event without a page in force triggers nothing, even automatically.
    std::vector<std::string> log;
    Script(1, Commands(std::make_unique<fieldtest::TLogCommand>(log, "ran")));
    Event({"1 30 1 0|3 2 1 0 0|0 0 1 2 0 40 0|0 0 0 0|"});
    Pass();
    EXPECT_TRUE(log.empty());
    Play().Switches[30] = 1;
    Pass();
    EXPECT_EQ(log, std::vector<std::string>{"ran"}) << "the page holds now and its automatic trigger starts";
}

// Facings 0, 5 and 12 fall back to 2, while 7 and 9 are taken as given. Speed 25 in the file
// becomes 2.5. Start action 0 leaves FixedAction unset; 21 sets it.
TEST_F(EventPages, APageSetsItsFacingSpeedAndStartActionWhichTheStandActionDoesNotReplace) {
    struct TCase {
        int32_t Facing;
        uint32_t Direction;
    } cases[] = {{0, 2}, {5, 2}, {7, 7}, {9, 9}, {12, 2}};
    for (const TCase& c : cases) {
        field::TEventObject& e = Event({"|0 2 0 0 0|0 0 0 " + std::to_string(c.Facing) + " 0 25 1|0 0 0 0|"});
        e.SelectPage();
        EXPECT_EQ(e.Direction, c.Direction) << "facing " << c.Facing;
        EXPECT_EQ(e.Speed, 2.5f) << "speed in tenths";
        EXPECT_TRUE(e.NoSilhouette);
        EXPECT_FALSE(e.FixedAction);
    }
    // Action 21 of the demo's figures turns on the spot; it stays while the event stands.
    field::TEventObject& e = Event({"|0 2 0 0 21|0 0 0 2 0 40 0|0 0 0 0|"});
    e.SelectPage();
    EXPECT_TRUE(e.FixedAction);
    EXPECT_TRUE(e.KeepAction);
    Move(30);
    EXPECT_EQ(e.Action, 21u);
    // The same page again changes nothing: the facing turned by hand stays.
    e.Direction = 4;
    // Selecting the page already in force must not apply it again, or the facing would return to
    // the page's 2.
    e.SelectPage();
    EXPECT_EQ(e.Direction, 4u);
}

TEST_F(EventPages, ARandomWalkRestsItsPauseAfterArrivingAndAfterBeingBlocked) {
    // A rectangle of one point: the destination is (640, 600), 40 pixels east at 2 pixels a frame.
    field::TEventObject& e = Event({"|0 2 0 0 0|2 5 0 2 0 20 0|640 600 640 600|"});
    // Move leaves out the event pass, so the page has to be put in force here before its walk can
    // begin.
    Pass();
    field::TEventPage& page = *e.Page();
    int32_t walked = 0;
    do {
        Move();
        ++walked;
    } while (!page.Route.empty() && walked < 100);
    EXPECT_EQ(walked, 21) << "20 frames of 2 pixels, and the arrival";
    EXPECT_EQ(e.PauseLeft, 5);
    EXPECT_EQ(e.Velocity.X, 0.0f);
    Move(5);
    EXPECT_TRUE(page.Route.empty()) << "five frames of rest";
    EXPECT_EQ(e.PauseLeft, 0);
    Move();
    EXPECT_EQ(e.PauseLeft, 5) << "then the next destination, the same point, reached at once";
    // Blocked on the way: the destination is given up and the rest begins.
    e.PauseLeft = 0;
    // The destination is 260 pixels from where the event stands, so the emptied route comes from
    // Blocked and not from an arrival.
    page.Route.push_back(std::make_unique<field::TWalkDest>(&e, 900, 600));
    e.Blocked = true;
    e.ProcessWalkQueue();
    EXPECT_TRUE(page.Route.empty());
    EXPECT_EQ(e.PauseLeft, 5);
}

// Right and bottom lie at or before left and top, which leaves no range to pick from: 300 to 100
// is a width of -200.
TEST_F(EventPages, ARectangleWithoutWidthOrHeightKeepsItsLeftAndTopEdges) {
    const struct {
        const char* Rect;
        int32_t X, Y;
    } cases[] = {{"300 200 300 200", 300, 200}, {"300 200 100 50", 300, 200}};
    for (const auto& c : cases) {
        field::TEventObject& e = Event({"|0 2 0 0 0|2 0 0 2 0 20 0|" + std::string(c.Rect) + "|"});
        Pass();
        // Called alone, this picks the destination without moving the event, which stands at (600,
        // 600). The order is therefore not reached and stays at the front of the route to be read.
        e.ProcessWalkQueue();
        const auto* dest = dynamic_cast<const field::TWalkDest*>(e.Page()->Route.front().get());
        ASSERT_NE(dest, nullptr);
        EXPECT_EQ((std::array{dest->TargetX, dest->TargetY}), (std::array{c.X, c.Y})) << c.Rect;
    }
}

TEST_F(EventPages, ARouteLoopsSkipsEmptyEntriesAndWaitsForItsOwnScriptWithoutKeepMoving) {
    // East 20 pixels, an entry of another kind, back west.
    field::TEventObject& e = Event({"|0 2 1 0 0|1 0 0 2 0 20 0|0 0 0 0|2 620 600*1 0 0*2 600 600"});
    Pass();
    field::TEventPage& page = *e.Page();
    ASSERT_EQ(page.Route.size(), 3u);
    EXPECT_EQ(page.Route[1], nullptr) << "another kind is an empty entry";
    Move(10);
    EXPECT_EQ(e.Position.X, 620.0f);
    EXPECT_EQ(page.RoutePosition, 0) << "it arrives in the frame after its last step";
    Move();
    EXPECT_EQ(page.RoutePosition, 1);
    Move();
    EXPECT_EQ(page.RoutePosition, 2) << "the empty entry is done at once";
    // Three frames at 2 pixels bring the event from 620 back to 614, in the middle of the last
    // entry.
    Move(3);
    const float x = e.Position.X;
    EXPECT_LT(x, 620.0f);
    // Its own script runs: the walk stops on the same entry and goes on from it afterwards.
    Map().RunningEvent = 1;
    // Move runs no event pass, so the RunningEvent set by hand stays 1 through all five frames.
    Move(5);
    EXPECT_EQ(e.Position.X, x);
    EXPECT_EQ(page.RoutePosition, 2);
    Map().RunningEvent = 0;
    // The remaining 14 pixels take seven frames, and the eighth notices the arrival and wraps the
    // route.
    Move(8);
    EXPECT_EQ(e.Position.X, 600.0f);
    EXPECT_EQ(page.RoutePosition, 0) << "back to the first entry after the last";
}

// Orders in WalkQueue go before the page's own route while ScriptedWalk is set. Carrying out the
// last one clears the flag, which hands the event back to its route.
TEST_F(EventPages, ScriptedWalkOrdersGoFirstOneAFrameAndThenTheRouteStartsAgain) {
    field::TEventObject& e = Event({"|0 2 1 0 0|1 0 0 2 0 20 0|0 0 0 0|2 700 600"});
    Pass();
    e.Page()->RoutePosition = 0;
    e.WalkQueue.push_back(std::make_unique<field::TWalkStep>(&e, 8, 0));
    e.WalkQueue.push_back(std::make_unique<field::TWalkStep>(&e, 4, 0));
    e.ScriptedWalk = true;
    e.ProcessWalkQueue();
    EXPECT_EQ(e.Direction, 8u);
    EXPECT_EQ(e.WalkQueue.size(), 1u) << "one order a frame";
    e.ProcessWalkQueue();
    EXPECT_EQ(e.Direction, 4u);
    EXPECT_FALSE(e.ScriptedWalk);
}

// ---- the watchers ----

class Watchers : public EventPages {
protected:
    // Uses the middle of a 32-pixel cell: (18, 56) becomes the point (592, 1808).
    void At(int32_t cx, int32_t cy) {
        Player().Position.X = float(32 * cx + 16);
        Player().Position.Y = float(32 * cy + 16);
    }
    int32_t Lower(int32_t cx, int32_t cy) const { return Map().Layers[1]->Lower.At(cx, cy); }
};

// In the first case (18, 57) is still outside the floor, then (18, 56), (19, 56) and (19, 55)
// count 1 to 3, and staying on (19, 55) adds nothing. Going from (18, 56) straight to (19, 55)
// changes both coordinates at once and fails. A failure puts the count back to 0 and the chip at
// (18, 56) back to 100.
TEST_F(Watchers, TheFloorOfMap122CountsCellsAndResetsOnADiagonalARevisitOrAWrongStart) {
    struct TCase {
        const char* Name;
        std::vector<std::pair<int32_t, int32_t>> Cells;
        bool Failed;
        int32_t Count;
    } cases[] = {
        {"from (18, 56) on", {{18, 57}, {18, 56}, {19, 56}, {19, 55}, {19, 55}}, false, 3},
        {"a diagonal step", {{18, 57}, {18, 56}, {19, 55}}, true, 0},
        {"a cell twice", {{18, 57}, {18, 56}, {19, 56}, {18, 56}}, true, 0},
        {"entered elsewhere", {{17, 57}, {17, 56}}, true, 0},
        {"outside the floor nothing counts", {{10, 10}, {11, 10}}, false, 0},
    };
    for (const TCase& c : cases) {
        field::TEventMonitor_ForgottenSite1 floor;
        // The case before may have left 101 here; the next one has to find 100 before its first
        // Check.
        EXPECT_EQ(Lower(18, 56), 100);
        for (auto [x, y] : c.Cells) {
            At(x, y);
            floor.Check();
        }
        EXPECT_EQ(floor.Failed, c.Failed) << c.Name;
        EXPECT_EQ(Play().Variables[10], c.Count) << c.Name;
        EXPECT_EQ(Lower(18, 56), c.Count > 0 ? 101 : 100) << c.Name;
    }
    // A failed floor stays reset until the player is back at y <= 800.
    field::TEventMonitor_ForgottenSite1 floor;
    // (17, 56) is the wrong start that fails the floor. The right one, (18, 56), comes after it
    // and must not count any more.
    for (auto [x, y] : {std::pair{18, 57}, {17, 56}, {18, 56}, {18, 55}}) {
        At(x, y);
        floor.Check();
    }
    EXPECT_TRUE(floor.Failed);
    EXPECT_EQ(Play().Variables[10], 0);
    Player().Position.Y = 800.0f;
    floor.Check();
    EXPECT_FALSE(floor.Failed);
    for (auto [x, y] : {std::pair{18, 57}, {18, 56}}) {
        At(x, y);
        floor.Check();
    }
    EXPECT_EQ(Play().Variables[10], 1);
    EXPECT_EQ(Lower(18, 56), 101);
}

TEST_F(Watchers, TheRunOfMap128FailsOnStandingFourFramesWalkingLeavingOrAChip100) {
    struct TCase {
        const char* Name;
        uint32_t Action;
        bool Running;
        std::pair<int32_t, int32_t> Cell;
        int32_t Frames;
        bool On;
    } cases[] = {
        {"running inside", 6, true, {20, 40}, 10, true},
        {"standing three frames", 16, false, {20, 40}, 3, true},
        {"standing four frames", 16, false, {20, 40}, 4, false},
        {"walking", 6, false, {20, 40}, 1, false},
        {"leaving the area", 6, true, {44, 40}, 1, false},
        {"on a chip 100", 6, true, {21, 41}, 1, false},
    };
    for (const TCase& c : cases) {
        Map().Layers[1]->Lower.Set(21, 41, 100);
        // A new monitor for each case keeps the three standing frames of one case from adding to
        // the four of the next.
        field::TEventMonitor_ForgottenSiteB2W run;
        Play().Switches[178] = 1;
        // Walking and running share action 6 and differ by Running alone; 16 is standing. No Move
        // follows, so the player's state is the same at each Check.
        Player().Action = c.Action;
        Player().Running = c.Running;
        At(c.Cell.first, c.Cell.second);
        for (int32_t f = 0; f < c.Frames; ++f)
            run.Check();
        EXPECT_EQ(Play().Switches[178] != 0, c.On) << c.Name;
    }
    // With the switch off nothing is watched.
    Play().Switches[178] = 0;
    Play().Variables[16] = 2;
    // The 2 acts as a count left over from earlier; making a monitor starts it again at 0, even
    // with the switch off.
    field::TEventMonitor_ForgottenSiteB2W().Check();
    EXPECT_EQ(Play().Variables[16], 0) << "made, it counts from 0";
}

} // namespace
