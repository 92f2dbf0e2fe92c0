/*
 * Slides one menu entry towards its target: Update moves each coordinate on its own, and drawing
 * rounds the result to whole pixels.
 */
#include "menu/uStMenuObject.h"

#include "platform/gfx/Texture.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"

#include <cmath>
#include <string>

namespace menu {

TStMenuObject::TStMenuObject(int32_t index, TMenuPictures& pictures) : Index(index) {
    NormalPicture = pictures.Load(std::to_string(index) + "-0");
    ChosenPicture = pictures.Load(std::to_string(index) + "-1");
    Color = render::ColorWhite;
}

TStMenuObject::~TStMenuObject() = default;

void EaseTowards(float& position, float& velocity, float target) {
    float v = (target - position) / 3.0f;
    // At distance 5 a third is under 2, so the step becomes 2, and 2 again from distance 3; at
    // distance 1 the position lands and the velocity is 0. A step of 2 cannot overshoot, as nearer
    // positions land at once.
    if (std::fabs(v) < 2.0f) {
        v = v < 0.0f ? -2.0f : 2.0f;
        if (std::fabs(position - target) < 2.0f) {
            position = target;
            v = 0.0f;
        }
    }
    if (std::fabs(v) > 64.0f) v = v < 0.0f ? -64.0f : 64.0f;
    position += v;
    velocity = v;
}

void TStMenuObject::Update() {
    FrameCounter += 1;
    // With StartDelay 3 and the counter at 0, three calls return here and leave the colour as it
    // was too.
    if (StartDelay >= FrameCounter) return;
    EaseTowards(Position.X, Velocity.X, TargetPosition.X);
    EaseTowards(Position.Y, Velocity.Y, TargetPosition.Y);
    Color = Enabled ? render::ColorWhite : GreyText;
}

core::TPoint TStMenuObject::DrawnPosition() const {
    return core::TPoint{int32_t(rtl::Round(Position.X)), int32_t(rtl::Round(Position.Y))};
}

void TStMenuObject::Draw(bool chosen) const {
    const core::TPoint at = DrawnPosition();
    render::DrawTexture2D(at.X, at.Y, chosen ? ChosenPicture.get() : NormalPicture.get(), 0.0f, Color);
}

void TStMenuObject::Snap() {
    Position.X = TargetPosition.X;
    Position.Y = TargetPosition.Y;
    Velocity = core::TVec3{};
}

} // namespace menu
