// The battle's frame as the root object steps it: slow motion, the fighters' control and the members' controllers
// from frame 60, the focus and a running event, an escape's end request, the queued item's delay, the
// background flash and the screen fade, depth writes, and actors made during a sub-step.
#include "BattleFixture.h"

#include "battle/uBattleEvent.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"

#include <gtest/gtest.h>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;
using kvtest::TTestFighter;
using kvtest::Vitals;

namespace {

// Checks the timing of single battle steps: a test sets the scene's fields by hand, calls
// StepBattle for an exact number of frames, and reads back counters on the fighters, the menu or
// the scene. Expected values depend on the steps already taken in the same test, so adding or
// moving a StepBattle call shifts the later checks. The depth and spawning tests call the drawing
// or UpdateObjects directly instead.
class Frame : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        Plain = &Script("*\n" + Block(1, {FrameLine(0, 1000)}) + Block(4, {FrameLine(1, 1000)}));
        A = &Fighter(*Plain, Vitals(1000), 1, 1);
        B = &Fighter(*Plain, Vitals(1000), 2, 1);
    }
    const TBattleScript* Plain = nullptr;
    TTestFighter* A = nullptr;
    TTestFighter* B = nullptr;
};

// A menu standing in for the focus: it counts its input and steps.
class TCountingFocus : public core::TManagementObject {
public:
    void Step() override { Steps += 1; }
    void Update() override {}
    void Draw() override {}
    void Input() override { Inputs += 1; }
    int32_t Steps = 0, Inputs = 0;
};

} // namespace

TEST_F(Frame, SlowMotionMovesActorsOnlyOnEveryThirdFrame) {
    Battle->UpdateDivider = 3;
    Battle->Frame = 0;
    const int32_t age = A->Age;
    for (int32_t frame = 1; frame <= 9; ++frame) {
        StepBattle(1);
        EXPECT_EQ(A->Age - age, frame / 3) << "frame " << frame;
    }
    // A divider of 0 turns slow motion off. The next frame is number 10, which a divider of 3
    // would have skipped, yet the age rises to 4.
    Battle->UpdateDivider = 0;
    StepBattle(1);
    EXPECT_EQ(A->Age - age, 4);
    // A paused scene neither counts frames nor moves its actors.
    Battle->Paused = 1;
    const int32_t frame = Battle->Frame;
    StepBattle(2);
    EXPECT_EQ(Battle->Frame, frame);
    EXPECT_EQ(A->Age - age, 4);
}

TEST_F(Frame, FightersAreControlledFromFrameSixtyOnly) {
    // Members played on their controllers have their input read first; one left to its rules does not.
    input::TInputData padA(nullptr), padC(nullptr);
    TTestFighter& c = Fighter(*Plain, Vitals(1000), 1, 2);
    A->Person = true;
    A->Input = &padA;
    c.Input = &padC;
    Battle->Frame = 0;
    // Counting from 0, this ends on frame 58; single steps then reach 59, the last frame without
    // control, and 60, the first with it.
    StepBattle(58);
    EXPECT_EQ(A->Controlled, 0);
    StepBattle(1);
    EXPECT_EQ(Battle->Frame, 59);
    EXPECT_EQ(A->Controlled, 0) << "nothing in the first 59 frames";
    EXPECT_EQ(padA.Direction, 0) << "no input read in the first 59 frames";
    StepBattle(1);
    EXPECT_EQ(A->Controlled, 1);
    EXPECT_EQ(B->Controlled, 1);
    EXPECT_EQ(padA.Direction, 5) << "the controller was read: neutral";
    EXPECT_EQ(padC.Direction, 0);
    Battle->Over = 1;
    StepBattle(1);
    EXPECT_EQ(A->Controlled, 1) << "nor once the battle is decided";
    // Both pads are locals that end before the fixture's tear-down, so the fighters must not keep
    // pointers to them.
    A->Input = nullptr;
    c.Input = nullptr;
}

TEST_F(Frame, TheFocusTakesTheInputUnlessAnEventRunsAndStepsAfterTheDrawing) {
    TCountingFocus menu;
    // Past frame 60, so the missing control below comes from the focus and not from the opening
    // wait.
    Battle->Frame = 100;
    Battle->Focus = &menu;
    StepBattle(2);
    EXPECT_EQ(menu.Inputs, 2);
    EXPECT_EQ(menu.Steps, 2);
    EXPECT_EQ(A->Controlled, 0) << "the scene's own input waits while a menu has the focus";
    Battle->EventInfo->Running = 1;
    StepBattle(1);
    EXPECT_EQ(menu.Inputs, 2) << "no input while a battle event runs";
    EXPECT_EQ(menu.Steps, 3);
    // With a sub-menu open only the focus steps: no actor moves.
    Battle->EventInfo->Running = 0;
    Battle->SubMenuOpen = 1;
    const int32_t age = A->Age;
    StepBattle(1);
    EXPECT_EQ(menu.Steps, 4);
    EXPECT_EQ(menu.Inputs, 2);
    EXPECT_EQ(A->Age, age);
    Battle->SubMenuOpen = 0;
    Battle->Focus = nullptr;
    StepBattle(1);
    EXPECT_EQ(A->Controlled, 1);
}

TEST_F(Frame, AnEscapeAsksToEndTheBattleFromItsSixtiethFrameOn) {
    Battle->Escaping = 1;
    game::PlayInfo->BattleEndRequest = 0;
    StepBattle(59);
    EXPECT_EQ(game::PlayInfo->BattleEndRequest, 0);
    StepBattle(1);
    EXPECT_EQ(Battle->OverFrames, 60);
    EXPECT_EQ(game::PlayInfo->BattleEndRequest, 1);
    game::PlayInfo->BattleEndRequest = 0;
    StepBattle(1);
    EXPECT_EQ(game::PlayInfo->BattleEndRequest, 1) << "raised again every frame";
    game::PlayInfo->BattleEndRequest = 0;
}

TEST_F(Frame, AQueuedItemUseWaitsOneFrameForEveryFrameThatMovesTheActors) {
    Battle->QueuedItem = TBQueuedItem{3, 5, A};
    StepBattle(1);
    EXPECT_EQ(Battle->QueuedItem.Delay, 2);
    Battle->UpdateDivider = 3;
    Battle->Frame = 0;
    StepBattle(2);
    EXPECT_EQ(Battle->QueuedItem.Delay, 2) << "slow motion: frames 1 and 2 do not update";
    StepBattle(1);
    EXPECT_EQ(Battle->QueuedItem.Delay, 1);
    Battle->UpdateDivider = 0;
    StepBattle(3);
    EXPECT_EQ(Battle->QueuedItem.Delay, 0) << "it stops at 0";
}

TEST_F(Frame, TheBackgroundFlashFadesByItsStepAndTheScreenFadeStopsAtItsTarget) {
    Battle->BackgroundColour.A = 200;
    Battle->BackgroundStep = 8;
    StepBattle(1);
    EXPECT_EQ(Battle->BackgroundColour.A, 192) << "no actor keeps the target up";
    // From 192 in steps of 8 the alpha needs 24 frames to reach 0; the remaining 6 show that it
    // stays there.
    StepBattle(30);
    EXPECT_EQ(Battle->BackgroundColour.A, 0);

    Battle->FadeRunning = 1;
    Battle->FadeKind = 1;
    Battle->FadeAlpha = 0;
    Battle->FadeTarget = 100;
    Battle->FadeStep = 30;
    // Alpha goes 30, 60, 90 and would then be 120, but it is held at the target of 100, which also
    // ends the fade.
    StepBattle(4);
    EXPECT_EQ(Battle->FadeAlpha, 100);
    EXPECT_EQ(Battle->FadeRunning, 0);
    EXPECT_EQ(Battle->FadeColour.R, 255) << "kind 1 is white";
    // The colour still carries the alpha from before the last step, while FadeAlpha already stands
    // at 100.
    EXPECT_EQ(Battle->FadeColour.A, 90);
    Battle->FadeRunning = 1;
    Battle->FadeKind = 0;
    // The step stays at 30 and needs no sign: with the target below, alpha falls from 100 to 70,
    // 40 and 10, then stops at 0 on the fourth step.
    Battle->FadeTarget = 0;
    StepBattle(5);
    EXPECT_EQ(Battle->FadeAlpha, 0);
    EXPECT_EQ(Battle->FadeColour.R, 0);
}

TEST_F(Frame, OnlyOpaqueActorsAtFullAlphaWriteDepth) {
    Battle->CreateStage(1);
    TTestFighter& opaque = Fighter(DemoEnemy(), Vitals(100), 1);
    TTestFighter& glass = Fighter(DemoEnemy(), Vitals(100), 2);
    opaque.Color = core::TBlendColor{1, 255, 255, 255, 255};
    glass.Color = core::TBlendColor{1, 254, 255, 255, 255};
    platform::gfx::Device& device = render::Device();
    int32_t writing = 0, calls = 0;
    // Reads the depth-write state in force at each draw call. The lambda holds references to the
    // two local counters, so it has to be removed before they go out of scope.
    device.DrawObserver = [&](const platform::gfx::Device& d, const platform::gfx::DrawCall&) {
        calls += 1;
        writing += d.GetRenderState(platform::gfx::RenderState::ZWriteEnable) != 0;
    };
    // What the opaque fighter alone draws.
    opaque.Put();
    const int32_t own = calls;
    ASSERT_GT(own, 0);
    calls = writing = 0;
    Battle->BuildDrawLists();
    Battle->Draw();
    device.DrawObserver = nullptr;
    // More calls than the opaque fighter's own prove that other things were drawn too; without
    // that, the equal count below would show nothing.
    EXPECT_GT(calls, own);
    EXPECT_EQ(writing, own) << "the alpha-254 fighter, the shadows and the background never write depth";
}

namespace {
// Counts its sub-steps.
class TCounter : public TBActionObject {
public:
    TCounter() : TBActionObject("action") {}
    void Run(bool) override { Runs += 1; }
    int32_t Runs = 0;
};
// Makes a counter in its first sub-step.
class TSpawner : public TBActionObject {
public:
    TSpawner() : TBActionObject("action") {}
    void Run(bool) override {
        if (!Made) Made = new TCounter();
    }
    TCounter* Made = nullptr;
};
} // namespace

TEST_F(Frame, AnActorMadeInASubStepFirstRunsInTheNext) {
    // Nothing hands the object to the battle: constructing it is enough for UpdateObjects to run
    // it, and the test does not delete it.
    auto* spawner = new TSpawner();
    Battle->UpdateObjects(1);
    ASSERT_NE(spawner->Made, nullptr);
    // The counter was made while UpdateObjects was going through the actors, and that same pass
    // must not reach it.
    EXPECT_EQ(spawner->Made->Runs, 0);
    Battle->UpdateObjects(2);
    EXPECT_EQ(spawner->Made->Runs, 1);
}
