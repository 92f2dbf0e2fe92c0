// The field world's first files of the demo tree: chip set 1 (its pictures and its chip file), the town
// "map\map\map1", the dungeon "map\map\map2" and the background picture "map\bg\bg1.spr".
#pragma once

#include "core/QDAPack.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mkdemo::field {

using TMembers = std::vector<core::TQDAPackEntry>;

// Writes spr/map/mapchip/mapchip1.spr, data/map/mapchip/mapchip1.dat, data/map/map/map1.dat,
// data/map/map/map2.dat and spr/map/bg/bg1.spr below `outputTree`. Raises on a file that cannot be written.
void BuildDemoField(const std::string& outputTree);

// The chips of chip set 1 by number.
namespace chip {
constexpr int32_t Pattern = 0, Ground = 1, Grass = 2, Water = 3, Wall = 4, Floor = 5, Roof = 6, StairTop = 7,
                  StairFoot = 8, Bridge = 9, Shadow = 10, CaveFloor = 11, CaveWall = 12, UpperFloor = 13, TowerTop = 14,
                  Battlement = 15, Tree = 16, Blocker = 17, Fence = 18, Door = 19, Eaves = 20;
constexpr int32_t Count = 21;
// The stage of random encounters on the cave floor.
constexpr int32_t CaveStage = 2;
} // namespace chip

TMembers ChipMembers(); // "0" .. "20": one 32 x 32 picture per chip
// The chip file of chip set 1, Shift-JIS with CRLF line ends.
std::string ChipFileText();
TMembers BackgroundMembers(); // "bg"
// The map files, Shift-JIS with CRLF line ends.
std::string TownMapText();
std::string DungeonMapText();

} // namespace mkdemo::field
