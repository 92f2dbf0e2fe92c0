// Fuzz target of the field's readers: the first byte picks the map file, the chip-set file or a frame table, the
// rest is its text. A reader may reject a text with the conversion error the frame guard reports; anything else
// (an index outside a table, a crash, a sanitizer report, a hang, a huge allocation) is a finding.
#include "core/uDataTextFile.h"
#include "field/uMapFile.h"
#include "render/uSurfaceSets.h"
#include "rtl/Exceptions.h"

#include <memory>
#include <string_view>

namespace {

// A small chip set for the passability queries: 0 open, 1 closed, 2 open on its left half, 3 a stair's end.
const core::TDataTextFile& Chips() {
    static const core::TDataTextFile lines(
        "0|0 0 32 32 0 0|1 1 1 1|0 1|0\n1|0 0 32 32 0 0|0 0 0 0|0 1|0\n2|0 0 32 32 0 0|1 0 1 0|0 1|0\n"
        "3|0 0 32 32 0 0|1 1 1 1|1 1|2\n*\n");
    return lines;
}

void MapFile(const core::TDataTextFile& lines) {
    auto map = std::make_unique<field::TMapData>();
    render::TGraphicSet set("chips");
    map->ChipBox.Sprites = &set;
    map->ChipBox.ReadChipFile(Chips());
    field::ReadMapFile(*map, lines);
    // The queries at the map's corners and one cell past them, on every layer and the two beyond.
    const int32_t w = map->Width, h = map->Height;
    for (int32_t layer = 0; layer <= field::MaxLayers + 1; ++layer)
        for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, h - 1}, std::pair{-1, -1}, std::pair{w, h}}) {
            const core::TRect r{32 * x - 12, 32 * y - 6, 32 * x + 12, 32 * y + 6};
            map->ChipBlocks(x, y, r, layer);
            if (map->Layers.InRange(layer) && map->Layers[layer]) map->Layers[layer]->ChipAt(x, y);
        }
}

void ChipFile(const core::TDataTextFile& lines) {
    field::TMapChipBox box;
    render::TGraphicSet set("chips");
    box.Sprites = &set;
    box.ReadChipFile(lines);
    box.ChipCount();
}

void FrameTable(const core::TDataTextFile& lines) {
    render::TGraphicSet set("frames");
    // The field sprite set's table reads with the margin rule; the first line after the star starts anew.
    const int32_t next = render::ReadFrameLines(set, lines);
    render::ReadFrameLines(set, lines, next, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 1) return 0;
    const core::TDataTextFile lines(std::string_view(reinterpret_cast<const char*>(bytes + 1), size - 1));
    try {
        switch (bytes[0] % 3) {
        case 0:
            MapFile(lines);
            break;
        case 1:
            ChipFile(lines);
            break;
        default:
            FrameTable(lines);
            break;
        }
    } catch (const rtl::EConvertError&) {
    }
    return 0;
}
