// Field actors as the rest of the game sees them: the player, followers and map events with their motion, graphic
// and walk queue. The field world fills in their behaviour; here they hold their state and stand still.
#pragma once

#include "core/uObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace field {

class TCharaObject;

// A queued walk order of a field actor.
class TWalkDataObject : public rtl::TObject {
public:
    explicit TWalkDataObject(TCharaObject* owner) : Owner(owner) {}
    TCharaObject* Owner;
};

// Walk in a keypad direction for a number of frames.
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
    TWalkDest(TCharaObject* owner, int32_t x, int32_t z) : TWalkDataObject(owner), X(x), Z(z) {}
    int32_t X, Z;
};

// Follow another actor; not kept in save files.
class TWalkChase : public TWalkDataObject {
public:
    using TWalkDataObject::TWalkDataObject;
};

class TCharaObject : public core::TPrimitiveObject {
public:
    void Update() override;
    void Put() override {}
    // Stores graphic n; a positive number that differs restarts action 0.
    void SetGraphic(int32_t n);

    uint8_t Layer = 1;
    uint8_t PassThrough = 0;
    float Speed = 2.0f;
    int32_t Age = 0;
    uint16_t PreviousAction = 0;
    // The motion fields (Position .. ActionEnded) as they were one frame earlier.
    struct TMotion {
        core::TVec3 Position, Velocity, Acceleration;
        uint32_t Direction = 0;
        int32_t MoveDirection = 0, Frame = 0, PendingFrame = 0;
        uint32_t Action = 0;
        int32_t ActionStep = 0, FrameDuration = 0, FrameCounter = 0, Reserved32 = 0;
        uint32_t ActionEnded = 0;
    } PreviousMotion;
    uint8_t Looping = 0;
    uint8_t Solid = 1;
    uint8_t Frozen = 0;
    int32_t Graphic = 0;
    std::vector<std::unique_ptr<TWalkDataObject>> WalkQueue;
};

// A map event's actor.
class TEventObject : public TCharaObject {
public:
    int32_t Number = 0; // 1..256
    uint8_t CurrentPage = 0;
    uint16_t PageValue1 = 0, PageValue2 = 0;
    uint8_t Flags = 0;
};

} // namespace field
