// Field actors as the rest of the game sees them: the player and the map events with their motion, graphic and
// walk queue. The field world fills in their behaviour; here they hold their state and stand still.
#pragma once

#include "core/uObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace render {
class TGraphicSet;
}

namespace field {

class TCharaObject;

// A queued walk order of a field actor.
class TWalkDataObject : public rtl::TObject {
public:
    explicit TWalkDataObject(TCharaObject* owner) : Owner(owner) {}
    TCharaObject* Owner;
    uint16_t Counter = 0;
};

// Walk in a keypad direction for a number of frames; 0 frames only turns.
class TWalkStep : public TWalkDataObject {
public:
    TWalkStep(TCharaObject* owner, uint8_t direction, uint16_t frames)
        : TWalkDataObject(owner), Direction(direction), Frames(frames) {}
    uint8_t Direction;
    uint16_t Frames;
};

// Walk to a point of the map.
class TWalkDest : public TWalkDataObject {
public:
    TWalkDest(TCharaObject* owner, int32_t targetX, int32_t targetY)
        : TWalkDataObject(owner), TargetX(targetX), TargetY(targetY) {}
    int32_t TargetX, TargetY;
};

// Follow another actor; not kept in save files.
class TWalkChase : public TWalkDataObject {
public:
    TWalkChase(TCharaObject* owner, TCharaObject* target) : TWalkDataObject(owner), Target(target) {}
    TCharaObject* Target;
};

class TCharaObject : public core::TPrimitiveObject {
public:
    void Update() override;
    void Put() override {}
    // Stores graphic n; a positive one takes its sprite set "map\chr\chr<n>" from the cache, and one that
    // differs restarts action 0.
    void SetGraphic(int32_t n);

    // Frames updated since creation.
    int32_t FrameTotal = 0;
    uint16_t PreviousAction = 0;
    // The motion fields (Position .. ActionEnded) as they were one frame earlier.
    struct TMotion {
        core::TVec3 Position, Velocity, Acceleration;
        uint32_t Direction = 0;
        int32_t MoveDirection = 0, Frame = 0, PendingFrame = 0;
        uint32_t Action = 0;
        int32_t ActionStep = 0, FrameDuration = 0, FrameCounter = 0, Reserved32 = 0;
        uint32_t ActionEnded = 0;
    } LastState;
    uint8_t Layer = 1;
    uint8_t Looping = 0;
    // Takes no part in actor collisions; a walking actor starts solid.
    uint8_t PassThrough = 0;
    // Acceleration is not applied (only a loaded save sets it).
    uint8_t Immobile = 0;
    int32_t Graphic = 0;
    // Owned by the sprite cache.
    render::TGraphicSet* Sprites = nullptr;
    // Pixels per frame.
    float Speed = 4.0f;
    std::vector<std::unique_ptr<TWalkDataObject>> WalkQueue;
};

// A map event's actor.
class TEventObject : public TCharaObject {
public:
    int32_t Index = 0; // 1..256, its slot in the map's Events
    int32_t PageCount = 0;
    // The page in force; -1 until the first choice, 0 none.
    int32_t ActivePage = -1;
    bool ObjectEvent = false;
};

} // namespace field
