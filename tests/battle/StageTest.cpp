// The battle stage: the camera framing the fighters in camera (zoomed in on a small group, the fighters in the
// lower third), keeping its target with nobody in view, the shake, the walk area's edges, the stage classes'
// geometry, the fixed camera, and the layered stage 36 with its colour cycle.
#include "BattleFixture.h"

#include "rtl/Numeric.h"

#include <gtest/gtest.h>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;
using kvtest::TTestFighter;
using kvtest::Vitals;

namespace {

class StageCamera : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        Plain = &Script("*\n" + Block(1, {FrameLine(0, 1000)}));
        F = &Fighter(*Plain, Vitals(100), 2);
        F->InCamera = 1;
        F->BodyHeight = 48;
        Framed = {F};
    }
    const TBattleScript* Plain = nullptr;
    TTestFighter* F = nullptr;
    std::vector<TBCharaObject*> Framed;
};

} // namespace

TEST_F(StageCamera, TheCameraFramesTheFightersInTheLowerThirdOrZoomsInOnASmallGroup) {
    const struct {
        int32_t Stage;
        core::TVec3 At;
        core::TRect Target;
        float Zoom;
    } cases[] = {
        {0, {300, 0, 100}, {108, 64, 492, 352}, 480.0f / 288.0f},
        {22, {160, 0, 170}, {0, 0, 320, 240}, 2.0f},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TBStageInfo> stage = MakeStage(c.Stage, Framed, false);
        F->Position = c.At;
        stage->Update();
        EXPECT_EQ(stage->CameraTarget, c.Target) << "stage " << c.Stage;
        // The camera eases a fifth of the way; the drawing zoom follows its width.
        stage->Camera = core::TRect{0, 0, 640, 480};
        stage->Update();
        EXPECT_EQ(stage->Camera.Left, int32_t(rtl::Round(float(c.Target.Left) * 0.2f)));
        EXPECT_FLOAT_EQ(stage->Zoom, 640.0f / float(stage->Camera.Right - stage->Camera.Left));
    }
}

TEST_F(StageCamera, WithNobodyInCameraTheCameraKeepsItsTarget) {
    TBStageInfo stage(0, Framed);
    F->Position = core::TVec3{300, 0, 100};
    stage.Update();
    const core::TRect target = stage.CameraTarget;
    F->InCamera = 0;
    for (int32_t i = 0; i < 30; ++i)
        stage.Update();
    EXPECT_EQ(stage.CameraTarget, target);
    // Easing by rounded fifths settles within two pixels of the target.
    EXPECT_NEAR(stage.Camera.Left, target.Left, 2);
    EXPECT_NEAR(stage.Camera.Top, target.Top, 2);
    EXPECT_NEAR(stage.Camera.Right, target.Right, 2);
    EXPECT_NEAR(stage.Camera.Bottom, target.Bottom, 2);
}

TEST_F(StageCamera, AShakeMovesTheCameraBackAndForthByADecayingAmplitude) {
    TBStageInfo stage(0, Framed);
    F->InCamera = 0;
    TBShake shake{8.0f, 4, 0.5f, 0, 0, 0};
    stage.Shake = &shake;
    stage.CameraTarget = stage.Camera = core::TRect{0, 0, 640, 480};
    const int32_t moves[] = {8, -4, 2, -1, 0};
    for (int32_t m : moves) {
        const int32_t top = stage.Camera.Top, bottom = stage.Camera.Bottom;
        stage.Update();
        // Easing pulls back towards the target by a fifth of the offset before the shake of the frame.
        const int32_t eased = top + int32_t(rtl::Round(float(0 - top) * 0.2f));
        EXPECT_EQ(stage.Camera.Top, eased + m);
        EXPECT_EQ(stage.Camera.Bottom - stage.Camera.Top, bottom - top);
    }
    EXPECT_FLOAT_EQ(stage.Zoom, 1.0f) << "the drawing zoom is taken before the shake";
}

TEST_F(StageCamera, WalkAreaEdgesStageClassesAndTheFixedCamera) {
    TBStageInfo plain(0, Framed);
    EXPECT_TRUE(plain.InWalkArea(40, 0));
    EXPECT_FALSE(plain.InWalkArea(39, 0));
    EXPECT_FALSE(plain.InWalkArea(40, 201));
    EXPECT_TRUE(plain.InWalkArea(600, 200));
    EXPECT_EQ(plain.GetEntryPoint().X, 704.0f);
    EXPECT_EQ(plain.GetEntryPoint().Z, 100.0f);
    for (int32_t i = 0; i < 20; ++i) {
        const core::TVec3 p = plain.RandomWalkPosition();
        EXPECT_TRUE(plain.InWalkArea(int32_t(p.X), int32_t(p.Z)));
    }
    // A walk area nothing can hit gives the origin.
    plain.WalkArea = core::TRect{900, 900, 901, 901};
    const core::TVec3 nowhere = plain.RandomWalkPosition();
    EXPECT_EQ(nowhere.X, 0.0f);
    EXPECT_EQ(nowhere.Z, 0.0f);

    const auto s4 = MakeStage(4, Framed, false), s34 = MakeStage(34, Framed, false), s22 = MakeStage(22, Framed, false);
    EXPECT_EQ(s4->WalkArea, (core::TRect{320, 200, 600, 400}));
    EXPECT_EQ(s4->EscapeSide, 6);
    EXPECT_EQ(s4->Camera, core::TRect{}) << "the classes' cameras ease out from an empty rectangle";
    EXPECT_EQ(s34->GetEntryPoint().X, 320.0f);
    EXPECT_EQ(s34->GetEntryPoint().Z, 264.0f);
    EXPECT_EQ(s22->Width, 320);
    EXPECT_EQ(s22->FloorOffset, 64);

    // Stage 6 never moves or zooms, shaken or not.
    const auto s6 = MakeStage(6, Framed, false);
    s6->Shake = &Battle->Shake;
    Battle->Shake = TBShake{8.0f, 4, 0.5f, 8.0f, 4, 0.5f};
    for (const core::TVec3 at : {core::TVec3{100, 0, 50}, core::TVec3{500, 0, 150}}) {
        F->Position = at;
        s6->Update();
        EXPECT_EQ(s6->Camera, (core::TRect{0, 0, 640, 480}));
        EXPECT_EQ(s6->Zoom, 1.0f);
        EXPECT_EQ(s6->CameraCentre.X, 320);
    }
}

TEST_F(StageCamera, TheLayeredStageStandsOnStage18UntilItChangesThenCyclesItsColour) {
    const auto made = MakeStage(36, Framed);
    auto& s36 = dynamic_cast<TBStage36&>(*made);
    EXPECT_EQ(s36.Number, 36);
    EXPECT_EQ(s36.Width, 640);
    EXPECT_EQ(s36.WalkArea, (core::TRect{40, 200, 600, 400}));
    ASSERT_TRUE(s36.Background);
    EXPECT_EQ(s36.Layered, 0) << "stage 18's ground, without the pattern";
    const platform::gfx::Texture* ground = s36.Background.get();
    s36.ChangeBackground(1);
    EXPECT_EQ(s36.Layered, 0) << "asked to keep its background";
    EXPECT_EQ(s36.Background.get(), ground);

    s36.ChangeBackground(0);
    EXPECT_EQ(s36.Layered, 1);
    EXPECT_NE(s36.Background.get(), ground) << "its own picture";
    // The cycle ran once: from white towards another colour over 600 frames.
    EXPECT_EQ(s36.CurrentColour, 1);
    EXPECT_NE(s36.TargetColour, 1);
    EXPECT_EQ(s36.ColourTimer, 599);
    EXPECT_EQ(s36.PatternColour, TBStage36::StageColours[1]);
    const uint8_t first = s36.TargetColour;
    for (int32_t i = 0; i < 300; ++i)
        s36.CycleColour();
    const core::TBlendColor& to = TBStage36::StageColours[s36.TargetColour];
    const auto halfway = [](uint8_t from, uint8_t target) {
        return uint8_t(from + int32_t(rtl::Trunc(float(target - from) * (1.0f - 299.0f / 600.0f))));
    };
    EXPECT_EQ(s36.PatternColour.R, halfway(255, to.R));
    EXPECT_EQ(s36.PatternColour.G, halfway(255, to.G));
    EXPECT_EQ(s36.PatternColour.B, halfway(255, to.B));
    EXPECT_EQ(s36.PatternColour.A, 255);
    for (int32_t i = 0; i < 300; ++i)
        s36.CycleColour();
    EXPECT_EQ(s36.CurrentColour, first) << "the target reached becomes the current colour";
    EXPECT_NE(s36.TargetColour, first);
    EXPECT_EQ(s36.PatternColour, to);
}
