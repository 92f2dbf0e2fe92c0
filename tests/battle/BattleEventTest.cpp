// The battle's event info over a bare battle: the monitor's answer starting, replacing and stopping events read
// from the tree's battle event files, and the commands run over the battle, its borrowed message windows and the
// map scene kept under it.
#include "BattleFixture.h"

#include "audio/uMusic.h"
#include "battle/uBattleEvent.h"
#include "battle/uBattleEventScript.h"
#include "core/Folders.h"
#include "core/uDataTextFile.h"
#include "core/uError.h"
#include "core/uGeometry.h"
#include "field/uEvent.h"
#include "field/uMapInfo.h"
#include "game/uFieldWindow.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

using namespace battle;

// The test's monitor, in the table's entry 3 (a battle type without a monitor of its own).
constexpr int32_t TestMonitor = 3;
// Monitors take no arguments, so a test sets the number its monitor returns here; SetUp clears it
// and the call count, since both outlive a test.
int32_t Answer = 0;
int32_t Calls = 0;
int32_t AnswerMonitor() {
    ++Calls;
    return Answer;
}
// As the monitor of a story battle asks for its opening scene: event 7 until flag 1 is set.
int32_t UntilFlagOne() {
    ++Calls;
    return *BattleFlagRefs[1] ? 0 : 7;
}

class BattleEvents : public TBattleFixture {
protected:
    // The base set-up comes first because it makes the battle whose event info and windows are
    // borrowed here. The monitor table outlives the test too, so the replaced entry is kept in
    // Saved and put back in TearDown.
    void SetUp() override {
        TBattleFixture::SetUp();
        Saved = BattleMonitors[TestMonitor];
        BattleMonitors[TestMonitor] = AnswerMonitor;
        Answer = Calls = 0;
        Events = Battle->EventInfo.get();
        Events->Monitor = TestMonitor;
        W1 = Battle->MessageWindows[1];
        W2 = Battle->MessageWindows[2];
        ASSERT_TRUE(W1 && W2);
    }
    void TearDown() override {
        BattleMonitors[TestMonitor] = Saved;
        TBattleFixture::TearDown();
    }
    // Battle event file `n` of the tree.
    void EventFile(int32_t n, const std::string& text) {
        Tree.Write("data/battle/event/bevent" + std::to_string(n) + ".dat", text);
    }
    // A list of commands read from `text`, run with Run() as the event info runs its script.
    TBEventSourceManager& List(const std::string& text) {
        // Reading frees the commands held in Script, so a reference to a command of the list
        // before is dead after this call, and no window may still be bound to one.
        ReadBattleEventFile(Script, core::TDataTextFile(text));
        Script.Reset();
        return Script;
    }
    // True once the list has come to its end, false while a command holds it; one call stands for
    // one frame.
    bool Run() { return Script.Run(); }

    TBattleMonitor Saved = nullptr;
    TBattleEventInfo* Events = nullptr;
    game::TMessageWindow *W1 = nullptr, *W2 = nullptr;
    TBEventSourceManager Script;
};

TEST_F(BattleEvents, TheEventInfoStartsClearAndLendsItsFlags) {
    TBattleEventInfo info;
    EXPECT_EQ(info.Monitor, 0);
    EXPECT_EQ(info.CurrentEvent, 0);
    EXPECT_EQ(info.Running, 0);
    for (int32_t i = 1; i <= BattleFlagCount; ++i) {
        EXPECT_EQ(info.Flags[i], 0);
        EXPECT_EQ(BattleFlagRefs[i], &info.Flags[i]) << "the info made last lends its flags";
    }
}

TEST_F(BattleEvents, TheTwoLineSwitchFileEndsTheOpeningForGood) {
    BattleMonitors[TestMonitor] = UntilFlagOne;
    EventFile(7, "2|1 1\n/\n");
    // Flag 1 is still 0, so the monitor asks for event 7, which sets the flag and ends. Running
    // stays 1 for the frame in which a script ran; the next update gets the answer 0 and clears
    // it.
    Events->Update();
    EXPECT_EQ(Events->Flags[1], 1);
    EXPECT_EQ(Events->CurrentEvent, 0) << "finished in the frame it started";
    EXPECT_EQ(Events->Running, 1);
    for (int32_t f = 0; f < 3; ++f)
        Events->Update();
    EXPECT_EQ(Events->CurrentEvent, 0);
    EXPECT_EQ(Events->Running, 0);
}

TEST_F(BattleEvents, WithoutItsSwitchTheEventStartsAgainEveryFrame) {
    BattleMonitors[TestMonitor] = UntilFlagOne;
    // Flag 5 toggles once in every run of the event.
    EventFile(7, "2|5 2\n/\n");
    // The event changes flag 5 and not flag 1, so the monitor keeps asking for 7, and each update
    // runs the script from its start.
    for (const uint8_t expected : {1, 0, 1}) {
        Events->Update();
        EXPECT_EQ(Events->Flags[5], expected);
        EXPECT_EQ(Events->Running, 1);
    }
}

TEST_F(BattleEvents, ADifferentNumberReplacesTheEventAtOnceAndZeroStopsIt) {
    EventFile(7, "52|100\n/\n");
    EventFile(8, "2|3 1\n52|100\n/\n");
    Answer = 7;
    Events->Update();
    Events->Update();
    EXPECT_EQ(Events->CurrentEvent, 7);
    EXPECT_EQ(Events->Flags[3], 0);
    Answer = 8;
    Events->Update();
    EXPECT_EQ(Events->CurrentEvent, 8);
    EXPECT_EQ(Events->Flags[3], 1) << "the new event runs in the frame it is asked for";
    Answer = 0;
    Events->Update();
    EXPECT_EQ(Events->CurrentEvent, 0);
    EXPECT_EQ(Events->Running, 0);
    // A number below 0 runs nothing, not the rest of the event it replaced either.
    EventFile(9, "52|1\n2|4 1\n/\n");
    // Event 9 holds one frame before its switch. The answer -1 comes in the very update that would
    // have gone on to that switch, so flag 4 staying 0 shows that the old script was dropped.
    Answer = 9;
    Events->Update();
    Answer = -1;
    Events->Update();
    Events->Update();
    EXPECT_EQ(Events->Running, 0);
    EXPECT_EQ(Events->Flags[4], 0);
}

TEST_F(BattleEvents, AMissingFileIsAnEmptyEventWithoutAReport) {
    Answer = 9;
    for (int32_t f = 0; f < 2; ++f) {
        Events->Update();
        EXPECT_EQ(Events->CurrentEvent, 0) << "it finishes in the frame it starts";
        EXPECT_TRUE(Events->Script->Commands.empty());
    }
    EXPECT_TRUE(Boxes.empty());
    EXPECT_FALSE(core::HaltRequested);
}

TEST_F(BattleEvents, AFinishedEventClosesItsMessages) {
    EventFile(7, "1|n|0 1 -1|hello\n/\n");
    Answer = 7;
    Events->Update();
    EXPECT_EQ(W1->Lines[1], "hello");
    EXPECT_FALSE(W1->Shown) << "the event ended, and with it its window";
    EXPECT_EQ(Battle->ActiveMessage, nullptr);
    EXPECT_EQ(Events->CurrentEvent, 0);
}

// A monitor that moves on while a message holds its window ends the message first, so that no window keeps a
// command that the next load frees; so does a battle that ends.
TEST_F(BattleEvents, AMessageLeftBehindIsEndedBeforeItsCommandGoes) {
    EventFile(7, "1|n|0 1 0|hello\n/\n");
    EventFile(8, "2|3 1\n/\n");
    // Answer 8 replaces the waiting message by another event, and 0 stops it with none after.
    // Event 8 ends in the frame it starts, so the second round can start event 7 afresh.
    for (const int32_t next : {8, 0}) {
        Answer = 7;
        Events->Update();
        ASSERT_NE(W1->BattleOwner, nullptr);
        EXPECT_EQ(Battle->ActiveMessage, W1);
        Answer = next;
        Events->Update();
        EXPECT_EQ(W1->BattleOwner, nullptr) << next;
        EXPECT_FALSE(W1->Shown) << next;
        EXPECT_EQ(Battle->ActiveMessage, nullptr) << next;
    }
    // An event started by itself over a message frees that message too.
    Answer = 7;
    Events->Update();
    ASSERT_NE(W1->BattleOwner, nullptr);
    Events->StartEvent(8);
    EXPECT_EQ(W1->BattleOwner, nullptr);
    EXPECT_EQ(Battle->ActiveMessage, nullptr);
    Answer = 0;
    Events->Update();
    Answer = 7;
    Events->Update();
    ASSERT_NE(W1->BattleOwner, nullptr);
    // The battle owns its event info, so Events must not be used from here on; W1 belongs to the
    // map and can still be read.
    Battle.reset();
    EXPECT_EQ(W1->BattleOwner, nullptr) << "the map's window outlives the battle";
    EXPECT_FALSE(W1->Shown);
}

TEST_F(BattleEvents, TheMonitorRunsInEveryFrameButThoseOfACampScreen) {
    for (const int32_t monitor : {0, 27}) {
        Events->Monitor = monitor;
        Events->Step();
    }
    EXPECT_EQ(Calls, 0) << "numbers without a monitor run none";
    Events->Monitor = TestMonitor;
    StepBattle(1);
    // One call from the running frame and one from the paused frame make 2; the frame with
    // SubMenuOpen set leaves the count there.
    Battle->Paused = 1;
    StepBattle(1);
    EXPECT_EQ(Calls, 2) << "a paused battle runs its events too";
    Battle->SubMenuOpen = 1;
    StepBattle(1);
    EXPECT_EQ(Calls, 2);
}

// ---- the commands ----

TEST_F(BattleEvents, AMessageShowsItsLeastFramesAndThenWaitsForTheConfirm) {
    TBEventSourceManager& list = List(rtl::SJ("1|ウィル|0 1 30|来たな。\n2|1 1\n/\n"));
    auto& message = dynamic_cast<TBevtMessage&>(*list.Commands[0]);
    // A wait of 30 means 30 calls that hold without a prompt. The confirm given in the 10th is
    // cleared again, so call 31 still holds and puts the prompt up; a confirm given after that
    // lets the script go on.
    for (int32_t f = 1; f <= 30; ++f) {
        if (f == 10) message.Done = true; // the confirm, as the window's input gives it
        EXPECT_FALSE(Run()) << f;
        EXPECT_FALSE(W1->PromptOn) << f;
    }
    EXPECT_FALSE(message.Done) << "a confirm during the least frames is dropped";
    EXPECT_TRUE(W1->Shown);
    EXPECT_EQ(W1->Name, rtl::SJ("ウィル"));
    EXPECT_EQ(Battle->ActiveMessage, W1);
    EXPECT_EQ(list.Stop, 1);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(W1->PromptOn);
    EXPECT_EQ(Events->Flags[1], 0);
    message.Done = true;
    EXPECT_TRUE(Run()) << "the next command runs in the frame after the confirm";
    EXPECT_EQ(Events->Flags[1], 1);
    EXPECT_EQ(W1->BattleOwner, nullptr);
    EXPECT_EQ(Battle->ActiveMessage, nullptr);
    EXPECT_TRUE(W1->Shown) << "the text stays until the event ends";
}

TEST_F(BattleEvents, AMessageOfNegativeWaitEndsByItself) {
    struct TCase {
        const char* Wait;
        int32_t Frames;
    };
    for (const TCase c : {TCase{"-1", 1}, TCase{"-4", 5}}) {
        List(std::string("1|n|0 1 ") + c.Wait + "|x\n/\n");
        // The call that ends the message is counted too: -1 ends in call 1, while -4 holds for 4
        // calls and ends in call 5. The bound of 10 keeps a message that does not end from hanging
        // the test.
        int32_t frames = 1;
        while (!Run() && frames < 10)
            ++frames;
        EXPECT_EQ(frames, c.Frames) << c.Wait;
        EXPECT_FALSE(W1->PromptOn) << c.Wait;
    }
}

TEST_F(BattleEvents, TwoMessagesInOneWindowShareItWithoutHidingIt) {
    TBEventSourceManager& list = List("1|a|0 1 0|first\n1|b|0 1 0|second\n/\n");
    Run();
    EXPECT_EQ(W1->Lines[1], "first");
    // Stands in for the confirm from the window's input. The same Run then ends the first message
    // and starts the second, so the window passes straight from one command to the next.
    dynamic_cast<TBevtMessage&>(*list.Commands[0]).Done = true;
    EXPECT_FALSE(Run());
    EXPECT_EQ(W1->Lines[1], "second");
    EXPECT_EQ(W1->Name, "b");
    EXPECT_TRUE(W1->Shown);
    EXPECT_EQ(W1->BattleOwner, &dynamic_cast<TBevtMessage&>(*list.Commands[1]));
}

TEST_F(BattleEvents, TheSpeakingWindowIsLitAndTheOtherDimmed) {
    struct TCase {
        const char* Window;
        uint8_t First, Second;
    };
    // 255 is the lit window and 192 the dimmed one; number 7 lights window 1. The wait of -1 ends
    // the message in the same call, before the next List frees it.
    for (const TCase c : {TCase{"2", 192, 255}, TCase{"1", 255, 192}, TCase{"7", 255, 192}}) {
        List(std::string("1|n|0 ") + c.Window + " -1|x\n/\n");
        Run();
        EXPECT_EQ(W1->Brightness, c.First) << c.Window;
        EXPECT_EQ(W2->Brightness, c.Second) << c.Window;
    }
}

TEST_F(BattleEvents, TheSwitchSetsClearsAndTogglesAFlag) {
    struct TCase {
        const char* Line;
        uint8_t Before, After;
    };
    // The second number picks the operation: 1 sets, 0 clears, 2 toggles and 3 leaves the flag as
    // it was, so 2 and 3 are tried from both values.
    for (const TCase c : {TCase{"2|4 1", 0, 1}, TCase{"2|4 0", 1, 0}, TCase{"2|4 2", 0, 1}, TCase{"2|4 2", 1, 0},
                          TCase{"2|4 3", 0, 0}, TCase{"2|4 3", 1, 1}}) {
        Events->Flags[4] = c.Before;
        List(std::string(c.Line) + "\n/\n");
        EXPECT_TRUE(Run());
        EXPECT_EQ(Events->Flags[4], c.After) << c.Line << " on " << int(c.Before);
    }
    for (const char* line : {"2|0 1\n/\n", "2|33 1\n/\n", "2|-1 1\n/\n"}) {
        List(line);
        EXPECT_TRUE(Run()) << line << " changes no flag";
    }
}

TEST_F(BattleEvents, TheConditionChoosesItsBranch) {
    struct TCase {
        const char* Condition;
        int32_t Items; // of item 5 in the party's box
        bool SwitchOn; // game switch 100
        int32_t Branch;
    };
    // Kind 2 compares the count of item 5, kind 1 the value of switch 100. With 3 items,
    // comparison 0 holds for 3 and fails for 2, while comparison 2 holds for 3 and fails for 4. A
    // switch that is on matches 1 but neither 0 nor 2. Kind 3 takes the second branch.
    const TCase cases[] = {
        {"2 5 0 1", 0, false, 1},  {"2 5 0 0", 0, false, 1},   {"2 5 3 0", 3, false, 1},  {"2 5 2 0", 3, false, 2},
        {"2 5 4 2", 3, false, 2},  {"2 5 3 2", 3, false, 1},   {"2 5 3 3", 3, false, 2},  {"1 100 1 0", 0, true, 1},
        {"1 100 0 0", 0, true, 2}, {"1 100 0 0", 0, false, 1}, {"1 100 2 0", 0, true, 2}, {"3 0 0 0", 0, false, 2},
    };
    game::TPlayInfo& play = *game::PlayInfo;
    for (const TCase& c : cases) {
        // The cases share one play state, so the box, the switch and both flags are set afresh;
        // otherwise the items of earlier cases would add up.
        play.ItemBox.Clear();
        if (c.Items > 0) play.ItemBox.AddItem(5, c.Items);
        play.Switches[100] = c.SwitchOn ? 1 : 0;
        Events->Flags[1] = Events->Flags[2] = 0;
        List(std::string("8|") + c.Condition + "\n2|1 1\n802\n2|2 1\n899\n/\n");
        EXPECT_TRUE(Run());
        EXPECT_EQ(Events->Flags[1], c.Branch == 1 ? 1 : 0) << c.Condition;
        EXPECT_EQ(Events->Flags[2], c.Branch == 2 ? 1 : 0) << c.Condition;
    }
}

TEST_F(BattleEvents, AConditionGoesOnWithItsBranchOverTheFrames) {
    game::PlayInfo->Switches[100] = 0;
    TBEventSourceManager& list = List("8|1 100 0 0\n1|n|0 1 0|x\n2|1 1\n899\n2|2 1\n/\n");
    auto& condition = dynamic_cast<TBevtAlter&>(*list.Commands[0]);
    EXPECT_FALSE(Run());
    EXPECT_EQ(list.Stop, 0) << "the message holds its branch, not the outer list";
    EXPECT_EQ(condition.Branches[1].Stop, 1);
    // The switch changes while the branch runs: the branch chosen goes on.
    game::PlayInfo->Switches[100] = 1;
    // A condition tested again here would now fail and take the empty second branch, ending the
    // list with flag 2 set but not flag 1.
    EXPECT_FALSE(Run());
    dynamic_cast<TBevtMessage&>(*condition.Branches[1].Commands[0]).Done = true;
    // One call ends the message, runs the switch left in the branch, leaves the branch and goes on
    // to the switch after 899.
    EXPECT_TRUE(Run());
    EXPECT_EQ(Events->Flags[1], 1);
    EXPECT_EQ(Events->Flags[2], 1);
    EXPECT_EQ(condition.ActiveBranch, nullptr);
}

TEST_F(BattleEvents, ARunLimitHoldsTheScriptItsFrames) {
    for (const int32_t frames : {0, 2, -3}) {
        List("52|" + std::to_string(frames) + "\n2|1 1\n/\n");
        Events->Flags[1] = 0;
        // Counts the calls that hold: a limit of 2 holds two and ends in the third, while 0 and -3
        // hold none.
        int32_t held = 0;
        while (!Run() && held < 10)
            ++held;
        EXPECT_EQ(held, std::max(frames, 0)) << frames;
        EXPECT_EQ(Events->Flags[1], 1);
    }
}

TEST_F(BattleEvents, WaitKeyHoldsTheScriptUntilTheConfirm) {
    input::TButtonState& confirm = *game::MainInput->Logical[0];
    confirm.Down = false;
    List("50\n2|1 1\n/\n");
    EXPECT_FALSE(Run());
    EXPECT_FALSE(Run());
    EXPECT_EQ(Events->Flags[1], 0);
    confirm.Down = confirm.Ready = true;
    EXPECT_TRUE(Run());
    EXPECT_EQ(Events->Flags[1], 1);
    EXPECT_EQ(confirm.Wait, 4000) << "the press is held off";
    confirm.Down = false;
}

TEST_F(BattleEvents, TheFadeTheSongTheSoundAndAFightersAction) {
    // Sound 9 is in the tree but not loaded; sound 2 stays loaded.
    Tree.Write("wave/9.wav", Tree.Read("wave/1.wav"));
    audio::TMusicInfo& music = *game::PlayInfo->Music;
    TTestFighter& enemy = Fighter(DemoEnemy(), Vitals(100), 2, 3);
    enemy.Visible = false;
    // The fighter stands on side 2 in slot 3, so the first action line reaches it and makes it
    // visible. This test puts nobody in slot 4 or on side 3; the script must pass over those lines
    // and still finish in one call.
    List("30|1 200 8\n16|5 0\n17|9\n17|2\n31|2 3 1\n31|2 4 1\n31|3 1 1\n/\n");
    EXPECT_TRUE(Run());
    EXPECT_EQ(Battle->FadeRunning, 1);
    EXPECT_EQ(Battle->FadeKind, 1);
    EXPECT_EQ(Battle->FadeTarget, 200);
    EXPECT_EQ(Battle->FadeStep, 8);
    EXPECT_EQ(music.CurrentBgm, 5);
    EXPECT_EQ(music.PlayedThisFrame[0].Sound, 9);
    EXPECT_EQ(music.PlayedThisFrame[1].Sound, 2);
    EXPECT_EQ(music.Waves[9], nullptr) << "a sound loaded for the command is released at once";
    EXPECT_NE(music.Waves[2], nullptr);
    EXPECT_TRUE(enemy.Visible);
    EXPECT_EQ(enemy.Action, 1);
    List("16|0 0\n/\n");
    Run();
    EXPECT_FALSE(music.BgmPlaying);
}

TEST_F(BattleEvents, CloseWindowEndsTheBoundMessagesAndHidesBothWindows) {
    List("1|a|0 1 0|x\n1|b|0 2 0|y\n/\n");
    TBevtMessage& first = dynamic_cast<TBevtMessage&>(*Script.Commands[0]);
    // The first message waits for a confirm, so the second is not reached and window 2 has to be
    // shown by hand before the close command is run directly.
    Run();
    W2->Shown = true;
    TBevtCloseWindow close;
    EXPECT_TRUE(close.Execute(Script));
    EXPECT_TRUE(first.Done);
    EXPECT_FALSE(W1->Shown);
    EXPECT_FALSE(W2->Shown);
}

TEST_F(BattleEvents, BothMessageWindowsOverTheBattleWithTheSpeakerLit) {
    render::ApplyFixedStates(Form->Device());
    Battle->CreateStage(1);
    Battle->Frame = 100;
    TTestFighter& shadow = Fighter(DemoEnemy(), Vitals(500), 2, 1);
    shadow.Position = core::TVec3{320, 0, 120};
    shadow.InCamera = 1;
    for (int32_t i = 0; i < 40; ++i)
        Battle->Stage->Update();
    // The shadow's line ends by itself and stays shown while Will answers in window 2.
    EventFile(7, rtl::SJ("1|影|0 1 -1|…………。*（影は無言で剣を構えた）\n"
                         "1|ウィル|1 2 0|……これが、おれの影か。*相手にとって不足はない！\n/\n"));
    Answer = 7;
    // One frame runs both messages: the first ends at once with its wait of -1, and the second
    // takes window 2 and waits, which dims window 1.
    StepBattle(1);
    EXPECT_EQ(Battle->ActiveMessage, W2);
    EXPECT_TRUE(W1->Shown);
    EXPECT_EQ(W1->Brightness, 192);
    EXPECT_EQ(W2->Brightness, 255);
    EXPECT_TRUE(Boxes.empty());
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Form->Device().BackBuffer()), "battle_event_messages");
}

// ---- the map scene under the battle ----

class BattleEventsOnTheMap : public BattleEvents {
protected:
    void SetUp() override {
        BattleEvents::SetUp();
        Map = game::PlayInfo->Map.get();
        Map->MakePlayerAndFollowers();
        // The map keeps the actor and Guard merely borrows it; entry 5 of Events is what makes
        // object number 5 in the scripts mean this guard.
        Guard = &Map->AddActor<field::TEventObject>();
        Map->Events[5] = Guard;
        // Large enough that the view is never held at an edge.
        Map->PixelWidth = Map->PixelHeight = 4000;
        Map->ScrollX = Map->ScrollY = 0;
    }
    field::TMapInfo* Map = nullptr;
    field::TEventObject* Guard = nullptr;
};

TEST_F(BattleEventsOnTheMap, TeleportPlacesThePlayerOrAnEvent) {
    Map->FollowPlayer = 1;
    Map->Player->Direction = 2;
    // Object 0 is the player and other numbers are events; 6 and -1 are given no event by the
    // set-up, and the script must still finish.
    List("6|0 1000 800 2 5\n6|5 64 96 3 9\n6|6 1 1 1 1\n6|-1 1 1 1 1\n/\n");
    EXPECT_TRUE(Run());
    EXPECT_EQ(Map->Player->Position.X, 1000.0f);
    EXPECT_EQ(Map->Player->Position.Y, 800.0f);
    EXPECT_EQ(Map->Player->Layer, 2);
    EXPECT_EQ(Map->Player->Direction, 2u) << "facing 5 leaves the facing";
    // The view starts 320 left of the player and 240 above: 1000 - 320 = 680 and 800 - 240 = 560.
    EXPECT_EQ(Map->ScrollX, 680) << "the view follows the player";
    EXPECT_EQ(Map->ScrollY, 560);
    EXPECT_EQ(Guard->Position.X, 64.0f);
    EXPECT_EQ(Guard->Layer, 3);
    EXPECT_EQ(Guard->Direction, 9u);
}

TEST_F(BattleEventsOnTheMap, WalkSpeedPassThroughAndMoveLimit) {
    // Speeds are written in tenths, 25 for 2.5. The value of command 44 says whether the object
    // blocks, which is the reverse of PassThrough: 1 gives 0, and 0 gives 1.
    List("42|5 25\n44|5 1\n44|0 0\n51|1\n/\n");
    Run();
    EXPECT_EQ(Guard->Speed, 2.5f);
    EXPECT_EQ(Guard->PassThrough, 0) << "value 1 blocks";
    EXPECT_EQ(Map->Player->PassThrough, 1);
    EXPECT_TRUE(Map->InputBlocked);
    List("51|0\n/\n");
    Run();
    EXPECT_FALSE(Map->InputBlocked);
}

TEST_F(BattleEventsOnTheMap, MoveViewScrollsTheMapsView) {
    struct TCase {
        const char* Line;
        int32_t StepX, StepY, Frames, EndX, EndY;
    };
    // Mode 1 centres the view on a point: 1000 700 means a scroll of 680 460. Over 3 frames the
    // steps are 680 / 3 = 226 and 460 / 3 = 153, which end at 678 and 459 because the remainder is
    // dropped. The point 100 50 would need a scroll below 0 and is held at 0. Mode 2 gives the
    // step itself, which may go below 0. With 0 or fewer frames the view jumps at once.
    const TCase cases[] = {
        {"43|1 100 50 10", 0, 0, 10, 0, 0},      {"43|1 1000 700 3", 226, 153, 3, 678, 459},
        {"43|2 5 -3 4", 5, -3, 4, 20, -12},      {"43|1 1000 700 0", 0, 0, 0, 680, 460},
        {"43|1 1000 700 -2", 0, 0, 0, 680, 460},
    };
    for (const TCase& c : cases) {
        Map->ScrollX = Map->ScrollY = 0;
        Map->ScrollStepX = Map->ScrollStepY = 0;
        Map->FollowPlayer = 1;
        List(std::string(c.Line) + "\n/\n");
        EXPECT_TRUE(Run());
        EXPECT_EQ(Map->FollowPlayer, 0) << c.Line;
        EXPECT_EQ(Map->ScrollStepX, c.StepX) << c.Line;
        EXPECT_EQ(Map->ScrollStepY, c.StepY) << c.Line;
        EXPECT_EQ(Map->ScrollFrames, c.Frames) << c.Line;
        // 12 frames are more than the longest scroll of 10, so the end position also shows that
        // the view stops when its frames have run out.
        for (int32_t f = 0; f < 12; ++f)
            Map->ScrollView();
        EXPECT_EQ(Map->ScrollX, c.EndX) << c.Line;
        EXPECT_EQ(Map->ScrollY, c.EndY) << c.Line;
    }
    // Mode 0 gives the view back to the player, after the cases above left FollowPlayer at 0.
    List("43|0\n/\n");
    Run();
    EXPECT_EQ(Map->FollowPlayer, 1);
}

} // namespace
} // namespace kvtest
