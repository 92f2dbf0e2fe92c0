// Walking field actors: the graphic and its character file, walking by keypad direction, the walk orders and the
// fade in and out.
#include "core/Folders.h"
#include "core/uDataTextFile.h"
#include "core/uError.h"
#include "field/uAct.h"
#include "field/uMapInfo.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"

#include <cmath>

namespace field {

TCharaObject::TCharaObject() {
    WorldMode = CurrentMap && CurrentMap->MapId == 0;
    FaceCamera = WorldMode;
    Speed = BaseSpeed = WorldMode ? 3.0f : 4.0f;
    Looping = 1;
    PassThrough = 0;
    Position.X = Position.Y = 0;
}

TCharaObject::~TCharaObject() = default;

void TCharaObject::Update() {
    TActionObject::Update();
    if (FadeMode != 1 && FadeMode != 2) return;
    // Two frames of a glow, then sixteen of the additive blend whose alpha falls (out) or rises (in) by 16.
    const bool in = FadeMode == 2;
    if (in) Visible = true;
    const int32_t n = ++FadeCounter;
    if (n <= 2) {
        Color = core::TBlendColor{6, 255, 255, 255, 255};
    } else if (n <= 18) {
        const int32_t a = in ? std::min(16 * (n - 2), 255) : std::max(255 - 16 * (n - 2), 0);
        Color = core::TBlendColor{0, uint8_t(a), 255, 255, 255};
    } else {
        FadeMode = 0;
        if (in)
            Color = render::ColorWhite;
        else
            Visible = false;
    }
}

void TCharaObject::Walk(int32_t direction, float speed) {
    const float d = float(0.707L * speed);
    struct TStep {
        float X, Y;
    };
    // Keypad 1..9; anything else stands, as 5 does.
    const TStep steps[10] = {{0, 0}, {-d, d},    {0, speed}, {d, d},      {-speed, 0},
                             {0, 0}, {speed, 0}, {-d, -d},   {0, -speed}, {d, -d}};
    const bool known = direction >= 1 && direction <= 9;
    const TStep s = steps[known ? direction : 5];
    Velocity.X = s.X;
    Velocity.Y = s.Y;
    if (!FixedFacing && known && direction != 5) Direction = uint32_t(direction);
}

bool TCharaObject::ProcessWalkQueue() {
    while (!WalkQueue.empty()) {
        if (!WalkQueue.front()->Step()) break;
        WalkQueue.erase(WalkQueue.begin());
    }
    return true;
}

void TCharaObject::SetGraphic(int32_t n) {
    const int32_t old = Graphic;
    Graphic = n;
    if (n <= 0) {
        // The set stays in the cache only until its next clear: holding on to it would leave a freed set.
        Sprites = nullptr;
        return;
    }
    render::TSurfaceBox* cache = render::TSurfaceBox::Current();
    if (!cache || core::HaltRequested) return;
    const std::string name = "map\\chr\\chr" + std::to_string(n);
    bool reuse = true;
    Sprites = cache->GetGraphicSet(core::SprDir + name, reuse);
    LoadCharaFile(core::DataDir + name);
    if (!reuse) Sprites->LoadTextures();
    if (n != old) SetAction(0, 0);
}

void TCharaObject::LoadCharaFile(const std::string& path) {
    FreeActionScripts();
    if (Sprites) Sprites->FreeFrames();
    const std::unique_ptr<core::TDataTextFile> file = core::LoadTextFile(path);
    if (!file) return;
    core::TErrorScope scope(this, "LoadCharaFile", core::DataFileErrorMessage());
    ReadCharaFile(*this, Sprites, *file);
}

// ---- walk orders ----

namespace {

void Stop(TCharaObject& c) {
    c.Velocity.X = 0;
    c.Velocity.Y = 0;
}

// One frame toward (x, y) at the owner's speed; true once it is less than a step away, where it stops.
bool WalkToward(TCharaObject& c, float x, float y) {
    const float dx = x - c.Position.X, dy = y - c.Position.Y, s = c.Speed;
    if (std::sqrt(dx * dx + dy * dy) < s) {
        Stop(c);
        return true;
    }
    c.Walk(DirectionToward(dx, dy, s), s);
    return false;
}

} // namespace

bool TWalkStep::Step() {
    ++Counter;
    if (Frames == 0) {
        Owner->Direction = Direction;
        return true;
    }
    if (Counter <= Frames) {
        Owner->Walk(Direction, Owner->Speed);
        return false;
    }
    Stop(*Owner);
    return true;
}

bool TWalkDest::Step() {
    ++Counter;
    return WalkToward(*Owner, float(TargetX), float(TargetY));
}

bool TWalkChase::Step() {
    if (!Target) return true;
    ++Counter;
    if (!WalkToward(*Owner, Target->Position.X, Target->Position.Y)) return false;
    if (Owner->VanishAtChaseEnd) Owner->Visible = false;
    return true;
}

} // namespace field
