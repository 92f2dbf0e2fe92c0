/*
 * Builds the worlds that the world map tests walk on, either from cell functions or from the
 * demo's files. The functions are written out as the text of a map file and read back by the
 * field's own reader, so small test worlds take the same path as real ones. The scene is made anew
 * for each test and has to be built before its heights are used.
 */
#include "WorldFixture.h"

#include "mkdemo/field/DemoField.h"
#include "mkdemo/windows/DemoWindowPictures.h"

namespace fieldtest {

core::TDataTextFile WorldLines(const TWorldGrids& g) {
    std::string text = "Test\n0 " + std::to_string(g.Width) + " " + std::to_string(g.Height) + " 1 0 1 2 0\n0 0\n";
    for (const TCellValue* grid : {&g.LandHeight, &g.LandChip, &g.SeaHeight, &g.SeaChip}) {
        text += "# grid\n";
        // Both loops include the upper bound because the grids hold vertices: a width of 7 writes
        // 8 numbers a row.
        for (int32_t y = 0; y <= g.Height; ++y) {
            for (int32_t x = 0; x <= g.Width; ++x)
                text += (x ? " " : "") + std::to_string((*grid)(x, y));
            text += "\n";
        }
    }
    return core::TDataTextFile(text + "# end\n");
}

void WorldScene::SetUp() {
    World = std::make_unique<field::TFieldInfo>();
    World->Ship->Visible = false;
}

void WorldScene::TearDown() {
    World.reset();
}

void WorldScene::Build(const TWorldGrids& grids, bool bridgeCompleted, bool raise) {
    World->ReadWorldMapFile(WorldLines(grids));
    World->BuildTerrainMesh(bridgeCompleted);
    // Raising adds 10 to the written land heights, so 0 becomes 10 and -6 becomes 4.
    if (raise) World->RaiseLandHeights();
}

void DemoWorldFiles::SetUp() {
    // The base class goes first, since the writes below need its tree.
    FieldFiles::SetUp();
    namespace demo = mkdemo::field;
    Tree.Write("data/map/map/map0.dat", demo::WorldMapText());
    Tree.Write("data/map/map/dest.dat", demo::DestinationFileText());
    Tree.Write("data/map/event/event0.dat", demo::EventFileText(0));
    WriteArchive("map/bg/bg2.spr", demo::HazeMembers());
    WriteArchive("map/mapchip/mapchip0.spr", demo::WorldChipMembers());
    Tree.Write("data/map/mapchip/mapchip0.dat", demo::WorldChipFileText());
    for (int32_t n : {demo::ship::Sailing, demo::ship::Airship}) {
        WriteArchive("map/chr/chr" + std::to_string(n) + ".spr", demo::ShipMembers(n));
        Tree.Write("data/map/chr/chr" + std::to_string(n) + ".dat", demo::ShipFileText(n));
    }
    WriteArchive("map/chr/chr31.spr", demo::CharaMembers(demo::chara::WorldHero));
    Tree.Write("data/map/chr/chr31.dat", demo::CharaFileText(demo::chara::WorldHero));
    WriteArchive("map/map.spr", mkdemo::windows::MapWindowMembers());
}

} // namespace fieldtest
