/*
 * Places hurt and attack shapes in the world and tests them against each other. Each shape keeps a
 * base as loaded and a local copy; Rescale rebuilds the local copy from the base, and WorldShape
 * sets it at the owner's position, facing and frame anchor. Intersects and ContactPoint find the
 * other shape's kind by casting, then hand both world shapes to the geometry routines. World
 * shapes are worked out afresh at each call, so they follow the owner without any update step.
 */
#include "battle/uAreaData.h"

#include "battle/uBAct.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"

namespace battle {

namespace {
// A bare cast would cut 2.7 down to 2, so the value is rounded before it becomes a whole pixel.
int32_t RoundI(float v) {
    return static_cast<int32_t>(rtl::Round(v));
}

// b scaled about the anchor a: a + Round((b - a) x s).
int32_t ScaledAbout(int32_t a, int32_t b, float s) {
    // With anchor 50, edge 70 and scale 1.5 the distance of 20 becomes 30 and the edge lands on
    // 80; an edge on the anchor stays put at any scale.
    return a + RoundI(float(b - a) * s);
}

// Depth has no anchor in the frame and scales about 0: a range of -10 to 10 at 1.5 becomes -15 to
// 15.
core::TCubeShape RescaledBox(const core::TCubeShape& b, int32_t ax, int32_t ay, float sx, float sy, float sz) {
    return core::TCubeShape{ScaledAbout(ax, b.X1, sx), ScaledAbout(ax, b.X2, sx), ScaledAbout(ay, b.Y1, sy),
                            ScaledAbout(ay, b.Y2, sy), RoundI(float(b.Z1) * sz),  RoundI(float(b.Z2) * sz)};
}

// Direction 6 is right; any other value is placed as facing left.
bool FacesRight(const TBActionObject& owner) {
    return owner.Direction == 6;
}
} // namespace

// Uses PendingFrame, the frame the owner's script has chosen, which may be ahead of the Frame it
// still shows.
const render::TSpriteData* TAreaData::OwnerFrame() const {
    return Owner ? Owner->SpriteDataOf(Owner->PendingFrame) : nullptr;
}

// ---- box ----

core::TCubeShape TareaCube::WorldShape() const {
    const core::TCubeShape& l = Local;
    const render::TSpriteData* frame = OwnerFrame();
    if (!frame) return core::TCubeShape{l.X1, l.X2, l.Y1, l.Y2, l.Z1, l.Z2};
    const core::TVec3& p = Owner->Position;
    const float ax = float(frame->AnchorX), ay = float(frame->AnchorY);
    core::TCubeShape w;
    if (FacesRight(*Owner)) {
        // Only one edge is rounded and the other follows from the local width, so the box keeps
        // its size while the owner moves by fractions of a pixel.
        w.X1 = RoundI(p.X - ax + float(l.X1));
        w.X2 = w.X1 + (l.X2 - l.X1);
    } else {
        // The local left edge becomes the world right edge. With the owner at 100, anchor 20 and a
        // local box of 30 to 50, facing right gives 110 to 130 and facing left 70 to 90.
        w.X2 = RoundI(ax + p.X - float(l.X1));
        w.X1 = w.X2 + (l.X1 - l.X2);
    }
    w.Y1 = RoundI(float(l.Y1) + p.Y - ay);
    w.Y2 = w.Y1 + (l.Y2 - l.Y1);
    w.Z1 = RoundI(float(l.Z1) + p.Z);
    w.Z2 = w.Z1 + (l.Z2 - l.Z1);
    return w;
}

// The kinds are told apart by cast, so a new kind of shape needs a branch here and in the other
// Intersects methods, or it meets nothing.
bool TareaCube::Intersects(const TAreaData& other) const {
    if (auto* cube = dynamic_cast<const TareaCube*>(&other))
        return core::CubeHitsCube(WorldShape(), cube->WorldShape());
    if (auto* quad = dynamic_cast<const TareaAngledCube*>(&other))
        return core::CubeHitsAngledCube(WorldShape(), quad->WorldShape());
    if (auto* cylinder = dynamic_cast<const TareaCylinder*>(&other))
        return core::CubeHitsCylinder(WorldShape(), cylinder->WorldShape());
    return false;
}

void TareaCube::ContactPoint(const TAreaData& other, core::TVec3& point) const {
    // Cleared first, so a cylinder, which has no branch here, yields the zero point and not the
    // caller's old value.
    point = core::TVec3{};
    if (auto* cube = dynamic_cast<const TareaCube*>(&other))
        core::CubeContactPoint(WorldShape(), cube->WorldShape(), point);
    else if (auto* quad = dynamic_cast<const TareaAngledCube*>(&other))
        core::CubeAngledCubeContactPoint(WorldShape(), quad->WorldShape(), point);
}

std::unique_ptr<TAreaData> TareaCube::Clone() const {
    // The constructor fills both copies from the base; the local box is then put back, so a scaled
    // shape stays scaled and can still be rescaled from its loaded size.
    auto copy = std::make_unique<TareaCube>(Base);
    copy->Local = Local;
    return copy;
}

void TareaCube::Rescale(int32_t anchorX, int32_t anchorY, float scaleX, float scaleY, float scaleZ) {
    // Starting from the base keeps repeated calls from adding up: scale 2 called twice still gives
    // double size.
    Local = RescaledBox(Base, anchorX, anchorY, scaleX, scaleY, scaleZ);
}

// ---- turned box ----

core::TAngledCubeShape TareaAngledCube::WorldShape() const {
    const core::TCubeShape& l = Local;
    core::TAngledCubeShape w;
    w.Angle = Angle;
    const render::TSpriteData* frame = OwnerFrame();
    if (!frame) {
        w.Corners[0] = {l.X1, l.Y1};
        w.Corners[1] = {l.X2, l.Y1};
        w.Corners[2] = {l.X2, l.Y2};
        w.Corners[3] = {l.X1, l.Y2};
        w.Z1 = l.Z1;
        w.Z2 = l.Z2;
        return w;
    }
    const core::TVec3& p = Owner->Position;
    const int32_t ax = frame->AnchorX, ay = frame->AnchorY;
    // Corners are taken relative to the anchor, because the rotation turns them about the origin.
    const core::TPoint local[4] = {
        {l.X1 - ax, l.Y1 - ay}, {l.X2 - ax, l.Y1 - ay}, {l.X2 - ax, l.Y2 - ay}, {l.X1 - ax, l.Y2 - ay}};
    const bool right = FacesRight(*Owner);
    for (int i = 0; i < 4; ++i) {
        core::TPoint turned;
        core::RotatePoint(local[i], turned, float(Angle));
        // The mirroring comes after the turn, so a box seen from the other side leans the opposite
        // way as well.
        const float x = float(right ? turned.X : -turned.X);
        w.Corners[i] = {RoundI(x + p.X), RoundI(float(turned.Y) + p.Y)};
    }
    // Mirroring reverses the winding; swapping the pairs restores it.
    if (Owner->Direction == 4) {
        std::swap(w.Corners[0], w.Corners[1]);
        std::swap(w.Corners[2], w.Corners[3]);
    }
    w.Z1 = RoundI(float(l.Z1) + p.Z);
    w.Z2 = w.Z1 + (l.Z2 - l.Z1);
    return w;
}

bool TareaAngledCube::Intersects(const TAreaData& other) const {
    if (auto* cube = dynamic_cast<const TareaCube*>(&other))
        return core::CubeHitsAngledCube(cube->WorldShape(), WorldShape());
    if (auto* quad = dynamic_cast<const TareaAngledCube*>(&other))
        return core::AngledCubeHitsAngledCube(WorldShape(), quad->WorldShape());
    if (auto* cylinder = dynamic_cast<const TareaCylinder*>(&other))
        return core::AngledCubeHitsCylinder(WorldShape(), cylinder->WorldShape());
    return false;
}

void TareaAngledCube::ContactPoint(const TAreaData& other, core::TVec3& point) const {
    point = core::TVec3{};
    // The box goes first whichever shape was asked, as the mixed routine takes the box before the
    // turned box.
    if (auto* cube = dynamic_cast<const TareaCube*>(&other))
        core::CubeAngledCubeContactPoint(cube->WorldShape(), WorldShape(), point);
    else if (auto* quad = dynamic_cast<const TareaAngledCube*>(&other))
        core::AngledCubeContactPoint(WorldShape(), quad->WorldShape(), point);
}

std::unique_ptr<TAreaData> TareaAngledCube::Clone() const {
    // The constructor sets the current angle to the base angle, so the current one is copied
    // separately.
    auto copy = std::make_unique<TareaAngledCube>(Base, BaseAngle);
    copy->Local = Local;
    copy->Angle = Angle;
    return copy;
}

void TareaAngledCube::Rescale(int32_t anchorX, int32_t anchorY, float scaleX, float scaleY, float scaleZ) {
    // The angle is left alone here; the object refreshes it from BaseAngle when it collects its
    // volumes.
    Local = RescaledBox(Base, anchorX, anchorY, scaleX, scaleY, scaleZ);
}

// ---- cylinder ----

core::TCylinderShape TareaCylinder::WorldShape() const {
    const TValues& l = Local;
    core::TCylinderShape w{l.CentreX, l.CentreZ, l.Y1, l.Y2, l.Radius, l.Ratio};
    const render::TSpriteData* frame = OwnerFrame();
    if (!frame) return w;
    const core::TVec3& p = Owner->Position;
    const float ax = float(frame->AnchorX), ay = float(frame->AnchorY);
    // Only the centre is mirrored, since the circle is the same from both sides; radius and ratio
    // pass through unchanged.
    w.X = FacesRight(*Owner) ? RoundI(p.X - ax + float(l.CentreX)) : RoundI(ax + p.X - float(l.CentreX));
    w.Z = RoundI(float(l.CentreZ) + p.Z);
    w.Y1 = RoundI(float(l.Y1) + p.Y - ay);
    w.Y2 = w.Y1 + (l.Y2 - l.Y1);
    return w;
}

bool TareaCylinder::Intersects(const TAreaData& other) const {
    if (auto* cube = dynamic_cast<const TareaCube*>(&other))
        return core::CubeHitsCylinder(cube->WorldShape(), WorldShape());
    if (auto* quad = dynamic_cast<const TareaAngledCube*>(&other))
        return core::AngledCubeHitsCylinder(quad->WorldShape(), WorldShape());
    if (auto* cylinder = dynamic_cast<const TareaCylinder*>(&other))
        return core::CylinderHitsCylinder(cylinder->WorldShape(), WorldShape());
    return false;
}

void TareaCylinder::ContactPoint(const TAreaData&, core::TVec3& point) const {
    point = core::TVec3{};
}

std::unique_ptr<TAreaData> TareaCylinder::Clone() const {
    auto copy = std::make_unique<TareaCylinder>(Base);
    copy->Local = Local;
    return copy;
}

void TareaCylinder::Rescale(int32_t, int32_t anchorY, float scaleX, float scaleY, float) {
    // The floor circle keeps its centre and its flattening; only its size and height range scale.
    Local = Base;
    // The width scale alone sets the radius, so 20 at 1.5 becomes 30 whatever the depth scale is.
    Local.Radius = Base.Radius * scaleX;
    Local.Y1 = ScaledAbout(anchorY, Base.Y1, scaleY);
    Local.Y2 = ScaledAbout(anchorY, Base.Y2, scaleY);
}

} // namespace battle
