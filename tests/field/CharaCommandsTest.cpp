// The commands that move and show the field's actors and the view, read from their lines and run on the demo
// town without its own events: the running event's fade, followers stepping out and back, the scripted scroll,
// a queued walk over a route, the end of a chase and the page's fixed facing.
#include "EventFixture.h"
#include "field/uEventCommands.h"

#include <gtest/gtest.h>

namespace {

class CharaCommands : public fieldtest::EventMap {
protected:
    void Run(int32_t code, const std::string& numbers) {
        std::unique_ptr<field::TEventCommand> c = field::MakeEventCommand(code);
        c->Read(field::TCommandLine({std::to_string(code), numbers}));
        EXPECT_TRUE(c->Execute(Script)) << code << "|" << numbers;
    }
    field::TEventObject& Event(const std::string& page) {
        ReadEvents({"1|600 600 0 0 1", page, "/"});
        field::TEventObject& e = *Map().Events[1];
        e.SelectPage();
        return e;
    }
    field::TCharaObject& Follower(int32_t n) const { return *Map().Followers[n]; }

    field::TEventSourceManager Script;
};

TEST_F(CharaCommands, RunScriptMinusOneFadesTheRunningEventOut) {
    field::TEventObject& e = Event("|0 2 1 0 0|0 0 0 2 0 40 0|0 0 0 0|");
    Map().RunningEvent = 1;
    Run(31, "-1 -1");
    EXPECT_EQ(e.FadeMode, 1);
    Move(19);
    EXPECT_FALSE(e.Visible);
    Run(31, "1 -2");
    EXPECT_TRUE(e.Visible);
    EXPECT_EQ(e.FadeMode, 2);
    Run(31, "1 11");
    EXPECT_TRUE(e.KeepAction);
    EXPECT_EQ(e.Action, 11u);
    Run(31, "77 -1"); // no such event: nothing
}

TEST_F(CharaCommands, FollowersStepOutAndBack) {
    Player().Position = core::TVec3{400, 400, 0};
    Player().Direction = 8;
    // At once, one cell to the right.
    Run(36, "2 1 32 0 0");
    field::TCharaObject& f = Follower(2);
    EXPECT_TRUE(f.Visible);
    EXPECT_EQ(f.Position.X, 432.0f);
    EXPECT_EQ(f.Position.Y, 400.0f);
    EXPECT_EQ(f.Graphic, 2);
    EXPECT_EQ(f.PassThrough, 1) << "followers never block";
    Run(36, "2 0 0 0 0");
    EXPECT_FALSE(f.Visible);

    // At speed 40: from the player, 4 pixels a frame, then the player's facing.
    Run(36, "2 1 32 0 40");
    EXPECT_EQ(f.Position.X, 400.0f);
    Move(1);
    EXPECT_EQ(f.Position.X, 404.0f);
    Move(10);
    EXPECT_NEAR(f.Position.X, 432.0f, 4.0f);
    EXPECT_TRUE(f.WalkQueue.empty());
    EXPECT_EQ(f.Direction, 8u);

    // Hidden at speed 40: back to the player, vanishing there.
    Run(36, "2 0 0 0 40");
    EXPECT_TRUE(f.Visible);
    Move(12);
    EXPECT_FALSE(f.Visible);
    EXPECT_LT(f.Position.X, 412.0f);
    Run(36, "13 1 0 0 0"); // no such follower
}

TEST_F(CharaCommands, TheScriptedView) {
    Run(43, "1 100 100 0");
    EXPECT_EQ(Map().FollowPlayer, 0);
    EXPECT_EQ(Map().ScrollX, 0);
    EXPECT_EQ(Map().ScrollY, 0);
    Map().ScrollX = 300;
    Run(43, "1 100 100 30");
    EXPECT_EQ(Map().ScrollStepX, -10);
    EXPECT_EQ(Map().ScrollFrames, 30);
    Map().ScrollView();
    EXPECT_EQ(Map().ScrollX, 290);
    Run(43, "2 3 -2 5");
    EXPECT_EQ(Map().ScrollStepX, 3);
    EXPECT_EQ(Map().ScrollStepY, -2);
    Run(43, "0 0 0 0");
    EXPECT_EQ(Map().FollowPlayer, 1);
}

TEST_F(CharaCommands, AQueuedWalkPausesTheRouteWhichStartsAgainFromItsFirstEntry) {
    field::TEventObject& e = Event("|0 2 1 0 0|1 0 0 2 1 40 0|0 0 0 0|2 700 600*2 700 700");
    Move(30);
    ASSERT_EQ(e.Page()->RoutePosition, 1) << "on its second leg";
    Run(40, "1 4 5");
    EXPECT_TRUE(e.ScriptedWalk);
    const float y = e.Position.Y;
    Move(3);
    EXPECT_EQ(e.Position.Y, y) << "the route waits";
    Move(5);
    EXPECT_FALSE(e.ScriptedWalk);
    EXPECT_EQ(e.Page()->RoutePosition, 0);
}

TEST_F(CharaCommands, ChasesCollisionVisibilityAndTheFixedFacing) {
    field::TCharaObject& f = Follower(3);
    f.Visible = true;
    f.Position = core::TVec3{200, 200, 0};
    Run(46, "-3 0");
    ASSERT_EQ(f.WalkQueue.size(), 1u);
    Move(2);
    Run(46, "-3 -1");
    EXPECT_TRUE(f.WalkQueue.empty()) << "-1 only stops the chase";
    EXPECT_EQ(f.Velocity.X, 0.0f);
    const float x = f.Position.X;
    Move(3);
    EXPECT_EQ(f.Position.X, x);

    field::TEventObject& e = Event("|0 2 1 0 0|0 0 0 2 0 40 0|0 0 0 0|");
    Run(44, "1 1");
    EXPECT_EQ(e.PassThrough, 0);
    Run(44, "1 0");
    EXPECT_EQ(e.PassThrough, 1);
    Run(47, "1 0");
    EXPECT_FALSE(e.Visible);
    Run(47, "1 1");
    Run(42, "1 25");
    EXPECT_EQ(e.Speed, 2.5f);

    Run(45, "1 2");
    EXPECT_EQ(e.Page()->FacingMode, 2);
    Run(40, "1 6 5");
    Move(5);
    EXPECT_GT(e.Position.X, 600.0f);
    EXPECT_EQ(e.Direction, 2u) << "the page's facing holds while it walks";
}

} // namespace
