// The battle's frame as the root object steps it: slow motion, the fighters' control from frame 60, the
// background flash and the screen fade, and whole frames of a hit between two fighters.
#include "BattleFixture.h"

#include "platform/gfx/Device.h"
#include "render/uSurface.h"

#include <gtest/gtest.h>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;
using kvtest::TTestFighter;
using kvtest::Vitals;

namespace {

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

} // namespace

TEST_F(Frame, SlowMotionMovesActorsOnlyOnEveryThirdFrame) {
    Battle->UpdateDivider = 3;
    Battle->Frame = 0;
    const int32_t age = A->Age;
    for (int32_t frame = 1; frame <= 9; ++frame) {
        StepBattle(1);
        EXPECT_EQ(A->Age - age, frame / 3) << "frame " << frame;
    }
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
    Battle->Frame = 0;
    StepBattle(58);
    EXPECT_EQ(A->Controlled, 0);
    StepBattle(1);
    EXPECT_EQ(Battle->Frame, 59);
    EXPECT_EQ(A->Controlled, 0) << "nothing in the first 59 frames";
    StepBattle(1);
    EXPECT_EQ(A->Controlled, 1);
    EXPECT_EQ(B->Controlled, 1);
    Battle->Over = 1;
    StepBattle(1);
    EXPECT_EQ(A->Controlled, 1) << "nor once the battle is decided";
}

TEST_F(Frame, TheBackgroundFlashFadesByItsStepAndTheScreenFadeStopsAtItsTarget) {
    Battle->BackgroundColour.A = 200;
    Battle->BackgroundStep = 8;
    StepBattle(1);
    EXPECT_EQ(Battle->BackgroundColour.A, 192) << "no actor keeps the target up";
    StepBattle(30);
    EXPECT_EQ(Battle->BackgroundColour.A, 0);

    Battle->FadeRunning = 1;
    Battle->FadeKind = 1;
    Battle->FadeAlpha = 0;
    Battle->FadeTarget = 100;
    Battle->FadeStep = 30;
    StepBattle(4);
    EXPECT_EQ(Battle->FadeAlpha, 100);
    EXPECT_EQ(Battle->FadeRunning, 0);
    EXPECT_EQ(Battle->FadeColour.R, 255) << "kind 1 is white";
    EXPECT_EQ(Battle->FadeColour.A, 90);
    Battle->FadeRunning = 1;
    Battle->FadeKind = 0;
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
    auto* spawner = new TSpawner();
    Battle->UpdateObjects(1);
    ASSERT_NE(spawner->Made, nullptr);
    EXPECT_EQ(spawner->Made->Runs, 0);
    Battle->UpdateObjects(2);
    EXPECT_EQ(spawner->Made->Runs, 1);
}
