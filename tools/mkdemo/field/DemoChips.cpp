// Chip set 1 of the demo: a town's ground, grass, water, walls, floors and roofs, the stair pair that leads from
// one layer to the next, a bridge, a shadow, and a cave's floor and walls. Each chip is painted at 32 x 32 and
// listed in the chip file with its passability by quarter, link kind, visibility and encounter stage.
#include "DemoField.h"

#include "DemoTree.h"
#include "sprites/DemoPaint.h"

#include <cmath>

namespace mkdemo::field {

namespace {

using namespace mkdemo::sprites;

constexpr int32_t Side = 32;

// Every pixel of the rectangle in `rgb`, lightened or darkened by up to `amount`.
void Speckle(Surface& c, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb, float amount,
             uint32_t seed) {
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            c.At(x, y) = Shade(rgb, 1.0f + amount * (2.0f * Noise(x, y, seed) - 1.0f));
}

Surface Tile(uint32_t rgb, float amount, uint32_t seed) {
    Surface c = NewCanvas(Side, Side);
    Speckle(c, 0, 0, Side, Side, rgb, amount, seed);
    return c;
}

// Bricks of `h` rows and `w` columns, every other course shifted by half a brick.
void Bricks(Surface& c, int32_t left, int32_t right, int32_t w, int32_t h, uint32_t brick, uint32_t mortar,
            uint32_t seed) {
    for (int32_t y = 0; y < Side; ++y)
        for (int32_t x = left; x < right; ++x) {
            const int32_t course = y / h, shift = course % 2 ? w / 2 : 0;
            const int32_t bx = (x + shift) % w, by = y % h;
            uint32_t colour = Shade(brick, 0.9f + 0.2f * Noise((x + shift) / w, course, seed));
            if (by == 0) colour = Shade(colour, 1.25f);
            if (by == h - 2) colour = Shade(colour, 0.8f);
            if (by == h - 1 || bx == w - 1) colour = mortar;
            c.At(x, y) = Shade(colour, 0.95f + 0.1f * Noise(x, y, seed + 1));
        }
}

// Planks `w` wide running down the picture (vertical) or across it.
void Planks(Surface& c, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t w, bool vertical,
            uint32_t wood, uint32_t seam, uint32_t seed) {
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) {
            const int32_t across = vertical ? x : y, along = vertical ? y : x;
            const int32_t plank = across / w;
            uint32_t colour = Shade(wood, plank % 2 ? 0.92f : 1.04f);
            colour = Shade(colour, 0.94f + 0.12f * Noise(plank, along / 3, seed)); // grain
            const int32_t joint = (plank * 13 + 5) % Side;
            if (across % w == w - 1 || along == joint) colour = seam;
            c.At(x, y) = colour;
        }
}

// Rows of rounded roof tiles, each darker toward its lower edge.
void RoofTiles(Surface& c, int32_t rows, uint32_t tile, uint32_t seed) {
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < Side; ++x) {
            const int32_t row = y / 8, shift = row % 2 ? 4 : 0, tx = (x + shift) % 8, ty = y % 8;
            const float round = std::abs(float(tx) - 3.5f) / 3.5f;
            float t = float(ty) / 7.0f + 0.35f * round * round;
            uint32_t colour = Mix(Shade(tile, 1.2f), Shade(tile, 0.6f), std::min(t, 1.0f));
            if (ty == 7) colour = Shade(tile, 0.4f);
            c.At(x, y) = Shade(colour, 0.95f + 0.1f * Noise(x, y, seed));
        }
}

// Two cells wide and high: the field draws it on every other cell of every other row, so it tiles whatever no
// chip covers. A lattice of diamonds on deep blue, seamless at its edges.
constexpr int32_t PatternSide = 2 * Side;

Surface PaintPattern() {
    Surface c = NewCanvas(PatternSide, PatternSide);
    Speckle(c, 0, 0, PatternSide, PatternSide, 0x1C2438, 0.05f, 1);
    for (int32_t y = 0; y < PatternSide; ++y)
        for (int32_t x = 0; x < PatternSide; ++x) {
            const int32_t large = std::abs(x - 32) + std::abs(y - 32);
            const int32_t small = std::abs((x + 32) % PatternSide - 32) + std::abs((y + 32) % PatternSide - 32);
            if (large == 24 || large == 20)
                c.At(x, y) = 0x34426A;
            else if (small <= 5)
                c.At(x, y) = small == 5 ? 0x34426A : 0x263256;
        }
    return c;
}

Surface PaintGround() {
    Surface c = Tile(0x9C7C52, 0.1f, 2);
    for (int32_t i = 0; i < 6; ++i) {
        const float px = 3.0f + 26.0f * Noise(i, 0, 3), py = 3.0f + 26.0f * Noise(i, 1, 3);
        FillEllipse(c, px, py, 1.6f, 1.2f, Noise(i, 2, 3) > 0.5f ? 0xBCA078 : 0x7A5E3C);
    }
    return c;
}

Surface PaintGrass() {
    Surface c = Tile(0x4C9A3C, 0.08f, 4);
    for (int32_t y = 0; y < Side; ++y)
        for (int32_t x = 0; x < Side; ++x) {
            const float n = Noise(x, y, 5);
            if (n > 0.93f && y >= 2) {
                c.At(x, y) = 0x84C860;
                c.At(x, y - 1) = 0x70B850;
            } else if (n < 0.05f) {
                c.At(x, y) = 0x346E2A;
            }
        }
    return c;
}

Surface PaintWater() {
    Surface c = NewCanvas(Side, Side);
    for (int32_t y = 0; y < Side; ++y)
        for (int32_t x = 0; x < Side; ++x) {
            const float wave = std::sin(float(x) * 0.39f + float(y) * 0.2f) * std::sin(float(y) * 0.39f);
            uint32_t colour = Mix(0x2E62B8, 0x24509C, float(y) / 31.0f);
            if (wave > 0.8f)
                colour = 0x8CB8F0;
            else if (wave > 0.55f)
                colour = 0x4C84D4;
            c.At(x, y) = colour;
        }
    return c;
}

Surface PaintWall() {
    Surface c = NewCanvas(Side, Side);
    Bricks(c, 0, Side, 16, 8, 0x8C8C98, 0x55555F, 6);
    return c;
}

Surface PaintFloor() {
    Surface c = NewCanvas(Side, Side);
    Planks(c, 0, 0, Side, Side, 8, false, 0xB4824E, 0x6A4424, 7);
    return c;
}

// The roof and its eaves are two cells tall and drawn from the cell above their own, so that they cover the
// figure of a walker whose feet stand in their cell.
constexpr int32_t TallSide = 2 * Side;

Surface PaintRoof() {
    Surface c = NewCanvas(Side, TallSide);
    RoofTiles(c, TallSide, 0xC0503A, 8);
    return c;
}

// The roof's lower edge: tiles, the beam under them, and nothing below, so a walker's feet show.
Surface PaintEaves() {
    Surface c = NewCanvas(Side, TallSide);
    RoofTiles(c, Side + 20, 0xC0503A, 9);
    Speckle(c, 0, Side + 20, Side, Side + 25, 0x6A4424, 0.08f, 9);
    FillRect(c, 0, Side + 24, Side, Side + 25, 0x3E2814);
    return c;
}

// Four steps going up toward the top of the picture; the upper end of the pair is lighter.
Surface PaintStairs(bool top) {
    const uint32_t stone = top ? 0xB4ACA0 : 0x948C82;
    Surface c = NewCanvas(Side, Side);
    for (int32_t y = 0; y < Side; ++y)
        for (int32_t x = 0; x < Side; ++x) {
            const int32_t step = y / 8, sy = y % 8;
            uint32_t colour = Shade(stone, 1.0f + 0.05f * float(step) - 0.04f * float(sy));
            if (sy == 0) colour = Shade(stone, 1.3f);
            if (sy == 7) colour = Shade(stone, 0.55f);
            if (x < 3 || x >= Side - 3) colour = Shade(stone, 0.65f);
            c.At(x, y) = Shade(colour, 0.96f + 0.08f * Noise(x, y, 10));
        }
    return c;
}

// Planks across the way of a walker going left and right, between two rails.
Surface PaintBridge() {
    Surface c = NewCanvas(Side, Side);
    Planks(c, 0, 4, Side, Side - 4, 6, true, 0xA87448, 0x4E3218, 11);
    Speckle(c, 0, 0, Side, 4, 0x6A4424, 0.1f, 12);
    Speckle(c, 0, Side - 4, Side, Side, 0x6A4424, 0.1f, 12);
    FillRect(c, 0, 3, Side, 4, 0x3E2814);
    FillRect(c, 0, Side - 1, Side, Side, 0x3E2814);
    return c;
}

// Drawn with the darkening blend: only which pixels are opaque matters.
Surface PaintShadow() {
    Surface c = NewCanvas(Side, Side);
    for (int32_t y = 0; y < Side; ++y)
        for (int32_t x = 0; x < Side; ++x)
            if (y >= 2 || (x + y) % 2 == 0) c.At(x, y) = 0x404040;
    return c;
}

Surface PaintCaveFloor() {
    Surface c = Tile(0x5E5470, 0.1f, 13);
    Stroke(c, {{{4, 8}, {11, 12}, {15, 11}}, {{20, 24}, {25, 27}, {29, 26}}}, 0.4f, 0.4f, 0x3A3248, 0x4A4058);
    for (const TPt p : {TPt{24, 8}, TPt{9, 24}}) {
        FillPolygon(c, {{p.X, p.Y - 3}, {p.X + 2, p.Y}, {p.X, p.Y + 3}, {p.X - 2, p.Y}}, 0x78D8E8);
        c.At(int32_t(p.X), int32_t(p.Y) - 1) = 0xE0FCFF;
    }
    return c;
}

Surface PaintCaveWall() {
    Surface c = Tile(0x3E352E, 0.08f, 14);
    const float lumps[][4] = {{8, 8, 9, 7}, {24, 9, 8, 8}, {14, 22, 10, 8}, {29, 26, 6, 6}, {3, 25, 5, 6}};
    for (const auto& l : lumps) {
        FillEllipse(c, l[0], l[1], l[2], l[3], 0x5A4C40);
        FillEllipse(c, l[0] - 1.5f, l[1] - 2.0f, l[2] * 0.55f, l[3] * 0.45f, 0x76665A);
    }
    return c;
}

Surface PaintUpperFloor() {
    Surface c = NewCanvas(Side, Side);
    Planks(c, 0, 0, Side, Side, 8, true, 0xCC9E6C, 0x7A5230, 15);
    return c;
}

Surface PaintTowerTop() {
    Surface c = NewCanvas(Side, Side);
    for (int32_t y = 0; y < Side; ++y)
        for (int32_t x = 0; x < Side; ++x) {
            const int32_t slab = (x / 16) + 2 * (y / 16);
            uint32_t colour = Shade(0xA29E90, 0.92f + 0.05f * float(slab) + 0.08f * Noise(x, y, 16));
            if (x % 16 == 15 || y % 16 == 15) colour = 0x6E6A60;
            c.At(x, y) = colour;
        }
    return c;
}

// Merlons with the gaps between them over a course of bricks.
Surface PaintBattlement() {
    Surface c = NewCanvas(Side, Side);
    Bricks(c, 0, Side, 16, 8, 0x7C7C88, 0x4A4A54, 17);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < Side; ++x)
            if (x % 16 >= 10) c.At(x, y) = Shade(0x4E4E58, 0.9f + 0.1f * Noise(x, y, 17));
    return c;
}

Surface PaintTree() {
    Surface c = PaintGrass();
    FillRect(c, 14, 20, 19, 31, 0x6A4A2A);
    FillEllipse(c, 16, 14, 14, 12, 0x1E4A1C);
    FillEllipse(c, 16, 14, 12.5f, 10.5f, 0x2E6E2A);
    FillEllipse(c, 12, 10, 6, 5, 0x4C9A3C);
    FillEllipse(c, 21, 17, 4, 3, 0x3E8434);
    return c;
}

// Never drawn: it only stops walkers where the map shows its background.
Surface PaintBlocker() {
    Surface c = Tile(0x301010, 0.0f, 18);
    Stroke(c, {{{4, 4}, {27, 27}}, {{27, 4}, {4, 27}}}, 1.5f, 0.5f, 0xE03030, 0x801818);
    return c;
}

// A fence along the upper half of the cell, which is all it closes.
Surface PaintFence() {
    Surface c = PaintGrass();
    for (int32_t top : {4, 11})
        Speckle(c, 0, top, Side, top + 3, 0x9A6A36, 0.08f, 19);
    for (int32_t left : {2, 14, 26})
        Speckle(c, left, 1, left + 4, 16, 0x6A4424, 0.08f, 20);
    return c;
}

Surface PaintDoor() {
    Surface c = NewCanvas(Side, Side);
    Planks(c, 0, 0, Side, Side, 8, false, 0xB4824E, 0x6A4424, 7);
    Bricks(c, 0, 5, 16, 8, 0x8C8C98, 0x55555F, 6);
    Bricks(c, Side - 5, Side, 16, 8, 0x8C8C98, 0x55555F, 6);
    FillRect(c, 5, 0, Side - 5, 2, 0x5A3A1E);
    return c;
}

struct TChip {
    int32_t Number;
    const char* Name;
    int32_t Passable[4];
    int32_t LinkKind, Visible, EncounterStage;
    Surface (*Paint)();
    // The picture's size, and how far above the cell's top its top lies.
    int32_t Width = Side, Height = Side, Above = 0;
};

Surface PaintStairTop() {
    return PaintStairs(true);
}
Surface PaintStairFoot() {
    return PaintStairs(false);
}

// Link kind 1 marks the upper end of a stair and 2 its foot: walking from the foot onto the upper end climbs a
// layer, and back down again; both stand in the same cells of the two layers they join.
const TChip Chips[chip::Count] = {
    {chip::Pattern, "背景の模様（2マス四方）", {0, 0, 0, 0}, 0, 1, 0, PaintPattern, PatternSide, PatternSide},
    {chip::Ground, "地面", {1, 1, 1, 1}, 0, 1, 0, PaintGround},
    {chip::Grass, "草地", {1, 1, 1, 1}, 0, 1, 0, PaintGrass},
    {chip::Water, "水", {0, 0, 0, 0}, 0, 1, 0, PaintWater},
    {chip::Wall, "石の壁", {0, 0, 0, 0}, 0, 1, 0, PaintWall},
    {chip::Floor, "板の床", {1, 1, 1, 1}, 0, 1, 0, PaintFloor},
    {chip::Roof, "屋根（上層、2マスの高さ）", {1, 1, 1, 1}, 0, 1, 0, PaintRoof, Side, TallSide, Side},
    {chip::StairTop, "階段の上端", {1, 1, 1, 1}, 1, 1, 0, PaintStairTop},
    {chip::StairFoot, "階段の下端", {1, 1, 1, 1}, 2, 1, 0, PaintStairFoot},
    {chip::Bridge, "橋", {1, 1, 1, 1}, 0, 1, 0, PaintBridge},
    {chip::Shadow, "影", {1, 1, 1, 1}, 0, 1, 0, PaintShadow},
    {chip::CaveFloor, "洞窟の床", {1, 1, 1, 1}, 0, 1, chip::CaveStage, PaintCaveFloor},
    {chip::CaveWall, "洞窟の壁", {0, 0, 0, 0}, 0, 1, 0, PaintCaveWall},
    {chip::UpperFloor, "二階の床", {1, 1, 1, 1}, 0, 1, 0, PaintUpperFloor},
    {chip::TowerTop, "塔の屋上", {1, 1, 1, 1}, 0, 1, 0, PaintTowerTop},
    {chip::Battlement, "胸壁", {0, 0, 0, 0}, 0, 1, 0, PaintBattlement},
    {chip::Tree, "木", {0, 0, 0, 0}, 0, 1, 0, PaintTree},
    {chip::Blocker, "見えない壁", {0, 0, 0, 0}, 0, 0, 0, PaintBlocker},
    {chip::Fence, "柵", {0, 0, 1, 1}, 0, 1, 0, PaintFence},
    {chip::Door, "戸口", {1, 1, 1, 1}, 0, 1, 0, PaintDoor},
    {chip::Eaves, "軒（上層、2マスの高さ）", {1, 1, 1, 1}, 0, 1, 0, PaintEaves, Side, TallSide, Side},
};

std::string Numbers(std::initializer_list<int32_t> values) {
    std::string s;
    for (int32_t v : values)
        s += (s.empty() ? "" : " ") + std::to_string(v);
    return s;
}

} // namespace

TMembers ChipMembers() {
    TMembers members;
    for (const TChip& c : Chips)
        members.push_back({std::to_string(c.Number), EncodeBmp24(c.Paint())});
    return members;
}

std::string ChipFileText() {
    std::string text = "# チップセット1: 番号|x y 幅 高さ 基準x 基準y|通行（左上 右上 左下 右下、1で通れる）"
                       "|リンク 表示|遭遇ステージ\n";
    for (const TChip& c : Chips) {
        // The pictures lie on a sheet of eight chips per row; each chip is placed by its top-left corner, a tall
        // one by the top-left corner of its lower cell.
        const int32_t x = Side * (c.Number % 8), y = Side * (c.Number / 8);
        const int32_t* p = c.Passable;
        text += std::string("# ") + c.Name + "\n";
        text += std::to_string(c.Number) + "|" + Numbers({x, y, c.Width, c.Height, x, y + c.Above}) + "|" +
                Numbers({p[0], p[1], p[2], p[3]}) + "|" + Numbers({c.LinkKind, c.Visible}) + "|" +
                std::to_string(c.EncounterStage) + "\n";
    }
    return ToDataText(text + "*\n");
}

} // namespace mkdemo::field
