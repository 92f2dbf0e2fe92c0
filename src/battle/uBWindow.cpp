#include "battle/uBWindow.h"

#include "battle/uBChr.h"
#include "rtl/Numeric.h"

namespace battle {

TMirageObject::TMirageObject(TBActionObject& source, const core::TVec3& position, int32_t frame, int32_t life,
                             const core::TBlendColor& colour, uint8_t fade, float scaleStep)
    : TBActionObject("mirage") {
    Source = &source;
    TakeActionSet(TBActionSet{source.SpriteSet, &source.CommandLists, &source.Rules});
    Direction = source.Direction;
    ScaleX = source.ScaleX;
    ScaleY = source.ScaleY;
    for (int i = 0; i < 3; ++i)
        Rotation[i] = source.Rotation[i];
    // A little lower than the source and behind it, so the source is drawn over its images.
    Position = core::TVec3{position.X, position.Y + 9.0f, position.Z - 10.0f};
    Frame = frame;
    FrameDuration = life;
    FrameCounter = 0;
    Color = colour;
    Fade = fade;
    ScaleStep = scaleStep;
    ShadowOn = 0;
}

void TMirageObject::Run(bool first) {
    if (!first) return;
    FrameCounter += 1;
    if (FrameCounter >= FrameDuration) Finished = true;
    if (Fade) {
        const int32_t left = FrameDuration - FrameCounter;
        if (left > 0) {
            Color.A = uint8_t(Color.A - Color.A / left);
            if (Color.Mode == 3 || Color.Mode == 4) {
                Color.R = uint8_t(Color.R - Color.R / left);
                Color.G = uint8_t(Color.G - Color.G / left);
                Color.B = uint8_t(Color.B - Color.B / left);
            }
        }
    }
    ScaleX += ScaleStep;
    ScaleY += ScaleStep;
}

TexForceOut::TexForceOut(TBCharaObject& member) : TBActionObject("ex"), Member(&member) {
    Team = member.Team;
    SpriteSet = member.SpriteSet;
    Direction = member.Direction;
    Position = member.Position;
    Frame = member.Frame;
    PendingFrame = member.PendingFrame;
    CommandLists = member.CommandLists;
    Rules = member.Rules;
    Color = core::TBlendColor{0, 255, 255, 255, 255};
}

void TexForceOut::Run(bool first) {
    if (!first) return;
    const int32_t age = Age;
    Age += 1;
    if (Age < 60)
        Color.A = uint8_t(rtl::Trunc(float(59 - age) * 4.25f));
    else
        Finished = true;
}

} // namespace battle
