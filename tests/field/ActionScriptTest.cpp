// The action scripts of field actors: the commands of a step run in one frame up to the first that holds the
// frame, the timing that moves to the next step, the end of an action, gotos, and the choice between the walk
// and stand actions.
#include "ActorFixture.h"

#include "render/uSurface.h"

#include <vector>

using fieldtest::GiveActions;

namespace {

// The expected states in the tables are written positionally in this member order, so {7, 4, 0, 1,
// 1, false, false} reads as frame 7 for 4 frames, counter 0, step 1, action 1. Reordering the
// members would silently change what each row means.
struct TState {
    int32_t Frame, Duration, Counter, Step;
    uint32_t Action;
    bool Ended, Finished;
    bool operator==(const TState&) const = default;
};

// ActionEnded is a number in the actor and becomes a bool here, so a nonzero mark of another value
// compares equal.
TState StateOf(const field::TActionObject& a) {
    return TState{a.Frame, a.FrameDuration, a.FrameCounter, a.ActionStep, a.Action, a.ActionEnded != 0, a.Finished};
}

// GoogleTest finds this operator through the type's namespace and prints a readable state when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const TState& s) {
    return out << "frame " << s.Frame << " duration " << s.Duration << " counter " << s.Counter << " step " << s.Step
               << " action " << s.Action << (s.Ended ? " ended" : "") << (s.Finished ? " finished" : "");
}

} // namespace

// In the scripts a block opens with its action number, and each line is one step,
// "code|arguments". Code 1 shows a frame for a duration, code 6 jumps to an action and step, and
// "/" closes the block.
TEST(FieldActionScripts, SetActionAndUpdateRunTheCommandsOfAStep) {
    struct Case {
        const char* What;
        std::string Actions;
        bool Looping;
        uint32_t Action; // started at step 0
        int32_t Updates;
        TState Expected;
    } cases[] = {
        {"frame -1 keeps the frame shown and only restarts the timing",
         "1\n1|7 3\n1|-1 4\n/\n",
         true,
         1,
         3,
         {7, 4, 0, 1, 1, false, false}},
        {"frame 3 for 0 frames, then frame 4 for 5: frame 4 shows at once",
         "1\n1|3 0\n1|4 5\n/\n",
         true,
         1,
         0,
         {4, 5, 0, 1, 1, false, false}},
        {"a frame shows for its duration", "1\n1|3 4\n1|4 5\n/\n", true, 1, 3, {3, 4, 3, 0, 1, false, false}},
        {"after its duration the next step", "1\n1|3 4\n1|4 5\n/\n", true, 1, 4, {4, 5, 0, 1, 1, false, false}},
        {"the last step's last frame marks the action's end, and it is finished without Looping",
         "1\n1|3 2\n1|4 2\n/\n",
         false,
         1,
         3,
         {4, 2, 1, 1, 1, true, true}},
        {"past the last step: back to step 0", "1\n1|3 2\n1|4 2\n/\n", false, 1, 4, {3, 2, 0, 0, 1, true, true}},
        {"... and not finished with Looping", "1\n1|3 2\n1|4 2\n/\n", true, 1, 4, {3, 2, 0, 0, 1, true, false}},
        {"a goto back to step 0 loops without Looping",
         "1\n1|3 2\n1|4 2\n6|1 0\n/\n",
         false,
         1,
         4,
         {3, 2, 0, 0, 1, false, false}},
        {"... round and round", "1\n1|3 2\n1|4 2\n6|1 0\n/\n", false, 1, 43, {4, 2, 1, 1, 1, false, false}},
        {"a goto runs on in another action",
         "1\n1|3 2\n6|2 1\n/\n2\n1|8 0\n1|9 6\n/\n",
         true,
         1,
         2,
         {9, 6, 0, 1, 2, false, false}},
        {"a goto to an action without a script is passed over",
         "1\n6|7 0\n1|5 3\n/\n",
         true,
         1,
         0,
         {5, 3, 0, 1, 1, false, false}},
        {"a command of an unknown code goes on and keeps the steps after it",
         "1\n99|1 2\n1|5 0\n1|6 9\n/\n2\n6|1 2\n/\n",
         true,
         2,
         0,
         {6, 9, 0, 2, 1, false, false}},
        {"an action of commands that all go on stops after one pass",
         "1\n1|2 0\n40|6 1 2 3 4\n6|1 0\n/\n",
         true,
         1,
         0,
         {2, 0, 0, 0, 1, false, false}},
        {"two gotos that jump to each other stop after one pass",
         "1\n6|2 0\n/\n2\n6|1 0\n/\n",
         true,
         1,
         0,
         {0, 0, 0, 0, 1, false, false}},
        {"... and again in every frame", "1\n6|2 0\n/\n2\n6|1 0\n/\n", true, 1, 5, {0, 0, 5, 0, 1, false, false}},
        {"frames of zero duration to the end: ended, back at step 0",
         "1\n1|3 0\n1|4 0\n/\n",
         false,
         1,
         0,
         {4, 0, 0, 0, 1, true, true}},
    };
    // The 43 updates of the looping case are ten rounds of four (two frames of duration 2) plus
    // three, so the state must equal the one after three updates: frame 4, counter 1, step 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        field::TActionObject a;
        GiveActions(a, c.Actions);
        a.Looping = c.Looping;
        // Keeps Update from choosing a walk or stand action, so the action number in the result
        // comes from SetAction and the script's gotos alone.
        a.FixedAction = true;
        // SetAction already runs the commands of the first frame, which is why the cases with 0
        // updates expect a frame on show.
        a.SetAction(c.Action, 0);
        for (int32_t u = 0; u < c.Updates; ++u)
            a.Update();
        EXPECT_EQ(StateOf(a), c.Expected);
    }
}

// Step 0 sets the colour and goes straight on to frame 3. The goto returns to step 1, so the loop
// is three frames long: 3 for two, 4 for one.
TEST(FieldActionScripts, AGotoLoopShowsItsFramesInTurnAndTheColourCommandSetsTheColour) {
    field::TActionObject a;
    GiveActions(a, "1\n40|6 200 10 20 30\n1|3 2\n1|4 1\n6|1 1\n/\n");
    a.FixedAction = true;
    a.SetAction(1, 0);
    EXPECT_EQ(a.Color, (core::TBlendColor{6, 200, 10, 20, 30}));
    // Overwrites the colour so that a second run of the command would show; without this the last
    // colour check could not tell one run from many.
    a.Color = render::ColorWhite;
    // Starts with the frame SetAction put on show, so seven updates give eight entries.
    std::vector<int32_t> shown{a.Frame};
    for (int32_t u = 0; u < 7; ++u) {
        a.Update();
        shown.push_back(a.Frame);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{3, 3, 4, 3, 3, 4, 3, 3}));
    EXPECT_EQ(a.Color, render::ColorWhite) << "the loop goes back past the colour command";
    EXPECT_FALSE(a.Finished);
}

// Action 1 has one step, action 2 has two and action 3 is an empty block; the refusals at the end
// depend on these sizes.
TEST(FieldActionScripts, SetActionKeepsThePreviousActionAndIgnoresWhatItCannotStart) {
    field::TActionObject a;
    GiveActions(a, "1\n1|3 5\n/\n2\n1|4 5\n1|5 5\n/\n3\n/\n");
    a.SetAction(1, 0);
    // Set by hand, as no update has run that could end the action.
    a.ActionEnded = 1;
    // Starts at step 1, hence frame 5 and not 4, and leaves the end mark standing; the start from
    // step 0 further down clears it.
    a.SetAction(2, 1);
    EXPECT_EQ((std::array{a.Action, uint32_t(a.PreviousAction), uint32_t(a.Frame)}), (std::array{2u, 1u, 5u}));
    EXPECT_EQ(a.ActionEnded, 1u) << "only a new action from step 0 clears the end mark";
    a.SetAction(1, 0);
    EXPECT_EQ(a.ActionEnded, 0u);
    // In turn: an action without a block, a step past action 1's last, a negative step, an empty
    // block, and a number too large for a signed 32-bit integer. Each must leave action 1 at step
    // 0 as it was.
    for (auto [action, step] :
         {std::pair{9u, 0}, std::pair{1u, 1}, std::pair{1u, -1}, std::pair{3u, 0}, std::pair{4000000000u, 0}}) {
        a.SetAction(action, step);
        EXPECT_EQ((std::array{a.Action, uint32_t(a.ActionStep)}), (std::array{1u, 0u}))
            << "action " << action << " step " << step;
    }
}

// The walk action has the number of the facing and the stand action that number plus 10, so facing
// 6 walks with 6 and stands with 16. Facing 4 has no block here, which the last case needs.
TEST(FieldActionScripts, UpdateWalksWhenMovedAndStandsOtherwise) {
    // Actions 6 (walk right) and 16 (stand facing right), and 2 and 12.
    const std::string actions = "2\n1|20 9\n/\n6\n1|60 9\n/\n12\n1|120 9\n/\n16\n1|160 9\n/\n";
    struct Case {
        const char* What;
        uint32_t Facing, Start;
        bool Moved, KeepAction, FixedAction;
        uint32_t Action;
        bool KeepAfter;
    } cases[] = {
        {"moved: the walk action of the facing", 6, 16, true, false, false, 6, false},
        {"standing: the stand action", 6, 6, false, false, false, 16, false},
        {"KeepAction holds the action while standing", 6, 2, false, true, false, 2, true},
        {"moving clears KeepAction", 6, 2, true, true, false, 6, false},
        {"FixedAction never switches", 6, 2, true, false, true, 2, false},
        {"a walk action without a script is not started", 4, 16, true, false, false, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        field::TActionObject a;
        GiveActions(a, actions);
        a.SetAction(c.Start, 0);
        a.Direction = c.Facing;
        // The mark is set directly instead of by a real move, so the choice is tested without a
        // map.
        a.Moved = c.Moved;
        a.KeepAction = c.KeepAction;
        a.FixedAction = c.FixedAction;
        a.Update();
        EXPECT_EQ(a.Action, c.Action);
        EXPECT_EQ(a.KeepAction, c.KeepAfter);
    }
}

TEST(FieldActionScripts, UpdateAcceleratesUnlessImmobileAndDoesNothingWithoutAScript) {
    field::TActionObject a;
    GiveActions(a, "12\n1|0 9\n/\n");
    a.SetAction(12, 0);
    // One update turns this into velocity (1.5, -2); the 7 in z must not arrive.
    a.Acceleration = core::TVec3{1.5f, -2.0f, 7.0f};
    a.Update();
    EXPECT_EQ(a.Velocity, (core::TVec3{1.5f, -2.0f, 0.0f})) << "x and y only";
    EXPECT_EQ(a.LastState.Velocity, a.Velocity) << "LastState is taken at the end";
    // A second update that still accelerated would give (3, -4). The frame count goes on to 2 all
    // the same, so immobility holds back the acceleration and not the script.
    a.Immobile = 1;
    a.Update();
    EXPECT_EQ(a.Velocity, (core::TVec3{1.5f, -2.0f, 0.0f}));
    EXPECT_EQ(a.FrameTotal, 2);

    // Written directly, because SetAction refuses an action without a script. Both counters then
    // stay at 2.
    a.Action = 30;
    a.Update();
    EXPECT_EQ((std::array{a.FrameTotal, a.FrameCounter}), (std::array{2, 2})) << "no script, no update";
}
