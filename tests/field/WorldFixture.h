// Small fixtures of the world map's tests: a world map file written from four functions of the cell, a world map
// scene of the test's own as the current map and WorldMap without the game around it, and a tree with the demo's
// world map files.
#pragma once

#include "FieldFixture.h"

#include "core/uDataTextFile.h"
#include "field/uFieldInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace fieldtest {

using TCellValue = std::function<int32_t(int32_t x, int32_t y)>;

// The grids of a world map file with `Width` + 1 columns and `Height` + 1 rows.
struct TWorldGrids {
    int32_t Width = 7, Height = 7;
    TCellValue LandHeight = [](int32_t, int32_t) { return 0; };
    TCellValue LandChip = [](int32_t, int32_t) { return 1; };
    TCellValue SeaHeight = [](int32_t, int32_t) { return 0; };
    TCellValue SeaChip = [](int32_t, int32_t) { return 0; };
};

// The name "Test", the header "0 <Width> <Height> 1 0 1 2 0", the encounter line "0 0", then the four grids,
// each after a "#" line, and a last "#" line.
core::TDataTextFile WorldLines(const TWorldGrids& grids);

class WorldScene : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Reads the grids and builds the mesh with the bridge of `bridgeCompleted`; the land is raised unless the test
    // wants the heights as written.
    void Build(const TWorldGrids& grids, bool bridgeCompleted = false, bool raise = true);
    render::TTerrainCell& Land(int32_t x, int32_t y) { return World->LandCells.At(x, y); }
    render::TTerrainCell& Sea(int32_t x, int32_t y) { return World->SeaCells.At(x, y); }

    // The scene's own ship stays out of the walkers' way unless a test puts it somewhere.
    std::unique_ptr<field::TFieldInfo> World;
};

// A data tree of the test's own with the demo's world map files: the map, its destinations, events and haze,
// chip set 0, the walking figure (graphic 31), the ships (20 and 21), and the field windows' skins and the
// minimap that every world map scene loads.
class DemoWorldFiles : public FieldFiles {
protected:
    void SetUp() override;
};

} // namespace fieldtest
