// The commands that talk to the player, in the running field scene with controller 1 held by the test: the
// messages' least display time and input delay, the dimmed other window, choices with and without cancel and with
// a message inside a branch, the kill-count notice, the wait for a key and the closing of the windows.
#include "EventFixture.h"
#include "FieldFixture.h"
#include "field/uEventCommands.h"
#include "field/uEventFile.h"
#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"
#include "platform/input/InputDevices.h"
#include "rtl/SjisText.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace {

using platform::input::FirstPadDevice;

// Runs short event scripts in a live field map and checks, frame by frame, which windows are up
// and how far the script has got. Talk wraps a script into an event file and loads it; Frames and
// Press then write the first pad's buttons and step the game. Progress is read from switches that
// the scripts set between their talking commands: a switch still at 0 means that the script is
// held in front of it. Frame counts add up from Talk on, and a Press uses two of them.
class MessageCommands : public fieldtest::EventMap {
protected:
    game::TPlayInfo& Play() const { return *game::PlayInfo; }
    uint8_t Switch(int32_t n) const { return Play().Switches[n]; }

    // An automatic event runs the script once (it ends by turning switch 30 on); it starts in the next frame.
    void Talk(std::vector<std::string> script) {
        // The script goes between the event's opening lines and its closing ones. Command 2 with
        // `30 1` comes last, so switch 30 turns on only when the script has run through; a script
        // that ends in 50 stops at that wait for a key first.
        std::vector<std::string> file{"1|900 900 0 0 1", "1 30 0 0|3 0 1 0 0|0 0 1 2 0 40 0|0 0 0 0|", "/", "*", "1|"};
        file.insert(file.end(), script.begin(), script.end());
        file.insert(file.end(), {"2|30 1", "/", "*"});
        field::ReadEventFile(Map(), fieldtest::Lines(file));
    }
    // `frames` frames with button b held in the frames that `held` picks (frame numbers from 1).
    template <typename F> void Frames(int32_t frames, int32_t b, F held) {
        for (int32_t f = 1; f <= frames; ++f) {
            // The button is written before the step, so frame f already sees held(f).
            Pad.State(FirstPadDevice).Buttons[size_t(b)] = held(f);
            StepFrames(1);
        }
        // This only writes the pad's state and steps nothing: the game sees the release in the
        // next frame that a test steps.
        Pad.State(FirstPadDevice).Buttons[size_t(b)] = false;
    }
    void Frames(int32_t frames) {
        Frames(frames, 0, [](int32_t) { return false; });
    }
    // Button b pressed for one frame, then let go for one.
    void Press(int32_t b) {
        // The second frame, with the button up, is what lets a following Press count as a new one.
        Frames(2, b, [](int32_t f) { return f == 1; });
    }
};

// Down on frames 1, 3, 5 and so on, which makes a new press every second frame. The count starts
// again at 1 with each call of Frames.
const auto EveryOtherFrame = [](int32_t f) { return f % 2 == 1; };

TEST_F(MessageCommands, TheLeastDisplayTimeAndTheInputDelay) {
    // Wait 30: every press in its first 30 frames is dropped.
    Talk({"1|Guide|0 1 30|Thirty frames at least.", "2|31 1", "1|Other|0 2 30|Below."});
    // One frame is enough to start the event and put its first message up.
    Frames(1);
    ASSERT_TRUE(Map().MessageWindow1->Shown);
    EXPECT_EQ(Map().MessageWindow1->Lines[1], "Thirty frames at least.");
    EXPECT_EQ(Map().CurrentMessageWindow, Map().MessageWindow1.get());
    // With the frame before, this makes 29 frames and 14 presses, the last of them in frame 28,
    // still inside the 30.
    Frames(28, 0, EveryOtherFrame);
    EXPECT_EQ(Switch(31), 0);
    EXPECT_FALSE(Map().MessageWindow1->PromptOn);
    // Frame 32 is reached here without a press, so the wait mark comes from the time alone.
    Frames(3);
    EXPECT_TRUE(Map().MessageWindow1->PromptOn) << "the wait mark once the time is over";
    Press(0);
    EXPECT_EQ(Switch(31), 1);
    EXPECT_EQ(Map().CurrentMessageWindow, Map().MessageWindow2.get()) << "the next message takes the input";
    EXPECT_TRUE(Map().MessageWindow1->Shown) << "the text stays while the script goes on";
    // A window can stay visible without an owner: the message command has let go of it, though its
    // text is still up.
    EXPECT_EQ(Map().MessageWindow1->Owner, nullptr);
}

TEST_F(MessageCommands, WaitZeroTakesAPressOnceTheInputDelayIsOver) {
    Talk({"1|Guide|0 1 0|Press on.", "2|31 1", "50"});
    Frames(1);
    // Frame 19 is the last one here, so these nine presses all fall within the delay.
    Frames(18, 0, EveryOtherFrame);
    EXPECT_EQ(Switch(31), 0) << "the 20 frames of input delay";
    // Two idle frames bring the count to 21, so the next press comes after the delay.
    Frames(2);
    Press(0);
    EXPECT_EQ(Switch(31), 1);
}

TEST_F(MessageCommands, WaitMinusOneGoesOnInTheSameFrame) {
    Talk({"1|Guide|0 1 -1|At once.", "2|31 1", "50"});
    Frames(1);
    EXPECT_TRUE(Map().MessageWindow1->Shown);
    EXPECT_EQ(Switch(31), 1);
    EXPECT_FALSE(Map().MessageWindow1->PromptOn);
}

TEST_F(MessageCommands, AMessageOnWindowTwoDimsWindowOne) {
    // The wait of -1 lets the script reach the second message in the same frame, so a single step
    // shows both windows.
    Talk({"1|Upper|0 1 -1|Above.", "1|Lower|0 2 0|Below.", "2|31 1"});
    Frames(1);
    const game::TMessageWindow &upper = *Map().MessageWindow1, &lower = *Map().MessageWindow2;
    EXPECT_TRUE(upper.Shown);
    EXPECT_TRUE(lower.Shown);
    EXPECT_EQ(upper.Brightness, 160);
    EXPECT_EQ(lower.Brightness, 255);
    EXPECT_EQ(Map().CurrentMessageWindow, &lower);
}

TEST_F(MessageCommands, ChoicesCancelAndBranches) {
    // 401 and 402 open the branches of the first and second choice and 499 closes the block.
    // Switches 41 and 42 tell which branch ran, 43 that the script went on behind the block.
    const std::vector<std::string> branches{"401", "2|41 1", "402", "2|42 1", "499", "2|43 1", "50"};
    struct TCase {
        const char* Name;
        int32_t Cancelable, Button;
        uint8_t First, Second, After;
    } cases[] = {
        {"confirm runs the first branch", 1, 0, 1, 0, 1},
        {"cancel skips every branch", 1, 1, 0, 0, 1},
        {"an uncancellable choice ignores cancel", 0, 1, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        for (int32_t s : {30, 41, 42, 43})
            Play().Switches[s] = 0;
        // The case before leaves its script unfinished, at the last 50 or in the open choice, so
        // the running event is cleared before the next file is read.
        Map().RunningEvent = 0;
        std::vector<std::string> script{"4|" + std::to_string(c.Cancelable) + "|Yes|No"};
        script.insert(script.end(), branches.begin(), branches.end());
        Talk(script);
        Frames(1);
        ASSERT_TRUE(Map().SelectWindow->Open) << c.Name;
        // Together with the first frame this makes 22, past the 20 frames of input delay, so a
        // press that has no effect was refused by the choice itself.
        Frames(21);
        Press(c.Button);
        EXPECT_EQ(Switch(41), c.First) << c.Name;
        EXPECT_EQ(Switch(42), c.Second) << c.Name;
        EXPECT_EQ(Switch(43), c.After) << c.Name;
        // The choice window closes exactly when the choice is over; a refused cancel leaves it
        // open.
        EXPECT_EQ(Map().SelectWindow->Open, !c.After) << c.Name;
        Map().ResetEventState();
    }
}

TEST_F(MessageCommands, AMessageInABranchHoldsTheChoiceUntilItEnds) {
    Talk({"4|0|Yes|No", "401", "1|Guide|0 1 0|Inside the branch.", "2|41 1", "402", "2|42 1", "499", "2|43 1", "50"});
    Frames(22);
    Press(0);
    EXPECT_FALSE(Map().SelectWindow->Open);
    EXPECT_EQ(Map().MessageWindow1->Lines[1], "Inside the branch.");
    EXPECT_EQ(Switch(41) + Switch(43), 0) << "the choice waits for its branch's message";
    // The choice is the first command of script 1. The reference is used again at the end of the
    // test, which works because no other file is read in between.
    const auto& select = dynamic_cast<const field::TevtSelect&>(*Map().Scripts[1]->Commands[0]);
    // Branches are counted from 1: the first choice, Yes, runs Branches[1].
    EXPECT_EQ(select.CurrentBranch, &select.Branches[1]);
    // The message inside the branch has an input delay of its own, so another wait of more than 20
    // frames is needed before the press.
    Frames(21);
    Press(0);
    EXPECT_EQ(Switch(41), 1);
    EXPECT_EQ(Switch(42), 0);
    EXPECT_EQ(Switch(43), 1) << "after the branch the script goes on behind the block";
    EXPECT_EQ(select.CurrentBranch, nullptr);
}

TEST_F(MessageCommands, TheKillCountNotice) {
    // The number in the expected text is taken from this variable.
    Play().Variables[100] = 12;
    Talk({"5|0|battle2result", "2|31 1", "1|A|0 1 -5|Pause.", "50"});
    Frames(1);
    const game::TNoticeWindow& notice = *Map().NoticeWindow;
    EXPECT_TRUE(notice.Active);
    EXPECT_EQ(notice.Text, rtl::SJ("撃破数：12"));
    EXPECT_EQ(Map().CurrentMessageWindow, nullptr) << "the notice takes the input";
    // The notice takes a press in the frame after it appears, without the 20 frames that a message
    // waits.
    Press(0);
    EXPECT_EQ(Switch(31), 1);
    EXPECT_FALSE(notice.Shown);
    EXPECT_FALSE(notice.Active);
}

TEST_F(MessageCommands, TheWaitForAKeyNeedsANewPress) {
    // The button goes down before the script is loaded, so the wait for a key finds it already
    // held.
    Frames(5, 0, [](int32_t) { return true; });
    Talk({"50", "2|32 1", "50"});
    Frames(20, 0, [](int32_t) { return true; });
    EXPECT_EQ(Map().RunningEvent, 1);
    EXPECT_EQ(Switch(32), 0) << "holding does not repeat";
    // One frame with the button up has to be seen before the next press counts as new.
    Frames(1);
    Press(0);
    EXPECT_EQ(Switch(32), 1);
}

TEST_F(MessageCommands, ClosingHidesBothMessagesAndTheNotice) {
    // The two messages do not hold the script but the notice does, for at least the first frame.
    // That is why both windows are still up there, before 53 closes them.
    Talk({"1|A|0 1 -1|Up.", "1|B|0 2 -1|Down.", "5|-10|Note.", "53", "50"});
    Frames(1);
    EXPECT_TRUE(Map().MessageWindow1->Shown);
    EXPECT_TRUE(Map().MessageWindow2->Shown);
    Frames(12);
    EXPECT_EQ(Map().RunningEvent, 1) << "the script waits for a key";
    EXPECT_FALSE(Map().MessageWindow1->Shown);
    EXPECT_FALSE(Map().MessageWindow2->Shown);

    // A notice that another command still shows is ended too.
    game::TFieldNotice shown;
    shown.Text = "x";
    // The notice is run on the map directly, without an event; false means that it is still
    // showing.
    ASSERT_FALSE(shown.Run(Map()));
    field::TevtCloseWindow close;
    field::TEventSourceManager script;
    // The command is given an empty script and no link to the notice, so it must find the notice
    // through the map.
    EXPECT_TRUE(close.Execute(script));
    EXPECT_TRUE(shown.Done);
    EXPECT_FALSE(Map().NoticeWindow->Shown);
    EXPECT_FALSE(Map().NoticeWindow->Active);
}

TEST_F(MessageCommands, APlaceNameShowsForItsTime) {
    Talk({"54|30|Testville", "50"});
    Frames(1);
    ASSERT_NE(Map().LocationWindow, nullptr);
    EXPECT_TRUE(Map().LocationWindow->Shown);
    EXPECT_EQ(Map().LocationWindow->Text, "Testville");
    // With the first frame this makes 41, well past the 30 that the command asks for.
    Frames(40);
    EXPECT_FALSE(Map().LocationWindow->Shown);
}

} // namespace
