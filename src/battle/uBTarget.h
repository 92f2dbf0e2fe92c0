// Measuring and searching the battle floor: distances, opponents found by a criterion in fighter-list order,
// angles and boxes in front of an actor, aiming velocities, walking a fighter to a point, and the first attack
// or hurt volume of an action. The floor is the x-z plane, larger z nearer the viewer; y is height, negative up.
#pragma once

#include "battle/uBChrScript.h"
#include "core/uGeometry.h"

#include <cstdint>

namespace battle {

class TBActionObject;
class TBCharaObject;

// The distance of (x, 2 z) to (x, 2 z): depth counts double.
float ActorDistance(const TBActionObject& a, const TBActionObject& b);
float PointDistance(const core::TVec3& p, const core::TVec3& q);
// 4 when the target exists and the actor stands at or right of it, else 6.
int32_t FacingTowards(const TBActionObject& actor, const TBActionObject* target);
// distance on the floor; dx and dz unsigned gaps, dy = a.y - b.y; vec = (dx, dy, dz).
void TargetOffsets(const TBActionObject& a, const TBActionObject& b, float& distance, float& dx, float& dy, float& dz,
                   core::TVec3& vec);
// The fighter's rounded x and y lie in the box (in pixels of the actor's frame, placed as its volumes are),
// and its z between the box's depths; edges count.
bool IsInAttackBox(const TBActionObject& actor, const TBActionObject& fighter, const core::TCubeShape& box);
// Heads the fighter for the point by walking (or running), standing once both gaps are below 2; true.
bool WalkTowards(TBCharaObject& fighter, const core::TVec3& point, bool run);

// The searches take fighters of another team that are alive (unless livingOnly is false) and targetable, in
// list order; the earlier of two equally good candidates wins.
// Target modes of the behaviour rules: 2, 3 lowest / highest MaxHP, 4, 5 lowest / highest level, 6 at the
// searcher's preferred range (fighters only), -1 random, any other the nearest.
TBCharaObject* SelectTarget(TBActionObject& searcher, int32_t mode);
TBCharaObject* FindRandomTarget(const TBActionObject& searcher);
TBCharaObject* FindNearestTarget(const TBActionObject& searcher);
TBCharaObject* FindFarthestTarget(const TBActionObject& searcher);
TBCharaObject* FindLowestLevelTarget(const TBActionObject& searcher);
TBCharaObject* FindHighestLevelTarget(const TBActionObject& searcher);
TBCharaObject* FindLowestMaxHPTarget(const TBActionObject& searcher);
TBCharaObject* FindHighestMaxHPTarget(const TBActionObject& searcher);
TBCharaObject* FindTargetAtPreferredRange(TBCharaObject& searcher);
// The nearest candidate whose direction on the floor lies within `angle` degrees of the actor's facing.
TBCharaObject* FindNearestTargetInAngle(const TBActionObject& actor, float angle, bool livingOnly);
// The target lies within `verticalAngle` of the facing seen from the side and `horizontalAngle` seen from above,
// from the actor's point moved by the offsets.
bool IsInViewAngles(const TBActionObject& actor, const TBActionObject& target, float verticalAngle,
                    float horizontalAngle, float offsetX, float offsetY);
TBCharaObject* FindNearestTargetInCone(const TBActionObject& actor, float verticalAngle, float horizontalAngle,
                                       bool livingOnly);
TBCharaObject* FindNearestTargetInBox(const TBActionObject& actor, const core::TCubeShape& box, bool livingOnly);
// An angle of the world (0 along +x, 90 away from the viewer or up) as the actor sees it: 0 straight ahead,
// -180..180.
float AngleFromFacing(const TBActionObject& actor, float angle);

// Velocity of `speed` along `angle` degrees: x (in the object's facing) and y, or x and z.
void SetVerticalAim(TBActionObject& object, float speed, float angle);
void SetHorizontalAim(TBActionObject& object, float speed, float angle);
// Turns the actor's forward speed towards the nearest living opponent within `angle` of its facing.
void AimAtNearestTarget(TBActionObject& actor, float angle);
// Aims a spell's forward speed at the nearest living opponent in its cone, at the middle of its body.
void AimMagicAtTarget(TBActionObject& spell, float verticalAngle, float horizontalAngle);

// The first attack (hurt) volume of the first frame command of the list that has one; none otherwise.
const TBscrAttack* FindFirstAttackCommand(const TBCommandList* list);
const TBscrHit* FindFirstHitCommand(const TBCommandList* list);
// b is of another team and a is not confused.
bool IsOpponent(TBActionObject& a, const TBActionObject& b);

} // namespace battle
