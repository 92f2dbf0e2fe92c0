// The world map's side of the field actors, shared by every figure there (the walking figure, the ships and the
// events): the wrap of a position into the map, the facings seen from the camera, the slide along a coast and
// the quads drawn in three dimensions.
#pragma once

#include "core/uObject.h"
#include "field/uAct.h"
#include "field/uFieldInfo.h"

#include <cmath>
#include <cstdint>

namespace field {

// v brought into 0 .. size (size excluded) by adding or subtracting the size as often as needed.
float WrapWorld(float v, int32_t size);
// The angle of a keypad facing on the world map: 1 225, 2 180, 3 135, 4 270, 6 90, 7 315, 9 45, any other 0.
int32_t FacingAngle(uint32_t facing);
// The walk action (the keypad facing as the camera sees it) of a figure facing `facing` under the camera's yaw.
uint32_t CameraRelativeAction(uint32_t facing, float yaw);

// A straight move (dx or dy 0) that did not get through slides past a coast: the first point of the 32 to each
// side, 4 pixels apart, that `good` accepts, beside the point 4 pixels ahead (left or up first), gives the side;
// the actor then moves once along the diagonal on that side at 0.707 of the move's length, and its velocity
// becomes `steps` times that. False when no point is good.
template <typename TGood>
bool SlideAlongCoast(TCharaObject& a, const TFieldInfo& world, int32_t steps, float dx, float dy, const TGood& good);

// The picture of a figure's current frame as a quad of the world: its anchor at map position (X, Y), scaled by
// 1.5 as the terrain is, at world height Height, turned by Rotation (degrees); ScaleX and ScaleY widen the quad,
// whose right and lower edges are Shrink pixels in from the picture's.
struct TWorldQuad {
    core::TVec3 Rotation;
    float X = 0, Y = 0, Height = 0;
    float ScaleX = 1, ScaleY = 1;
    int32_t Shrink = 0;
    core::TBlendColor Colour;
};
// Draws the actor's current frame as `quad`; nothing when the frame or its picture is missing. The shadows are
// drawn with the depth comparison greater-or-equal, which is put back to less-or-equal afterwards.
void DrawWorldQuad(const TActionObject& a, const TWorldQuad& quad, bool shadow);
// The actor's Rotation plus `extra`, less the camera's rotation when it faces the camera.
core::TVec3 ViewRotation(const TCharaObject& a, const TFieldInfo& world, const float (&extra)[3]);
// The copy of a map position nearest the camera's focus (ScrollX, ScrollY) across the world's wrap.
core::TPointF NearestCopy(const TFieldInfo& world, float x, float y);

template <typename TGood>
bool SlideAlongCoast(TCharaObject& a, const TFieldInfo& world, int32_t steps, float dx, float dy, const TGood& good) {
    if (dx != 0 && dy != 0) return false;
    const bool vertical = dx == 0;
    const float ahead = (vertical ? dy : dx) > 0 ? 4.0f : -4.0f;
    const float baseX = vertical ? a.Position.X : a.Position.X + ahead;
    const float baseY = vertical ? a.Position.Y + ahead : a.Position.Y;
    const int32_t side = FindSlideSide(vertical, 32, 4.0f, [&](float ox, float oy) {
        return good(WrapWorld(baseX + ox, world.PixelWidth), WrapWorld(baseY + oy, world.PixelHeight));
    });
    if (side == 0) return false;
    // Across the coast by the side found, along it with the move's sign.
    const float s = std::fabs(dx + dy);
    const float across = float(float(side) * s * 0.707L);
    const float sx = vertical ? across : float(dx * 0.707L);
    const float sy = vertical ? float(dy * 0.707L) : across;
    a.Move(1, sx, sy);
    a.Velocity.X = float(steps) * sx;
    a.Velocity.Y = float(steps) * sy;
    return true;
}

} // namespace field
