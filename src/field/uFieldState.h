// The field's sections of the game-state dump (core/uStateDump.h), registered by game::RegisterStateSections.
#pragma once

#include "core/uStateDump.h"

namespace field {

// The map in force ("map"), nothing while the root object has no field scene:
//   map.width, map.height (cells), map.layers, map.chipset (the chip set the map names), map.wrap, map.music,
//   map.background, map.stage, map.tint (mode, alpha, red, green, blue), map.encounter.min, .max, .count,
//   .countdown (the steps left to the next encounter, 3 a walking frame) and .off (EncountersOff),
//   map.chips (chips of the chip set now loaded; 0 while a battle runs), map.scroll (x y), map.entry (x y facing
//   layer), map.change (the map a pending change goes to, else 0), map.follow, map.frozen, map.busy,
//   map.inputblocked, map.loading, map.action (the action button this frame), map.fade (active kind target step
//   alpha), map.eventmusic, map.song (the song playing, 0 none), map.event.running (the running event, 0 none),
//   map.event.page (its page) and map.event.pc (its script's counter at the top level, 0 while none runs),
//   map.subwindow (the message window that takes the input: 0 none, 1 or 2), map.playinfowindow (1 while the
//   record window exists).
void WriteMapState(core::TStateWriter& out);

// The map's events ("event"), for each existing event n in three digits: event.NNN.page (the page in force, 0
// none), event.NNN.scripted (walking its script's orders), event.NNN.route (the route entry walked) and
// event.NNN.pause (frames of rest left).
void WriteEventState(core::TStateWriter& out);

// The map's actors ("actor"), one group per actor of Actors in list order, actor.NNN.<field> with the list index
// in three digits: role ("player", "follower <n>" or "event <n>"), x, y, z, layer, facing, action, step, frame,
// graphic, visible, passthrough, speed, queue (walk orders waiting) and fade (0 none, 1 out, 2 in); positions
// and speed as "%.9g".
void WriteActorState(core::TStateWriter& out);

// The world map ("world"), nothing while there is none: world.size (Width Height, the last column and row),
// world.land.digest and world.sea.digest (the built planes' hashes), world.aboard, and the ship's
// world.ship.class, .x, .y, .z, .facing and .fade (its BoardFade); reals as "%.9g".
void WriteWorldState(core::TStateWriter& out);

// The field scene's windows ("window"), nothing while there is no field scene: window.msg1.shown, .bound (a
// command shows it), .brightness (its text level), .face and the same of window.msg2; window.select.open, .cursor,
// .count; window.notice.active; window.location.shown; and inn.price.
void WriteWindowState(core::TStateWriter& out);

// The party presets of a split party ("preset"), for k = 1..3: preset.k.map, .x, .y, .layer, .members (the
// character numbers of 1..MemberCount), .count (MemberCount) and .active (ActiveCount).
void WritePresetState(core::TStateWriter& out);

} // namespace field
