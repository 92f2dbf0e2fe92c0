// Enemies of the demo placed in the battle fixture's scene as the set-up places them.
#pragma once

#include "battle/uBEnemy.h"
#include "battle/uBattleInfo.h"

namespace kvtest {

// Enemy `number` made by the battle's factory, in enemy slot `slot` at (x, z), facing left.
inline battle::TBEnemyObject& PlaceEnemy(battle::TBattleInfo& battle, int32_t number, int32_t slot, float x, float z) {
    battle::TBEnemyObject& e = *battle.CreateEnemy(number);
    e.Position.X = x;
    e.Position.Z = z;
    e.Direction = 4;
    e.TeamSlot = slot;
    battle.Enemies[slot] = &e;
    return e;
}

} // namespace kvtest
