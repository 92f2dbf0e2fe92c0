// The two arena set-ups that encounter entries may name instead of an enemy party: a troop drawn at random
// whose strength (the sum of the squared levels of its members) lies in the band of the arena's map, and four
// of the twelve playable characters as opponents. Both fill the enemy slots of a battle request and place the
// enemies at random on the stage.
#pragma once

#include "game/uBattleRequest.h"
#include "rtl/Array1.h"

#include <cstdint>

namespace field {

// The enemy levels by enemy number, as the start-up table "enemy" gives them.
using TEnemyLevels = rtl::Array1<int32_t, 1, 255>;

// The strength band of the first set-up on one map, after the factor of the active party on maps 146 and 148.
struct TArenaBand {
    // False on a map without a band, and where the factor is 0 (no active member on maps 146 and 148).
    bool Valid = false;
    int32_t Lower = 0, Upper = 0, MostEnemies = 0, HighestEnemy = 0;
};
TArenaBand ArenaBand(int32_t map, int32_t activeMembers);
// Whether enemy `enemy` may join a drawn troop on a map whose highest enemy number is `highest`.
bool ArenaEnemyAllowed(int32_t enemy, int32_t highest);

// What the first set-up drew.
struct TArenaTroop {
    // False when the map has no valid band: no enemy was drawn and no battle may start.
    bool Filled = false;
    int32_t Strength = 0;
    // The draw loop itself reached the band's lower bound (the replacement of weak members was not needed).
    bool DrawReachedLower = false;
};
// The first set-up: clears the enemy slots, draws the troop of map `map` (on map 165 led by 119, 120 or 121),
// replaces weak members while the troop is below the band, and places the enemies.
TArenaTroop FillArenaTroop(game::TBattleRequest& request, int32_t map, int32_t activeMembers,
                           const TEnemyLevels& levels);
// The second set-up: the characters 1..12 shuffled by twelve swaps, character 12 kept out of the first four
// unless `twelveMayFight` (switch 200), and the first four as opponents 61..72 in enemy slots 1..4, placed.
void FillArenaCharacters(game::TBattleRequest& request, bool twelveMayFight);
// Every enemy slot with an id at x 50..249 (drawn first) and depth 0..199 on the ground, facing right.
void PlaceArenaEnemies(game::TBattleRequest& request);

} // namespace field
