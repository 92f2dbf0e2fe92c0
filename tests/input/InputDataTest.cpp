// Press-and-repeat timing, the direction and its repeat, the logical mapping and the history of a controller.
#include "input/uInput.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

using namespace input;
using platform::input::TFixedInputBackend;
using platform::input::TInputDevices;

namespace {

// One controller on a fixed backend; each Frame() is one poll and update as a scene does it.
class Controller : public ::testing::Test {
protected:
    Controller() : Devices(&Backend), Input(&Devices) {}

    // Set the pad before calling this and ask about buttons or direction after it. The poll has to
    // come first, since both updates work on the state it fetched.
    void Frame() {
        Input.PollOwnDevice();
        Input.UpdateDirection();
        Input.UpdateButtons();
    }
    void Hold(int32_t physical, bool down) { Pad().Buttons[static_cast<size_t>(physical)] = down; }
    // Negative x is left and negative y is up. The position stays until the next call, so a hold
    // needs just one.
    void Stick(int32_t x, int32_t y) {
        Pad().X = x;
        Pad().Y = y;
    }
    // A reference into the backend's own state for the controller's device, so what Hold and Stick
    // write is what the next poll reads.
    platform::input::TDeviceState& Pad() { return Backend.State(Input.DeviceNumber); }

    // The order of these three matters: members are built from top to bottom and destroyed in
    // reverse, so each exists before, and outlives, the one that is given its address.
    TFixedInputBackend Backend;
    TInputDevices Devices;
    TInputData Input;
};

// Both ends are included: Frames(1, 6) gives 1 to 6. The step must be positive or the loop would
// not end.
std::vector<int32_t> Frames(int32_t from, int32_t to, int32_t step = 1) {
    std::vector<int32_t> frames;
    for (int32_t f = from; f <= to; f += step)
        frames.push_back(f);
    return frames;
}

} // namespace

TEST_F(Controller, StartsReadyWithTheIdentityMapAndNoDirection) {
    EXPECT_EQ(Input.DeviceNumber, 2);
    // 0 means that no update has run yet; a centred stick reads as 5 after the first one.
    EXPECT_EQ(Input.Direction, 0);
    // Logical 0 to 5 and their twins 6 to 11 share physical 0 to 5, and the four extra buttons 12
    // to 15 start on physical 0 to 3.
    const uint8_t identity[16] = {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3};
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(Input.LogicalMap[i], identity[i]);
        EXPECT_EQ(Input.Logical[i], &Input.Buttons[identity[i]]);
    }
    EXPECT_EQ(Input.History.Count(), 0);
}

TEST_F(Controller, AHeldButtonFiresOnItsFirstFrameThenEveryWaitPlusOneFrames) {
    struct Case {
        // The gap between fires is one more than the wait: with 40 they come on frames 1, 1 + 41 =
        // 42 and 42 + 41 = 83. A wait of 0 fires on every frame.
        int32_t Wait;
        int32_t HoldFrames;
        std::vector<int32_t> Fires;
    } cases[] = {
        {40, 100, {1, 42, 83}},
        {0, 6, Frames(1, 6)},
        {1, 9, {1, 3, 5, 7, 9}},
        {3600, 300, {1}},
    };
    for (const Case& c : cases) {
        Hold(0, true);
        std::vector<int32_t> fires;
        for (int32_t f = 1; f <= c.HoldFrames; ++f) {
            Frame();
            // Asked on each frame, because the query itself takes the fire and sets the wait for
            // the next one.
            if (Input.ButtonPressed(0, c.Wait)) fires.push_back(f);
        }
        EXPECT_EQ(fires, c.Fires) << "wait " << c.Wait;
        Hold(0, false);
        // The release has to be seen by an update, or the next case would start in the middle of
        // this hold.
        Frame();
    }
}

TEST_F(Controller, AReleaseMakesTheButtonReadyAtOnceAndReportsTheHoldLength) {
    // frame: 1..3 held, 4 released, 5 pressed again; one fire per press with a long wait.
    const bool held[] = {true, true, true, false, true, true};
    const bool fires[] = {true, false, false, false, true, false};
    // The length of the hold shows on the release frame alone and is back at 0 on the next press.
    const int32_t releasedAfter[] = {0, 0, 0, 3, 0, 0};
    for (size_t f = 0; f < std::size(held); ++f) {
        Hold(2, held[f]);
        Frame();
        EXPECT_EQ(Input.ButtonPressed(2, 3600), fires[f]) << "frame " << f + 1;
        EXPECT_EQ(Input.Buttons[2].ReleasedAfter, releasedAfter[f]) << "frame " << f + 1;
    }
}

TEST_F(Controller, AskingAgainInTheSameFrameAnswersTheSameAndTheLastWaitWins) {
    Hold(1, true);
    Frame();
    EXPECT_TRUE(Input.ButtonPressed(1, 3600));
    // Logical 7 leads to the same physical button as 1. The second question in a frame does not
    // find the fire used up, and its wait of 2 replaces the 3600.
    EXPECT_TRUE(Input.ButtonPressed(7, 2)); // the twin of logical 1
    EXPECT_EQ(Input.Buttons[1].Wait, 2);
    std::vector<int32_t> fires;
    for (int32_t f = 2; f <= 8; ++f) {
        Frame();
        if (Input.ButtonPressed(1, 2)) fires.push_back(f);
    }
    // From the fire on frame 1 a wait of 2 gives 1 + 3 = 4 and then 7; had the 3600 stayed, the
    // list would be empty.
    EXPECT_EQ(fires, (std::vector<int32_t>{4, 7}));
}

TEST_F(Controller, AButtonNobodyAsksForStaysReady) {
    Hold(0, true);
    for (int32_t f = 0; f < 50; ++f)
        Frame();
    // The hold is 50 frames old, yet this first question fires: a press is used up by being asked
    // for, not by time.
    EXPECT_TRUE(Input.ButtonPressed(0, 40));
}

TEST_F(Controller, ResetButtonsWaitsForAReleaseOfButtonsAndDirection) {
    Hold(0, true);
    Stick(1, 0);
    Frame();
    ASSERT_TRUE(Input.ButtonPressed(0, 3600));
    Input.ResetButtons();
    for (int32_t f = 0; f < 100; ++f) {
        Frame();
        // A wait of 0 would otherwise fire on each frame, so these refusals can only come from the
        // reset.
        ASSERT_FALSE(Input.ButtonPressed(0, 0));
        ASSERT_FALSE(Input.DirectionRepeat(0, 0));
    }
    Hold(0, false);
    Stick(0, 0);
    Frame();
    EXPECT_GE(Input.Buttons[0].ReleasedAfter, TInputData::ResetWait); // charge moves see the reset hold
    // The release makes the button ready but is no press, so even a wait of 0 gives nothing here.
    EXPECT_FALSE(Input.ButtonPressed(0, 0));
    Hold(0, true);
    Stick(1, 0);
    Frame();
    EXPECT_TRUE(Input.ButtonPressed(0, 3600));
    EXPECT_TRUE(Input.DirectionRepeat(20, 2));
}

TEST_F(Controller, AfterResetButtonsAHeldButtonFiresOnlyAfterAnother9999Frames) {
    Hold(4, true);
    Frame();
    Input.ResetButtons();
    int32_t firstFire = 0;
    // The bound lies just past the expected frame, so a fire that never comes ends the loop with
    // firstFire at 0.
    for (int32_t f = 1; f <= 10001 && firstFire == 0; ++f) {
        Frame();
        // Asking with 3600 must not shorten the wait left by the reset; otherwise the fire would
        // come thousands of frames early.
        if (Input.ButtonPressed(4, 3600)) firstFire = f;
    }
    EXPECT_EQ(firstFire, 10000);
}

TEST_F(Controller, DirectionRepeatWaitsFirstThenNext) {
    struct Case {
        // First sets the gap after the initial fire and Next the later gaps, each one frame longer
        // than its number: 20 and 2 give 1, 1 + 21 = 22, then 25, 28 and 31. With 40 the second
        // fire would fall on frame 42, after the loop.
        int32_t First, Next;
        std::vector<int32_t> Fires;
    } cases[] = {
        {20, 2, {1, 22, 25, 28, 31}},
        {20, 1, {1, 22, 24, 26, 28, 30}},
        {40, 5, {1}},
        {0, 0, Frames(1, 31)},
    };
    for (const Case& c : cases) {
        // A centred frame ends the hold of the case before, so that each case counts from its own
        // frame 1.
        Stick(0, 0);
        Frame();
        EXPECT_FALSE(Input.DirectionRepeat(c.First, c.Next)) << "neutral never repeats";
        Stick(-1, 1);
        std::vector<int32_t> fires;
        for (int32_t f = 1; f <= 31; ++f) {
            Frame();
            if (Input.DirectionRepeat(c.First, c.Next)) fires.push_back(f);
        }
        EXPECT_EQ(fires, c.Fires) << c.First << "," << c.Next;
    }
}

TEST_F(Controller, ALongHoldOf40Then5RepeatsEverySixFrames) {
    Stick(0, -1);
    std::vector<int32_t> fires;
    for (int32_t f = 1; f <= 60; ++f) {
        Frame();
        if (Input.DirectionRepeat(40, 5)) fires.push_back(f);
    }
    // 1 + 41 = 42, then steps of 6.
    EXPECT_EQ(fires, (std::vector<int32_t>{1, 42, 48, 54, 60}));
}

TEST_F(Controller, AxesGiveKeypadDigitsAndTheirSides) {
    struct Case {
        int32_t X, Y;
        // Matches 5 + X - 3 * Y: up and left, (-1, -1), gives 5 - 1 + 3 = 7.
        uint8_t Direction;
        // 0 is neither side, 1 is left and 2 is right; diagonals count as their side.
        int32_t Side;
        bool Up, Down;
    } cases[] = {
        {-1, -1, 7, 1, true, false}, {0, -1, 8, 0, true, false}, {1, -1, 9, 2, true, false},
        {-1, 0, 4, 1, false, false}, {0, 0, 5, 0, false, false}, {1, 0, 6, 2, false, false},
        {-1, 1, 1, 1, false, true},  {0, 1, 2, 0, false, true},  {1, 1, 3, 2, false, true},
    };
    for (const Case& c : cases) {
        Stick(c.X, c.Y);
        Frame();
        EXPECT_EQ(Input.Direction, c.Direction) << c.X << "," << c.Y;
        EXPECT_EQ(Input.GetHorizontalSide(), c.Side) << int(c.Direction);
        EXPECT_EQ(Input.IsUp(), c.Up) << int(c.Direction);
        EXPECT_EQ(Input.IsDown(), c.Down) << int(c.Direction);
    }
}

TEST_F(Controller, UpHeldCountsOnlyWhilePointingUpwards) {
    const int32_t x[] = {0, 1, -1, 1, 0, 0, 0};
    const int32_t y[] = {-1, -1, -1, 0, -1, 0, -1};
    // Moving between the three upward directions keeps the count, but plain right on frame 4
    // clears it.
    const int32_t upHeld[] = {1, 2, 3, 0, 1, 0, 1};
    // Runs on through changes of direction, and just the centred stick on frame 6 clears it.
    const int32_t held[] = {1, 2, 3, 4, 5, 0, 1};
    for (size_t f = 0; f < std::size(x); ++f) {
        Stick(x[f], y[f]);
        Frame();
        EXPECT_EQ(Input.UpHeld, upHeld[f]) << "frame " << f + 1;
        EXPECT_EQ(Input.DirectionHeld, held[f]) << "frame " << f + 1;
    }
}

TEST(InputDataFacing, ForwardAndBackwardFollowTheFacing) {
    // Per direction 1..9: which of forward, backward, forward exact, backward exact hold.
    struct Case {
        // 6 faces right and 4 faces left; with other values neither forward nor backward holds for
        // any direction. The exact tests leave out the diagonals.
        int32_t Facing;
        std::set<uint8_t> Forward, Backward, ForwardExact, BackwardExact;
    } cases[] = {
        {6, {3, 6, 9}, {1, 4, 7}, {6}, {4}},
        {4, {1, 4, 7}, {3, 6, 9}, {4}, {6}},
        {5, {}, {}, {}, {}},
        {2, {}, {}, {}, {}},
    };
    // Needs no device, because the loop sets the direction by hand and the tests read it without
    // an update.
    TInputData input(nullptr);
    for (const Case& c : cases) {
        for (uint8_t d = 1; d <= 9; ++d) {
            input.Direction = d;
            EXPECT_EQ(input.IsForward(c.Facing), c.Forward.count(d) == 1) << c.Facing << " " << int(d);
            EXPECT_EQ(input.IsBackward(c.Facing), c.Backward.count(d) == 1) << c.Facing << " " << int(d);
            EXPECT_EQ(input.IsForwardExact(c.Facing), c.ForwardExact.count(d) == 1) << c.Facing << " " << int(d);
            EXPECT_EQ(input.IsBackwardExact(c.Facing), c.BackwardExact.count(d) == 1) << c.Facing << " " << int(d);
        }
    }
}

TEST_F(Controller, SetMappingPutsBothTwinsOnOnePhysicalButtonWithOneWait) {
    TControlSettings settings;
    settings.MainButtons[0] = 3;
    settings.ExtraButtons = {7, 6, 5, 4};
    Input.SetMapping(settings);
    // One main entry moves logical 0 and its twin 6 together, while the extra entries fill logical
    // 12 to 15 in order.
    EXPECT_EQ(Input.LogicalMap[0], 3);
    EXPECT_EQ(Input.LogicalMap[6], 3);
    EXPECT_EQ(Input.LogicalMap[12], 7);
    EXPECT_EQ(Input.LogicalMap[15], 4);

    Hold(0, true);
    Frame();
    EXPECT_FALSE(Input.ButtonPressed(0, 40)) << "physical 0 no longer serves logical 0";
    Hold(3, true);
    Hold(7, true);
    Frame();
    EXPECT_TRUE(Input.ButtonPressed(0, 40));
    Frame();
    EXPECT_FALSE(Input.ButtonPressed(6, 40)) << "the twin shares the wait set through logical 0";
    // Physical 7 has been down since the frame before, but nobody had asked for it, so it still
    // fires.
    EXPECT_TRUE(Input.ExtraButtonPressed(0, 40));
    // The earlier question about logical 0 went to physical 3, so the press on physical 0 is still
    // unused.
    EXPECT_TRUE(Input.PhysicalButtonPressed(0, 40)) << "the physical test bypasses the map";
}

TEST_F(Controller, NumbersOutsideTheButtonsAreRefused) {
    TControlSettings settings;
    // 200 and 8 lie outside the eight physical buttons, as does the 9 below. Their places keep the
    // starting numbers 0, 2 and 3, while valid entries beside them do no harm.
    settings.MainButtons = {200, 1, 8, 3, 4, 5};
    settings.ExtraButtons = {0, 1, 2, 9};
    Input.SetMapping(settings);
    EXPECT_EQ(Input.LogicalMap[0], 0);
    EXPECT_EQ(Input.LogicalMap[8], 2);
    EXPECT_EQ(Input.LogicalMap[15], 3);

    // With all eight down and a wait of 0, a false answer below can only be due to the number
    // asked for.
    for (int32_t b = 0; b < 8; ++b)
        Hold(b, true);
    Frame();
    EXPECT_FALSE(Input.ButtonPressed(16, 0));
    EXPECT_FALSE(Input.ButtonPressed(-1, 0));
    EXPECT_FALSE(Input.ExtraButtonPressed(4, 0));
    EXPECT_FALSE(Input.ExtraButtonPressed(-1, 0));
    EXPECT_FALSE(Input.PhysicalButtonPressed(8, 0));
    EXPECT_TRUE(Input.ExtraButtonPressed(3, 0));
}

TEST_F(Controller, TheHistoryKeeps181EntriesNewestLast) {
    for (int32_t f = 1; f <= 200; ++f) {
        // Odd frames point right (6) and even ones are centred (5), so a direction tells whether
        // an entry is one frame off.
        Stick(f % 2 ? 1 : 0, 0);
        Frame();
        Input.RecordHistory(true);
        ASSERT_EQ(Input.History.Count(), std::min(f, 181));
    }
    EXPECT_EQ(Input.History.Newest().Direction, 5); // frame 200
    EXPECT_EQ(Input.History[179].Direction, 6);     // frame 199
    // Index 0 is the oldest entry. After 200 frames index i holds frame 20 + i, so 180 is the
    // newest and 181 the first that throws.
    EXPECT_EQ(Input.History[0].Direction, 5);       // frame 20 is the oldest left
    EXPECT_EQ(Input.History[1].Direction, 6);
    EXPECT_TRUE(Input.History[179].Right);
    EXPECT_THROW(Input.History[181], rtl::ERangeError);
}

TEST_F(Controller, APressCountsInTheHistoryOnItsFirstTwoFrames) {
    TControlSettings settings;
    settings.MainButtons[1] = 6;  // logical 1 and 7 on physical 6
    settings.ExtraButtons[1] = 7; // logical 13 (history flag 7) on physical 7
    Input.SetMapping(settings);
    Hold(6, true);
    Hold(7, true);
    for (int32_t f = 0; f < 4; ++f) {
        Frame();
        Input.RecordHistory(true);
    }
    Frame();
    Input.RecordHistory(false);
    // The button stays down throughout, but only its first two frames are marked, which leaves a
    // command some leeway without turning a hold into repeated presses.
    const bool flags[] = {true, true, false, false, false};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Input.History[i].Buttons[1], flags[i]) << "entry " << i;
        EXPECT_EQ(Input.History[i].Buttons[7], flags[i]) << "entry " << i;
        EXPECT_FALSE(Input.History[i].Buttons[0]);
    }
    Hold(6, false);
    Frame();
    Hold(6, true);
    Frame();
    // This is the first frame of a new press, which would be marked with true, so the missing flag
    // is due to the argument alone.
    Input.RecordHistory(false);
    EXPECT_FALSE(Input.History.Newest().Buttons[1]) << "recorded without buttons";
}

TEST(InputDataWithoutDevice, ReadsAsNeutralWithNothingDown) {
    // With no devices to poll, the updates must still run and turn the starting direction 0 into
    // the neutral 5.
    TInputData input(nullptr);
    input.PollWithKeyboard();
    input.UpdateDirection();
    input.UpdateButtons();
    EXPECT_EQ(input.Direction, 5);
    EXPECT_FALSE(input.ButtonPressed(0, 0));
    EXPECT_FALSE(input.DirectionRepeat(20, 2));
}
