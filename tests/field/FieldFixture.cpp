/*
 * Builds the inputs the field tests read and turns parsed map layers back into text they can
 * compare. Text inputs stay in memory as line lists, while sprite archives are packed and written
 * to a temporary tree that SetUp makes the program's data folder. SetUp and TearDown both reset
 * the global halt flag and error context, so neither leaks between tests.
 */
#include "FieldFixture.h"

#include "core/Folders.h"
#include "core/uError.h"
#include "mkdemo/sprites/DemoPaint.h"
#include "platform/system/MessageBox.h"

namespace fieldtest {

core::TDataTextFile Lines(std::vector<std::string> lines) {
    core::TDataTextFile f;
    f.Lines = std::move(lines);
    return f;
}

core::TDataTextFile MapLines(const std::string& header, const std::string& encounter, std::vector<std::string> grids) {
    // Two fixed lines come first, so `header` is at index 2, `encounter` at 3 and the grids from
    // 4.
    std::vector<std::string> lines{"# a map of the test", "Test", header, encounter};
    lines.insert(lines.end(), grids.begin(), grids.end());
    return Lines(std::move(lines));
}

std::string Planes(const field::TMapData& map, int32_t layer) {
    const field::TMapLayer* l = map.Layers[layer].get();
    if (!l) return "-";
    std::string text;
    for (auto [name, plane] : {std::pair{"L", &l->Lower}, std::pair{"S", &l->Shadow}, std::pair{"U", &l->Upper}}) {
        text += std::string(text.empty() ? "" : " ") + name;
        for (int32_t y = 0; y < map.Height; ++y) {
            // Row 0 follows the plane's letter after a space; later rows follow a slash.
            text += y ? "/" : " ";
            for (int32_t x = 0; x < map.Width; ++x)
                text += (x ? " " : "") + std::to_string(plane->At(x, y));
        }
    }
    return text;
}

TChipMap::TChipMap(const std::vector<std::string>& chipLines) {
    ChipBox.Sprites = &Set;
    ChipBox.ReadChipFile(Lines(chipLines));
}

std::vector<uint8_t> Picture(int32_t w, int32_t h, uint32_t rgb) {
    platform::gfx::Surface picture = mkdemo::sprites::NewCanvas(w, h);
    mkdemo::sprites::FillRect(picture, 0, 0, w, h, rgb);
    picture.At(0, 0) = 0;
    return mkdemo::sprites::EncodeBmp24(picture);
}

void FieldFiles::SetUp() {
    core::SetFolders(Tree.Dir());
    core::HaltRequested = false;
    core::ClearErrorContext();
    // The handler captures this fixture, so TearDown must unset it before the fixture is
    // destroyed.
    platform::SetMessageBoxHandler([this](const std::string& text) { Boxes.push_back(text); });
    Cache = std::make_unique<render::TSurfaceBox>(false);
}

void FieldFiles::TearDown() {
    Cache.reset();
    platform::SetMessageBoxHandler(nullptr);
    core::HaltRequested = false;
    core::ClearErrorContext();
}

void FieldFiles::WriteArchive(const std::string& relative, const std::vector<core::TQDAPackEntry>& members) const {
    const std::vector<uint8_t> bytes = core::BuildQDAArchive(members, false);
    // The iterator pair keeps zero bytes, which a C string would end at.
    Tree.Write("spr/" + relative, std::string(bytes.begin(), bytes.end()));
}

} // namespace fieldtest
