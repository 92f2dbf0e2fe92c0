// The field world's files of the demo tree: chip set 1 (its pictures and its chip file), the town
// "map\map\map1", the dungeon "map\map\map2", the background picture "map\bg\bg1.spr", the figures
// "map\chr\chr1" to "chr3" and the chest "chr500" (sprite sets and character files), the maps' event files, and
// the world map "map\map\map0" with chip set 0, the walking figure "map\chr\chr31" and the ships "map\chr\chr20"
// and "chr21".
#pragma once

#include "core/QDAPack.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mkdemo::field {

using TMembers = std::vector<core::TQDAPackEntry>;

// Writes spr/map/mapchip/mapchip<N>.spr with data/map/mapchip/mapchip<N>.dat for chip sets 0 and 1,
// data/map/map/map0.dat to map2.dat, spr/map/bg/bg1.spr, and spr/map/chr/chr<N>.spr with data/map/chr/chr<N>.dat
// for the figures 1 to 3, 20, 21 and 31 below `outputTree`. Raises on a file that cannot be written.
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
// Map 3, the inside of the town's cottage.
std::string InteriorMapText();

// The chest, graphic 500: closed, half open and open; action 1 opens it, the start action holds it closed.
namespace chest {
constexpr int32_t Graphic = 500;
constexpr int32_t FrameCount = 3;
constexpr int32_t ClosedAction = 10;
} // namespace chest
TMembers ChestMembers(); // "0" .. "2": 32 x 32 pictures
std::string ChestFileText();
// The event file of map `map` ("map\event\event<map>"): the world map's (0), the town's (1) and the dungeon's
// (2) events, an empty file for any other map. Shift-JIS with CRLF line ends.
std::string EventFileText(int32_t map);
// Map 3's event file: the way out by its door and the arrival that fades the screen back.
std::string InteriorEventFileText();

// The block room, map 76 ("map\map\map76" and its event file): its stone block, graphic 623 ("0": a 32 x 32
// picture), and the character file whose actions 0..3 all show it.
namespace block {
constexpr int32_t Map = 76;
constexpr int32_t Graphic = 623;
} // namespace block
std::string BlockRoomMapText();
TMembers BlockMembers();
std::string BlockFileText();
std::string BlockRoomEventText();

// The figures by graphic number (1 the hero, 2 and 3 the townspeople, 31 the hero on the world map) and their
// frames.
namespace chara {
constexpr int32_t Count = 3;
constexpr int32_t WorldHero = 31;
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

// The world map "map\map\map0" and chip set 0, which only the world map uses.
namespace world {
// Cells each way; the file's Width and Height are the last column and row, 63.
constexpr int32_t Side = 64;
// Chips of chip set 0: the ground, the pictures of the water sheets (3 the flowing surface, 9 the sea), the
// shore 80..89 and the bridge 110..119.
constexpr int32_t Grass = 1, Sand = 2, Ripples = 3, Town = 4, SeaFloor = 5, Rock = 6, Forest = 7, Water = 9;
constexpr int32_t ShoreFirst = 80, ShoreLast = 89;
constexpr int32_t BridgeSpan = 110, BridgeWest = 111, BridgeEast = 112, BridgeBroken = 119;
// Land heights as the file holds them (the game adds 10 once the mesh is built): beaches, the reef (7 once
// raised: the shore line), the sea along the coasts and the deep sea; land is 0 and up.
constexpr int32_t BeachHeight = -1, ReefHeight = -3, CoastSeaHeight = -4, DeepHeight = -6;
// The sea plane under the beaches lies below the beach as drawn, so that no sea floor rises through the sand.
constexpr int32_t BeachSeaHeight = -2;
// The river's vertices, coast to coast across the large island, and the bridge over it on one row of cells:
// the western piece, the span over the water and the eastern piece.
constexpr int32_t RiverWest = 21, RiverEast = 22, RiverNorth = 12, RiverSouth = 36;
constexpr int32_t BridgeRow = 22, BridgeWestX = 19, BridgeEastX = 23;
// The hill rises a step per cell to its top; the mesa stands at once with faces steep and high enough to hide
// a figure behind it.
constexpr int32_t HillX = 14, HillY = 21, HillHeight = 4;
constexpr int32_t MesaWest = 27, MesaEast = 29, MesaNorth = 26, MesaSouth = 28, MesaHeight = 8;
constexpr int32_t ReefWest = 12, ReefEast = 18, ReefNorth = 8, ReefSouth = 13;
constexpr int32_t ForestWest = 11, ForestEast = 15, ForestNorth = 27, ForestSouth = 30;
constexpr int32_t TownX = 26, TownY = 19;
// The small island's knoll.
constexpr int32_t KnollX = 49, KnollY = 41, KnollHeight = 2;
// The dungeon's mouth at the mesa's southern foot; the harbour on the large island's east beach, where the first
// ship waits at sea (map pixels) once the town's harbour master has sent it.
constexpr int32_t DungeonMouthX = 28, DungeonMouthY = 29;
constexpr int32_t HarbourX = 1050, HarbourY = 656;
// The town's strip of coast, from the river's east bank to the harbour's beach (cells, inclusive), where no party
// meets the walker: the way from the town out to the harbour lies in peace.
constexpr int32_t SafeWest = 23, SafeEast = 34, SafeNorth = 18, SafeSouth = 20;
// The story switch the dungeon's guardian sets when beaten: the destination moves on to the small island.
constexpr int32_t GuardianBeatenSwitch = 31;
// The world map's background picture, which the haze spreads over the distance.
constexpr int32_t HazeBackground = 2;
} // namespace world

// The world map file, Shift-JIS with CRLF line ends.
std::string WorldMapText();
// "map\\map\\dest": the destination before and after the guardian, Shift-JIS with CRLF line ends.
std::string DestinationFileText();
// The minimap, entry "map" of "map\\map.spr": 256 x 256, four pixels a cell.
std::vector<uint8_t> MinimapPicture();
TMembers HazeMembers(); // "bg" of "map\\bg\\bg2.spr"

TMembers WorldChipMembers(); // one 32 x 32 picture per chip, named by its number
std::string WorldChipFileText();

// The ships by graphic number (20 the sailing ship, 21 the airship the second and third ships use): four views,
// each in two frames that rock the ship, 64 x 48 pixels about the keel.
namespace ship {
constexpr int32_t Sailing = 20, Airship = 21;
constexpr int32_t FrameWidth = 64, FrameHeight = 48, AnchorX = 32, AnchorY = 44;
constexpr int32_t FrameCount = 8;
} // namespace ship
TMembers ShipMembers(int32_t graphic);
std::string ShipFileText(int32_t graphic);

TMembers CharaMembers(int32_t graphic); // "0" .. "12": one 32 x 48 picture per frame
// The character file of a figure, Shift-JIS with CRLF line ends.
std::string CharaFileText(int32_t graphic);

} // namespace mkdemo::field
