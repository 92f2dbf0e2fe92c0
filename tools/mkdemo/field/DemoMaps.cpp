// The demo's town and dungeon maps, written from a short description: each layer's planes as rectangles of
// chips laid one over another, so that the map files stay readable with a "#" line naming every grid.
#include "DemoField.h"

#include "DemoTree.h"

#include <stdexcept>

namespace mkdemo::field {

namespace {

enum class TPlane { LowerPlane, ShadowPlane, UpperPlane };

// Cells x1..x2, y1..y2 (inclusive) of a plane of a layer get a chip; later areas cover earlier ones.
struct TArea {
    int32_t Layer;
    TPlane Plane;
    int32_t X1, Y1, X2, Y2;
    int32_t Chip;
};

struct TMapDescription {
    const char* Comment;
    const char* Name;
    // The header (id, width, height, layers, chip set, wrap, music, background[, stage][|tint]) and the
    // encounter line (minimum maximum[|entries]).
    std::string Header, Encounters;
    int32_t Width, Height, Layers;
    std::vector<TArea> Areas;
};

// A ring of cells around x1..x2, y1..y2.
void AddRing(std::vector<TArea>& areas, int32_t layer, TPlane plane, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
             int32_t chip) {
    areas.push_back({layer, plane, x1, y1, x2, y1, chip});
    areas.push_back({layer, plane, x1, y2, x2, y2, chip});
    areas.push_back({layer, plane, x1, y1, x1, y2, chip});
    areas.push_back({layer, plane, x2, y1, x2, y2, chip});
}

void AddCell(std::vector<TArea>& areas, int32_t layer, TPlane plane, int32_t x, int32_t y, int32_t chip) {
    areas.push_back({layer, plane, x, y, x, y, chip});
}

std::string MapText(const TMapDescription& map) {
    static const char* const PlaneNames[] = {"下層 (Lower)", "影 (Shadow)", "上層 (Upper)"};
    std::string text = std::string("# ") + map.Comment + "\n" + map.Name + "\n" + map.Header + "\n";
    text += "# 遭遇: 最小 最大|敵グループ 重み x1 y1 x2 y2（「*」で区切る。範囲 0 0 0 0 はマップ全体）\n" +
            map.Encounters + "\n";
    for (int32_t layer = 1; layer <= map.Layers; ++layer)
        for (TPlane plane : {TPlane::LowerPlane, TPlane::ShadowPlane, TPlane::UpperPlane}) {
            std::vector<int32_t> cells(size_t(map.Width * map.Height), 0);
            for (const TArea& a : map.Areas) {
                if (a.Layer != layer || a.Plane != plane) continue;
                if (a.X1 < 0 || a.Y1 < 0 || a.X2 >= map.Width || a.Y2 >= map.Height)
                    throw std::logic_error(std::string("an area leaves the map ") + map.Name);
                for (int32_t y = a.Y1; y <= a.Y2; ++y)
                    for (int32_t x = a.X1; x <= a.X2; ++x)
                        cells[size_t(y * map.Width + x)] = a.Chip;
            }
            // This line also ends the grid before it: every grid is followed by one line that is not read.
            text += "# レイヤー" + std::to_string(layer) + " " + PlaneNames[int(plane)] + "\n";
            for (int32_t y = 0; y < map.Height; ++y) {
                for (int32_t x = 0; x < map.Width; ++x)
                    text += (x ? " " : "") + std::to_string(cells[size_t(y * map.Width + x)]);
                text += "\n";
            }
        }
    return ToDataText(text + "# 終わり\n");
}

using enum TPlane;
using namespace chip;

// The cottage in the town's north-east corner, beside the tower: its door in the south wall leads to the interior
// map.
void AddCottage(std::vector<TArea>& a) {
    AddRing(a, 1, LowerPlane, 35, 1, 38, 4, Wall);
    a.push_back({1, LowerPlane, 36, 2, 37, 3, Floor});
    AddCell(a, 1, LowerPlane, 36, 4, Door);
    AddCell(a, 1, LowerPlane, 36, 5, Ground);
}

// The town: 40 x 30 cells in three layers. A house with a loft on layer 2 reached by a stair, a tower whose
// storey is on layer 2 and whose top is on layer 3, a lane under a roof that hides the walker, a pond with a
// bridge and a fence. The new game's start (400, 400) lies on the grass south of the house.
TMapDescription Town() {
    TMapDescription m{"デモの町（3レイヤー）", "ミルダの町", "1 40 30 3 1 0 1 0", "0 0", 40, 30, 3, {}};
    auto& a = m.Areas;
    a.push_back({1, LowerPlane, 0, 0, 39, 29, Grass});
    AddRing(a, 1, LowerPlane, 0, 0, 39, 29, Tree);
    a.push_back({1, LowerPlane, 1, 13, 38, 14, Ground}); // the main road
    a.push_back({1, LowerPlane, 19, 1, 20, 28, Ground});

    // The house: walls, floor, door and path; a stair against the east wall climbs to the loft.
    AddRing(a, 1, LowerPlane, 5, 4, 14, 11, Wall);
    a.push_back({1, LowerPlane, 6, 5, 13, 10, Floor});
    AddCell(a, 1, LowerPlane, 9, 11, Door);
    AddCell(a, 1, LowerPlane, 9, 12, Ground);
    AddCell(a, 1, LowerPlane, 13, 7, StairTop);
    AddCell(a, 1, LowerPlane, 13, 8, StairFoot);
    AddCell(a, 1, LowerPlane, 12, 7, Wall); // on the ground floor the stair is entered from its foot only
    AddCell(a, 1, LowerPlane, 13, 6, Wall);
    a.push_back({1, ShadowPlane, 15, 5, 15, 12, Shadow});
    a.push_back({1, ShadowPlane, 6, 12, 14, 12, Shadow});
    a.push_back({2, LowerPlane, 6, 5, 13, 7, UpperFloor}); // the loft over the north half
    AddCell(a, 2, LowerPlane, 13, 7, StairTop);
    AddCell(a, 2, LowerPlane, 13, 8, StairFoot);

    // The tower: a stair in the north-east corner climbs to the storey, one in the north-west corner to the top.
    AddRing(a, 1, LowerPlane, 27, 2, 34, 9, Wall);
    a.push_back({1, LowerPlane, 28, 3, 33, 8, Floor});
    AddCell(a, 1, LowerPlane, 30, 9, Door);
    a.push_back({1, LowerPlane, 30, 10, 30, 12, Ground});
    AddCell(a, 1, LowerPlane, 33, 3, StairTop);
    AddCell(a, 1, LowerPlane, 33, 4, StairFoot);
    AddCell(a, 1, LowerPlane, 32, 3, Wall);
    a.push_back({1, ShadowPlane, 35, 3, 35, 10, Shadow});
    a.push_back({1, ShadowPlane, 28, 10, 35, 10, Shadow});
    a.push_back({2, LowerPlane, 28, 3, 33, 8, UpperFloor});
    AddCell(a, 2, LowerPlane, 33, 3, StairTop);
    AddCell(a, 2, LowerPlane, 33, 4, StairFoot);
    AddCell(a, 2, LowerPlane, 32, 4, 0); // on the storey the first stair's foot is a drop but for its upper end
    AddCell(a, 2, LowerPlane, 33, 5, 0);
    AddCell(a, 2, LowerPlane, 28, 3, StairTop);
    AddCell(a, 2, LowerPlane, 28, 4, StairFoot);
    AddCell(a, 2, LowerPlane, 29, 3, 0); // the second stair's upper end is reached from its foot only
    AddRing(a, 3, LowerPlane, 27, 2, 34, 9, Battlement);
    a.push_back({3, LowerPlane, 28, 3, 33, 8, TowerTop});
    AddCell(a, 3, LowerPlane, 28, 3, StairTop);
    AddCell(a, 3, LowerPlane, 28, 4, StairFoot);
    AddCell(a, 3, LowerPlane, 29, 4, Battlement);
    AddCell(a, 3, LowerPlane, 28, 5, Battlement);

    // The roofed lane: its roof and eaves lie on the upper plane, drawn over whoever walks below.
    a.push_back({1, LowerPlane, 2, 20, 17, 21, Ground});
    a.push_back({1, UpperPlane, 2, 20, 17, 20, Roof});
    a.push_back({1, UpperPlane, 2, 21, 17, 21, Eaves});
    a.push_back({1, ShadowPlane, 2, 22, 17, 22, Shadow});

    // The pond with its bridge, and a fence on its north bank that closes the upper half of its cells. Its depth
    // north of the bridge has no chip, out of every walker's reach: the chip set's pattern shows there.
    a.push_back({1, LowerPlane, 23, 17, 32, 24, Water});
    a.push_back({1, LowerPlane, 25, 18, 30, 19, 0});
    a.push_back({1, LowerPlane, 23, 21, 32, 21, Bridge});
    a.push_back({1, LowerPlane, 23, 16, 32, 16, Fence});
    AddCottage(a);
    return m;
}

// The dungeon: one layer of cave, rock floor at the entrance and cave floor with its own encounter stage past a
// chasm, where invisible walls stand and the background shows; a bridge crosses it. Three weighted encounter
// entries: slimes and goblins anywhere (a rectangle of zeros covers the map), bats only past the chasm.
TMapDescription Dungeon() {
    TMapDescription m{"デモの洞窟（背景1、色合い、遭遇あり）",
                      "霧降りの洞窟",
                      "2 30 24 1 1 0 3 1 1|1 60 0 0 48",
                      "6 12|1 4 0 0 0 0*3 2 0 0 0 0*5 1 640 0 959 767",
                      30,
                      24,
                      1,
                      {}};
    auto& a = m.Areas;
    a.push_back({1, LowerPlane, 0, 0, 29, 23, CaveWall});
    a.push_back({1, LowerPlane, 2, 14, 15, 21, Ground}); // the entrance hall
    a.push_back({1, LowerPlane, 12, 3, 15, 21, Ground}); // the west gallery
    a.push_back({1, LowerPlane, 16, 2, 19, 21, Blocker});
    a.push_back({1, LowerPlane, 16, 10, 19, 11, Bridge});
    a.push_back({1, LowerPlane, 20, 3, 27, 20, CaveFloor});
    a.push_back({1, LowerPlane, 23, 8, 24, 9, CaveWall});
    AddCell(a, 1, LowerPlane, 25, 15, CaveWall);
    a.push_back({1, ShadowPlane, 2, 14, 11, 14, Shadow});
    a.push_back({1, ShadowPlane, 12, 3, 15, 3, Shadow});
    a.push_back({1, ShadowPlane, 20, 3, 27, 3, Shadow});
    return m;
}

// The block room: 16 x 14 cells of floor, walled on layer 1's upper plane (where a pushed block looks for walls),
// with a pillar at (10, 6).
TMapDescription BlockRoom() {
    TMapDescription m{"デモの石の部屋（押して動かす石）", "石の部屋", "76 16 14 1 1 0 1 0", "0 0", 16, 14, 1, {}};
    auto& a = m.Areas;
    a.push_back({1, LowerPlane, 0, 0, 15, 13, Floor});
    AddRing(a, 1, UpperPlane, 0, 0, 15, 13, Wall);
    AddCell(a, 1, UpperPlane, 10, 6, Wall);
    return m;
}

// The cottage's inside: one layer, a room of 10 x 8 floor cells in walls with a table in its middle, its door in
// the south wall at (5, 9). No encounters.
TMapDescription Interior() {
    TMapDescription m{"デモの家の中（1レイヤー）", "町はずれの家", "3 12 10 1 1 0 1 0", "0 0", 12, 10, 1, {}};
    auto& a = m.Areas;
    AddRing(a, 1, LowerPlane, 0, 0, 11, 9, Wall);
    a.push_back({1, LowerPlane, 1, 1, 10, 8, Floor});
    AddCell(a, 1, LowerPlane, 5, 9, Door);
    a.push_back({1, LowerPlane, 5, 3, 6, 3, Wall}); // the table
    a.push_back({1, ShadowPlane, 1, 1, 10, 1, Shadow});
    return m;
}

} // namespace

std::string BlockRoomMapText() {
    return MapText(BlockRoom());
}

std::string TownMapText() {
    return MapText(Town());
}

std::string DungeonMapText() {
    return MapText(Dungeon());
}

std::string InteriorMapText() {
    return MapText(Interior());
}

} // namespace mkdemo::field
