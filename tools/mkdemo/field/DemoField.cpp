/*
 * Writes the demo's field files below one output folder, pairing picture archives with the text
 * files that go with them. The pictures and texts come from the other generators as values in
 * memory; only the cave's background is painted here. Each file is written from its own
 * generator's result and none is read back, so the files are tied together only by the numbers in
 * their names and texts. An exception from a generator or a write passes straight out and leaves
 * the files already written in place.
 */
#include "DemoField.h"

#include "DemoTree.h"
#include "sprites/DemoPaint.h"

#include <cmath>
#include <filesystem>

namespace mkdemo::field {

namespace {

namespace fs = std::filesystem;
using namespace mkdemo::sprites;

void WriteArchive(const fs::path& path, const TMembers& members) {
    const std::vector<uint8_t> archive = core::BuildQDAArchive(members, true);
    // The view borrows the archive's bytes for this call and carries their length, so zero bytes
    // inside do not cut the file short.
    WriteTreeFile(path.string(), std::string_view(reinterpret_cast<const char*>(archive.data()), archive.size()));
}

// The depth below the cave's chasm: a violet haze over deep blue, with drifting bands of mist and faint motes.
// A little larger than the screen, so that it moves slower than the map as the view scrolls.
Surface Background() {
    constexpr int32_t W = 704, H = 544;
    Surface c = NewCanvas(W, H);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            // Dividing by H - 1 makes the last row exactly 1, the full lower colour.
            const float fy = float(y) / float(H - 1);
            uint32_t colour = Mix(0x2A1E48, 0x0A1430, fy);
            const float mist = std::sin(float(x) * 0.011f + float(y) * 0.023f) * std::sin(float(y) * 0.017f + 1.3f);
            // The product of the sines stays within 1, so the haze colour takes at most (1 - 0.35)
            // * 0.6 = 0.39 of the mix.
            if (mist > 0.35f) colour = Mix(colour, 0x5A4E86, (mist - 0.35f) * 0.6f);
            c.At(x, y) = colour;
        }
    for (int32_t i = 0; i < 90; ++i) {
        // Remainders of large multiples scatter the motes the same way on every run: i = 1 lands
        // at (175, 281). The largest product, 89 * 104729, still fits 32 bits.
        const float x = float((i * 7919) % W), y = float((i * 104729) % H);
        FillEllipse(c, x, y, 1.2f, 1.2f, i % 3 ? 0x8C84C0 : 0xC8D8F8);
    }
    return c;
}

} // namespace

TMembers BackgroundMembers() {
    return {{"bg", EncodeBmp24(Background())}};
}

void BuildDemoField(const std::string& outputTree) {
    const fs::path tree(outputTree), spr = tree / "spr" / "map", data = tree / "data" / "map";
    WriteArchive(spr / "mapchip" / "mapchip1.spr", ChipMembers());
    WriteTreeFile((data / "mapchip" / "mapchip1.dat").string(), ChipFileText());
    WriteTreeFile((data / "map" / "map1.dat").string(), TownMapText());
    WriteTreeFile((data / "map" / "map2.dat").string(), DungeonMapText());
    // The dungeon's map header names background 1, so this number must match it.
    WriteArchive(spr / "bg" / "bg1.spr", BackgroundMembers());
    const auto figure = [&](int32_t n, const TMembers& members, const std::string& file) {
        WriteArchive(spr / "chr" / ("chr" + std::to_string(n) + ".spr"), members);
        WriteTreeFile((data / "chr" / ("chr" + std::to_string(n) + ".dat")).string(), file);
    };
    for (int32_t n : {1, 2, 3, chara::WorldHero})
        figure(n, CharaMembers(n), CharaFileText(n));
    for (int32_t n : {ship::Sailing, ship::Airship})
        figure(n, ShipMembers(n), ShipFileText(n));
    WriteArchive(spr / "mapchip" / "mapchip0.spr", WorldChipMembers());
    WriteTreeFile((data / "mapchip" / "mapchip0.dat").string(), WorldChipFileText());
    WriteTreeFile((data / "map" / "map0.dat").string(), WorldMapText());
    WriteTreeFile((data / "map" / "dest.dat").string(), DestinationFileText());
    WriteArchive(spr / "bg" / ("bg" + std::to_string(world::HazeBackground) + ".spr"), HazeMembers());
    const std::string chestName = "chr" + std::to_string(chest::Graphic);
    WriteArchive(spr / "chr" / (chestName + ".spr"), ChestMembers());
    WriteTreeFile((data / "chr" / (chestName + ".dat")).string(), ChestFileText());
    // Only these maps have events in EventFileText; for another number it returns just the two end
    // marks, so the block room and map 3 use their own functions below.
    for (int32_t map : {0, 1, 2})
        WriteTreeFile((data / "event" / ("event" + std::to_string(map) + ".dat")).string(), EventFileText(map));
    const std::string blockRoom = std::to_string(block::Map);
    WriteTreeFile((data / "map" / ("map" + blockRoom + ".dat")).string(), BlockRoomMapText());
    WriteTreeFile((data / "event" / ("event" + blockRoom + ".dat")).string(), BlockRoomEventText());
    figure(block::Graphic, BlockMembers(), BlockFileText());
    WriteTreeFile((data / "map" / "map3.dat").string(), InteriorMapText());
    WriteTreeFile((data / "event" / "event3.dat").string(), InteriorEventFileText());
}

} // namespace mkdemo::field
