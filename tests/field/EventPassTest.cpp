// The event pass: triggers by kind and collision shape, the start of the first triggered event, the script
// runner with its levels and ScriptAbort, and what the pass does when no event runs.
#include "EventFixture.h"

#include <gtest/gtest.h>

namespace {

using fieldtest::TAbortCommand;
using fieldtest::TBranchCommand;
using fieldtest::TLogCommand;
using fieldtest::TWaitCommand;

class EventPass : public fieldtest::EventMap {
protected:
    // Event n at (x, y) with a trigger rectangle of w x h and one page.
    field::TEventObject& Event(int32_t n, float x, float y, const std::string& page, int32_t w = 0, int32_t h = 0) {
        ReadEvents({std::to_string(n) + "|0 0 " + std::to_string(w) + " " + std::to_string(h) + " 1", page, "/"});
        field::TEventObject& e = *Map().Events[n];
        // Set after reading, so that a place can be a fraction such as 423.9. The trigger
        // rectangle goes with it: 20 wide from x 380, it ends at 400.
        e.Position.X = x;
        e.Position.Y = y;
        // Puts the page in force at once, so that EventTriggered can be asked about e.Page()
        // without a Pass.
        e.SelectPage();
        return e;
    }
    void PlayerAt(float x, float y, uint32_t facing) {
        Player().Position.X = x;
        Player().Position.Y = y;
        Player().Direction = facing;
    }
};

// Pages by trigger, graphic (2 a rectangle -10 -8 20 10, 3 a circle of radius 9, 0 none) and direction condition.
std::string Page(int32_t trigger, int32_t graphic, int32_t direction = 0) {
    // The page runs script 1 and has keep-moving set, so starting its event does not stop the
    // player.
    return "|" + std::to_string(trigger) + " " + std::to_string(graphic) + " 1 " + std::to_string(direction) +
           " 0|0 0 1 2 0 40 0|0 0 0 0|";
}

// The player stands at (400, 400). A circle has to be less than 24 away and in the sector he
// faces: 423.9 triggers, 424.0 does not, and facing 8 misses an event 20 to the right.
TEST_F(EventPass, TriggersByKindAndShape) {
    struct TCase {
        const char* Name;
        std::string Page;
        // For graphic 2 a point ahead of the player has to lie in the event's rectangle. Facing 2
        // the point is (400, 414): an event at y 420 covers 412 to 422 and is hit, one at 425
        // starts at 417 and is missed. Facing 3 it is (410, 410), the very corner of the rectangle
        // of an event at (420, 418).
        float X, Y;
        // Without a shape the trigger rectangle is tested with a nearer point: 4 ahead, or 3 on
        // each axis diagonally. At (398, 398) with 4 x 2 the rectangle ends at y 400, so it holds
        // the player's own point for facing 5 but not (400, 404) for facing 2.
        int32_t W, H;
        // Direction condition 8 also accepts the diagonals 7 and 9 next to it, but not 6 or 2.
        uint32_t Facing;
        bool Action, Triggered;
    } cases[] = {
        {"circle at 23.9 ahead", Page(0, 3), 423.9f, 400, 0, 0, 6, true, true},
        {"circle at 24.0 ahead", Page(0, 3), 424.0f, 400, 0, 0, 6, true, false},
        {"circle near but outside the sector", Page(0, 3), 420, 400, 0, 0, 8, true, false},
        {"circle in the diagonal's sector", Page(0, 3), 410, 390, 0, 0, 9, true, true},
        {"circle without the action key", Page(0, 3), 410, 400, 0, 0, 6, false, false},
        // The player's radius 10: R = 14 below, D = 10 on a diagonal.
        {"rectangle reached 14 below", Page(0, 2), 400, 420, 0, 0, 2, true, true},
        {"rectangle out of reach", Page(0, 2), 400, 425, 0, 0, 2, true, false},
        {"rectangle reached diagonally", Page(0, 2), 420, 418, 0, 0, 3, true, true},
        {"no shape: 4 ahead", Page(0, 0), 398, 402, 4, 4, 2, true, true},
        {"no shape: facing 5 takes the player's own point", Page(0, 0), 398, 398, 4, 2, 5, true, true},
        {"no shape: facing 2 leaves that rectangle", Page(0, 0), 398, 398, 4, 2, 2, true, false},
        {"no shape: 3 on each axis diagonally", Page(0, 0), 403, 403, 0, 0, 3, true, true},
        {"inside the rectangle, edges included", Page(2, 0), 380, 380, 20, 20, 2, false, true},
        {"outside the rectangle", Page(2, 0), 380, 380, 19, 19, 2, false, false},
        {"automatic", Page(3, 2), 900, 900, 0, 0, 2, false, true},
        {"unknown trigger", Page(7, 2), 900, 900, 0, 0, 2, true, false},
        {"direction condition 8 with facing 7", Page(3, 0, 8), 900, 900, 0, 0, 7, false, true},
        {"direction condition 8 with facing 9", Page(3, 0, 8), 900, 900, 0, 0, 9, false, true},
        {"direction condition 8 with facing 6", Page(3, 0, 8), 900, 900, 0, 0, 6, false, false},
        {"direction condition 8 with facing 2", Page(3, 0, 8), 900, 900, 0, 0, 2, false, false},
    };
    for (const TCase& c : cases) {
        field::TEventObject& e = Event(1, c.X, c.Y, c.Page, c.W, c.H);
        PlayerAt(400, 400, c.Facing);
        Map().ActionPressed = c.Action;
        EXPECT_EQ(Map().EventTriggered(e, *e.Page()), c.Triggered) << c.Name;
    }
    // Touch: the player ran into the event this frame; on another layer nothing triggers.
    field::TEventObject& e = Event(1, 900, 900, Page(1, 2));
    EXPECT_FALSE(Map().EventTriggered(e, *e.Page()));
    // The event is far away at (900, 900), so the bump alone decides. It stays set below, which
    // leaves the layer as the only reason not to trigger.
    e.BumpedActor = &Player();
    EXPECT_TRUE(Map().EventTriggered(e, *e.Page()));
    e.Layer = 2;
    EXPECT_FALSE(Map().EventTriggered(e, *e.Page()));
}

// The file lists event 2 first, so the number decides and not the order of reading. Each wait
// needs three runs: event 1 uses passes one to three, and event 2 is not let in between although
// its trigger holds all along.
TEST_F(EventPass, TwoWaitingAutomaticEventsRunTheLowerNumberFirst) {
    Script(1, Commands(std::make_unique<TWaitCommand>(3)));
    Script(2, Commands(std::make_unique<TWaitCommand>(3)));
    // Event 1 holds while switch 40 is off.
    ReadEvents({"2|900 900 0 0 1", "|3 0 2 0 0|0 0 1 2 0 40 0|0 0 0 0|", "/", "1|900 900 0 0 1",
                "1 40 0 0|3 0 1 0 0|0 0 1 2 0 40 0|0 0 0 0|", "/"});
    std::vector<int32_t> running;
    for (int32_t f = 0; f < 4; ++f) {
        if (f == 2) game::PlayInfo->Switches[40] = 1;
        Pass();
        running.push_back(Map().RunningEvent);
    }
    // Event 1 finishes in the third pass, which no longer holds its page: event 2 starts in the same pass.
    EXPECT_EQ(running, (std::vector<int32_t>{1, 1, 2, 2}));
}

TEST_F(EventPass, AScriptFinishedWithinThePassLetsTheNextTriggeredEventStart) {
    std::vector<std::string> log;
    Script(1, Commands(std::make_unique<TLogCommand>(log, "one")));
    Script(2, Commands(std::make_unique<TLogCommand>(log, "two"), std::make_unique<TWaitCommand>(2)));
    Script(3, {}); // empty: finishes at once
    ReadEvents({"1|900 900 0 0 1", "|3 0 1 0 0|0 0 1 2 0 40 0|0 0 0 0|", "/", "2|900 900 0 0 1",
                "|3 0 2 0 0|0 0 1 2 0 40 0|0 0 0 0|", "/", "3|900 900 0 0 1", "|3 0 3 0 0|0 0 1 2 0 40 0|0 0 0 0|",
                "/"});
    // Event 1 is automatic and its page still holds after it has finished; its cleared flag keeps
    // it from running again in this pass. Event 2 then stops at its wait, so event 3 is not
    // reached.
    Pass();
    EXPECT_EQ(log, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(Map().RunningEvent, 2);
    EXPECT_EQ(Map().TriggerFlags[1], 0) << "a finished event's flag is cleared";
    EXPECT_EQ(Map().TriggerFlags[3], 1) << "the next one waits";
}

// The event at (380, 380) has the player down and to the right of it, which is direction 3. The
// other cases keep facing 2 from their page.
TEST_F(EventPass, AStartedEventTurnsToThePlayerUnlessAutomaticAnObjectOrFacingFixed) {
    struct TCase {
        const char* Name;
        std::string Page;
        uint32_t Facing;
    } cases[] = {
        {"inside its rectangle", "|2 2 1 0 0|0 0 1 2 0 40 0|0 0 0 0|", 3},
        {"automatic", "|3 2 1 0 0|0 0 1 2 0 40 0|0 0 0 0|", 2},
        {"facing mode 2", "|2 2 1 0 0|0 0 1 2 2 40 0|0 0 0 0|", 2},
        {"an object", "|2 500 1 0 0|0 0 1 2 0 40 0|0 0 0 0|", 2},
    };
    for (const TCase& c : cases) {
        Script(1, Commands(std::make_unique<TWaitCommand>(5)));
        // The wait of the case before is not over yet; without this the pass would go on with that
        // event instead of starting the new one.
        Map().RunningEvent = 0;
        Event(1, 380, 380, c.Page, 40, 40);
        PlayerAt(400, 400, 2);
        Pass();
        EXPECT_EQ(Map().RunningEvent, 1) << c.Name;
        EXPECT_EQ(Map().Events[1]->Direction, c.Facing) << c.Name;
    }
}

TEST_F(EventPass, AnObjectPlaysItsOpeningOnceAndIsGone) {
    // An empty script finishes within the pass, so the opening plays on with no event running.
    Script(1, {});
    field::TEventObject& chest = Event(1, 400, 440, "|0 500 1 0 10|0 0 0 2 0 40 0|0 0 0 0|");
    ASSERT_TRUE(chest.ObjectEvent);
    PlayerAt(400, 420, 2);
    Map().ActionPressed = true;
    Pass();
    EXPECT_EQ(chest.Action, 1u);
    Map().ActionPressed = false;
    int32_t frames = 0;
    while (chest.Visible && frames < 100) {
        Move();
        ++frames;
    }
    EXPECT_EQ(frames, 18) << "6 frames half open, 12 open";
    Map().ActionPressed = true;
    Pass();
    Move(30);
    EXPECT_FALSE(chest.Visible) << "triggered again, it does not open again";
}

// Returning true would normally lead on to "b" and then "c"; ScriptAbort stops both levels before
// their next command and sets both counters back to 0. The automatic event does not start again in
// this pass either, or "a" would be in the log twice.
TEST_F(EventPass, ScriptAbortInsideABranchEndsEveryLevelInTheSameFrame) {
    std::vector<std::string> log;
    auto branch = std::make_unique<TBranchCommand>();
    branch->Branch.Commands = Commands(std::make_unique<TLogCommand>(log, "a"), std::make_unique<TAbortCommand>(),
                                       std::make_unique<TLogCommand>(log, "b"));
    // Taken before the move. The script owns the branch from then on, and the reference holds as
    // long as script 1 is not replaced.
    TBranchCommand& inner = *branch;
    field::TEventSourceManager& script =
        Script(1, Commands(std::move(branch), std::make_unique<TLogCommand>(log, "c")));
    Event(1, 900, 900, Page(3, 0));
    Pass();
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_EQ(Map().RunningEvent, 0);
    EXPECT_EQ(script.ProgramCounter, 0);
    EXPECT_EQ(inner.Branch.ProgramCounter, 0);
    EXPECT_FALSE(Map().ScriptAbort) << "cleared at the end of the pass";
}

// In the first pass the branch logs "a" and its wait returns false, which makes the branch command
// return false and holds the outer script on it. The second pass resumes at the wait, not at "a",
// and runs through "b" and "c".
TEST_F(EventPass, AWaitingBranchHoldsItsScriptAndGoesOnFromTheSameCommand) {
    std::vector<std::string> log;
    auto branch = std::make_unique<TBranchCommand>();
    branch->Branch.Commands = Commands(std::make_unique<TLogCommand>(log, "a"), std::make_unique<TWaitCommand>(2),
                                       std::make_unique<TLogCommand>(log, "b"));
    Script(1, Commands(std::move(branch), std::make_unique<TLogCommand>(log, "c")));
    Event(1, 900, 900, Page(3, 0));
    Player().Velocity.X = 3;
    Pass();
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_EQ(Map().RunningEvent, 1);
    EXPECT_EQ(Player().Velocity.X, 3.0f) << "keep-moving pages leave the player walking";
    Player().Speed = 9;
    Pass();
    // Finished, and its automatic page still holds: it starts again in the same pass.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a"}));
    EXPECT_EQ(Player().Speed, Player().BaseSpeed) << "the end of a resumed script gives the player his speed back";
}

TEST_F(EventPass, WhatIsGoneEndsAtOnceAndAMissingScriptStartsNothing) {
    // Button 3's event 32 on a map without it.
    Map().RunningEvent = 32;
    Map().RunningPage = 1;
    Pass();
    EXPECT_EQ(Map().RunningEvent, 0);
    // A page whose script the file lacks: like script 0, nothing starts.
    field::TEventObject& e = Event(1, 900, 900, "|3 0 9 0 0|0 0 0 2 0 40 0|0 0 0 0|");
    Player().Velocity.X = 3;
    // This page has no keep-moving, so a start would have set the velocity to 0; the 3 left over
    // shows that nothing started.
    Pass();
    EXPECT_EQ(Map().RunningEvent, 0);
    EXPECT_EQ(Map().TriggerFlags[1], 0);
    EXPECT_EQ(Player().Velocity.X, 3.0f);
    // The running page is gone from the event.
    Script(9, Commands(std::make_unique<TWaitCommand>(5)));
    Pass();
    EXPECT_EQ(Map().RunningEvent, 1);
    EXPECT_EQ(Player().Velocity.X, 0.0f) << "a page without keep-moving stops the player at its start";
    // The event has a single page, so page 4 does not exist. The pass ends the run and, as the
    // automatic trigger still holds, starts page 1 in its place.
    Map().RunningPage = 4;
    Pass();
    EXPECT_EQ(Map().RunningEvent, 1) << "ended, and started again from its page in force";
    EXPECT_EQ(Map().RunningPage, e.ActivePage);
}

// SetUp left the map without events, so nothing can start in this pass. Each value is first set to
// the opposite of what the pass should leave, except the notice, which has to stay.
TEST_F(EventPass, WithNoEventRunningTheMessageWindowsCloseButNotTheNotice) {
    Map().MessageWindow1->Shown = true;
    Map().MessageWindow2->Shown = true;
    Map().NoticeWindow->Shown = true;
    Map().InputBlocked = true;
    Map().FollowPlayer = 0;
    Map().EventMusic = 4;
    Pass();
    EXPECT_FALSE(Map().MessageWindow1->Shown);
    EXPECT_FALSE(Map().MessageWindow2->Shown);
    EXPECT_TRUE(Map().NoticeWindow->Shown);
    EXPECT_FALSE(Map().InputBlocked);
    EXPECT_EQ(Map().FollowPlayer, 1);
    EXPECT_EQ(Map().EventMusic, -1);
}

TEST_F(EventPass, AMapLoadFreesTheOldMapsMonitorBeforeTheNewMapsFirstPass) {
    struct TCounting : field::TEventMonitor {
        void Check() override { ++*Checks; }
        int32_t* Checks = nullptr;
    };
    int32_t checks = 0;
    auto monitor = std::make_unique<TCounting>();
    // The map owns the monitor while it points at a local of this test, so it has to be freed
    // before the test ends; LoadMap does that.
    monitor->Checks = &checks;
    Map().EventMonitor = std::move(monitor);
    Map().LoadMap(2, false);
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(Map().EventMonitor, nullptr) << "the dungeon has none";
}

// Plain numbers take 0 as the player, negative ones as followers and positive ones as events; a
// number with no actor gives null. The options change this: -1 can be the running event or the
// ship, FollowersOnly reads 2 as follower 2, and EventsOnly no longer takes 0 as the player.
TEST_F(EventPass, ObjectNumbersNameThePlayerFollowersAndEvents) {
    Event(3, 900, 900, Page(0, 2));
    field::TMapInfo& m = Map();
    using TNumbering = field::TMapInfo::TActorNumbering;
    EXPECT_EQ(m.ActorOfNumber(0), m.Player);
    EXPECT_EQ(m.ActorOfNumber(-2), m.Followers[2]);
    EXPECT_EQ(m.ActorOfNumber(3), m.Events[3]);
    for (int32_t none : {4, 257, -13})
        EXPECT_EQ(m.ActorOfNumber(none), nullptr) << none;
    m.RunningEvent = 3;
    EXPECT_EQ(m.ActorOfNumber(-1, TNumbering{.MinusOneRunningEvent = true}), m.Events[3]);
    EXPECT_EQ(m.ActorOfNumber(-1, TNumbering{.MinusOneShip = true}), nullptr) << "a town has no ship";
    EXPECT_EQ(m.ActorOfNumber(2, TNumbering{.FollowersOnly = true}), m.Followers[2]);
    EXPECT_EQ(m.ActorOfNumber(0, TNumbering{.EventsOnly = true}), nullptr);
}

} // namespace
