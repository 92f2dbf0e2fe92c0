// The windows' input as the field routes it, frame by frame: the opening delay, skipping, the choice cursor,
// confirming and cancelling, the notice, the place-name window's time and the record window.
#include "WindowFixture.h"

#include "game/uPlayInfo.h"

using namespace game;

namespace {

// Shared base of the message, choice and plain window tests. A test's script sets the buttons or
// direction for a numbered frame, FieldFrame runs the command within that frame, and the count at
// which the command reports done is the result. A press on frame 30 that ends a command on frame
// 31 therefore means the window took the press after that frame's Run, and the next Run saw it.
class WindowInput : public kvtest::WindowTest {
protected:
    // Runs frames until `command` reports done; the frame it did (counting from 1), or -1 after `limit`.
    template <typename C> int32_t FramesUntilDone(C& command, int32_t limit, std::function<void(int32_t)> script) {
        for (int32_t frame = 1; frame <= limit; ++frame) {
            // The script must run before the frame, so that a button it holds on frame n is
            // already down when frame n runs.
            script(frame);
            bool done = false;
            FieldFrame([&] { done = command.Run(*Windows); });
            if (done) return frame;
        }
        // The command is left unfinished here, so a later call with the same object goes on from
        // that state while the frame count starts at 1 again.
        return -1;
    }
    // The value stays until another sound is set, so a test that must tell a new sound from an old
    // one zeroes it first.
    int32_t LastSound() const { return PlayInfo->Music->Channels[0].Sound; }

    // GoogleTest builds a new fixture for each test, so changes to these two last across calls
    // within one test but not into the next.
    TFieldMessage Message;
    TFieldSelect Choice;
};

} // namespace

class MessageInput : public WindowInput {
protected:
    void SetUp() override {
        WindowInput::SetUp();
        Message.Lines[1] = "Hello";
    }
    // The frame the message ends on with button b held over [from, to].
    int32_t EndsOn(int32_t b, int32_t from, int32_t to, int32_t limit = 60) {
        // The button is set on every frame, so it is released outside the range; a range of one
        // frame, such as 21 to 21, is a single tap.
        return FramesUntilDone(Message, limit, [=, this](int32_t f) { Hold(b, f >= from && f <= to); });
    }
};

TEST_F(MessageInput, ConfirmIsIgnoredForTwentyFrames) {
    // Pressed and let go within the delay: nothing; the event pass sees a later press on the next frame.
    EXPECT_EQ(FramesUntilDone(Message, 60, [this](int32_t f) { Hold(0, (f >= 2 && f <= 19) || (f >= 30 && f <= 32)); }),
              31);
    EXPECT_FALSE(Windows->MessageWindow1->Owner);
    EXPECT_EQ(Windows->CurrentMessageWindow, nullptr);
    EXPECT_TRUE(Windows->MessageWindow1->Shown) << "the text stays until another message or a close";
}

TEST_F(MessageInput, FirstConfirmCountsOnTheTwentyFirstFrame) {
    EXPECT_EQ(EndsOn(0, 21, 21), 22);
}

TEST_F(MessageInput, ButtonsTwoAndThreeSkipAtOnce) {
    // Frame 3 is well inside the twenty frames that block a confirm, so ending on frame 4 shows
    // that the pair is not held back by that delay.
    const int32_t ends = FramesUntilDone(Message, 60, [this](int32_t f) {
        Hold(2, f == 3);
        Hold(3, f == 3);
    });
    EXPECT_EQ(ends, 4);
}

TEST_F(MessageInput, ButtonTwoAloneDoesNotSkip) {
    // The button stays down to the last frame, far beyond the confirm delay, so waiting longer
    // does not make it count alone.
    EXPECT_EQ(EndsOn(2, 3, 60), -1);
}

TEST_F(MessageInput, AHeldConfirmEndsOneMessageOnly) {
    ASSERT_EQ(EndsOn(0, 25, 200), 26);
    TFieldMessage next;
    next.Lines[1] = "Next";
    // Confirm is still down from the first message and stays so through frame 59. It is up from 60
    // to 70, and the fresh press on 71 ends the second message on 72.
    EXPECT_EQ(FramesUntilDone(next, 80, [this](int32_t f) { Hold(0, f < 60 || f > 70); }), 72);
}

TEST_F(MessageInput, LeastDisplayTimeDropsPressesAndAutoCloseEndsByItself) {
    Message.Duration = 40;
    // Presses on frames 25 to 30 fall before the 40 are over and are not remembered: the message
    // is still open at frame 60.
    EXPECT_EQ(EndsOn(0, 25, 30), -1) << "pressed while the least time ran";
    TFieldMessage timed;
    timed.Duration = 10;
    timed.AutoClose = true;
    // With AutoClose the same Duration is the whole life of the message: 10 frames pass and Run
    // reports done on the eleventh, without input.
    EXPECT_EQ(FramesUntilDone(timed, 60, [](int32_t) {}), 11);
    EXPECT_FALSE(Windows->MessageWindow1->PromptOn);
}

TEST_F(MessageInput, TheOtherWindowIsDimmedAndThePromptWaitsForTheMoney) {
    Message.Window = 2;
    Message.Lines[2] = "%money";
    FieldFrame([&] { Message.Run(*Windows); });
    EXPECT_EQ(Windows->MessageWindow2->Brightness, 255);
    EXPECT_EQ(Windows->MessageWindow1->Brightness, 160);
    EXPECT_EQ(Windows->CurrentMessageWindow, Windows->MessageWindow2.get());
    EXPECT_FALSE(Windows->MessageWindow2->PromptOn) << "no prompt while the money window is shown";
    EXPECT_EQ(Windows->MoneyWindow->Brightness, 255);
    TFieldMessage plain;
    FieldFrame([&] { plain.Run(*Windows); });
    EXPECT_TRUE(Windows->MessageWindow1->PromptOn);
}

TEST_F(MessageInput, BattleMessageIsEndedThroughItsOwnFlag) {
    TMessageWindow& w = *Windows->MessageWindow1;
    TWindowBinding battleMessage;
    w.BattleOwner = &battleMessage;
    Hold(0);
    // Input is called directly and no command is set as Owner, so the end can reach the binding
    // only through BattleOwner.
    w.Input();
    EXPECT_TRUE(battleMessage.Done);
}

class ChoiceInput : public WindowInput {
protected:
    void SetUp() override {
        WindowInput::SetUp();
        Choice.Count = 2;
        Choice.Choices[1] = "Yes";
        Choice.Choices[2] = "No";
    }
    int32_t Answer(std::function<void(int32_t)> script, int32_t limit = 80) {
        const int32_t frame = FramesUntilDone(Choice, limit, std::move(script));
        // A timeout gives -1 because 0 is already the answer of a cancelled choice; lines count
        // from 1.
        return frame < 0 ? -1 : Choice.Answer;
    }
};

TEST_F(ChoiceInput, OpensOnLineOneAndTakesTheFieldInput) {
    FieldFrame([&] { Choice.Run(*Windows); });
    const TSelectWindow& sw = *Windows->SelectWindow;
    EXPECT_TRUE(sw.Open);
    EXPECT_TRUE(sw.Shown);
    EXPECT_EQ(sw.Cursor, 1);
    EXPECT_EQ(sw.Owner, &Choice);
    EXPECT_EQ(sw.Layout[3], core::MakePoint(117, 196));
    EXPECT_EQ(sw.ChoicePos[3], core::MakePoint(23, 57));
}

TEST_F(ChoiceInput, UpFromLineOneWrapsToTheLastLineWithTheCursorSound) {
    TSelectWindow& sw = *Windows->SelectWindow;
    Direction(8);
    FieldFrame([&] { Choice.Run(*Windows); });
    FieldFrame([&] { Choice.Run(*Windows); });
    EXPECT_EQ(sw.Cursor, 1) << "the opening reset holds a direction until it is let go";
    // Cleared so that the 1 expected below can only come from the cursor move.
    PlayInfo->Music->Channels[0].Sound = 0;
    // The pulse changes alpha by 16 a frame, so two frames from 100 could not reach 239; only a
    // reset to 255 by the move explains it.
    sw.CursorColor.A = 100;
    Direction(5);
    FieldFrame([&] { Choice.Run(*Windows); });
    Direction(8);
    FieldFrame([&] { Choice.Run(*Windows); });
    EXPECT_EQ(sw.Cursor, 2);
    EXPECT_EQ(LastSound(), 1);
    EXPECT_FALSE(sw.PulseUp);
    EXPECT_EQ(sw.CursorColor.A, 255 - 16) << "made opaque, then the frame's pulse";
}

TEST_F(ChoiceInput, ConfirmAfterTheDelayAnswersTheCursorLine) {
    EXPECT_EQ(Answer([this](int32_t f) {
                  Direction(f == 3 ? 2 : 5);
                  Hold(0, f == 10 || f == 30);
              }),
              2);
    EXPECT_EQ(LastSound(), 2);
    EXPECT_FALSE(Windows->SelectWindow->Open);
    EXPECT_FALSE(Windows->SelectWindow->Shown);
}

TEST_F(ChoiceInput, AConfirmHeldFromBeforeTheChoiceMustBeLetGo) {
    EXPECT_EQ(Answer([this](int32_t f) { Hold(0, f < 40 || f > 45); }), 1);
    // Running the finished choice again opens it anew, with confirm still down from the first run.
    // Letting go on 40 to 45 and pressing on 46 ends it on 47.
    EXPECT_EQ(FramesUntilDone(Choice, 80, [this](int32_t f) { Hold(0, f < 40 || f > 45); }), 47);
}

TEST_F(ChoiceInput, CancelOnlyWhereAllowed) {
    EXPECT_EQ(Answer([this](int32_t f) { Hold(1, f >= 25 && f <= 27); }, 40), -1);
    // Set on the choice that the first call left unanswered, so the flag takes effect without a
    // new command object.
    Choice.Cancelable = true;
    EXPECT_EQ(Answer([this](int32_t f) { Hold(1, f == 25); }), 0);
    EXPECT_EQ(LastSound(), 3);
}

TEST_F(ChoiceInput, ConfirmAndCancelTogetherEndAsACancel) {
    Choice.Cancelable = true;
    EXPECT_EQ(Answer([this](int32_t f) {
                  Hold(0, f == 25);
                  Hold(1, f == 25);
              }),
              0);
}

TEST_F(WindowInput, CursorPulseFallsToSixtyFourThenRisesAndJumpsToFull) {
    TSelectWindow& sw = *Windows->SelectWindow;
    sw.CursorColor.A = 255;
    sw.PulseUp = false;
    std::vector<int32_t> alphas;
    for (int32_t i = 0; i < 26; ++i) {
        sw.Update();
        alphas.push_back(sw.CursorColor.A);
    }
    // Twelve steps of 16 lead from 255 down to 63. Falling below 64 turns the pulse, and the next
    // value is set to 64 rather than 79. It then climbs by 16 to 240, where another step would
    // pass 255, so it is held at 255 and falls again.
    const std::vector<int32_t> expected = {239, 223, 207, 191, 175, 159, 143, 127, 111, 95,  79,  63,  64,
                                           80,  96,  112, 128, 144, 160, 176, 192, 208, 224, 240, 255, 239};
    EXPECT_EQ(alphas, expected);
}

TEST_F(WindowInput, NoticeEndsOnConfirmOrButtonTwo) {
    for (int32_t button : {0, 2}) {
        TFieldNotice notice;
        notice.Text = "Found a herb!";
        // A press on frame 2 already counts, so a notice has no opening delay like a message's.
        EXPECT_EQ(FramesUntilDone(notice, 20, [this, button](int32_t f) { Hold(button, f == 2); }), 3) << button;
        Release(button);
        EXPECT_FALSE(Windows->NoticeWindow->Active);
        EXPECT_FALSE(Windows->NoticeWindow->Shown);
    }
    TFieldNotice cancelled;
    EXPECT_EQ(FramesUntilDone(cancelled, 10, [this](int32_t f) { Hold(1, f == 2); }), -1);
}

TEST_F(WindowInput, PlaceNameStaysForItsDurationOrUntilAMapChange) {
    TFieldLocation place;
    place.Text = "Town";
    place.Duration = 120;
    // The command is done at once: the event goes on while the window counts its own time in
    // Update.
    EXPECT_TRUE(place.Run(*Windows));
    TLocationWindow& lw = *Windows->LocationWindow;
    int32_t updates = 0;
    // The limit of 200 keeps a window that never hides from hanging the test.
    while (lw.Shown && updates < 200) {
        lw.Update();
        ++updates;
    }
    // The update that hides the window is counted too, hence one more than the duration, while
    // Counter stops at 120.
    EXPECT_EQ(updates, 121);
    EXPECT_EQ(lw.Counter, 120);

    place.Run(*Windows);
    // The request is pending before the window's first update, which must still leave it visible;
    // the second update hides it.
    PlayInfo->MapChangeRequest = 1;
    lw.Update();
    EXPECT_TRUE(lw.Shown) << "shown for one frame first";
    lw.Update();
    EXPECT_FALSE(lw.Shown);
    PlayInfo->MapChangeRequest = 0;
}

TEST_F(WindowInput, RecordWindowClosesOnConfirm) {
    Windows->PlayInfoWindow = std::make_unique<TPlayInfoWindow>(200, 80);
    TPlayInfoWindow& record = *Windows->PlayInfoWindow;
    EXPECT_TRUE(record.Active);
    EXPECT_TRUE(record.Shown);
    EXPECT_EQ(record.Width, 240);
    EXPECT_EQ(record.Height, 320);
    Hold(1);
    // True although button 1 does nothing here: an open record window keeps the input from the
    // scene.
    EXPECT_TRUE(Windows->RouteWindowInput());
    EXPECT_TRUE(record.Active);
    Hold(0);
    Windows->RouteWindowInput();
    EXPECT_FALSE(record.Active);
    EXPECT_FALSE(record.Shown);
    EXPECT_FALSE(Windows->RouteWindowInput()) << "the scene takes its input again";
}

TEST_F(WindowInput, InputGoesToTheFirstWindowThatTakesIt) {
    EXPECT_FALSE(Windows->RouteWindowInput());
    Windows->NoticeWindow->Active = true;
    Windows->SelectWindow->Open = true;
    Windows->CurrentMessageWindow = Windows->MessageWindow2.get();
    TMessageBinding message;
    TSelectBinding choice;
    TWindowBinding notice;
    Windows->MessageWindow2->Owner = &message;
    Windows->SelectWindow->Owner = &choice;
    Windows->NoticeWindow->Owner = &notice;
    // Buttons 2 and 3 end a message without delay, and 0 or 2 would end a notice, so one routed
    // pass is enough to show which window got the input.
    Hold(2);
    Hold(3);
    Hold(0);
    Windows->RouteWindowInput();
    EXPECT_TRUE(message.Done);
    EXPECT_FALSE(choice.Done);
    EXPECT_FALSE(notice.Done);
}
