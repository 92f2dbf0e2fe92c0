// Field actors on the world map: the walk and stand actions seen from the camera, the move over the terrain's
// heights and slopes with its bridges and coast slides, and the figure and its ground shadow drawn as quads in
// three dimensions.
#include "field/uActWorld.h"

#include "core/uGeometry.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <cmath>

namespace field {

namespace {

// Walkers stand on land from this height, and walk where the ground is flatter than these slopes (the second
// for land below height 10).
constexpr float WalkerGround = 9.0f;
constexpr float SteepLimit = 22.0f, LowSteepLimit = 11.0f;
// A sea chip that carries walkers over the water.
constexpr uint8_t BridgeChip = 110;
// The ground shadow is drawn only this near the camera's focus.
constexpr float ShadowReach = 900.0f;

int32_t CellIndex(float v) {
    return rtl::Div(int32_t(rtl::Trunc(v)), 32);
}

// The world height of a terrain height, as the drawing lowers the land by 10.
float WorldHeight(float h) {
    return 4.0f * (h - 10.0f);
}

// The terrain move of a world-mode actor, each axis on its own.
bool TerrainMove(TCharaObject& a, TFieldInfo& w, int32_t steps, float dx, float dy) {
    if (dx == 0 && dy == 0) return false;
    bool onBridge = false;
    const auto blocked = [&](float x, float y) {
        const float land = w.HeightAt(w.LandCells, x, y);
        const int32_t cx = CellIndex(x), cy = CellIndex(y);
        const render::TTerrainCell* landCell = w.LandCells.Find(cx, cy);
        const render::TTerrainCell* seaCell = w.SeaCells.Find(cx, cy);
        bool stop = land < WalkerGround;
        const float limit = land >= 10.0f ? SteepLimit : LowSteepLimit;
        if (landCell && landCell->Chip != 0 && w.SteepnessAt(w.LandCells, x, y) <= limit) stop = true;
        if (seaCell && seaCell->Chip != 0 && w.SteepnessAt(w.SeaCells, x, y) <= limit) stop = true;
        if (seaCell && seaCell->Chip == BridgeChip) {
            stop = false;
            onBridge = true;
        }
        // A point that lies in no triangle of the land has no ground at all.
        if (w.LocateCell(w.LandCells, x, y).Triangle == 0) stop = true;
        if (TActionObject* o = a.ActorBlocking(x, y)) {
            a.BumpedActor = o;
            o->BumpedActor = &a;
            a.Bumped = true;
            stop = true;
        }
        return stop;
    };
    const float nx = WrapWorld(a.Position.X + dx, w.PixelWidth);
    if (blocked(nx, a.Position.Y)) {
        a.Velocity.X = 0;
        a.Blocked = true;
    } else {
        a.Position.X = nx;
    }
    const float ny = WrapWorld(a.Position.Y + dy, w.PixelHeight);
    if (blocked(a.Position.X, ny)) {
        a.Velocity.Y = 0;
        a.Blocked = true;
    } else {
        a.Position.Y = ny;
    }
    bool moved = a.Velocity.X != 0 || a.Velocity.Y != 0;
    if (!moved && !a.Bumped) {
        moved = SlideAlongCoast(a, w, steps, dx, dy, [&](float x, float y) {
            const float land = w.HeightAt(w.LandCells, x, y);
            return w.SteepnessAt(w.LandCells, x, y) > SteepLimit && w.SteepnessAt(w.SeaCells, x, y) > SteepLimit &&
                   std::fabs(land - a.Position.Z) < 2.0f && land > WalkerGround;
        });
    }
    // On the higher of the land and the water (raised by 10 where it stands out of the sea or carries a bridge).
    const float land = w.HeightAt(w.LandCells, a.Position.X, a.Position.Y);
    float sea = w.HeightAt(w.SeaCells, a.Position.X, a.Position.Y);
    if (sea > 0 || onBridge) sea += 10.0f;
    a.Position.Z = land > sea && !onBridge ? land : sea;
    return moved;
}

} // namespace

float WrapWorld(float v, int32_t size) {
    if (size <= 0 || !std::isfinite(v) || (v >= 0 && v < float(size))) return v;
    v = std::fmod(v, float(size));
    if (v < 0) v += float(size);
    // A value just below 0 comes back as the size itself.
    return v >= float(size) ? v - float(size) : v;
}

int32_t FacingAngle(uint32_t facing) {
    switch (facing) {
    case 1:
        return 225;
    case 2:
        return 180;
    case 3:
        return 135;
    case 4:
        return 270;
    case 6:
        return 90;
    case 7:
        return 315;
    case 9:
        return 45;
    default:
        return 0;
    }
}

uint32_t CameraRelativeAction(uint32_t facing, float yaw) {
    int32_t a = rtl::Mod(FacingAngle(facing) + int32_t(rtl::Round(yaw)), 360);
    if (a < 0) a += 360;
    // Sectors of 45 degrees from straight away (8), clockwise.
    static constexpr uint32_t Sectors[8] = {8, 9, 6, 3, 2, 1, 4, 7};
    return Sectors[((a + 22) / 45) % 8];
}

core::TVec3 ViewRotation(const TCharaObject& a, const TFieldInfo& world, const float (&extra)[3]) {
    core::TVec3 r{a.Rotation[0] + extra[0], a.Rotation[1] + extra[1], a.Rotation[2] + extra[2]};
    if (a.FaceCamera) r = core::SubVec3(r, world.CameraRotation);
    return r;
}

core::TPointF NearestCopy(const TFieldInfo& world, float x, float y) {
    const float w = float(world.PixelWidth), h = float(world.PixelHeight);
    const float dx = float(world.ScrollX) - x, dy = float(world.ScrollY) - y;
    if (dx > w / 2)
        x += w;
    else if (dx < -w / 2)
        x -= w;
    if (dy > h / 2)
        y += h;
    else if (dy < -h / 2)
        y -= h;
    return core::TPointF{x, y};
}

void DrawWorldQuad(const TActionObject& a, const TWorldQuad& q, bool shadow) {
    if (!a.Sprites || !a.Sprites->Frames.InRange(a.Frame)) return;
    const std::optional<render::TSpriteData>& frame = a.Sprites->Frames[a.Frame];
    render::Texture* texture = a.Sprites->Textures[a.Frame];
    if (!frame || !texture) return;
    const int32_t w = texture->ImageWidth(), h = texture->ImageHeight();
    if (w == 0 || h == 0 || texture->AllocatedWidth() == 0 || texture->AllocatedHeight() == 0) return;
    const float uMax = float(w) / float(texture->AllocatedWidth()), vMax = float(h) / float(texture->AllocatedHeight());
    const float left = float(-frame->AnchorX), right = float(w - frame->AnchorX - q.Shrink);
    const float top = float(-frame->AnchorY), bottom = float(h - frame->AnchorY - q.Shrink);
    const auto vertex = [&](float px, float py, float u, float v) {
        return render::MakeVertex3D(render::ScreenXTo3D(px * q.ScaleX), render::ScreenYTo3D(py * q.ScaleY * 0.75f),
                                    0.0f, 0.5f, 0.0f, -1.0f, u, v);
    };
    const render::TVertex3D quad[4] = {vertex(left, top, 0.0f, 0.0f), vertex(right, top, uMax, 0.0f),
                                       vertex(left, bottom, 0.0f, vMax), vertex(right, bottom, uMax, vMax)};
    // The terrain's scale: map pixels times 1.5, rows also times 0.75.
    render::SetWorldRotationTranslation(q.Rotation, render::ScreenXTo3D(q.X * 1.5f), q.Height,
                                        render::ScreenYTo3D(0.75f * q.Y * 1.5f));
    render::SetMaterialColor(q.Colour);
    render::SetBlendMode(q.Colour.Mode);
    platform::gfx::Device& device = render::Device();
    using platform::gfx::RenderState;
    if (shadow) device.SetRenderState(RenderState::ZFunc, platform::gfx::CmpGreaterEqual);
    device.SetTexture(0, texture);
    device.SetFVF(platform::gfx::FvfVertex3D);
    device.DrawPrimitiveUP(platform::gfx::PrimitiveType::TriangleStrip, 2, quad, sizeof(render::TVertex3D));
    device.SetTexture(0, nullptr);
    if (shadow) device.SetRenderState(RenderState::ZFunc, platform::gfx::CmpLessEqual);
}

bool TCharaObject::Move(int32_t steps, float dx, float dy) {
    if (!WorldMode || !WorldMap) return TActionObject::Move(steps, dx, dy);
    return TerrainMove(*this, *WorldMap, steps, dx, dy);
}

uint32_t TCharaObject::WalkAction() const {
    if (!WorldMode || !WorldMap) return TActionObject::WalkAction();
    return CameraRelativeAction(Direction, WorldMap->CameraRotation.Y);
}

uint32_t TCharaObject::StandAction() const {
    if (!WorldMode || !WorldMap) return TActionObject::StandAction();
    return CameraRelativeAction(Direction, WorldMap->CameraRotation.Y) + 10;
}

void TCharaObject::Put() {
    if (!WorldMode || !WorldMap) {
        TActionObject::Put();
        return;
    }
    if (!Visible) return;
    PutGroundShadow();
    const TFieldInfo& w = *WorldMap;
    const core::TPointF at = NearestCopy(w, Position.X, Position.Y);
    TWorldQuad q;
    static constexpr float NoExtra[3] = {};
    q.Rotation = ViewRotation(*this, w, NoExtra);
    q.X = at.X;
    q.Y = at.Y;
    q.Height = WorldHeight(Position.Z);
    q.ScaleX = ScaleX;
    q.ScaleY = ScaleY;
    q.Colour = Color;
    DrawWorldQuad(*this, q, false);
}

void TCharaObject::PutGroundShadow() {
    if (!WorldMode || !WorldMap || !Visible) return;
    const TFieldInfo& w = *WorldMap;
    const core::TPointF at = NearestCopy(w, Position.X, Position.Y);
    if (core::Distance2D(at.X, at.Y, float(w.ScrollX), float(w.ScrollY)) > ShadowReach) return;
    TWorldQuad q;
    q.Rotation = ViewRotation(*this, w, ShadowRotation);
    q.X = at.X;
    q.Y = at.Y;
    // On the ground: the higher of the land and the water's surface, never below the shore.
    const float land = w.HeightAt(w.LandCells, Position.X, Position.Y);
    const float sea = w.HeightAt(w.SeaCells, Position.X, Position.Y) + 10.0f;
    q.Height = WorldHeight(std::max(std::max(land, sea), WalkerGround));
    q.ScaleX = ScaleX * ShadowScaleX;
    q.ScaleY = ScaleY * ShadowScaleY;
    q.Shrink = 1;
    q.Colour = ShadowColor;
    DrawWorldQuad(*this, q, true);
}

} // namespace field
