/*
 * Builds the text that the game's own readers take, so the tests set up actors and maps through
 * the real parsing code. GridMap turns rows of numbers into a map file, and Furnish loads it after
 * the chips its numbers refer to. ActorMap owns the map for one test, and its Step stands in for
 * one frame of movement.
 */
#include "ActorFixture.h"

#include "core/uDataTextFile.h"

namespace fieldtest {

void GiveActions(field::TActionObject& actor, const std::string& actions) {
    field::ReadCharaFile(actor, nullptr, core::TDataTextFile("0\n*\n" + actions + "*\n"));
}

const std::vector<std::string>& ActorChipLines() {
    static const std::vector<std::string> lines{
        "1|0 0 32 32 0 0|1 1 1 1|0 1|0", "2|0 0 32 32 0 0|0 0 0 0|0 1|0", "3|0 0 32 32 0 0|1 1 1 1|1 1|0",
        "4|0 0 32 32 0 0|1 1 1 1|2 1|0", "5|0 0 32 32 0 0|0 0 1 1|0 1|0",
    };
    return lines;
}

core::TDataTextFile GridMap(const std::vector<std::vector<std::string>>& lowerRows, bool wrap) {
    const size_t height = lowerRows.front().size();
    // Size comes from the first layer alone, so all layers must have equal rows.
    const size_t width = core::SplitString(lowerRows.front().front(), " ").size();
    const std::string empty = [&] {
        std::string row = "0";
        for (size_t i = 1; i < width; ++i)
            row += " 0";
        return row;
    }();
    std::vector<std::string> grids;
    for (const std::vector<std::string>& rows : lowerRows) {
        grids.insert(grids.end(), rows.begin(), rows.end());
        grids.push_back("# shadow");
        for (const std::string* plane : {&empty, &empty}) {
            for (size_t r = 0; r < height; ++r)
                grids.push_back(*plane);
            grids.push_back("#");
        }
    }
    const std::string header = "1 " + std::to_string(width) + " " + std::to_string(height) + " " +
                               std::to_string(lowerRows.size()) + " 1 " + (wrap ? "1" : "0") + " 0 0";
    return MapLines(header, "0 0", grids);
}

void Furnish(field::TMapInfo& map, render::TGraphicSet& set, const core::TDataTextFile& lines) {
    // Actors go first: references from an earlier furnishing are dead afterwards.
    map.ClearActors();
    map.ChipBox.Sprites = &set;
    map.ChipBox.ReadChipFile(Lines(ActorChipLines()));
    field::ReadMapFile(map, lines);
}

void ActorMap::SetUp() {
    Map = std::make_unique<field::TMapInfo>();
    Map->MapId = 1;
}

void ActorMap::TearDown() {
    Map.reset();
}

void ActorMap::Step(field::TCharaObject& a, core::TVec3 v, int32_t frames) {
    for (int32_t f = 0; f < frames; ++f) {
        a.BumpedActor = nullptr;
        a.Blocked = a.Bumped = a.Moved = false;
        // Set anew each frame, since a blocked axis has its velocity zeroed.
        a.Velocity = v;
        a.ApplyVelocity();
    }
}

} // namespace fieldtest
