// The field world's first files of the demo tree: chip set 1 (its pictures and its chip file), the town
// "map\map\map1", the dungeon "map\map\map2", the background picture "map\bg\bg1.spr" and the figures
// "map\chr\chr1" to "chr3" and the chest "chr500" (sprite sets and character files), and the maps' event files.
#pragma once

#include "core/QDAPack.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mkdemo::field {

using TMembers = std::vector<core::TQDAPackEntry>;

// Writes spr/map/mapchip/mapchip1.spr, data/map/mapchip/mapchip1.dat, data/map/map/map1.dat,
// data/map/map/map2.dat, spr/map/bg/bg1.spr, and spr/map/chr/chr<N>.spr with data/map/chr/chr<N>.dat for the
// three figures below `outputTree`. Raises on a file that cannot be written.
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

TMembers ChipMembers(); // "0" .. "20": one 32 x 32 picture per chip; 64 x 64 for the pattern, 32 x 64 for the
                        // roof and the eaves
// The chip file of chip set 1, Shift-JIS with CRLF line ends.
std::string ChipFileText();
TMembers BackgroundMembers(); // "bg"
// The map files, Shift-JIS with CRLF line ends.
std::string TownMapText();
std::string DungeonMapText();

// The chest, graphic 500: closed, half open and open; action 1 opens it, the start action holds it closed.
namespace chest {
constexpr int32_t Graphic = 500;
constexpr int32_t FrameCount = 3;
constexpr int32_t ClosedAction = 10;
} // namespace chest
TMembers ChestMembers(); // "0" .. "2": 32 x 32 pictures
std::string ChestFileText();
// The event file of map `map` ("map\event\event<map>"): the town's (1) and the dungeon's (2) events, an empty
// file for any other map. Shift-JIS with CRLF line ends.
std::string EventFileText(int32_t map);

// The figures by graphic number (1 the hero, 2 and 3 the townspeople) and their frames.
namespace chara {
constexpr int32_t Count = 3;
constexpr int32_t FrameWidth = 32, FrameHeight = 48;
// The pixel of a frame that stands on the actor's position: between the feet.
constexpr int32_t AnchorX = 16, AnchorY = 46;
// Views and poses; frame FrameOf(view, pose) shows the pose in the view, and one more frame the greeting.
constexpr int32_t Toward = 0, Left = 1, Right = 2, Away = 3;
constexpr int32_t Stand = 0, StepA = 1, StepB = 2, PoseCount = 3;
int32_t FrameOf(int32_t view, int32_t pose);
constexpr int32_t GreetingFrame = 12, FrameCount = 13;
// A walk action shows each step this many frames.
constexpr int32_t StepFrames = 8;
// The greeting in a glow (colour commands around it), and the turn that loops by a goto.
constexpr int32_t GlowAction = 20, TurnAction = 21;
} // namespace chara

TMembers CharaMembers(int32_t graphic); // "0" .. "12": one 32 x 48 picture per frame
// The character file of a figure, Shift-JIS with CRLF line ends.
std::string CharaFileText(int32_t graphic);

} // namespace mkdemo::field
