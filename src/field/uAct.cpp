#include "field/uAct.h"

#include "field/uMapInfo.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <cmath>

namespace field {

namespace {
// Far more steps than any walker takes; bounds the frame's work for a velocity out of a damaged save.
constexpr int64_t MaxVelocitySteps = 1024;
} // namespace

TActionObject::TActionObject() {
    Color = render::ColorWhite;
    Position.Z = 200.0f;
    Direction = 2;
}

TActionObject::~TActionObject() = default;

const TActionScript* TActionObject::Script(uint32_t action) const {
    return action <= uint32_t(MaxActionNumber) ? ActionScripts[int32_t(action)].get() : nullptr;
}

void TActionObject::FreeActionScripts() {
    for (auto& script : ActionScripts)
        script.reset();
}

TActionObject::TMotion TActionObject::CurrentMotion() const {
    return TMotion{Position, Velocity,   Acceleration,  Direction,    MoveDirection, Frame,      PendingFrame,
                   Action,   ActionStep, FrameDuration, FrameCounter, Reserved32,    ActionEnded};
}

void TActionObject::SetMotion(const TMotion& m) {
    Position = m.Position;
    Velocity = m.Velocity;
    Acceleration = m.Acceleration;
    Direction = m.Direction;
    MoveDirection = m.MoveDirection;
    Frame = m.Frame;
    PendingFrame = m.PendingFrame;
    Action = m.Action;
    ActionStep = m.ActionStep;
    FrameDuration = m.FrameDuration;
    FrameCounter = m.FrameCounter;
    Reserved32 = m.Reserved32;
    ActionEnded = m.ActionEnded;
}

void TActionObject::SetAction(uint32_t action, int32_t step) {
    const TActionScript* script = Script(action);
    if (!script || step < 0 || step >= int32_t(script->size())) return;
    if (action != Action && step == 0) ActionEnded = 0;
    PreviousAction = uint16_t(Action);
    Action = action;
    ActionStep = step;
    // The commands that go on run in this frame. An action made only of such commands would never stop, so a
    // run stops where it comes back to a command it has run: after one pass over them.
    const uint64_t run = ++ScriptRuns;
    TScriptObject* command = (*script)[size_t(step)].get();
    while (command->LastRun != run) {
        command->LastRun = run;
        if (!command->Execute(*this)) return;
        ++ActionStep;
        // A goto changes only to an action that has a script.
        script = Script(Action);
        if (!script) return;
        if (ActionStep < 0 || ActionStep >= int32_t(script->size())) {
            ActionEnded = 1;
            ActionStep = 0;
            if (!Looping) Finished = true;
            if (script->empty()) return;
        }
        command = (*script)[size_t(ActionStep)].get();
    }
}

void TActionObject::Update() {
    if (!Script(Action)) return;
    if (!Immobile) {
        Velocity.X += Acceleration.X;
        Velocity.Y += Acceleration.Y;
    }
    if (!FixedAction) {
        if (Moved) {
            KeepAction = false;
            if (WalkAction() != Action) SetAction(WalkAction(), 0);
        } else if (!KeepAction && StandAction() != Action) {
            SetAction(StandAction(), 0);
        }
    }
    ++FrameCounter;
    ++FrameTotal;
    // SetAction changes only to an action that has a script.
    const int32_t last = int32_t(Script(Action)->size()) - 1;
    if (FrameCounter + 1 == FrameDuration && ActionStep == last) {
        ActionEnded = 1;
        if (!Looping) Finished = true;
    } else if (FrameCounter >= FrameDuration) {
        ++ActionStep;
        if (ActionStep > last) {
            ActionStep = 0;
            if (!Looping) Finished = true;
        }
        SetAction(Action, ActionStep);
    }
    LastState = CurrentMotion();
}

uint32_t TActionObject::WalkAction() const {
    return Direction;
}

uint32_t TActionObject::StandAction() const {
    return Direction + 10;
}

namespace {

// Draws the actor's frame at its place on the town map's screen: nothing without a picture.
void DrawFrame(TActionObject& a, const core::TBlendColor& colour) {
    const TMapInfo* map = CurrentMap;
    const int32_t scrollX = map ? map->ScrollX : 0, scrollY = map ? map->ScrollY : 0;
    a.Position.Z = a.Position.Y - float(scrollY);
    if (!a.Sprites || !a.Sprites->Frames.InRange(a.Frame)) return;
    const std::optional<render::TSpriteData>& frame = a.Sprites->Frames[a.Frame];
    render::Texture* picture = a.Sprites->Textures[a.Frame];
    if (!frame || !picture) return;
    const int32_t x = int32_t(rtl::Trunc(a.Position.X - float(scrollX) - float(frame->AnchorX) * a.ScaleX));
    const int32_t y = int32_t(rtl::Trunc(a.Position.Y - float(scrollY) - float(frame->AnchorY) * a.ScaleY));
    render::DrawSprite(x, y, picture, 0.0f, a.ScaleX, a.ScaleY, colour);
}

} // namespace

void TActionObject::Put() {
    if (!Visible) return;
    // The caller's material is white with blend mode 1; another colour is set for this actor only.
    const bool tinted = Color != render::ColorWhite;
    if (tinted) {
        render::SetMaterialColor(Color);
        render::SetBlendMode(Color.Mode);
    }
    DrawFrame(*this, Color);
    if (tinted) {
        render::SetMaterialColor(render::ColorWhite);
        render::SetBlendMode(1);
    }
}

void TActionObject::PutSilhouette() {
    if (!Visible || NoSilhouette) return;
    DrawFrame(*this, render::ColorWhiteA64);
}

void TActionObject::ApplyVelocity() {
    if (Immobile) return;
    const float vx = Velocity.X, vy = Velocity.Y;
    const float length = std::sqrt(vx * vx + vy * vy);
    const int32_t n = int32_t(std::clamp<int64_t>(rtl::Trunc(length / 2.0f), 1, MaxVelocitySteps));
    const float dx = vx / float(n), dy = vy / float(n);
    for (int32_t i = 0; i < n; ++i)
        if (Move(n, dx, dy)) Moved = true;
}

} // namespace field
