// The sections of the game-state dump (core/uStateDump.h) and their registration. Each area writes its section
// in its own folder and adds one Register call to RegisterStateSections.
#pragma once

#include "core/uStateDump.h"

namespace game {

// Registers every area's section in core::StateDump(); the main form calls it at start-up. Calling it again
// replaces the sections with themselves.
void RegisterStateSections();

// The root game object's section ("play"): nothing while no root object exists.
//   play.frames, play.time (H:MM:SS of play time), play.money, play.preset (the party preset in use, 0 none), play.map
//   (the field's map number), play.scene (the current scene's class), play.scene.child (the scene's own current child,
//   when it has one), play.transition (the running transition's class, while one runs), play.battles (battles fought),
//   play.last_battle_result (0 none, 1 won, 2 lost, 3 escaped), play.request.battle_start, .battle_end,
//   .map_change, .map_target, .title (the pending request flags);
//   party.joined, party.order (12 numbers each), party.active, party.reserve (4 each), party.members;
//   chara.NN.level, .exp, .hp, .mp, .max_hp, .max_mp, .equipment (the four slots' items) for each joined character NN
//   (HP and MP in tenths, as kept);
//   items.NNN=<item> <count> for each occupied slot NNN of the item box;
//   switch.NNNN and var.NNN for each switch and variable that is not zero;
//   battle_request.type, .stage, .music, .game_over, battle_request.party and .reserve (4 ids each), and
//   battle_request.enemy.NN=<id> for each occupied enemy slot NN.
void WritePlayInfoState(core::TStateWriter& out);

} // namespace game
