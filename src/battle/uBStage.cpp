/*
 * Sets up the ground of a battle stage and moves the camera that follows the fighters over it.
 * MakeStage picks a class by number, the constructors fill in sizes and areas, and the background
 * picture is loaded only afterwards. A Step first updates the camera and then draws the background
 * through it, so Camera and Zoom belong to the same frame. StageView hands that camera out by
 * value, with the floor line, to code that places things on screen.
 */
#include "battle/uBStage.h"
#include "battle/uBChr.h"
#include "core/Folders.h"
#include "core/uError.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace battle {

namespace {
// The areas are stored in stage pixels with the floor line included, while z counts depth from
// that line, so the offset is added before comparing. On the plain stage z 0 becomes y 200 and z
// 200 becomes y 400, both still inside.
bool InArea(const core::TRect& area, int32_t x, int32_t z, int32_t floorOffset) {
    const int32_t y = z + floorOffset;
    return area.Left <= x && x <= area.Right && area.Top <= y && y <= area.Bottom;
}
} // namespace

TBStageInfo::TBStageInfo(int32_t number, std::vector<TBCharaObject*>& fighters) : Number(number), Fighters(&fighters) {
    SetupGeometry();
}

void TBStageInfo::Step() {
    Update();
    Draw();
}

// A requested halt returns no picture and reports nothing; only a failed load reaches the error
// report.
std::unique_ptr<platform::gfx::Texture> LoadStagePicture(int32_t number) {
    if (core::HaltRequested) return nullptr;
    const std::string path = core::SprDir + "battle\\stage\\stage" + std::to_string(number) + ".spr";
    auto picture = std::make_unique<platform::gfx::Texture>();
    if (render::TSpriteArchive(path).LoadTexture(*picture, "bg")) return picture;
    core::ReportFileNotFound(path + " (bg)");
    return nullptr;
}

void TBStageInfo::LoadBackground() {
    Background = LoadStagePicture(Number);
}

// Moving the camera right moves the picture left, hence the negated corner. With Camera.Left 100
// and Zoom 2 the picture starts at x -200, and a 640 pixel wide picture is drawn 1280 wide.
void TBStageInfo::Draw() {
    if (!Background || !render::HasDevice()) return;
    const int32_t x = -int32_t(rtl::Round(float(Camera.Left) * Zoom));
    const int32_t y = -int32_t(rtl::Round(float(Camera.Top) * Zoom));
    const int32_t w = int32_t(rtl::Round(float(Background->ImageWidth()) * Zoom));
    const int32_t h = int32_t(rtl::Round(float(Background->ImageHeight()) * Zoom));
    render::DrawTextureRect(core::TRect{x, y, x + w, y + h}, Background.get(), render::ColorWhite, 0.0f, false, true);
}

void TBStageInfo::SetupGeometry() {
    Width = 640;
    Height = 480;
    FloorOffset = 200;
    Depth = 200;
    Friction = 0.4f;
    Bounce = 0.2f;
    WalkArea = SecondArea = core::TRect{40, 200, 600, 400};
    Camera = CameraTarget = core::TRect{0, 0, Width, Height};
    Zoom = 640.0f / float(Width);
    EscapeSide = 0;
}

bool TBStageInfo::InWalkArea(int32_t x, int32_t z) const {
    return InArea(WalkArea, x, z, FloorOffset);
}

bool TBStageInfo::InSecondArea(int32_t x, int32_t z) const {
    return InArea(SecondArea, x, z, FloorOffset);
}

// The point lies 64 pixels beyond the right edge at half depth: x 704 and z 100 on the plain
// stage.
core::TVec3 TBStageInfo::GetEntryPoint() {
    return core::TVec3{float(Width + 64), 0.0f, float(rtl::Div(Depth, 2))};
}

// Points are drawn over the whole width and depth and rejected outside the walk area, since that
// area can be much smaller. On stage 22 depth is 178 but the area ends at y 178 with the floor at
// 64, so a z above 114 is drawn again.
core::TVec3 TBStageInfo::RandomWalkPosition() const {
    for (int32_t tries = 0; tries < 100; ++tries) {
        const float x = float(rtl::Random(Width));
        const float z = float(rtl::Random(Depth));
        if (InWalkArea(int32_t(rtl::Round(x)), int32_t(rtl::Round(z)))) return core::TVec3{x, 0.0f, z};
    }
    return core::TVec3{};
}

namespace {
int32_t RoundI(float v) {
    return int32_t(rtl::Round(v));
}

// Moves both edges of one axis by the shake of this frame.
void ShakeAxis(int32_t& low, int32_t& high, float& amplitude, int32_t& count, float decay) {
    // Both edges shift by the same amount, which keeps the camera's width and so the zoom.
    // Amplitude 10, count 3 and decay 0.8 give shifts of -10, +8 and -6; the amplitude stays a
    // float, so rounding does not build up.
    if (count <= 0) return;
    const int32_t d = RoundI(amplitude);
    const int32_t step = count % 2 == 1 ? -d : d;
    low += step;
    high += step;
    count -= 1;
    amplitude = amplitude * decay;
}
} // namespace

void TBStageInfo::Update() {
    // These start values lose against the first fighter on the stage, and they are used only when
    // one was framed. Z minus BodyHeight makes the top of the frame follow heads instead of feet.
    int32_t minX = 99999, maxX = 0, minTop = 99999, maxZ = 0;
    bool framed = false;
    if (Fighters)
        for (const TBCharaObject* f : *Fighters) {
            if (!f->InCamera) continue;
            framed = true;
            minX = std::min(minX, RoundI(f->Position.X));
            maxX = std::max(maxX, RoundI(f->Position.X));
            minTop = std::min(minTop, RoundI(f->Position.Z - float(f->BodyHeight)));
            maxZ = std::max(maxZ, RoundI(f->Position.Z));
        }
    int32_t cx = CameraCentre.X, cy = CameraCentre.Y;
    if (framed) {
        // Margins of 100 pixels at the sides and below and 140 above are cut at the stage's edges.
        // One fighter at x 300, z 100 with BodyHeight 80 on the plain stage spans x 200 to 400 and
        // y 80 to 400.
        const int32_t right = std::min(maxX + 100, Width), left = std::max(minX - 100, 0);
        const int32_t bottom = std::min(maxZ + FloorOffset + 100, Height);
        const int32_t top = std::max(minTop + FloorOffset - 140, 0);
        cx = rtl::Div(left + right, 2);
        cy = rtl::Div(top + bottom, 2);
        const float zx = 640.0f / float(right - left), zy = 480.0f / float(bottom - top);
        core::TRect& t = CameraTarget;
        // These are the view's size at the zoom limit of 2: 640 / 2, 480 / 2, and two thirds of
        // that height above the centre. Otherwise the smaller ratio wins so both spans fit: 200 by
        // 320 pixels give 3.2 and 1.5, so Zoom 1.5 and a view of 427 by 320.
        int32_t w = 320, h = 240, g = 160;
        if (!(zx > 2.0f && zy > 2.0f)) {
            Zoom = std::min(zx, zy);
            w = RoundI(640.0f / Zoom);
            h = RoundI(480.0f / Zoom);
            g = RoundI(float(h) / 3.0f * 2.0f);
        } else {
            Zoom = 2.0f;
        }
        const int32_t halfW = rtl::Div(w, 2);
        // A view that crosses a stage edge is pushed back at its full size instead of being cut,
        // because a narrower target would change the zoom.
        t.Left = cx - halfW;
        if (t.Left < 0) {
            t.Left = 0;
            cx = halfW;
        }
        t.Right = t.Left + w;
        if (t.Right > Width) {
            t.Right = Width;
            t.Left = Width - w;
        }
        t.Top = cy - g;
        if (t.Top < 0) {
            t.Top = 0;
            cy = g;
        }
        t.Bottom = t.Top + h;
        if (t.Bottom > Height) {
            t.Bottom = Height;
            t.Top = Height - h;
        }
    }
    // Each edge covers a fifth of its remaining distance per frame, so 100 pixels go down to 80,
    // then 64. A distance of 2 or less rounds to no movement, and the camera rests there.
    const auto ease = [](int32_t& edge, int32_t target) { edge += RoundI(float(target - edge) * 0.2f); };
    ease(Camera.Left, CameraTarget.Left);
    ease(Camera.Top, CameraTarget.Top);
    ease(Camera.Right, CameraTarget.Right);
    ease(Camera.Bottom, CameraTarget.Bottom);
    // The zoom must match the eased rectangle, not the target, or the picture would jump ahead of
    // the camera. The test avoids dividing by zero while the camera is still empty; easing from
    // empty towards 0..640 gives width 128 and Zoom 5 on the first frame.
    if (Camera.Right != Camera.Left) Zoom = 640.0f / float(Camera.Right - Camera.Left);
    CameraCentre = core::TPoint{cx, cy};
    if (Shake) {
        ShakeAxis(Camera.Top, Camera.Bottom, Shake->VerticalAmplitude, Shake->VerticalCount, Shake->VerticalDecay);
        ShakeAxis(Camera.Left, Camera.Right, Shake->HorizontalAmplitude, Shake->HorizontalCount,
                  Shake->HorizontalDecay);
    }
}

void TBStageInfo::SetGeometry(int32_t width, int32_t height, int32_t floorOffset, int32_t depth,
                              const core::TRect& walk, const core::TRect& second, uint8_t escapeSide) {
    Width = width;
    Height = height;
    FloorOffset = floorOffset;
    Depth = depth;
    Friction = 0.4f;
    Bounce = 0.2f;
    WalkArea = walk;
    SecondArea = second;
    Camera = CameraTarget = core::TRect{};
    Zoom = 0;
    EscapeSide = escapeSide;
}

TBStageFixedGeometry::TBStageFixedGeometry(int32_t number, std::vector<TBCharaObject*>& fighters)
    : TBStageInfo(number, fighters) {
    // The base constructor can only reach its own SetupGeometry, because a virtual call there does
    // not go to the derived class. This second call replaces the plain values with those of the
    // stage number.
    SetupGeometry();
}

void TBStageFixedGeometry::SetupGeometry() {
    const core::TRect plain{40, 200, 600, 400};
    switch (Number) {
    case 4:
        SetGeometry(640, 480, 200, 200, core::TRect{320, 200, 600, 400}, plain, 6);
        break;
    case 5:
        SetGeometry(640, 480, 200, 200, plain, core::TRect{-40, 200, 680, 400});
        break;
    case 22:
        SetGeometry(320, 240, 64, 178, core::TRect{32, 64, 288, 178}, core::TRect{32, 64, 288, 178});
        break;
    case 25:
        SetGeometry(320, 240, 92, 210, core::TRect{32, 92, 288, 206}, core::TRect{32, 92, 288, 206});
        break;
    case 29:
        SetGeometry(640, 480, 200, 200, core::TRect{120, 200, 600, 400}, plain);
        break;
    case 34:
        SetGeometry(640, 480, 200, 200, core::TRect{220, 200, 420, 400}, plain, 2);
        break;
    case 35:
        SetGeometry(640, 480, 200, 200, core::TRect{220, 200, 420, 400}, core::TRect{220, 200, 420, 400});
        break;
    default: // 1, 2, 6, 7 and 36
        SetGeometry(640, 480, 200, 200, plain, plain);
        break;
    }
}

void TBStageFixedGeometry::Update() {
    // The base still runs for stages 6 and 35, so a shake's counts run down there too, although
    // the camera is then set back to the whole stage.
    TBStageInfo::Update();
    if (Number != 6 && Number != 35) return;
    Camera = core::TRect{0, 0, Width, Height};
    Zoom = 1.0f;
    CameraCentre = core::TPoint{rtl::Div(Width, 2), rtl::Div(Height, 2)};
}

core::TVec3 TBStageFixedGeometry::GetEntryPoint() {
    // Stage 34 is entered from the front instead of the side: x 320 and z 264, which is 64 beyond
    // its depth.
    if (Number == 34) return core::TVec3{float(rtl::Div(Width, 2)), 0.0f, float(Depth + 64)};
    return TBStageInfo::GetEntryPoint();
}

std::unique_ptr<TBStageInfo> MakeStage(int32_t number, std::vector<TBCharaObject*>& fighters, bool withBackground) {
    static constexpr int32_t OwnClasses[] = {1, 2, 4, 5, 6, 7, 22, 25, 29, 34, 35, 36};
    std::unique_ptr<TBStageInfo> stage;
    if (number == 36)
        stage = std::make_unique<TBStage36>(number, fighters);
    else if (std::find(std::begin(OwnClasses), std::end(OwnClasses), number) != std::end(OwnClasses))
        stage = std::make_unique<TBStageFixedGeometry>(number, fighters);
    else
        stage = std::make_unique<TBStageInfo>(number, fighters);
    // Loading waits until the object is complete so the virtual call reaches the class's own
    // LoadBackground; stage 36 loads its extra pictures that way.
    if (withBackground) stage->LoadBackground();
    return stage;
}

TBStageView StageView(const TBStageInfo* stage) {
    if (!stage) return TBStageView{};
    return TBStageView{float(stage->Camera.Left), float(stage->Camera.Top), float(stage->FloorOffset), stage->Zoom};
}

} // namespace battle
