// The layered stage 36: stage 18's ground until the battle changes its background, then two tiles rendered as
// a tilted floor and ceiling scrolling in opposite directions, tinted by a wandering colour, under its own
// picture.
#include "battle/uBStage.h"
#include "battle/uBattleInfo.h"
#include "game/uMain.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"

namespace battle {

namespace {
int32_t RoundI(float v) {
    return int32_t(rtl::Round(v));
}
} // namespace

// Entry 0 is a blank that keeps the indexes at 1..8, so 0 can mean that no cycle has started; the
// blend never reads it.
const core::TBlendColor TBStage36::StageColours[9] = {
    {},
    {1, 255, 255, 255, 255}, // white
    {1, 255, 255, 0, 0},     // red
    {1, 255, 0, 255, 0},     // green
    {1, 255, 0, 0, 255},     // blue
    {1, 255, 255, 0, 255},   // magenta
    {1, 255, 0, 255, 255},   // cyan
    {1, 255, 255, 255, 0},   // yellow
    {1, 255, 128, 128, 128}, // grey
};

TBStage36::TBStage36(int32_t number, std::vector<TBCharaObject*>& fighters) : TBStageFixedGeometry(number, fighters) {}

void TBStage36::LoadBackground() {
    // It stands on stage 18's ground until the background changes.
    Background = LoadStagePicture(18);
    // The tiles are loaded before they are needed, so a later background change loads only one
    // picture.
    PatternA = LoadStagePicture(37);
    PatternB = LoadStagePicture(38);
    PatternTarget = std::make_unique<platform::gfx::Texture>(256, 256);
    Layered = 0;
}

void TBStage36::Update() {
    TBStageFixedGeometry::Update();
    // The cycle also runs while the layers are hidden; ChangeBackground starts it over.
    CycleColour();
}

void TBStage36::CycleColour() {
    if (CurrentColour == 0) {
        // Equal colours and an expired timer make the next block choose a target right away, and
        // that target cannot be white. The whole entry is copied here because the blend below
        // writes only R, G and B.
        CurrentColour = TargetColour = 1;
        ColourTimer = 0;
        PatternColour = StageColours[1];
    }
    if (ColourTimer <= 0) {
        CurrentColour = TargetColour;
        ColourTimer = 600;
        // Drawing again until the colour differs keeps a cycle from standing still for 600 frames.
        do
            TargetColour = uint8_t(rtl::Random(8) + 1);
        while (TargetColour == CurrentColour);
    }
    const int32_t t = ColourTimer;
    ColourTimer = t - 1;
    // The share runs from 1/600 at timer 600 to exactly 1 at timer 1, so the target is fully
    // reached before it becomes the start of the next blend. From white to red at timer 301 the
    // share is 0.5, and green is 255 - 127 = 128.
    const float f = 1.0f - float(t - 1) / 600.0f;
    const core::TBlendColor& from = StageColours[CurrentColour];
    const core::TBlendColor& to = StageColours[TargetColour];
    const auto blend = [f](uint8_t a, uint8_t b) { return uint8_t(a + int32_t(rtl::Trunc(float(b - a) * f))); };
    PatternColour.R = blend(from.R, to.R);
    PatternColour.G = blend(from.G, to.G);
    PatternColour.B = blend(from.B, to.B);
}

void TBStage36::ChangeBackground(int32_t keep) {
    // Any value but 0 leaves picture, layers and colour cycle as they are.
    if (keep != 0) return;
    Background = LoadStagePicture(Number);
    Layered = 1;
    CurrentColour = 0;
    CycleColour();
}

// Must run before the stage's own rectangles are drawn, as it redirects drawing into PatternTarget
// and only its last line returns to the back buffer.
void TBStage36::RenderPattern() {
    platform::gfx::Device& device = render::Device();
    device.SetRenderTarget(&PatternTarget->GetSurface());
    device.Clear(platform::gfx::ClearTarget, 0xFF000000, 1.0f, 0);
    const int32_t frame = BattleInfo ? BattleInfo->Frame : 0;
    // The phase restarts every 140 frames. At frame 70 it is 0.5 for the floor and -0.5 for the
    // ceiling, which makes them scroll in opposite directions.
    const float phase = float(frame % 140) / 140.0f;
    const core::TPoint anchor{320, 240};
    render::DrawTextureTiled(320, 240, PatternB.get(), 5.0f, 8.0f, 0.0f, phase, 0.0f, PatternColour,
                             core::TVec3{60.0f, 0.0f, 0.0f}, anchor);
    render::DrawTextureTiled(320, 0, PatternA.get(), 5.0f, 6.0f, 0.0f, -phase, 0.0f, PatternColour,
                             core::TVec3{-75.0f, 0.0f, 0.0f}, anchor);
    device.SetRenderTarget(game::BackBufferSurface);
}

void TBStage36::Draw() {
    if (!Layered) {
        TBStageFixedGeometry::Draw();
        return;
    }
    if (!Background || !PatternTarget || !render::HasDevice()) return;
    RenderPattern();
    const int32_t x = -RoundI(float(Camera.Left) * Zoom), y = -RoundI(float(Camera.Top) * Zoom);
    // The background's size sets the rectangle for all three layers, so the 256 pixel target is
    // stretched to the same area and moves with the camera.
    const core::TRect rect{x, y, x + RoundI(float(Background->ImageWidth()) * Zoom),
                           y + RoundI(float(Background->ImageHeight()) * Zoom)};
    render::DrawTextureRect(rect, PatternTarget.get(), render::ColorWhite, 0.0f, false, true);
    render::DrawTextureRect(rect, PatternB.get(), core::TBlendColor{4, 255, 255, 255, 255}, 0.0f, false, true);
    render::DrawTextureRect(rect, Background.get(), core::TBlendColor{3, 150, 150, 150, 150}, 0.0f, false, true);
}

} // namespace battle
