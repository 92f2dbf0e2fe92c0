#include "field/uAct.h"

#include "core/Folders.h"
#include "game/uPlayInfo.h"
#include "render/uSurfaceSets.h"

namespace field {

void TCharaObject::Update() {
    ++FrameTotal;
    LastState = TMotion{Position, Velocity,   Acceleration,  Direction,    MoveDirection, Frame,      PendingFrame,
                        Action,   ActionStep, FrameDuration, FrameCounter, Reserved32,    ActionEnded};
    if (!Immobile) {
        Velocity.X += Acceleration.X;
        Velocity.Y += Acceleration.Y;
        Velocity.Z += Acceleration.Z;
    }
    Position.X += Velocity.X;
    Position.Y += Velocity.Y;
    Position.Z += Velocity.Z;
}

void TCharaObject::SetGraphic(int32_t n) {
    const bool changed = n != Graphic;
    Graphic = n;
    if (n <= 0) return;
    // The stand-in actors have no character files yet: the set stays without frames.
    if (game::PlayInfo && game::PlayInfo->SurfaceBox) {
        bool reuse = true;
        Sprites = game::PlayInfo->SurfaceBox->GetGraphicSet(core::SprDir + "map\\chr\\chr" + std::to_string(n), reuse);
    }
    if (changed) {
        Action = 0;
        ActionStep = 0;
        FrameCounter = 0;
    }
}

} // namespace field
