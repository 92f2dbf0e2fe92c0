#include "field/uAct.h"

namespace field {

void TCharaObject::Update() {
    ++Age;
    PreviousMotion = TMotion{Position, Velocity,   Acceleration,  Direction,    MoveDirection, Frame,      PendingFrame,
                             Action,   ActionStep, FrameDuration, FrameCounter, Reserved32,    ActionEnded};
    if (!Frozen) {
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
    if (n > 0 && changed) {
        Action = 0;
        ActionStep = 0;
        FrameCounter = 0;
    }
}

} // namespace field
