/*
 * Picks opponents for an actor and turns a choice into movement or velocity. The criterion
 * searches share one scan over the battle's fighter list: it filters by team, life and
 * targetability, scores who is left and keeps the best, and the nearest-in-angle, cone and box
 * searches add a second test on top. The random search gathers the same candidates itself and
 * draws one. The aiming functions run a search and then rewrite the actor's velocity, whose x must
 * already hold the forward speed. The rest measures distances, steers a walking fighter and looks
 * up volumes in command lists. Outside a battle the searches find nobody.
 */
#include "battle/uBTarget.h"

#include "battle/uBChr.h"
#include "battle/uBattleInfo.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"

#include <array>
#include <cmath>

namespace battle {

namespace {
// Plain floor distance, with depth counted once. The nearest and farthest searches use this one,
// not the depth-weighted PointDistance.
float GroundDistance(const TBActionObject& a, const TBActionObject& b) {
    return core::Distance2D(a.Position.X, a.Position.Z, b.Position.X, b.Position.Z);
}

// The team test also keeps a searcher from finding itself.
bool IsCandidate(const TBActionObject& searcher, const TBCharaObject& f, bool livingOnly) {
    return f.Team != searcher.Team && (f.Alive || !livingOnly) && !f.Untargetable;
}

// The candidate with the lowest (or highest) score among those `accept` takes, from the start value on; only a
// strictly better score replaces the one found.
template <typename Score, typename Accept>
TBCharaObject* BestCandidate(const TBActionObject& searcher, bool livingOnly, double start, bool lowest, Score score,
                             Accept accept) {
    // Without a battle there is no fighter list to walk, so the search ends empty.
    if (!BattleInfo) return nullptr;
    TBCharaObject* found = nullptr;
    // The start value is also a limit: a candidate must be strictly better than it to be found at
    // all.
    double best = start;
    for (TBCharaObject* f : BattleInfo->Fighters) {
        if (!IsCandidate(searcher, *f, livingOnly)) continue;
        const double s = score(*f);
        // The score is compared first, so `accept` runs only for a fighter that would win. One it
        // rejects must leave `best` alone, or it would shut out a worse-scored fighter that
        // passes.
        if ((lowest ? s < best : s > best) && accept(*f)) {
            found = f;
            best = s;
        }
    }
    return found;
}

constexpr auto AnyCandidate = [](const TBCharaObject&) { return true; };

TBCharaObject* Nearest(const TBActionObject& searcher, bool livingOnly, auto accept) {
    return BestCandidate(
        searcher, livingOnly, 99999.0, true, [&](const TBCharaObject& f) { return GroundDistance(searcher, f); },
        accept);
}
} // namespace

float ActorDistance(const TBActionObject& a, const TBActionObject& b) {
    return PointDistance(a.Position, b.Position);
}

// Gaps of 30 in x and 20 in z give the length of (30, 40), which is 50; GroundDistance would give
// about 36.
float PointDistance(const core::TVec3& p, const core::TVec3& q) {
    return core::Distance2D(p.X, 2.0f * p.Z, q.X, 2.0f * q.Z);
}

int32_t FacingTowards(const TBActionObject& actor, const TBActionObject* target) {
    return target && actor.Position.X >= target->Position.X ? 4 : 6;
}

void TargetOffsets(const TBActionObject& a, const TBActionObject& b, float& distance, float& dx, float& dy, float& dz,
                   core::TVec3& vec) {
    // This distance counts depth once and leaves height out, so it is neither ActorDistance nor
    // the length of `vec`.
    distance = GroundDistance(a, b);
    dx = std::fabs(a.Position.X - b.Position.X);
    dy = a.Position.Y - b.Position.Y;
    dz = std::fabs(a.Position.Z - b.Position.Z);
    vec = core::TVec3{dx, dy, dz};
}

bool IsInAttackBox(const TBActionObject& actor, const TBActionObject& fighter, const core::TCubeShape& box) {
    const core::TCubeShape w = actor.LocalToWorldBox(box);
    const int32_t x = int32_t(rtl::Round(fighter.Position.X)), y = int32_t(rtl::Round(fighter.Position.Y));
    return core::PointInRect(core::TPoint{x, y}, core::TRect{w.X1, w.Y1, w.X2, w.Y2}) &&
           float(w.Z1) <= fighter.Position.Z && fighter.Position.Z <= float(w.Z2);
}

// Sets only directions and the action, never the position, so it has to be called again as the
// fighter moves. The result is true whether or not the point is reached.
bool WalkTowards(TBCharaObject& fighter, const core::TVec3& point, bool run) {
    float dx = point.X - fighter.Position.X, dz = point.Z - fighter.Position.Z;
    // Gaps under 2 count as closed, so a fighter that steps slightly past the point does not keep
    // turning back and forth.
    if (std::fabs(dx) < 2.0f) dx = 0;
    if (std::fabs(dz) < 2.0f) dz = 0;
    const int32_t current = int32_t(fighter.Action);
    // Only these four actions may be replaced by standing, walking or running. During any other
    // one the directions are still updated, but the action runs on.
    const bool free = current == 1 || current == 2 || current == 10 || current == 20;
    if (dx == 0 && dz == 0) {
        if (free) fighter.ChangeAction(1, 0);
        return true;
    }
    // A diagonal needs a depth gap of at least half the x gap: dx = 40 with dz = -20 gives 9,
    // while dz = -19 gives 6.
    if (std::fabs(dx) >= 2.0f) {
        // Diagonals only towards +x: towards -x the fighter closes the x gap first.
        if (std::fabs(dz) >= std::fabs(dx * 0.5f) && dx >= 2.0f)
            fighter.MoveDirection = dz >= 0 ? 3 : 9;
        else
            fighter.MoveDirection = 6;
        // MoveDirection 6 is used for both signs of dx, so it means ahead; Direction alone says
        // which way ahead is.
        fighter.Direction = dx >= 0 ? 6 : 4;
    } else {
        // Only depth is left to close. The fighter keeps its facing and walks, since running is
        // kept for the forward directions 3, 6 and 9.
        fighter.MoveDirection = dz >= 0 ? 2 : 8;
        run = false;
    }
    const int32_t m = fighter.MoveDirection;
    const int32_t action = run && (m == 3 || m == 6 || m == 9) ? 20 : 2;
    // Setting the action only when it differs keeps a walk in progress from being started over on
    // every call.
    if (free && action != current) fighter.SetAction(action, 0);
    return true;
}

// ---- searches ----

TBCharaObject* SelectTarget(TBActionObject& searcher, int32_t mode) {
    switch (mode) {
    case 2:
        return FindLowestMaxHPTarget(searcher);
    case 3:
        return FindHighestMaxHPTarget(searcher);
    case 4:
        return FindLowestLevelTarget(searcher);
    case 5:
        return FindHighestLevelTarget(searcher);
    // The preferred range belongs to fighters. Another actor, such as a spell, falls back to the
    // nearest target.
    case 6:
        if (TBCharaObject* fighter = searcher.AsFighter()) return FindTargetAtPreferredRange(*fighter);
        return FindNearestTarget(searcher);
    case -1:
        return FindRandomTarget(searcher);
    default:
        return FindNearestTarget(searcher);
    }
}

TBCharaObject* FindRandomTarget(const TBActionObject& searcher) {
    if (!BattleInfo) return nullptr;
    // Candidates are gathered first so that a single draw decides among them; at most 33 are kept.
    std::array<TBCharaObject*, 33> candidates{};
    int32_t count = 0;
    for (TBCharaObject* f : BattleInfo->Fighters)
        if (count < int32_t(candidates.size()) && IsCandidate(searcher, *f, true)) candidates[size_t(count++)] = f;
    // The count is tested before the draw, because with no candidate there is no index to draw.
    return count > 0 ? candidates[size_t(rtl::Random(count))] : nullptr;
}

TBCharaObject* FindNearestTarget(const TBActionObject& searcher) {
    return Nearest(searcher, true, AnyCandidate);
}

// The search starts from 0 and needs a strictly larger distance, so a fighter on exactly the
// searcher's floor point is not found.
TBCharaObject* FindFarthestTarget(const TBActionObject& searcher) {
    return BestCandidate(
        searcher, true, 0.0, false, [&](const TBCharaObject& f) { return GroundDistance(searcher, f); }, AnyCandidate);
}

TBCharaObject* FindLowestLevelTarget(const TBActionObject& searcher) {
    return BestCandidate(
        searcher, true, 999.0, true, [](const TBCharaObject& f) { return f.Level; }, AnyCandidate);
}

TBCharaObject* FindHighestLevelTarget(const TBActionObject& searcher) {
    return BestCandidate(
        searcher, true, 0.0, false, [](const TBCharaObject& f) { return f.Level; }, AnyCandidate);
}

TBCharaObject* FindLowestMaxHPTarget(const TBActionObject& searcher) {
    return BestCandidate(
        searcher, true, 9999999.0, true, [](const TBCharaObject& f) { return f.Vitals.MaxHP; }, AnyCandidate);
}

TBCharaObject* FindHighestMaxHPTarget(const TBActionObject& searcher) {
    return BestCandidate(
        searcher, true, 0.0, false, [](const TBCharaObject& f) { return f.Vitals.MaxHP; }, AnyCandidate);
}

// Scores how far the x gap is from the preferred range, ignoring depth. With a range of 100,
// opponents at x gaps of 60 and 130 score 40 and 30, so the second is taken.
TBCharaObject* FindTargetAtPreferredRange(TBCharaObject& searcher) {
    const float range = float(searcher.PreferredRange());
    return BestCandidate(
        searcher, true, 99999.0, true,
        [&](const TBCharaObject& f) { return std::fabs(std::fabs(searcher.Position.X - f.Position.X) - range); },
        AnyCandidate);
}

// Facing left mirrors the angle: 170 becomes 10, and -170 becomes 350, which wraps to -10. For
// input from -180 to 180 the mirrored value lies in 0..360, so wrapping at the upper end is
// enough.
float AngleFromFacing(const TBActionObject& actor, float angle) {
    if (actor.Direction == 4) angle = 180.0f - angle;
    if (angle > 180.0f) angle -= 360.0f;
    return angle;
}

TBCharaObject* FindNearestTargetInAngle(const TBActionObject& actor, float angle, bool livingOnly) {
    return Nearest(actor, livingOnly, [&](const TBCharaObject& f) {
        const float t = core::AngleBetween(actor.Position.X, actor.Position.Z, f.Position.X, f.Position.Z);
        return std::fabs(AngleFromFacing(actor, t)) <= angle;
    });
}

// The side view and the top view are tested separately, and both must pass. The offsets are added
// in world coordinates: offsetX is not mirrored for an actor facing left, and depth is not moved.
bool IsInViewAngles(const TBActionObject& actor, const TBActionObject& target, float verticalAngle,
                    float horizontalAngle, float offsetX, float offsetY) {
    const float x = actor.Position.X + offsetX, y = actor.Position.Y + offsetY;
    const float v = core::AngleBetween(x, y, target.Position.X, target.Position.Y);
    const float h = core::AngleBetween(x, actor.Position.Z, target.Position.X, target.Position.Z);
    return std::fabs(AngleFromFacing(actor, v)) <= verticalAngle &&
           std::fabs(AngleFromFacing(actor, h)) <= horizontalAngle;
}

TBCharaObject* FindNearestTargetInCone(const TBActionObject& actor, float verticalAngle, float horizontalAngle,
                                       bool livingOnly) {
    return Nearest(actor, livingOnly, [&](const TBCharaObject& f) {
        return IsInViewAngles(actor, f, verticalAngle, horizontalAngle, 0.0f, 0.0f);
    });
}

TBCharaObject* FindNearestTargetInBox(const TBActionObject& actor, const core::TCubeShape& box, bool livingOnly) {
    return Nearest(actor, livingOnly, [&](const TBCharaObject& f) { return IsInAttackBox(actor, f, box); });
}

// ---- aiming ----

namespace {
// Velocity.X counts forward along the facing, not along world x. A left-facing object aiming at
// world angle 180 with speed 8 gets -8 from the cosine, which turns into +8 forward.
float ForwardX(const TBActionObject& object, float speed, float cosine) {
    const float x = speed * cosine;
    return object.Direction == 4 ? -x : x;
}
} // namespace

void SetVerticalAim(TBActionObject& object, float speed, float angle) {
    float sine, cosine;
    render::SinCosDegrees(angle, sine, cosine);
    object.Velocity.X = ForwardX(object, speed, cosine);
    // Height is negative upwards, so the sine is negated: 90 degrees gives -speed, straight up.
    object.Velocity.Y = speed * -sine;
}

void SetHorizontalAim(TBActionObject& object, float speed, float angle) {
    float sine, cosine;
    render::SinCosDegrees(angle, sine, cosine);
    object.Velocity.X = ForwardX(object, speed, cosine);
    // Smaller z lies farther from the viewer, so 90 degrees gives -speed, straight away from it.
    object.Velocity.Z = speed * -sine;
}

// Velocity.X is read as the full speed and then split between x and z. Without a target the
// velocity stays as it was.
void AimAtNearestTarget(TBActionObject& actor, float angle) {
    const TBCharaObject* t = FindNearestTargetInAngle(actor, angle, true);
    if (!t) return;
    SetHorizontalAim(actor, actor.Velocity.X,
                     core::AngleBetween(actor.Position.X, actor.Position.Z, t->Position.X, t->Position.Z));
}

void AimMagicAtTarget(TBActionObject& spell, float verticalAngle, float horizontalAngle) {
    const TBCharaObject* t = FindNearestTargetInCone(spell, verticalAngle, horizontalAngle, true);
    if (!t) return;
    // Position.Y is at the feet and up is negative, so half the body height is subtracted to reach
    // the middle. The cone search before it tests the position itself.
    const float middle = t->Position.Y - float(rtl::Div(t->BodyHeight, 2));
    // The order matters: the vertical aim leaves the floor part of the speed in Velocity.X, and
    // the horizontal aim then splits that part. Speed 10 with both angles at 60 gives x 5 and y
    // -8.66, then x 2.5 and z -4.33, which together still make 10.
    SetVerticalAim(spell, spell.Velocity.X,
                   core::AngleBetween(spell.Position.X, spell.Position.Y, t->Position.X, middle));
    SetHorizontalAim(spell, spell.Velocity.X,
                     core::AngleBetween(spell.Position.X, spell.Position.Z, t->Position.X, t->Position.Z));
}

// ---- commands ----

namespace {
// The member pointer selects which volume vector of a frame command is read, so attack and hurt
// volumes share one search. Commands of other types and frames with an empty vector are passed
// over. The result points into the list, which keeps ownership.
template <typename Volume>
const Volume* FirstVolume(const TBCommandList* list, std::vector<std::unique_ptr<Volume>> TBscrAction::*volumes) {
    if (!list) return nullptr;
    for (const auto& command : *list)
        if (const auto* frame = dynamic_cast<const TBscrAction*>(command.get()); frame && !(frame->*volumes).empty())
            return (frame->*volumes).front().get();
    return nullptr;
}
} // namespace

const TBscrAttack* FindFirstAttackCommand(const TBCommandList* list) {
    return FirstVolume(list, &TBscrAction::AttackCommands);
}

const TBscrHit* FindFirstHitCommand(const TBCommandList* list) {
    return FirstVolume(list, &TBscrAction::HitCommands);
}

// The answer depends on the order of the arguments: only the confusion of `a` counts, and a
// confused `a` has no opponents here. For an actor that is not a fighter the teams alone decide.
bool IsOpponent(TBActionObject& a, const TBActionObject& b) {
    const TBCharaObject* fighter = a.AsFighter();
    return a.Team != b.Team && !(fighter && fighter->IsConfused());
}

} // namespace battle
