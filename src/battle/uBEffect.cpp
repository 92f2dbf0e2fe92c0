/*
 * Gives visual battle objects their shared behaviour and builds the corner tables of four shapes
 * that are not plain sprites. Each shape's constructor passes the action set to the base, stores
 * its measures and then fills its table, because the build step reads those measures. Changing
 * Segments, Radius, Size or Extent later has no effect on the table until the build method is
 * called again. The shapes replace the base Run, so no script or motion runs in them: three only
 * count frames and the band does nothing.
 */
#include "battle/uBEffect.h"

#include "core/uError.h"
#include "core/uGeometry.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <cmath>

namespace battle {

namespace {
// The angle of one of `segments` equal steps around a full turn, in radians, as a Single.
float RingStep(int32_t segments) {
    // 24 segments give 15 degrees, about 0.2618. Zero would divide by zero, so callers clamp the
    // count first.
    const float degrees = 360.0f / float(segments);
    return float((degrees / 180.0f) * 3.14159265358979323846L);
}

// i may equal the segment count: that point lies a full turn on and closes the ring, to within
// rounding of point 0.
float RingCos(int32_t i, float step, int32_t radius) {
    return float(std::cos(double(float(i) * step))) * float(radius);
}

float RingSin(int32_t i, float step, int32_t radius) {
    return float(std::sin(double(float(i) * step))) * float(radius);
}
} // namespace

TBEffectObject::TBEffectObject(const TBActionSet& actionSet, const core::TVec3& position) : TBActionObject("eff") {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    const TBActionSet set = actionSet;
    TakeActionSet(set);
    Position = position;
    Persistent = 0;
    Ghost = 1;
    ShadowOn = 0;
    Frozen = 0;
}

void TBEffectObject::Run(bool first) {
    if (!Frozen) TBActionObject::Run(first);
}

void TBEffectObject::Put() {
    TBActionObject::Put();
}

// Speed and frame count change only when advance is set, so a frame split into several sub-steps
// still accelerates once. The move uses the speed from before the change.
void TBEffectObject::MoveStep(bool advance) {
    core::TVec3 delta = SubStepDelta();
    Move(delta, false, 0);
    if (advance) {
        Velocity = core::AddVec3(Velocity, Acceleration);
        FrameCounter += 1;
    }
}

// ---- the fan ----

TBEffectObject_Circle::TBEffectObject_Circle(const TBActionSet& actionSet, int32_t segments, int32_t radius,
                                             const core::TVec3& position)
    : TBEffectObject(actionSet, position) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    Segments = segments;
    Radius = radius;
    CentreDepth = 0;
    RingDepth = 0;
    BuildRing();
}

void TBEffectObject_Circle::Run(bool first) {
    if (first && !Frozen) FrameCounter += 1;
}

void TBEffectObject_Circle::BuildRing() {
    // Held to the table's room before the division and the loop: 0 becomes 1, 40 becomes 24.
    // Entries past Segments keep what they held.
    Segments = std::clamp(Segments, 1, MaxRingSegments);
    const float step = RingStep(Segments);
    for (int32_t i = 0; i < Segments; ++i)
        Ring[size_t(i)] = TRingEntry{0.0f,
                                     0.0f,
                                     RingCos(i, step, Radius),
                                     RingSin(i, step, Radius),
                                     RingCos(i + 1, step, Radius),
                                     RingSin(i + 1, step, Radius)};
}

// ---- the square of four quads ----

TBEffectObject_Circle4::TBEffectObject_Circle4(const TBActionSet& actionSet, int32_t size, const core::TVec3& position,
                                               uint8_t layout)
    : TBEffectObject(actionSet, position) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    Size = size;
    Layout = layout;
    BuildQuads();
}

void TBEffectObject_Circle4::Run(bool first) {
    if (first && !Frozen) FrameCounter += 1;
}

void TBEffectObject_Circle4::BuildQuads() {
    // Size is half the side: 24 gives corners from -24 to 24, a square 48 wide.
    const float s = float(Size);
    // Corners P0..P3 per quad: turned copies share the centre as P0, mirrored ones keep the picture's corners
    // where the mirror puts them.
    static constexpr int8_t Turned[16][2] = {{0, 0}, {0, -1}, {1, -1}, {1, 0},  {0, 0}, {1, 0},  {1, 1},   {0, 1},
                                             {0, 0}, {0, 1},  {-1, 1}, {-1, 0}, {0, 0}, {-1, 0}, {-1, -1}, {0, -1}};
    static constexpr int8_t Mirrored[16][2] = {{0, 0},  {0, -1}, {1, -1}, {1, 0}, {0, 1},  {0, 0},   {1, 0},  {1, 1},
                                               {-1, 1}, {-1, 0}, {0, 0},  {0, 1}, {-1, 0}, {-1, -1}, {0, -1}, {0, 0}};
    const auto& table = Layout == 0 ? Turned : Mirrored;
    for (size_t i = 0; i < Corners.size(); ++i)
        Corners[i] = core::TPointF{float(table[i][0]) * s, float(table[i][1]) * s};
}

// ---- the band ----

TBEffectObject_Spark::TBEffectObject_Spark(const TBActionSet& actionSet, const core::TVec3& position,
                                           const core::TVec3& baseOffset, const core::TVec3& extent, int32_t width)
    : TBEffectObject(actionSet, position) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    BaseOffset = baseOffset;
    Extent = extent;
    BodyWidth = width;
    // Only X and Y count towards the length, so an extent of (30, 40) gives 50. It must stand
    // before BuildStrip, which reads BodyHeight and does not work it out again.
    BodyHeight = int32_t(rtl::Round(core::Distance2D(0.0f, 0.0f, extent.X, extent.Y)));
    BuildStrip();
}

void TBEffectObject_Spark::Run(bool) {}

void TBEffectObject_Spark::BuildStrip() {
    Rotation[2] = core::AngleBetween(Position.X, Position.Y, Position.X + Extent.X, Position.Y + Extent.Y) + 90.0f;
    const int32_t w = BodyWidth, length = BodyHeight;
    // Across the axis the band runs from -(w + a) to -a: an odd width leaves the left half a pixel wider.
    const int32_t a = -w / 2;
    // With w = 5, a is -2 and the band runs from -3 to 2; with w = 4 it runs from -2 to 2.
    const float left = float(-(w + a)), right = float(-a);
    Corners = {core::TPointF{left, 0.0f}, core::TPointF{right, 0.0f}, core::TPointF{left, float(length)},
               core::TPointF{right, float(length)}};
}

// ---- the ring wall ----

TBEffectObject_Cylinder::TBEffectObject_Cylinder(const TBActionSet& actionSet, int32_t segments, int32_t radius,
                                                 int32_t height, const core::TVec3& position)
    : TBEffectObject(actionSet, position) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    Segments = segments;
    Radius = radius;
    Height = height;
    Reserved[0] = Reserved[1] = 0;
    BuildRing();
    DoubleSided = 0;
    TextureScroll = 0;
}

void TBEffectObject_Cylinder::Run(bool first) {
    if (first && !Frozen) FrameCounter += 1;
}

void TBEffectObject_Cylinder::BuildRing() {
    Segments = std::clamp(Segments, 1, MaxRingSegments);
    const float step = RingStep(Segments);
    // Neighbouring entries repeat a shared edge, X2 and Y2 of one being X1 and Y1 of the next, so
    // each quad is complete in its own entry.
    for (int32_t i = 0; i < Segments; ++i)
        Ring[size_t(i)] = TRingEntry{RingCos(i, step, Radius), RingSin(i, step, Radius), RingCos(i + 1, step, Radius),
                                     RingSin(i + 1, step, Radius)};
}

} // namespace battle
