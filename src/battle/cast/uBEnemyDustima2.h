// The final battle's boss (enemy 199) as far as its battle (type 14) deals with it: it holds one party member
// prisoner in its absorb slot, with that member's copy fighting in its place, and gives the prisoner back when
// the battle asks. The boss's own moves, its prisoner taking and its bringing in of the parked enemies are its
// class's; until they exist the battle makes a plain enemy for number 199.
#pragma once

#include "battle/uBEnemy.h"

#include <cstdint>

namespace battle {

class TEnemy_Dustima2 : public TBBossEnemyObject {
public:
    static constexpr int32_t EnemyNumber = 199;
    // Frames the boss waits after a release before it may take a prisoner again.
    static constexpr int32_t AbsorbPause = 18000;

    using TBBossEnemyObject::TBBossEnemyObject;

    // The prisoner comes back where its copy stood (a random walkable point when that is off the walk area),
    // with the copy's facing and footing, in play again but down; the copy is parked.
    virtual void ReleaseAbsorbedMember();

    // The character number of the member held (0: none) and the frames until the boss may take one.
    int32_t AbsorbSlot = 0;
    int32_t AbsorbTimer = 0;
};

} // namespace battle
