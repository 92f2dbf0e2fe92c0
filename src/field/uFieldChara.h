// The world map's own figures: the walking figure (TFieldCharaObject), whose walk turns the controller's screen
// direction into a world direction by the camera's yaw, and the three ships, which move over the land heights of
// their own band instead of walking, stand in their own pose and draw their own shadow.
#pragma once

#include "field/uAct.h"

#include <cstdint>

namespace field {

class TFieldCharaObject : public TCharaObject {
public:
    TFieldCharaObject();

    // The keypad direction as the screen shows it, turned by the camera's yaw into the velocity (0, -speed)
    // rotated by the world angle; the facing follows that angle unless FixedFacing. 5 (and any value outside
    // 1..9) stands and keeps the facing.
    void Walk(int32_t direction, float speed) override;

    // The boarding and leaving fade: 0 parked, 1 under way.
    float BoardFade = 0;
};

// What tells the ships apart: the graphic the scene gives them, their speed, and the land heights they pass
// (Low <= h < High).
struct TShipRow {
    int32_t Graphic;
    float Speed;
    float Low, High;
};

// The ships' common part: a ship never walks over chips or meets other actors; it moves where the land height
// lies in its band, sliding along a coast like a walker, and takes its pose before every move.
class TWorldShip : public TFieldCharaObject {
public:
    explicit TWorldShip(const TShipRow& row);

    bool Move(int32_t steps, float dx, float dy) override;
    // The ground shadow of TCharaObject, or for a ship with a flat shadow, that shadow while it is the player.
    void PutGroundShadow() override;

    bool Passable(float landHeight) const { return landHeight >= Row.Low && landHeight < Row.High; }
    const TShipRow Row;

protected:
    // Its height, lean and layer before each move.
    virtual void Pose() = 0;
    // Whether it draws a flat shadow under itself while it carries the player.
    virtual bool HasFlatShadow() const = 0;
    // The pose of a ship that rises to `aboardHeight` as the boarding fade runs: parked it rests just above the
    // land and leans back; aboard it leans less as it rises when `leansWhileRising`, else stands upright.
    void RisingPose(float aboardHeight, bool leansWhileRising);

private:
    void PutFlatShadow();
};

// Sails the sea: land below height 7; stays at sea level, casts no shadow.
class TFieldShipObject : public TWorldShip {
public:
    TFieldShipObject();

protected:
    void Pose() override;
    bool HasFlatShadow() const override { return false; }
};

// Moves where the land lies from 7 to below 12, and lifts up to 16 when boarded.
class TFieldShip2Object : public TWorldShip {
public:
    TFieldShip2Object();

protected:
    void Pose() override;
    bool HasFlatShadow() const override { return true; }
};

// Rises to 22 when boarded and crosses every land below it.
class TFieldShip3Object : public TWorldShip {
public:
    TFieldShip3Object();

protected:
    void Pose() override;
    bool HasFlatShadow() const override { return true; }
};

} // namespace field
