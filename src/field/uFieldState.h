// The field's sections of the game-state dump (core/uStateDump.h), registered by game::RegisterStateSections.
#pragma once

#include "core/uStateDump.h"

namespace field {

// The map in force ("map"), nothing while the root object has no field scene:
//   map.width, map.height (cells), map.layers, map.chipset (the chip set the map names), map.wrap, map.music,
//   map.background, map.stage, map.tint (mode, alpha, red, green, blue), map.encounter.min, .max and .count,
//   map.chips (chips of the chip set now loaded; 0 while a battle runs).
void WriteMapState(core::TStateWriter& out);

} // namespace field
