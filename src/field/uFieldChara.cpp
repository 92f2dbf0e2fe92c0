/*
 * Turns walking input into world movement and moves, poses and shades the ships. A ship's Move
 * takes its pose first, then tries each axis alone against the height band from its row, and
 * slides along the coast when both velocity parts end at zero. The poses and the flat shadow read
 * the live WorldMap for terrain heights, camera and AboardShip, while BoardFade is advanced by the
 * boarding code. The ship classes differ only in their row, their pose and whether they have a
 * flat shadow.
 */
#include "field/uFieldChara.h"

#include "core/uGeometry.h"
#include "field/uActWorld.h"
#include "field/uFieldInfo.h"

#include <algorithm>
#include <limits>

namespace field {

namespace {
// Negative infinity makes the lower test of Passable hold for every finite height, leaving High as
// the only limit.
constexpr float NoFloor = -std::numeric_limits<float>::infinity();
// How high a parked ship leans back beyond the camera's pitch, so that it shows its deck.
constexpr float ParkedLean = 75.0f;
// Where the flat shadow goes when neither the land nor the sea under it rises out of the water.
constexpr float ShadowOnWater = -6.0f;

constexpr TShipRow ShipRow{20, 6.0f, NoFloor, 7.0f};
constexpr TShipRow Ship2Row{21, 6.0f, 7.0f, 12.0f};
constexpr TShipRow Ship3Row{21, 10.0f, NoFloor, 22.0f};

// The keypad facing of a world angle (0 away from the camera, clockwise).
uint32_t FacingOfAngle(float a) {
    // This sector straddles zero, so it needs both tests. The other ends are exclusive: 100 is
    // below 112.5 and gives 6, while 112.5 itself gives 3.
    if (a < 22.5f || a >= 337.5f) return 8;
    static constexpr uint32_t Sectors[7] = {9, 6, 3, 2, 1, 4, 7};
    static constexpr float Ends[7] = {67.5f, 112.5f, 157.5f, 202.5f, 247.5f, 292.5f, 337.5f};
    for (int32_t i = 0; i < 6; ++i)
        if (a < Ends[i]) return Sectors[i];
    return Sectors[6];
}
} // namespace

TFieldCharaObject::TFieldCharaObject() {
    Speed = BaseSpeed = 3.0f;
    ScaleX = ScaleY = 1.0f;
}

void TFieldCharaObject::Walk(int32_t direction, float speed) {
    if (!WorldMap) {
        TCharaObject::Walk(direction, speed);
        return;
    }
    if (direction < 1 || direction > 9 || direction == 5) {
        Velocity.X = Velocity.Y = 0;
        return;
    }
    // The scene keeps the yaw within 0..360, so one turn back is enough; a second bounds a stray value.
    float a = float(FacingAngle(uint32_t(direction))) - WorldMap->CameraRotation.Y + 360.0f;
    // A FacingAngle of 90 with a yaw of 30 gives 420, then 60, which faces 9. Exactly 360 is left
    // alone, and FacingOfAngle reads it as 8.
    for (int32_t i = 0; i < 2 && a > 360.0f; ++i)
        a -= 360.0f;
    core::TPointF v;
    core::RotatePointF(core::TPointF{0.0f, -speed}, v, a);
    Velocity.X = v.X;
    Velocity.Y = v.Y;
    if (!FixedFacing) Direction = FacingOfAngle(a);
}

TWorldShip::TWorldShip(const TShipRow& row) : Row(row) {
    Speed = BaseSpeed = row.Speed;
    ScaleX = 0.8f;
    ScaleY = 1.2f;
    FaceCamera = true;
    Rotation[0] = 0;
    ShadowScaleX = ShadowScaleY = 1.0f;
}

bool TWorldShip::Move(int32_t steps, float dx, float dy) {
    if (!WorldMap) return false;
    // The pose comes before the test for a zero step, so a ship standing still goes on following
    // the boarding fade and the camera's pitch.
    Pose();
    if (dx == 0 && dy == 0) return false;
    TFieldInfo& w = *WorldMap;
    const auto passable = [&](float x, float y) { return Passable(w.HeightAt(w.LandCells, x, y)); };
    const float nx = WrapWorld(Position.X + dx, w.PixelWidth);
    if (passable(nx, Position.Y))
        Position.X = nx;
    else
        Velocity.X = 0;
    // Y is tested from the X just reached, so a diagonal step cannot enter ground that only the
    // old column would allow.
    const float ny = WrapWorld(Position.Y + dy, w.PixelHeight);
    if (passable(Position.X, ny))
        Position.Y = ny;
    else
        Velocity.Y = 0;
    if (Velocity.X != 0 || Velocity.Y != 0) return true;
    return SlideAlongCoast(*this, w, steps, dx, dy, passable);
}

void TWorldShip::PutGroundShadow() {
    if (!HasFlatShadow()) return;
    if (WorldMap && WorldMap->Player == this)
        PutFlatShadow();
    else
        TCharaObject::PutGroundShadow();
}

void TWorldShip::PutFlatShadow() {
    if (!Visible) return;
    const TFieldInfo& w = *WorldMap;
    const core::TPointF at = NearestCopy(w, Position.X, Position.Y);
    TWorldQuad q;
    q.Rotation = core::TVec3{90.0f, ViewRotation(*this, w, ShadowRotation).Y, 0.0f};
    q.X = at.X;
    q.Y = at.Y;
    const float land = w.HeightAt(w.LandCells, Position.X, Position.Y);
    const float sea = w.HeightAt(w.SeaCells, Position.X, Position.Y);
    // The higher of the two surfaces carries the shadow. Land is lowered by 10 first, as
    // DrawTerrain does: land 11 over sea 0 gives the larger of 3 and -1, so 3.
    q.Height = std::max(4.0f * (land - 10.0f) - 1.0f, 4.0f * sea - 1.0f);
    if (!(q.Height > -1.0f)) q.Height = ShadowOnWater;
    q.ScaleX = ScaleX * ShadowScaleX;
    q.ScaleY = ScaleY * ShadowScaleY;
    q.Shrink = 1;
    q.Colour = ShadowColor;
    DrawWorldQuad(*this, q, true);
}

void TWorldShip::RisingPose(float aboardHeight, bool leansWhileRising) {
    const TFieldInfo& w = *WorldMap;
    const float h = w.HeightAt(w.LandCells, Position.X, Position.Y);
    const float parked = w.CameraRotation.X + ParkedLean;
    if (w.AboardShip) {
        // At fade 0 the ship rests at h + 1 and at fade 1 it is exactly at aboardHeight. With land
        // 9, a height of 16 and a fade of 0.5 it stands at 13.
        Position.Z = (aboardHeight - h - 1.0f) * BoardFade + h + 1.0f;
        Rotation[0] = leansWhileRising ? parked * (1.0f - BoardFade) : 0.0f;
        Layer = 3;
    } else {
        Position.Z = h + 1.0f;
        Rotation[0] = parked;
        Layer = 1;
    }
}

TFieldShipObject::TFieldShipObject() : TWorldShip(ShipRow) {}

void TFieldShipObject::Pose() {
    Position.Z = 10.0f;
}

TFieldShip2Object::TFieldShip2Object() : TWorldShip(Ship2Row) {}

void TFieldShip2Object::Pose() {
    RisingPose(16.0f, true);
}

TFieldShip3Object::TFieldShip3Object() : TWorldShip(Ship3Row) {}

void TFieldShip3Object::Pose() {
    RisingPose(22.0f, false);
}

} // namespace field
