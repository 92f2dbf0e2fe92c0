// How field actors move on town maps: collisions between their shapes, the chip test of each axis, sliding past
// the corners of obstacles, and the stair links between layers.
#include "core/uGeometry.h"
#include "field/uAct.h"
#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <cmath>

namespace field {

namespace {

int32_t Nearest(float v) {
    return int32_t(rtl::Round(v));
}

// Corrects by one map size only, so the sum must lie less than a map outside the range: with size
// 640, 650 becomes 10, -3 becomes 637 and 640 itself becomes 0.
float WrapInto(float s, int32_t size) {
    if (s < 0)
        s += float(size);
    else if (s >= float(size))
        s -= float(size);
    return s;
}

int32_t WrapCellInto(int32_t s, int32_t size) {
    if (s < 0)
        s += size;
    else if (s >= size)
        s -= size;
    return s;
}

// Without a current map nothing wraps, which lets the wrap functions below read CurrentMap freely
// once this holds.
bool Wraps() {
    return CurrentMap && CurrentMap->Wrap == 1;
}

bool CircleCircle(const TActionObject& m, const TActionObject& o, float x, float y) {
    return core::CirclesOverlap(x, y, float(m.ShapeRadius), o.Position.X + float(o.ShapeX),
                                o.Position.Y + float(o.ShapeY), float(o.ShapeRadius));
}

bool CircleRect(const TActionObject& m, const TActionObject& o, float x, float y) {
    return core::RectHitsEllipse(o.PlacedShapeRect(), x, y, float(m.ShapeRadius), 1.0f);
}

// A rectangle mover is tested where it stands.
bool RectCircle(const TActionObject& m, const TActionObject& o, float, float) {
    return core::RectHitsEllipse(m.PlacedShapeRect(), o.Position.X, o.Position.Y, float(o.ShapeRadius), 1.0f);
}

bool RectRect(const TActionObject& m, const TActionObject& o, float, float) {
    return core::RectsOverlap(m.PlacedShapeRect(), o.PlacedShapeRect());
}

using TCollisionTest = bool (*)(const TActionObject&, const TActionObject&, float, float);
// By the mover's shape, then the other's: circle, rectangle.
constexpr TCollisionTest CollisionTests[2][2] = {{CircleCircle, CircleRect}, {RectCircle, RectRect}};

// Chips are judged by both the cell of the point and the foot box around it; other actors play no
// part here.
bool ChipsBlock(const TMapInfo& map, float x, float y, int32_t layer) {
    return map.ChipBlocks(CellOf(x), CellOf(y), FootBox(x, y), layer);
}

// Before there is a PlayInfo, the default of a fresh TOptions applies.
int32_t WalkAvoidance() {
    return game::PlayInfo ? game::PlayInfo->Options.WalkAvoidance : game::TOptions{}.WalkAvoidance;
}

} // namespace

// Example: (100, 50) gives 88, 44, 112, 56.
core::TRect FootBox(float x, float y) {
    return core::TRect{Nearest(x - 12.0f), Nearest(y - 6.0f), Nearest(x + 12.0f), Nearest(y + 6.0f)};
}

float WrapX(float v, float d) {
    return Wraps() ? WrapInto(v + d, CurrentMap->PixelWidth) : v + d;
}

float WrapY(float v, float d) {
    return Wraps() ? WrapInto(v + d, CurrentMap->PixelHeight) : v + d;
}

int32_t WrapCellX(int32_t v, int32_t d) {
    return Wraps() ? WrapCellInto(v + d, CurrentMap->Width) : v + d;
}

int32_t WrapCellY(int32_t v, int32_t d) {
    return Wraps() ? WrapCellInto(v + d, CurrentMap->Height) : v + d;
}

// Y grows downward, so dy > 0 picks from the keypad's lower row. With step 4, (10, -3) is straight
// right (6), since 3 is within a step, while (10, -5) is diagonal (9). A zero offset falls through
// to 8, so callers test for arrival first.
uint8_t DirectionToward(float dx, float dy, float step) {
    const float ax = std::fabs(dx), ay = std::fabs(dy);
    const bool diagonal = ax > ay ? ay > step : ax > step;
    if (diagonal) {
        if (dx > 0) return dy > 0 ? 3 : 9;
        return dy > 0 ? 1 : 7;
    }
    if (ax > ay) return dx > 0 ? 6 : 4;
    return dy > 0 ? 2 : 8;
}

// Each edge is rounded after the position is added, so the placed width can differ by a pixel from
// ShapeRect's as the position's fraction changes.
core::TRect TActionObject::PlacedShapeRect() const {
    return core::TRect{Nearest(float(ShapeRect.Left) + Position.X), Nearest(float(ShapeRect.Top) + Position.Y),
                       Nearest(float(ShapeRect.Right) + Position.X), Nearest(float(ShapeRect.Bottom) + Position.Y)};
}

bool CollidesWith(const TActionObject& m, const TActionObject& o, float x, float y) {
    const auto known = [](uint8_t shape) { return shape == ShapeCircle || shape == ShapeRectangle; };
    // This must precede the table lookup: the shape less 1 is the index, and ShapeNone would give
    // -1.
    if (!known(m.Shape) || !known(o.Shape)) return false;
    return CollisionTests[m.Shape - 1][o.Shape - 1](m, o, x, y);
}

// Only actors on the same layer count, and the first hit in the order of Actors wins. Nothing is
// recorded here; Move marks the bump on both sides.
TActionObject* TActionObject::ActorBlocking(float x, float y) const {
    if (!Visible || Shape == ShapeNone || PassThrough || !CurrentMap) return nullptr;
    for (const auto& actor : CurrentMap->Actors) {
        TActionObject* o = actor.get();
        if (o == this || o->Layer != Layer || !o->Visible || o->Shape == ShapeNone || o->PassThrough) continue;
        if (CollidesWith(*this, *o, x, y)) return o;
    }
    return nullptr;
}

// Success is read from Velocity, whose blocked axes are zeroed on the way, so the caller's
// Velocity has to match the step it passes in.
bool TActionObject::Move(int32_t steps, float dx, float dy) {
    if (dx == 0 && dy == 0) return false;
    TMapInfo* map = CurrentMap;
    if (!map) return false;
    // Reads Layer and Position afresh at each call, so the same lambda serves before and after the
    // move.
    const auto chipUnder = [&] {
        const TMapLayer* plane = map->Layers.InRange(Layer) ? map->Layers[Layer].get() : nullptr;
        return plane ? plane->ChipAt(CellOf(Position.X), CellOf(Position.Y)) : nullptr;
    };
    const TMapChipObject* before = chipUnder();

    // Each axis on its own: the chips of the layer, then the other actors.
    const auto blocked = [&](float x, float y) {
        bool stop = ChipsBlock(*map, x, y, Layer);
        // Tested even when a chip already stops the step, so that the bump is still noted.
        if (TActionObject* o = ActorBlocking(x, y)) {
            BumpedActor = o;
            o->BumpedActor = this;
            Bumped = true;
            stop = true;
        }
        return stop;
    };
    const float nx = WrapX(Position.X, dx);
    // X is tried at the old Y, then Y at the X just settled. A diagonal step stopped on one axis
    // therefore still advances along the other.
    if (blocked(nx, Position.Y)) {
        Velocity.X = 0;
        Blocked = true;
    } else {
        Position.X = nx;
    }
    const float ny = WrapY(Position.Y, dy);
    if (blocked(Position.X, ny)) {
        Velocity.Y = 0;
        Blocked = true;
    } else {
        Position.Y = ny;
    }
    bool moved = Velocity.X != 0 || Velocity.Y != 0;

    // A straight step stopped by a chip may slide past the obstacle's corner, unless it stands on a stair
    // (or the player walks by hand with the option that turns sliding off).
    const bool straight = dx == 0 || dy == 0;
    const TMapLayer* plane = map->Layers.InRange(Layer) ? map->Layers[Layer].get() : nullptr;
    // For a vertical step this is the chip it heads for; for a horizontal one ny is the unchanged
    // Y, so it is the chip underfoot.
    const TMapChipObject* ahead = plane ? plane->ChipAt(CellOf(Position.X), CellOf(ny)) : nullptr;
    // A player with queued walk orders is steered like any other actor, and the avoidance option
    // does not apply.
    const bool byHand = map->Player == this && map->Player->WalkQueue.empty();
    const int32_t avoidance = WalkAvoidance();
    if (!moved && !Bumped && straight && (!ahead || ahead->LinkKind == 0) && !(byHand && avoidance == 1)) {
        // In probes of 2 pixels, 24 looks up to 48 pixels to each side and 12 up to 24.
        const int32_t reach = byHand && avoidance == 2 ? 12 : 24;
        const bool vertical = dx == 0;
        // The probes start from where the blocked step would have ended and shift across it, so a
        // free probe means that the way ahead is open there.
        const float baseX = vertical ? Position.X : nx, baseY = vertical ? ny : Position.Y;
        // Only chips are probed; actors in the way are met by the nested moves below.
        const int32_t side = FindSlideSide(vertical, reach, 2.0f, [&](float ox, float oy) {
            return !ChipsBlock(*map, WrapX(baseX, ox), WrapY(baseY, oy), Layer);
        });
        if (side != 0) {
            // Half a diagonal step along the obstacle for every straight one.
            const float along = float(0.707L * side);
            // A step of dy = -2 with side 1 becomes about (1.41, -1.41). While the obstacle still
            // stops Y, the X part carries the walker toward the corner. Both parts are nonzero, so
            // the nested Move is not straight and cannot start another slide.
            const float sdx = vertical ? along * std::fabs(dy) : float(0.707L * dx);
            const float sdy = vertical ? float(0.707L * dy) : along * std::fabs(dx);
            const float fromX = Position.X, fromY = Position.Y;
            for (int32_t i = 0; i < steps; ++i)
                Move(1, sdx, sdy);
            // Velocity is already zero on both axes here, so the nested results say nothing and
            // the positions are compared instead.
            moved = Position.X != fromX || Position.Y != fromY;
        }
    }

    // Stairs: from a link-1 chip onto a link-2 chip the layer falls by one, back again it rises.
    const int32_t cx = CellOf(Position.X), cy = CellOf(Position.Y);
    // The chip left behind must exist and the new cell must lie on the map, or the layer stays as
    // it is.
    if (before && cx >= 0 && cy >= 0 && cx < map->Width && cy < map->Height) {
        const TMapChipObject* now = chipUnder();
        const int32_t kind = now ? now->LinkKind : 0;
        int32_t layer = Layer;
        if (before->LinkKind == 1 && kind == 2)
            --layer;
        else if (before->LinkKind == 2 && kind == 1)
            ++layer;
        // The inner max keeps the clamp's upper bound at 1 or more even with a LayerCount of 0. On
        // layer 1, a link that would lower it leaves it at 1.
        Layer = uint8_t(std::clamp(layer, 1, std::max(1, map->LayerCount)));
    }
    return moved;
}

} // namespace field
