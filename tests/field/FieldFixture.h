// Small fixtures of the field's file tests: text files given as lines, a chip set read from chip lines without a
// sprite cache, the planes of a layer as text, and a data tree of the test's own with the reports it raises.
#pragma once

#include "core/QDAPack.h"
#include "core/uDataTextFile.h"
#include "field/uMapFile.h"
#include "render/uSurfaceSets.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fieldtest {

core::TDataTextFile Lines(std::vector<std::string> lines);

// The lines of a map file: a comment, the name "Test", `header`, `encounter`, then `grids` as they stand.
core::TDataTextFile MapLines(const std::string& header, const std::string& encounter, std::vector<std::string> grids);

// The three planes of `layer` within the map's width and height, rows separated by "/":
// "L 1 2/3 4 S 0 0/0 0 U 0 0/0 0"; "-" for a layer that was not made.
std::string Planes(const field::TMapData& map, int32_t layer);

// A map whose chip set is read from chip lines into a sprite set of its own (no cache, no pictures).
class TChipMap : public field::TMapData {
public:
    explicit TChipMap(const std::vector<std::string>& chipLines);
    render::TGraphicSet Set{"chips"};
};

// A w x h BMP of one colour (0xRRGGBB) with a black top-left pixel, which loading keys out.
std::vector<uint8_t> Picture(int32_t w, int32_t h, uint32_t rgb);

// A data tree of the test's own, the reports raised while the test runs, and a bare sprite cache.
class FieldFiles : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Below the sprite folder ("map/mapchip/mapchip3.spr").
    void WriteArchive(const std::string& relative, const std::vector<core::TQDAPackEntry>& members) const;

    kvtest::TempDir Tree;
    std::vector<std::string> Boxes;
    std::unique_ptr<render::TSurfaceBox> Cache;
};

} // namespace fieldtest
