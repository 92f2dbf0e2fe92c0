// Field actors: the player, the followers and the map events. A TActionObject animates from the numbered action
// scripts of its character file, draws its frame, and moves over the chips of its layer with quarter-cell
// passability, collisions with the other actors, sliding past obstacle corners and the links between layers. A
// TCharaObject adds its graphic number, walking in eight directions at its speed, a queue of walk orders and a
// fade in and out. The map in force (CurrentMap) owns every actor in its Actors list.
#pragma once

#include "core/uObject.h"
#include "field/uChrScript.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render {
class TGraphicSet;
}

namespace field {

// Collision shapes.
constexpr uint8_t ShapeNone = 0;
constexpr uint8_t ShapeCircle = 1;
constexpr uint8_t ShapeRectangle = 2;

class TActionObject : public core::TPrimitiveObject {
public:
    TActionObject();
    ~TActionObject() override;

    // Once per frame while the current action has a script: acceleration, the walk or stand action, the frame
    // timing of the action's commands, then LastState.
    void Update() override;
    // Draws the current frame at the position on the town map's screen.
    void Put() override;
    // Starts `step` of `action` and runs its commands up to the first that holds the frame. Nothing when the
    // action has no script or the step is not one of its commands.
    virtual void SetAction(uint32_t action, int32_t step);
    // The frame see-through, for actors hidden behind the map; the caller sets the material.
    virtual void PutSilhouette();
    // One step by (dx, dy) over the chips of the actor's layer and past the other actors, each axis on its own;
    // a blocked straight step may slide past the obstacle's corner, and a stair chip may change the layer.
    // `steps` is the number of steps of the frame, which a slide takes again. True when the actor moved.
    virtual bool Move(int32_t steps, float dx, float dy);
    // The walk action is the facing (1..9), the stand action the facing + 10.
    virtual uint32_t WalkAction() const;
    virtual uint32_t StandAction() const;

    // Moves by Velocity in steps of at most about 2 pixels; the field calls it before Update.
    void ApplyVelocity();
    // The first other actor of the map that the actor, put at (x, y), runs into; null when it takes no part in
    // collisions (invisible, no shape or PassThrough).
    TActionObject* ActorBlocking(float x, float y) const;
    // ShapeRect at the current position, each edge to the nearest pixel.
    core::TRect PlacedShapeRect() const;
    // The script of an action, null when it has none (also outside 0..256).
    const TActionScript* Script(uint32_t action) const;
    void FreeActionScripts();

    // The fields from Position through ActionEnded, as the save files keep them.
    struct TMotion {
        core::TVec3 Position, Velocity, Acceleration;
        uint32_t Direction = 0;
        int32_t MoveDirection = 0, Frame = 0, PendingFrame = 0;
        uint32_t Action = 0;
        int32_t ActionStep = 0, FrameDuration = 0, FrameCounter = 0, Reserved32 = 0;
        uint32_t ActionEnded = 0;
    };
    TMotion CurrentMotion() const;
    void SetMotion(const TMotion& m);

    // The actor this one last ran into (set on both sides); cleared by the map every frame.
    TActionObject* BumpedActor = nullptr;
    // Frames updated since creation.
    int32_t FrameTotal = 0;
    // Its place in the map's Actors; -1 while it belongs to no map.
    int32_t ActorIndex = -1;
    // Owned by the sprite cache.
    render::TGraphicSet* Sprites = nullptr;
    rtl::Array1<std::unique_ptr<TActionScript>, 0, MaxActionNumber> ActionScripts;
    // The action that SetAction replaced last.
    uint16_t PreviousAction = 0;
    // The world map's ground shadow.
    core::TBlendColor ShadowColor{2, 64, 255, 255, 255};
    float ShadowRotation[3] = {};
    float ShadowScaleX = 1.0f, ShadowScaleY = 1.0f;
    // The motion as the last Update left it.
    TMotion LastState;
    uint8_t Shape = ShapeCircle;
    // A circle's centre relative to the position, and its radius.
    int32_t ShapeX = 0, ShapeY = 0, ShapeRadius = 10;
    // A rectangle relative to the position.
    core::TRect ShapeRect;
    // 1..5.
    uint8_t Layer = 1;
    // The three bytes the save files keep as they are: the actions repeat at their end; no part in collisions;
    // velocity neither changes nor moves the actor (only a loaded save sets it).
    uint8_t Looping = 0;
    uint8_t PassThrough = 1;
    uint8_t Immobile = 0;
    // The last ApplyVelocity moved it.
    bool Moved = false;
    // Keeps the current action while standing; moving clears it.
    bool KeepAction = false;
    // Never switches between the walk and stand actions.
    bool FixedAction = false;
    // Walking does not turn it.
    bool FixedFacing = false;
    // A chip or an actor stopped an axis this frame.
    bool Blocked = false;
    // It ran into an actor this frame.
    bool Bumped = false;
    bool NoSilhouette = false;
    // The player runs.
    bool Running = false;
    // Counts the SetAction runs, which mark the commands they execute.
    uint64_t ScriptRuns = 0;
};

// Whether mover m put at (x, y) overlaps o, by the pair of their shapes: circles by their circles (m's centre
// offset is not applied), a circle against a rectangle by the rectangle and the circle's ellipse of ratio 1, and
// a rectangle mover by its rectangle where it stands. False for a shape of another kind.
bool CollidesWith(const TActionObject& m, const TActionObject& o, float x, float y);
// What the chips stop of an actor standing at (x, y): (x - 12, y - 6) to (x + 12, y + 6), edges to the nearest
// pixel.
core::TRect FootBox(float x, float y);
// v + d, brought once into the current map on a wrapping one (plus its size below 0, minus it from the size on);
// unchanged on a bounded map. In pixels and in cells.
float WrapX(float v, float d);
float WrapY(float v, float d);
int32_t WrapCellX(int32_t v, int32_t d);
int32_t WrapCellY(int32_t v, int32_t d);
// The keypad direction in which a walker with steps of `step` pixels heads for a point (dx, dy) away: straight
// along the longer axis while the shorter one is within a step, else diagonally.
uint8_t DirectionToward(float dx, float dy, float step);
// The side on which a move blocked straight ahead finds a way: for k = 1..reach, the point offset by
// step x k across the move, first to the left (or up, for a horizontal move) then to the right (down); -1 or +1
// for the first where good(offsetX, offsetY) holds, 0 when none does.
template <typename TGood> int32_t FindSlideSide(bool verticalMove, int32_t reach, float step, const TGood& good) {
    for (int32_t k = 1; k <= reach; ++k) {
        const float offset = step * float(k);
        if (verticalMove ? good(-offset, 0.0f) : good(0.0f, -offset)) return -1;
        if (verticalMove ? good(offset, 0.0f) : good(0.0f, offset)) return 1;
    }
    return 0;
}

class TCharaObject;

// A walk order queued on a TCharaObject.
class TWalkDataObject : public rtl::TObject {
public:
    explicit TWalkDataObject(TCharaObject* owner) : Owner(owner) {}
    // One frame of the order; true when it is finished.
    virtual bool Step() = 0;
    TCharaObject* Owner;
    uint16_t Counter = 0;
};

// Walk Frames frames in a keypad direction (and stop in the frame after); 0 frames only turns.
class TWalkStep : public TWalkDataObject {
public:
    TWalkStep(TCharaObject* owner, uint8_t direction, uint16_t frames)
        : TWalkDataObject(owner), Direction(direction), Frames(frames) {}
    bool Step() override;
    uint8_t Direction;
    uint16_t Frames;
};

// Walk to a point of the map, stopping less than a step short of it.
class TWalkDest : public TWalkDataObject {
public:
    TWalkDest(TCharaObject* owner, int32_t targetX, int32_t targetY)
        : TWalkDataObject(owner), TargetX(targetX), TargetY(targetY) {}
    bool Step() override;
    int32_t TargetX, TargetY;
};

// Follow another actor until it is within a step; the save files do not keep it.
class TWalkChase : public TWalkDataObject {
public:
    TWalkChase(TCharaObject* owner, TActionObject* target) : TWalkDataObject(owner), Target(target) {}
    bool Step() override;
    TActionObject* Target;
};

class TCharaObject : public TActionObject {
public:
    TCharaObject();
    ~TCharaObject() override;

    // The actor's update, then a fade that runs.
    void Update() override;
    // In WorldMode (on the world map) the terrain move, the 3D put and the actions chosen relative to the
    // camera's yaw; elsewhere those of TActionObject.
    bool Move(int32_t steps, float dx, float dy) override;
    void Put() override;
    uint32_t WalkAction() const override;
    uint32_t StandAction() const override;
    // The world map's shadow, which the 3D put draws first.
    virtual void PutGroundShadow();
    // Velocity from a keypad direction at `speed` (diagonals at 0.707 of it; 5, and any value outside 1..9,
    // stands); unless FixedFacing, the actor then faces that way, except for 5.
    virtual void Walk(int32_t direction, float speed);
    // Steps the head of the walk queue, and the next one in the same frame whenever the head finishes.
    virtual bool ProcessWalkQueue();
    // Graphic n: its sprite set "map\chr\chr<n>" from the cache (pictures loaded only for a set new to it), its
    // character file always, and action 0 when the number changed. A number of 0 or less leaves no set.
    void SetGraphic(int32_t n);
    // Reads the character file `path` (DataDir + relative name) into the actor and its sprite set's frames; a
    // missing file is reported and leaves the actor without scripts.
    void LoadCharaFile(const std::string& path);

    // N of "map\chr\chr<N>"; 0 or less none.
    int32_t Graphic = 0;
    // Pixels per frame, and the speed it returns to when an event ends.
    float Speed = 4.0f;
    float BaseSpeed = 4.0f;
    // Worked from the front.
    std::vector<std::unique_ptr<TWalkDataObject>> WalkQueue;
    // On the world map (map 0).
    bool WorldMode = false;
    bool FaceCamera = false;
    // Becomes invisible when a chase reaches its target.
    bool VanishAtChaseEnd = false;
    // 0 none, 1 fading out, 2 fading in; FadeCounter counts the frames of the fade.
    uint8_t FadeMode = 0;
    int32_t FadeCounter = 0;
};

} // namespace field
