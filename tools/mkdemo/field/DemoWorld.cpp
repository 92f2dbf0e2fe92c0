// The demo's world map "map\map\map0" and its chip set 0. The world is 64 x 64 cells of deep sea with two
// islands: the large one has beaches all round, a hill that rises a step per cell, a mesa with steep faces, a
// town, a forest and a river from coast to coast with a bridge across it; a reef of shallows lies off its north
// coast; the small one lies far out to the south-east, reachable by ship. Heights are written as the file holds
// them (the game raises the land by 10 after building the mesh): land 0 and up, beaches -1, the reef -3, the sea
// near the coasts -4 and the deep sea -6.
#include "DemoField.h"

#include "DemoTree.h"
#include "sprites/DemoPaint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace mkdemo::field {

namespace {

using namespace mkdemo::sprites;
using namespace world;

constexpr int32_t N = Side;
constexpr int32_t Px = 32;

template <typename T> using TGrid = std::array<std::array<T, N>, N>;

struct TIsland {
    float X, Y, RadiusX, RadiusY;
};
constexpr TIsland Islands[2] = {{20.0f, 24.0f, 13.0f, 11.0f}, {47.0f, 42.0f, 8.0f, 6.0f}};

bool IsLand(int32_t x, int32_t y) {
    for (const TIsland& i : Islands) {
        const float dx = (float(x) - i.X) / i.RadiusX, dy = (float(y) - i.Y) / i.RadiusY;
        if (dx * dx + dy * dy <= 1.0f) return true;
    }
    return false;
}

bool InRiver(int32_t x, int32_t y) {
    return x >= RiverWest && x <= RiverEast && y >= RiverNorth && y <= RiverSouth;
}

// How many cells (eight neighbours) a vertex lies from the other kind: 1 on the last land or the first sea.
TGrid<int32_t> Rings(const TGrid<bool>& land) {
    TGrid<int32_t> ring{};
    for (int32_t y = 0; y < N; ++y)
        for (int32_t x = 0; x < N; ++x) {
            int32_t best = 99;
            for (int32_t dy = -4; dy <= 4; ++dy)
                for (int32_t dx = -4; dx <= 4; ++dx) {
                    const int32_t ox = x + dx, oy = y + dy;
                    if (ox < 0 || oy < 0 || ox >= N || oy >= N || land[oy][ox] == land[y][x]) continue;
                    best = std::min(best, std::max(std::abs(dx), std::abs(dy)));
                }
            ring[y][x] = best;
        }
    return ring;
}

// A hill or a mesa over land `raw` at (x, y).
int32_t Relief(int32_t x, int32_t y, int32_t raw) {
    const int32_t hill = HillHeight - std::max(std::abs(x - HillX), std::abs(y - HillY));
    raw = std::max(raw, hill);
    if (x >= MesaWest && x <= MesaEast && y >= MesaNorth && y <= MesaSouth) raw = MesaHeight;
    const int32_t knoll = KnollHeight - std::max(std::abs(x - KnollX), std::abs(y - KnollY));
    return std::max(raw, knoll);
}

struct TWorld {
    TGrid<int32_t> LandHeight{}, LandChip{}, SeaHeight{}, SeaChip{};
};

TWorld MakeWorld() {
    TGrid<bool> land{};
    for (int32_t y = 0; y < N; ++y)
        for (int32_t x = 0; x < N; ++x)
            land[y][x] = IsLand(x, y) && !InRiver(x, y);
    const TGrid<int32_t> ring = Rings(land);

    TWorld w;
    // The vertices: land by its distance from the coast, the sea by its distance from the land.
    for (int32_t y = 0; y < N; ++y)
        for (int32_t x = 0; x < N; ++x) {
            int32_t raw = 0, sea = 0;
            if (land[y][x]) {
                raw = ring[y][x] <= 2 ? BeachHeight : Relief(x, y, 0);
                sea = ring[y][x] <= 2 ? BeachSeaHeight : 1;
            } else {
                raw = ring[y][x] <= 2 ? CoastSeaHeight : DeepHeight;
                sea = ring[y][x] <= 2 ? -3 : -5;
                if (x >= ReefWest && x <= ReefEast && y >= ReefNorth && y <= ReefSouth) {
                    raw = ReefHeight;
                    sea = -1;
                }
            }
            w.LandHeight[y][x] = raw;
            w.SeaHeight[y][x] = sea;
        }
    // The bridge's deck stands above the water on both of its rows of vertices.
    for (int32_t x = BridgeWestX; x <= BridgeEastX + 1; ++x)
        for (int32_t y = BridgeRow; y <= BridgeRow + 1; ++y)
            w.SeaHeight[y][x] = 1;

    // The cells, by their four corners.
    for (int32_t y = 0; y < N; ++y)
        for (int32_t x = 0; x < N; ++x) {
            const int32_t x1 = (x + 1) % N, y1 = (y + 1) % N;
            const int32_t corners[4] = {w.LandHeight[y][x], w.LandHeight[y][x1], w.LandHeight[y1][x],
                                        w.LandHeight[y1][x1]};
            int32_t wet = 0, dry = 0, mask = 0;
            for (int32_t k = 0; k < 4; ++k) {
                // Under height 7 once raised: below the shore line.
                const bool below = corners[k] < ReefHeight;
                wet += below ? 1 : 0;
                dry += below ? 0 : 1;
                mask |= below ? 1 << k : 0;
            }
            const int32_t top = *std::max_element(corners, corners + 4);
            int32_t chip = Grass;
            if (wet == 4)
                chip = SeaFloor;
            else if (wet > 0)
                chip = ShoreFirst + mask % 10;
            else if (top <= BeachHeight)
                chip = Sand;
            else if (top >= 2)
                chip = Rock;
            else if (x >= ForestWest && x <= ForestEast && y >= ForestNorth && y <= ForestSouth)
                chip = Forest;
            w.LandChip[y][x] = chip;
            // The sea plane shows where any corner lies under the water.
            w.SeaChip[y][x] = wet > 0 || corners[0] <= ReefHeight ? SeaFloor : 0;
        }
    w.LandChip[TownY][TownX] = Town;
    // Switch 58 off: the western piece pulls its lower vertex up, the eastern one its own down and turns the cell
    // beyond it into a broken end.
    w.SeaChip[BridgeRow][BridgeWestX] = BridgeWest;
    for (int32_t x = BridgeWestX + 1; x < BridgeEastX; ++x)
        w.SeaChip[BridgeRow][x] = BridgeSpan;
    w.SeaChip[BridgeRow][BridgeEastX] = BridgeEast;
    return w;
}

void AddGrid(std::string& text, const char* title, const TGrid<int32_t>& grid) {
    // The title line also ends the grid before it: every grid is followed by one line that is not read.
    text += std::string("# ") + title + "\n";
    for (const auto& row : grid) {
        for (int32_t x = 0; x < N; ++x)
            text += (x ? " " : "") + std::to_string(row[size_t(x)]);
        text += "\n";
    }
}

Surface Speckled(uint32_t rgb, float amount, uint32_t seed) {
    Surface c = NewCanvas(Px, Px);
    for (int32_t y = 0; y < Px; ++y)
        for (int32_t x = 0; x < Px; ++x)
            c.At(x, y) = Shade(rgb, 1.0f + amount * (2.0f * Noise(x, y, seed) - 1.0f));
    return c;
}

// Water that tiles seamlessly: waves of whole periods across the picture.
Surface PaintWater(uint32_t deep, uint32_t crest, float threshold, uint32_t seed) {
    Surface c = NewCanvas(Px, Px);
    constexpr float Turn = 6.2831853f / float(Px);
    for (int32_t y = 0; y < Px; ++y)
        for (int32_t x = 0; x < Px; ++x) {
            const float wave =
                std::sin(Turn * float(2 * x + y)) * std::sin(Turn * float(2 * y)) + 0.3f * (Noise(x, y, seed) - 0.5f);
            c.At(x, y) = wave > threshold ? crest : Mix(deep, crest, std::max(0.0f, wave) * 0.3f);
        }
    return c;
}

Surface PaintTown() {
    Surface c = Speckled(0x5CA048, 0.08f, 41);
    FillRect(c, 3, 3, 29, 29, 0x9C8C74);
    for (const auto& [x, y] : {std::pair{6, 7}, std::pair{17, 6}, std::pair{8, 18}, std::pair{18, 17}}) {
        FillRect(c, x, y + 4, x + 8, y + 10, 0xE8DCC0);
        FillPolygon(c, {{float(x) - 1, float(y) + 4}, {float(x) + 4, float(y)}, {float(x) + 9, float(y) + 4}},
                    0xB04030);
    }
    return c;
}

Surface PaintForest() {
    Surface c = Speckled(0x3C7A30, 0.1f, 42);
    for (int32_t i = 0; i < 7; ++i) {
        const float x = 4.0f + 24.0f * Noise(i, 0, 43), y = 4.0f + 24.0f * Noise(i, 1, 43);
        FillEllipse(c, x, y, 5.0f, 4.5f, 0x1E4A1C);
        FillEllipse(c, x - 1.0f, y - 1.0f, 3.5f, 3.0f, 0x2E6E2A);
    }
    return c;
}

// Foam along the water's edge over wet sand; the ten pictures differ in where the foam lies.
Surface PaintShore(int32_t n) {
    Surface c = Speckled(0xC8B482, 0.08f, uint32_t(50 + n));
    for (int32_t y = 0; y < Px; ++y)
        for (int32_t x = 0; x < Px; ++x) {
            const float wave = std::sin(float(x + 3 * n) * 0.4f) * 2.0f + float(8 + n % 4 * 3);
            if (float(y) > wave && float(y) < wave + 3.0f) c.At(x, y) = 0xF4F8FF;
        }
    return c;
}

// Planks across the deck between rails; the pieces 110..119 darken toward the broken end.
Surface PaintBridge(int32_t n) {
    Surface c = NewCanvas(Px, Px);
    const float age = 1.0f - 0.04f * float(n);
    for (int32_t y = 0; y < Px; ++y)
        for (int32_t x = 0; x < Px; ++x) {
            uint32_t colour = Shade(0xA87448, age * ((x / 6) % 2 ? 0.92f : 1.04f));
            if (x % 6 == 5) colour = 0x4E3218;
            if (y < 3 || y >= Px - 3) colour = Shade(0x6A4424, age);
            c.At(x, y) = colour;
        }
    return c;
}

struct TChip {
    int32_t Number;
    const char* Name;
    Surface Picture;
};

std::vector<TChip> Chips() {
    std::vector<TChip> chips{
        {Grass, "草原", Speckled(0x5CA048, 0.1f, 31)},
        {Sand, "砂浜", Speckled(0xD8C490, 0.08f, 32)},
        {Ripples, "水面の流れ", PaintWater(0x3C78C8, 0xC8E0FF, 0.8f, 33)},
        {Town, "町", PaintTown()},
        {SeaFloor, "海底", Speckled(0x4E6A70, 0.12f, 35)},
        {Rock, "岩山", Speckled(0x8C8274, 0.15f, 36)},
        {Forest, "森", PaintForest()},
        {Water, "海", PaintWater(0x1C4C9C, 0x3C78C8, 0.6f, 39)},
    };
    for (int32_t n = ShoreFirst; n <= ShoreLast; ++n)
        chips.push_back({n, "波打ち際", PaintShore(n - ShoreFirst)});
    for (int32_t n = BridgeSpan; n <= BridgeBroken; ++n)
        chips.push_back({n, "橋", PaintBridge(n - BridgeSpan)});
    return chips;
}

// The encounter line: both parties (3 to 1) over the whole world but the town's strip of coast, as four
// rectangles of pixels (edges inclusive) round it.
std::string EncounterLine() {
    constexpr int32_t Last = Side * Px - 1;
    constexpr int32_t X1 = SafeWest * Px, X2 = (SafeEast + 1) * Px - 1, Y1 = SafeNorth * Px,
                      Y2 = (SafeSouth + 1) * Px - 1;
    const int32_t rects[4][4] = {
        {0, 0, Last, Y1 - 1}, {0, Y2 + 1, Last, Last}, {0, Y1, X1 - 1, Y2}, {X2 + 1, Y1, Last, Y2}};
    std::string line = "20 40|";
    for (const auto& [party, weight] : {std::pair{1, 3}, std::pair{2, 1}})
        for (const auto& r : rects) {
            if (line.back() != '|') line += "*";
            line += std::to_string(party) + " " + std::to_string(weight);
            for (int32_t v : r)
                line += " " + std::to_string(v);
        }
    return line + "\n";
}

} // namespace

std::string WorldMapText() {
    const TWorld w = MakeWorld();
    std::string text = "# デモの世界地図（64 x 64、幅と高さは最後の列と行の番号）\n世界\n"
                       "0 63 63 1 0 1 2 2 1\n"
                       "# 遭遇: 最小 最大|敵グループ 重み x1 y1 x2 y2（町の海辺には出ない）\n" +
                       EncounterLine();
    AddGrid(text, "陸の高さ", w.LandHeight);
    AddGrid(text, "陸のチップ", w.LandChip);
    AddGrid(text, "海の高さ", w.SeaHeight);
    AddGrid(text, "海のチップ", w.SeaChip);
    return ToDataText(text + "# 終わり\n");
}

std::string DestinationFileText() {
    const auto marker = [](int32_t cellX, int32_t cellY) {
        // Minimap units are a quarter of a cell: 256 span the 64 cells.
        return std::to_string(cellX * 4 + 2) + " " + std::to_string(cellY * 4 + 2);
    };
    std::string text = "# 行き先: スイッチ 状態*...|x y*...（小地図の単位、256で全体）\n";
    text += "# 洞窟の主を倒す前: 洞窟の入口\n";
    text += std::to_string(GuardianBeatenSwitch) + " 0|" + marker(DungeonMouthX, DungeonMouthY) + "\n";
    text += "# 倒した後: 南東の島\n";
    text += std::to_string(GuardianBeatenSwitch) + " 1|" + marker(int32_t(Islands[1].X), int32_t(Islands[1].Y)) + "\n";
    return ToDataText(text);
}

std::vector<uint8_t> MinimapPicture() {
    // Four pixels a cell; the sea leaves no black behind, which the colour key would take out.
    const TWorld w = MakeWorld();
    Surface c = NewCanvas(4 * N, 4 * N);
    for (int32_t y = 0; y < 4 * N; ++y)
        for (int32_t x = 0; x < 4 * N; ++x) {
            const int32_t h = w.LandHeight[size_t(y / 4)][size_t(x / 4)];
            uint32_t colour = h <= DeepHeight ? 0x183C78 : h <= CoastSeaHeight ? 0x2C5C9C : 0x4C7CB4;
            if (h >= BeachHeight) colour = h == BeachHeight ? 0xD8C490 : Shade(0x4C9040, 1.0f + 0.08f * float(h));
            c.At(x, y) = colour;
        }
    FillRect(c, 4 * TownX, 4 * TownY, 4 * TownX + 3, 4 * TownY + 3, 0xB04030);
    FillRect(c, 4 * DungeonMouthX, 4 * DungeonMouthY, 4 * DungeonMouthX + 3, 4 * DungeonMouthY + 3, 0x302820);
    return EncodeBmp24(c);
}

TMembers HazeMembers() {
    // The distance fades into a pale sky, lighter toward the horizon at the top of the screen.
    Surface c = NewCanvas(64, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            c.At(x, y) = Mix(0xE8F0FF, 0x9CB8E0, float(y) / 63.0f);
    return {{"bg", EncodeBmp24(c)}};
}

TMembers WorldChipMembers() {
    TMembers members;
    for (const TChip& c : Chips())
        members.push_back({std::to_string(c.Number), EncodeBmp24(c.Picture)});
    return members;
}

std::string WorldChipFileText() {
    std::string text = "# チップセット0（世界地図）: 番号|x y 幅 高さ 基準x 基準y|通行|リンク 表示|遭遇ステージ\n";
    for (const TChip& c : Chips()) {
        const int32_t x = Px * (c.Number % 8), y = Px * (c.Number / 8);
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        text += std::string("# ") + c.Name + "\n";
        text += std::to_string(c.Number) + "|" + at + " 32 32 " + at + "|1 1 1 1|0 1|0\n";
    }
    return ToDataText(text + "*\n");
}

} // namespace mkdemo::field
