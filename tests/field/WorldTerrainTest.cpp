// The world map's terrain: the world map file, the mesh building (bridges by switch 58, the coast and sea rules,
// the reset chips, flat flags and normals), the cell wrap of period Width, and the queries of triangle, height and
// normal, with the answers for points that lie in no triangle; the demo's world map read as the scene reads it.
#include "FieldFixture.h"
#include "WorldFixture.h"

#include "core/Folders.h"
#include "core/uGeometry.h"
#include "field/uFieldInfo.h"
#include "mkdemo/field/DemoField.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace {

using fieldtest::TWorldGrids;
using fieldtest::WorldScene;
namespace world = mkdemo::field::world;

// Every vertex of the plane within the map whose shifts are not 0: (x, y, ShiftX, ShiftY).
using TShifts = std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>>;
TShifts Shifted(const field::TFieldInfo& w, const field::TTerrainPlane& plane) {
    TShifts shifts;
    for (int32_t y = 0; y <= w.Height; ++y)
        for (int32_t x = 0; x <= w.Width; ++x) {
            const render::TTerrainCell& c = plane.At(x, y);
            if (c.ShiftX != 0 || c.ShiftY != 0) shifts.insert({x, y, c.ShiftX, c.ShiftY});
        }
    return shifts;
}

void ExpectVec(const core::TVec3& actual, const core::TVec3& expected) {
    EXPECT_NEAR(actual.X, expected.X, 1e-3);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-3);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-3);
}

} // namespace

TEST_F(WorldScene, TheMeshAndTheQueriesTakeTheCentreHeightByTheirOwnRules) {
    struct Case {
        int32_t A, B, C, D; // top-left, top-right, bottom-left, bottom-right
        float Mesh, Query;
        bool Flat;
    };
    const Case cases[] = {
        {3, 3, 3, 5, 3, 3, false}, {3, 5, 5, 5, 5, 5, false},     {3, 5, 7, 9, 6, 6, false},
        {3, 5, 5, 3, 3, 4, false}, {5, 3, 3, 4, 3, 3.75f, false}, {4, 4, 4, 4, 4, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.A << " " << c.B << " " << c.C << " " << c.D);
        EXPECT_EQ(render::TerrainCentreHeight(c.A, c.B, c.C, c.D), c.Mesh);
        EXPECT_EQ(field::QueryCentreHeight(c.A, c.B, c.C, c.D), c.Query);
        // Cell (2, 2) with those corners; its chip 4 keeps them where they are.
        TWorldGrids g;
        g.LandHeight = [&c](int32_t x, int32_t y) {
            if (y == 2) return x == 2 ? c.A : x == 3 ? c.B : 0;
            if (y == 3) return x == 2 ? c.C : x == 3 ? c.D : 0;
            return 0;
        };
        g.LandChip = [](int32_t x, int32_t y) { return x == 2 && y == 2 ? 4 : 1; };
        Build(g, false, false);
        EXPECT_EQ(Land(2, 2).Flat, c.Flat);
        // The mesh lights the first triangle by the mesh's centre; the height query meets the query's centre.
        ExpectVec(Land(2, 2).Normals[0], core::TriangleNormal(core::TVec3{2, c.Mesh, -2}, core::TVec3{0, float(c.A), 0},
                                                              core::TVec3{4, float(c.B), 0}));
        EXPECT_NEAR(World->HeightAt(World->LandCells, 80.0f, 80.0f), c.Query, 1e-4);
    }
}

TEST_F(WorldScene, BridgePiecesChangeTheirChipsAndPullTheirVerticesBySwitch58) {
    // One row of sea chips on a sea of height 0; the shifts each piece leaves (x, y, ShiftY).
    using TShiftY = std::vector<std::tuple<int32_t, int32_t, int32_t>>;
    struct Case {
        std::vector<int32_t> Row;
        bool Completed;
        std::vector<int32_t> Chips;
        TShiftY Shifts;
    };
    const TShiftY upDown{{1, 2, -28}, {3, 1, 28}, {4, 1, 28}};
    const TShiftY twoSpansUp{{3, 2, -28}, {4, 2, -28}};
    const Case cases[] = {
        // Unfinished, the piece at each end turns the cell beyond it into a broken end.
        {{0, 111, 110, 112, 0, 0, 0}, false, {0, 111, 110, 112, 119, 0, 0}, upDown},
        {{0, 110, 110, 111, 0, 0, 0}, false, {0, 110, 110, 111, 119, 0, 0}, twoSpansUp},
        {{0, 110, 112, 110, 0, 0, 0}, false, {0, 110, 112, 110, 0, 0, 0}, {{2, 1, 28}}},
        // Completed, every piece takes the picture of its place in the row.
        {{0, 111, 110, 112, 0, 0, 0}, true, {0, 114, 119, 118, 119, 0, 0}, upDown},
        {{0, 110, 110, 111, 0, 0, 0}, true, {0, 113, 119, 117, 119, 0, 0}, twoSpansUp},
        {{0, 110, 112, 110, 0, 0, 0}, true, {0, 113, 119, 116, 0, 0, 0}, {{2, 1, 28}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "switch 58 " << (c.Completed ? "on" : "off") << ", row starting " << c.Row[1]
                                        << " " << c.Row[2] << " " << c.Row[3]);
        TWorldGrids g;
        g.Width = 6;
        g.Height = 3;
        g.SeaChip = [&c](int32_t x, int32_t y) { return y == 1 ? c.Row[size_t(x)] : 0; };
        Build(g, c.Completed);
        std::vector<int32_t> chips;
        for (int32_t x = 0; x <= 6; ++x)
            chips.push_back(Sea(x, 1).Chip);
        EXPECT_EQ(chips, c.Chips);
        TShiftY shifts;
        for (const auto& [x, y, sx, sy] : Shifted(*World, World->SeaCells)) {
            EXPECT_EQ(sx, 0);
            shifts.push_back({x, y, sy});
        }
        EXPECT_EQ(shifts, c.Shifts);
        EXPECT_TRUE(Shifted(*World, World->LandCells).empty()) << "the land has no bridge";
    }
}

TEST_F(WorldScene, CoastAndSeaRulesRoundTheCornersOfAnIsland) {
    // A 5 x 5 island of height 1 (vertices 2..6) on a plane of height 0, on both planes.
    const auto island = [](int32_t x, int32_t y) { return x >= 2 && x <= 6 && y >= 2 && y <= 6 ? 1 : 0; };
    // The four outer corners: (a) top-left, (b) top-right, (c) bottom-left, (d) bottom-right.
    const TShifts coast{{2, 1, 0, 8},  {1, 2, 8, 0}, {6, 1, 0, 8},  {7, 2, -8, 0},
                        {2, 7, 0, -8}, {1, 6, 8, 0}, {6, 7, 0, -8}, {7, 6, -8, 0}};
    // On the sea plane the sea's edge moves further: the rows above and below and the columns beside the island.
    const TShifts sea{{2, 1, 0, 16},  {3, 1, 0, 8},  {4, 1, 0, 8},  {5, 1, 0, 8},  {6, 1, 0, 16},
                      {1, 2, 16, 0},  {1, 3, 8, 0},  {1, 4, 8, 0},  {1, 5, 8, 0},  {1, 6, 16, 0},
                      {7, 2, -16, 0}, {7, 3, -8, 0}, {7, 4, -8, 0}, {7, 5, -8, 0}, {7, 6, -16, 0},
                      {2, 7, 0, -16}, {3, 7, 0, -8}, {4, 7, 0, -8}, {5, 7, 0, -8}, {6, 7, 0, -16}};
    TShifts besideBridge = coast;
    besideBridge.erase({2, 1, 0, 8});
    besideBridge.erase({1, 2, 8, 0});
    // A rock of height 5 at (3, 1): corners form beside it above row 0 and, as the rows wrap with period
    // Height, above row 9 (whose lower neighbour is row 1); and one corner of the island turns the other way.
    const TShifts rock{{3, 0, 0, 16}, {3, 9, 0, 16}, {2, 1, -16, -8}, {4, 1, 16, 0}, {1, 2, 8, 0}, {6, 1, 0, 8},
                       {7, 2, -8, 0}, {2, 7, 0, -8}, {1, 6, 8, 0},    {6, 7, 0, -8}, {7, 6, -8, 0}};
    struct Case {
        const char* Name;
        fieldtest::TCellValue LandHeight, LandChip;
        TShifts Land;
    };
    const Case cases[] = {
        {"the island", island, [](int32_t, int32_t) { return 1; }, coast},
        {"a bridge chip beside a corner", island, [](int32_t x, int32_t y) { return x == 0 && y == 0 ? 110 : 1; },
         besideBridge},
        {"a rock off the north coast", [&](int32_t x, int32_t y) { return x == 3 && y == 1 ? 5 : island(x, y); },
         [](int32_t, int32_t) { return 1; }, rock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TWorldGrids g;
        g.Width = g.Height = 9;
        g.LandHeight = c.LandHeight;
        g.LandChip = c.LandChip;
        g.SeaHeight = island;
        g.SeaChip = [](int32_t, int32_t) { return 5; };
        Build(g);
        EXPECT_EQ(Shifted(*World, World->LandCells), c.Land);
        EXPECT_EQ(Shifted(*World, World->SeaCells), sea);
    }
}

TEST_F(WorldScene, ChipsThatResetTheirCornersFlattenThemAndTheFloodedOnesTakeTheirRightNeighboursHeight) {
    // Chip 4 at (1, 1) and chip 102 at (5, 1) on an island whose corners the coast rules moved.
    TWorldGrids g;
    g.Width = g.Height = 9;
    g.LandHeight = [](int32_t x, int32_t y) { return x >= 2 && x <= 6 && y >= 2 && y <= 6 ? 1 : x == 6 ? 3 : 0; };
    g.LandChip = [](int32_t x, int32_t y) { return x == 1 && y == 1 ? 4 : x == 5 && y == 1 ? 102 : 1; };
    Build(g, false, false);
    for (auto [x, y] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2}, std::pair{2, 2}, std::pair{5, 1},
                        std::pair{6, 1}, std::pair{5, 2}, std::pair{6, 2}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_EQ(Land(x, y).ShiftX, 0);
        EXPECT_EQ(Land(x, y).ShiftY, 0);
    }
    EXPECT_EQ(Land(5, 1).Height, 3) << "the height of (6, 1)";
    EXPECT_EQ(Land(6, 1).Height, 3);
}

TEST_F(WorldScene, APointOnTheBorderOfTwoTrianglesBelongsToTheFirstTested) {
    Build(TWorldGrids{});
    struct Case {
        float X, Y; // within cell (1, 1)
        int32_t Triangle;
    };
    const Case cases[] = {
        {16, 16, 1}, {24, 8, 1},  {24, 24, 2}, {8, 24, 3}, {8, 8, 1},        {16, 4, 1},
        {28, 16, 2}, {16, 28, 3}, {4, 16, 4},  {0, 16, 4}, {24.9f, 8.7f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << ", " << c.Y);
        EXPECT_EQ(World->TriangleAt(World->LandCells, 1, 1, 32 + c.X, 32 + c.Y), c.Triangle);
        const field::TCellHit hit = World->LocateCell(World->LandCells, 32 + c.X, 32 + c.Y);
        EXPECT_EQ(std::tuple(hit.X, hit.Y, hit.Triangle), std::tuple(1, 1, c.Triangle));
    }
}

TEST_F(WorldScene, HeightAndNormalFollowThePlaneOfTheTriangleUnderThePoint) {
    // Corners 3, 5, 5, 3 at cell (2, 2): the query's centre is 4.
    TWorldGrids g;
    g.LandHeight = [](int32_t x, int32_t y) {
        if (x == 2 && y == 2) return 3;
        if ((x == 3 && y == 2) || (x == 2 && y == 3)) return 5;
        return x == 3 && y == 3 ? 3 : 0;
    };
    g.LandChip = [](int32_t x, int32_t y) { return x == 2 && y == 2 ? 4 : 1; };
    Build(g, false, false);
    struct Case {
        float X, Y; // within the cell
        float Height;
        core::TVec3 Normal;
    };
    const Case cases[] = {
        {16, 4, 4.0f, {32, -512, 0}},  // triangle 1: 3 + x / 16
        {28, 8, 4.5f, {0, -512, -32}}, // triangle 2: 5 - y / 16 (the mesh's centre 3 would give 4.25)
        {8, 24, 4.5f, {-32, -512, 0}}, // triangle 3: 5 - x / 16
        {4, 16, 4.0f, {0, -512, 32}},  // triangle 4: 3 + y / 16
        {16.7f, 4.9f, 4.0f, {32, -512, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << ", " << c.Y);
        EXPECT_NEAR(World->HeightAt(World->LandCells, 64 + c.X, 64 + c.Y), c.Height, 1e-4);
        ExpectVec(World->NormalAt(World->LandCells, 64 + c.X, 64 + c.Y), c.Normal);
        EXPECT_NEAR(World->SteepnessAt(World->LandCells, 64 + c.X, 64 + c.Y), 16.0f, 1e-4);
    }
    EXPECT_NEAR(World->SteepnessAt(World->LandCells, 200, 200), 512.0f, 1e-4) << "level ground";
}

TEST_F(WorldScene, TheSeaIsLevelWhereTheSeaChipIs0) {
    TWorldGrids g;
    g.SeaHeight = [](int32_t, int32_t) { return 6; };
    g.SeaChip = [](int32_t x, int32_t) { return x == 2 ? 0 : 5; };
    Build(g);
    EXPECT_EQ(World->HeightAt(World->SeaCells, 2 * 32 + 16, 48), 0.0f);
    EXPECT_NEAR(World->HeightAt(World->SeaCells, 3 * 32 + 16, 48), 6.0f, 1e-4);
    EXPECT_NEAR(World->HeightAt(World->LandCells, 2 * 32 + 16, 48), 10.0f, 1e-4) << "the land is raised";
}

TEST_F(WorldScene, PointsInNoTriangleBlockWithAHeightOf22AndAWall) {
    Build(TWorldGrids{});
    // Every vertex moved 100 pixels right: no cell of the 3 x 3 block round a point reaches it.
    for (int32_t y = 0; y < field::MapSide; ++y)
        for (int32_t x = 0; x < field::MapSide; ++x)
            Land(x, y).ShiftX = 100;
    EXPECT_EQ(World->LocateCell(World->LandCells, 100, 100).Triangle, 0);
    EXPECT_EQ(World->HeightAt(World->LandCells, 100, 100), field::NoTriangleHeight);
    EXPECT_EQ(World->NormalAt(World->LandCells, 100, 100), field::NoTriangleNormal);
    EXPECT_EQ(World->SteepnessAt(World->LandCells, 100, 100), 0.0f);
    // Points outside the planes find no cells at all.
    EXPECT_EQ(World->HeightAt(World->SeaCells, 1e9f, 1e9f), field::NoTriangleHeight);
    EXPECT_EQ(World->TriangleAt(World->SeaCells, 256, 0, 8200, 10), 0);
    EXPECT_EQ(World->TriangleAt(World->SeaCells, -1, 0, -10, 10), 0);
}

TEST_F(WorldScene, WithWidth255TheWrapOfTheCellsHasPeriodWidth) {
    TWorldGrids g;
    g.Width = g.Height = 255;
    g.LandHeight = [](int32_t x, int32_t) { return x == 1 ? 8 : 0; };
    Build(g, false, false);
    EXPECT_EQ(World->PixelWidth, 8192);
    EXPECT_EQ(World->CellColumn(255, 1), 1);
    EXPECT_EQ(World->CellColumn(255, 2), 2);
    EXPECT_EQ(World->CellColumn(0, -1), 254);
    EXPECT_EQ(World->CellColumn(0, -2), 253);
    EXPECT_EQ(World->CellRow(255, 1), 1);
    EXPECT_EQ(World->CellRow(0, -1), 254);
    // Column 255 has column 1 (height 8) on its right, in the mesh and in the queries.
    EXPECT_FALSE(Land(255, 7).Flat);
    EXPECT_TRUE(Land(254, 7).Flat);
    EXPECT_NEAR(World->HeightAt(World->LandCells, 255 * 32 + 16, 7 * 32 + 16), 4.0f, 1e-4);
    EXPECT_NEAR(World->HeightAt(World->LandCells, -16, 7 * 32 + 16), 4.0f, 1e-4) << "left of 0 is the last column";
}

TEST_F(WorldScene, TheReaderKeepsWithinThePlanesAndTheTable) {
    const auto read = [this](std::vector<std::string> lines) {
        core::TDataTextFile file;
        file.Lines = std::move(lines);
        World->ReadWorldMapFile(file);
    };
    // The size: at least three columns and rows, at most 256.
    for (auto [w, h, width, height] : {std::tuple{300, 0, 255, 2}, std::tuple{1, 1, 2, 2}, std::tuple{2, 63, 2, 63}}) {
        read({"Test", "0 " + std::to_string(w) + " " + std::to_string(h) + " 1 0 1 2 0", "0 0"});
        EXPECT_EQ(std::pair(World->Width, World->Height), std::pair(width, height));
        EXPECT_EQ(std::pair(World->PixelWidth, World->PixelHeight), std::pair(32 * (width + 1), 32 * (height + 1)));
    }
    // Rows longer than the map give their first Width + 1 numbers, short and empty rows leave the rest 0; the
    // file ends before the sea's grids.
    read({"Test", "0 2 2 1 0 1 2 0", "0 0", "# land heights", "1 2 3 4 5", "7", "", "#", "9 9 9", "9 9 9", "9 9 9"});
    std::vector<int32_t> heights, chips;
    for (int32_t y = 0; y <= 2; ++y)
        for (int32_t x = 0; x <= 3; ++x) {
            heights.push_back(Land(x, y).Height);
            chips.push_back(Land(x, y).Chip);
        }
    EXPECT_EQ(heights, (std::vector<int32_t>{1, 2, 3, 0, 7, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(chips, (std::vector<int32_t>{9, 9, 9, 0, 9, 9, 9, 0, 9, 9, 9, 0}));
    EXPECT_EQ(Sea(0, 0).Height, 0);
    // At most 32 encounter entries.
    std::string entries = "10 20|";
    for (int32_t i = 1; i <= 40; ++i)
        entries += (i > 1 ? "*" : "") + std::to_string(i) + " 1 0 0 100 100";
    read({"Test", "0 4 4 1 0 1 2 0", entries});
    EXPECT_EQ(World->EncounterCount, field::MaxEncounters);
    EXPECT_EQ(World->Encounters[32].Party, 32);
    // A word where a number belongs.
    EXPECT_THROW(read({"Test", "0 2 2 1 0 1 2 0", "0 0", "1 x 1"}), rtl::EConvertError);
}

namespace {

class DemoWorld : public fieldtest::DemoWorldFiles {
protected:
    void SetUp() override {
        DemoWorldFiles::SetUp();
        World = std::make_unique<field::TFieldInfo>();
    }
    void TearDown() override {
        World.reset();
        DemoWorldFiles::TearDown();
    }
    std::unique_ptr<field::TFieldInfo> World;
};

} // namespace

TEST_F(DemoWorld, TheWorldMapBuildsAndAnswersWithItsLandRaisedOnce) {
    World->LoadTerrain();
    ASSERT_TRUE(Boxes.empty()) << Boxes.front();
    field::TFieldInfo& w = *World;
    EXPECT_EQ(std::pair(w.Width, w.Height), std::pair(63, 63));
    EXPECT_EQ(w.PixelWidth, 2048);
    EXPECT_EQ(w.MapId, 0);
    EXPECT_EQ(w.Wrap, 1);
    EXPECT_GT(w.EncounterCount, 0);
    // The heights as written, plus 10 once.
    EXPECT_EQ(w.LandCells.At(0, 0).Height, world::DeepHeight + 10);
    EXPECT_EQ(w.LandCells.At(world::HillX, world::HillY).Height, world::HillHeight + 10);
    EXPECT_NEAR(w.HeightAt(w.LandCells, world::HillX * 32, world::HillY * 32), world::HillHeight + 10, 1e-3);
    // Level grass on the small island, and the mesa's steep face.
    const float gx = 44 * 32 + 16, gy = 42 * 32 + 16;
    EXPECT_NEAR(w.HeightAt(w.LandCells, gx, gy), 10.0f, 1e-4);
    EXPECT_EQ(w.SteepnessAt(w.LandCells, gx, gy), 512.0f);
    const render::TTerrainCell& grass = w.LandCells.At(44, 42);
    EXPECT_TRUE(grass.Flat);
    for (const core::TVec3& n : grass.Normals)
        EXPECT_EQ(n, (core::TVec3{0, 8, 0})) << "level ground faces up";
    EXPECT_LE(w.SteepnessAt(w.LandCells, world::MesaWest * 32 - 16, world::MesaNorth * 32 + 40), 22.0f);
    // The bridge, unfinished (switch 58 off): its pieces in place, the cell past its eastern end broken.
    const int32_t row = world::BridgeRow;
    EXPECT_EQ(w.SeaCells.At(world::BridgeWestX, row).Chip, world::BridgeWest);
    for (int32_t x = world::BridgeWestX + 1; x < world::BridgeEastX; ++x)
        EXPECT_EQ(w.SeaCells.At(x, row).Chip, world::BridgeSpan);
    EXPECT_EQ(w.SeaCells.At(world::BridgeEastX, row).Chip, world::BridgeEast);
    EXPECT_EQ(w.SeaCells.At(world::BridgeEastX + 1, row).Chip, world::BridgeBroken);
    EXPECT_EQ(w.SeaCells.At(world::BridgeWestX, row + 1).ShiftY, -28);
    EXPECT_EQ(w.SeaCells.At(world::BridgeEastX, row).ShiftY, 28);
    // Over the river the land lies under the water; the deck stands at the sea height 1.
    const float bx = (world::BridgeWestX + 2) * 32 + 16, by = row * 32 + 16;
    EXPECT_LT(w.HeightAt(w.LandCells, bx, by), 9.0f);
    EXPECT_NEAR(w.HeightAt(w.SeaCells, bx, by), 1.0f, 1e-4);
    // Reading again gives the same ground.
    const std::string land = field::TWorldTerrain::Digest(w.LandCells);
    w.LoadTerrain();
    EXPECT_EQ(field::TWorldTerrain::Digest(w.LandCells), land);
    EXPECT_NE(land, field::TWorldTerrain::Digest(field::TTerrainPlane{}));
}
