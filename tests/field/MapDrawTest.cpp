// The field scene's drawing on the software device, on chip sets and maps of the tests' own: the chip-0 pattern
// and its sign rule, the background's parallax and its wrapped tiles, the planes' blends, the link chips drawn
// once, and the actors between the upper rows by their feet.
#include "FieldFixture.h"

#include "core/Folders.h"
#include "field/uMapInfo.h"
#include "mkdemo/sprites/DemoPaint.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"

#include <map>

namespace {

namespace paint = mkdemo::sprites;

// A cell of a plane ('L' lower, 'S' shadow, 'U' upper) of a layer.
struct TCell {
    int32_t Layer;
    char Plane;
    int32_t X, Y, Chip;
};

// A map file of w x h cells and `layers` layers, empty but for `cells`.
core::TDataTextFile MapOf(int32_t w, int32_t h, int32_t layers, const std::vector<TCell>& cells, bool wrap = false,
                          int32_t background = 0) {
    std::vector<std::string> grids;
    for (int32_t l = 1; l <= layers; ++l)
        for (char plane : {'L', 'S', 'U'}) {
            for (int32_t y = 0; y < h; ++y) {
                std::string row;
                for (int32_t x = 0; x < w; ++x) {
                    int32_t chip = 0;
                    for (const TCell& c : cells)
                        if (c.Layer == l && c.Plane == plane && c.X == x && c.Y == y) chip = c.Chip;
                    row += (x ? " " : "") + std::to_string(chip);
                }
                grids.push_back(row);
            }
            grids.push_back("# the next grid");
        }
    const std::string header = "1 " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(layers) +
                               " 3 " + (wrap ? "1" : "0") + " 0 " + std::to_string(background);
    return fieldtest::MapLines(header, "0 0", grids);
}

// A chip line: number, a w x h frame anchored at (ax, ay), passable, the link kind, visible.
std::string ChipLine(int32_t n, int32_t link = 0, int32_t ax = 0, int32_t ay = 0) {
    return std::to_string(n) + "|0 0 32 32 " + std::to_string(ax) + " " + std::to_string(ay) + "|1 1 1 1|" +
           std::to_string(link) + " 1|0";
}

constexpr uint32_t Red = 0xE02020, Green = 0x20C020, Blue = 0x2040E0, Grey = 0xC8C8C8, Yellow = 0xE0E020;

class MapDrawing : public fieldtest::FieldFiles {
protected:
    void SetUp() override {
        FieldFiles::SetUp();
        // The field windows' skins come from the demo's tree.
        Tree.CopyDemoTree();
        render::ApplyFixedStates(Dev);
        render::SetDevice(&Dev);
        Map = std::make_unique<field::TMapInfo>();
    }
    void TearDown() override {
        Map.reset();
        render::SetDevice(nullptr);
        FieldFiles::TearDown();
    }
    // Chip set 3: the lines given, and a 32 x 32 picture of one colour for each chip of `colours`.
    void UseChips(const std::vector<std::string>& lines, const std::map<int32_t, uint32_t>& colours) {
        std::vector<core::TQDAPackEntry> members;
        for (auto [n, rgb] : colours)
            members.push_back({std::to_string(n), fieldtest::Picture(32, 32, rgb)});
        WriteArchive("map/mapchip/mapchip3.spr", members);
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        Tree.Write("data/map/mapchip/mapchip3.dat", text + "*\r\n");
        Map->ChipBox.Load(3);
        ASSERT_TRUE(Boxes.empty()) << Boxes.front();
    }
    // Graphic n: one 16 x 40 frame of one colour standing on its bottom centre.
    void WriteFigure(int32_t n, uint32_t rgb) {
        WriteArchive("map/chr/chr" + std::to_string(n) + ".spr", {{"0", fieldtest::Picture(16, 40, rgb)}});
        Tree.Write("data/map/chr/chr" + std::to_string(n) + ".dat",
                   "0\r\n0|0 0 16 40 8 39\r\n*\r\n0\r\n1|0 60\r\n/\r\n*\r\n");
    }
    // A figure of graphic n on layer 1 at (x, y), listed for drawing; without a silhouette unless asked for.
    field::TCharaObject& Figure(int32_t n, float x, float y, int32_t layer = 1) {
        field::TCharaObject& a = Map->AddActor<field::TCharaObject>();
        a.SetGraphic(n);
        a.NoSilhouette = true;
        a.Position.X = x;
        a.Position.Y = y;
        a.Layer = uint8_t(layer);
        Map->LayerObjects[layer].push_back(&a);
        return a;
    }
    void Draw() {
        Dev.Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, 0xFF000000u, 1.0f, 0);
        Map->DrawLayers();
    }
    uint32_t Pixel(int32_t x, int32_t y) { return Dev.BackBuffer().At(x, y) & 0xFFFFFFu; }

    platform::gfx::Device Dev{640, 480};
    std::unique_ptr<field::TMapInfo> Map;
};

} // namespace

TEST_F(MapDrawing, ThePatternShowsOnEveryOtherCellOfEveryOtherRowAndOnEveryNegativeOne) {
    // A wrapping map lets the view start left of the map, where the cell numbers are negative.
    UseChips({ChipLine(0), ChipLine(1, 0, 3, 5)}, {{0, Red}, {1, Green}});
    field::ReadMapFile(*Map, MapOf(8, 8, 1, {}, true));
    struct Case {
        int32_t ScrollX, ScrollY;
        std::vector<int32_t> Columns; // of screen cells 0..5 in screen row 0 that show the pattern
    } cases[] = {
        {0, 0, {0, 2, 4}},
        {32, 0, {1, 3, 5}},
        {-64, 0, {0, 1, 2, 4}}, // map cells -2, -1 and 0 qualify, -2 and 0 by the even rule, -1 by its sign
        {-32, 32, {}},          // map row 1
        {-32, -32, {0, 1, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ScrollX) + ", " + std::to_string(c.ScrollY));
        Map->ScrollX = c.ScrollX;
        Map->ScrollY = c.ScrollY;
        Draw();
        std::vector<int32_t> shown;
        for (int32_t i = 0; i < 6; ++i)
            if (Pixel(32 * i + 16, 16) == Red) shown.push_back(i);
        EXPECT_EQ(shown, c.Columns);
    }
    // Placed by chip 1's anchor: the cell at (0, 0) starts at (-3, -5).
    Map->ScrollX = Map->ScrollY = 0;
    Draw();
    EXPECT_EQ(Pixel(28, 26), Red);
    EXPECT_EQ(Pixel(29, 26), 0u);
    EXPECT_EQ(Pixel(28, 27), 0u);
}

TEST_F(MapDrawing, WithoutChipZeroThereIsNoPatternAndWithoutChipOneItKeepsItsCells) {
    struct Case {
        const char* What;
        std::vector<std::string> Lines;
        uint32_t AtCellCorner; // pixel (29, 27)
        uint32_t Inside;       // pixel (16, 16)
    } cases[] = {
        {"no chip 0", {ChipLine(1, 0, 3, 5), ChipLine(2)}, 0u, 0u},
        {"no chip 1", {ChipLine(0), ChipLine(2, 0, 3, 5)}, Red, Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        UseChips(c.Lines, {{0, Red}, {1, Green}, {2, Blue}});
        field::ReadMapFile(*Map, MapOf(4, 4, 1, {}));
        Draw();
        EXPECT_EQ(Pixel(29, 27), c.AtCellCorner);
        EXPECT_EQ(Pixel(16, 16), c.Inside);
    }
}

TEST_F(MapDrawing, TheLowerPlaneCoversTheShadowDarkensByAQuarterAndSomeMapsAddTheirLowerPlane) {
    UseChips({ChipLine(0), ChipLine(1), ChipLine(2), ChipLine(3)}, {{0, Red}, {1, Green}, {2, Grey}, {3, Blue}});
    field::ReadMapFile(*Map, MapOf(4, 4, 1, {{1, 'L', 0, 0, 1}, {1, 'L', 1, 0, 2}, {1, 'S', 1, 0, 3}}));
    const uint32_t darkened = 0xC8 * 191 / 255;
    for (int32_t id : {1, 163, 212}) {
        SCOPED_TRACE(id);
        Map->MapId = id;
        Draw();
        // Cell (0, 0) lies on the pattern: maps 163, 165, 167 and 212 add their lower plane to it.
        EXPECT_EQ(Pixel(16, 16), id == 1 ? Green : 0xFFE040u) << "red and green added, held to 255";
        const uint32_t shaded = Pixel(48, 16);
        for (int32_t shift : {0, 8, 16})
            EXPECT_NEAR(int32_t((shaded >> shift) & 0xFF), int32_t(darkened), 1) << "channel " << shift;
    }
}

TEST_F(MapDrawing, ALinkChipThatTheLayerBelowHasInTheSameCellIsDrawnOnce) {
    // A figure on layer 1 stands on the chip; layer 2 has the same chip in that cell, in both planes.
    WriteFigure(5, Yellow);
    for (int32_t link : {0, 1}) {
        SCOPED_TRACE(link);
        UseChips({ChipLine(1, link), ChipLine(2, link)}, {{1, Blue}, {2, Green}});
        field::ReadMapFile(
            *Map, MapOf(4, 4, 2, {{1, 'L', 1, 1, 1}, {2, 'L', 1, 1, 1}, {1, 'U', 2, 1, 2}, {2, 'U', 2, 1, 2}}));
        Map->ClearActors();
        Figure(5, 48, 60);
        Figure(5, 80, 52);
        Draw();
        EXPECT_EQ(Pixel(48, 40), link ? Yellow : Blue) << "lower plane";
        EXPECT_EQ(Pixel(80, 40), link ? Yellow : Green) << "upper plane";
    }
}

TEST_F(MapDrawing, AFigureGoesUnderTheUpperChipsOfTheRowsBelowTheMiddleOfWhichItStands) {
    // An upper chip in cell (2, 5): its row's middle is y 175.
    WriteFigure(5, Yellow);
    UseChips({ChipLine(1)}, {{1, Blue}});
    field::ReadMapFile(*Map, MapOf(8, 8, 1, {{1, 'U', 2, 5, 1}}));
    struct Case {
        float Feet;
        uint32_t Seen; // at (80, 165), in the chip's row and the figure's body
    } cases[] = {{174.0f, Blue}, {174.9f, Blue}, {175.0f, Yellow}, {190.0f, Yellow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Feet);
        Map->ClearActors();
        Figure(5, 80, c.Feet);
        Draw();
        EXPECT_EQ(Pixel(80, 165), c.Seen);
    }
    // Its silhouette shows through, a quarter of its colour over the chip.
    Map->ClearActors();
    Figure(5, 80, 174).NoSilhouette = false;
    Draw();
    const uint32_t seen = Pixel(80, 165);
    for (int32_t shift : {0, 8, 16}) {
        const int32_t chip = int32_t((Blue >> shift) & 0xFF), figure = int32_t((Yellow >> shift) & 0xFF);
        EXPECT_NEAR(int32_t((seen >> shift) & 0xFF), (191 * chip + 64 * figure) / 255, 1) << "channel " << shift;
    }
}

TEST_F(MapDrawing, FiguresWithEqualFeetKeepTheirListOrderAndOneBelowTheLastRowIsNotDrawn) {
    WriteFigure(5, Yellow);
    WriteFigure(6, Green);
    UseChips({ChipLine(1)}, {{1, Blue}});
    field::ReadMapFile(*Map, MapOf(30, 30, 1, {}));
    for (bool yellowFirst : {true, false}) {
        Map->ClearActors();
        Figure(yellowFirst ? 5 : 6, 100, 200);
        Figure(yellowFirst ? 6 : 5, 104, 200);
        Figure(5, 300, 150);
        Figure(6, 300, 150);
        Figure(5, 300, 149);
        Draw();
        EXPECT_EQ(Pixel(102, 180), yellowFirst ? Green : Yellow) << "the later of the pair draws over the earlier";
        EXPECT_EQ(Pixel(300, 140), Green) << "lower feet draw later";
    }

    // The last row drawn is row 19 of the view: a figure whose feet stand at its middle or lower is left out
    // even when its picture (made tall here) would reach into the screen.
    for (float feet : {622.0f, 623.0f}) {
        SCOPED_TRACE(feet);
        Map->ClearActors();
        Figure(5, 200, feet).ScaleY = 10.0f;
        Draw();
        EXPECT_EQ(Pixel(200, 470), feet < 623.0f ? Yellow : 0u);
    }
}

TEST_F(MapDrawing, TheBackgroundMovesByTheShareOfTheViewsWayAndWrapsInFourTiles) {
    // A picture 700 x 540 with a white column at x 100 and a white row at y 100.
    platform::gfx::Surface picture = paint::NewCanvas(700, 540);
    paint::FillRect(picture, 0, 0, 700, 540, Blue);
    paint::FillRect(picture, 100, 0, 101, 540, 0xFFFFFF);
    paint::FillRect(picture, 0, 100, 700, 101, 0xFFFFFF);
    WriteArchive("map/bg/bg3.spr", {{"bg", paint::EncodeBmp24(picture)}});
    render::TSpriteArchive archive(core::SprDir + "map\\bg\\bg3.spr");
    Map->Background = std::make_unique<render::Texture>();
    ASSERT_TRUE(archive.LoadTexture(*Map->Background, "bg"));
    UseChips({ChipLine(1)}, {{1, Green}});
    struct Case {
        const char* What;
        int32_t Width, Height; // cells
        int32_t ScrollX, ScrollY;
        int32_t ColumnX, RowY; // where the white column and row show
    } cases[] = {
        {"at the map's corner", 40, 30, 0, 0, 100, 100},
        // Half the way across and down: half of the 60 pixels by which the picture outgrows the screen each way.
        {"on its way", 40, 30, 320, 240, 70, 70},
        {"at its far corner", 40, 30, 640, 480, 40, 40},
        // A map just as wide and as high as the screen has no way to go: the picture stays put.
        {"a map as large as the screen", 20, 15, 0, 0, 100, 100},
        {"a map as large as the screen, its view moved by a script", 20, 15, 32, 16, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        field::ReadMapFile(*Map, MapOf(c.Width, c.Height, 1, {}, false, 3));
        Map->ScrollX = c.ScrollX;
        Map->ScrollY = c.ScrollY;
        Draw();
        EXPECT_EQ(Pixel(c.ColumnX, 300), 0xFFFFFFu);
        EXPECT_EQ(Pixel(c.ColumnX - 1, 300), Blue);
        EXPECT_EQ(Pixel(300, c.RowY), 0xFFFFFFu);
        EXPECT_EQ(Pixel(300, c.RowY + 1), Blue);
    }

    // A wrapping map of 20 x 16 cells: four tiles of 320 x 256 from the point at minus half the view, brought
    // back by a tile when it would lie right of or below the screen's corner.
    platform::gfx::Surface halves = paint::NewCanvas(64, 64);
    paint::FillRect(halves, 0, 0, 32, 64, Red);
    paint::FillRect(halves, 32, 0, 64, 64, Green);
    Map->Background->LoadBmp(paint::EncodeBmp24(halves));
    struct WrapCase {
        int32_t ScrollX;
        std::vector<std::pair<int32_t, uint32_t>> Row; // pixels of screen row 100
    } wraps[] = {
        {100, {{20, Red}, {200, Green}, {300, Red}, {500, Green}, {620, 0u}}}, // tiles from x -50
        {-100, {{20, Green}, {120, Red}, {300, Green}, {450, 0u}}},            // from x 50 - 320
    };
    field::ReadMapFile(*Map, MapOf(20, 16, 1, {}, true, 3));
    for (const WrapCase& w : wraps) {
        SCOPED_TRACE(w.ScrollX);
        Map->ScrollX = w.ScrollX;
        Map->ScrollY = 0;
        Draw();
        for (auto [x, rgb] : w.Row)
            EXPECT_EQ(Pixel(x, 100), rgb) << x;
    }
    EXPECT_EQ(Dev.GetSamplerState(0, platform::gfx::SamplerState::AddressU), platform::gfx::AddressClamp);
    EXPECT_EQ(Dev.GetSamplerState(0, platform::gfx::SamplerState::MagFilter), platform::gfx::FilterPoint);
}
