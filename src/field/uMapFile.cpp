/*
 * Turns the text of a map file into a TMapData and tells whether its chips stop a mover.
 * ReadMapFile clears the map, has ReadMapHeader take the size, chip set number and encounter
 * table, then fills layer after layer through the same reader, so the calls must keep the order of
 * the text. The planes hold bare chip numbers; ChipAt and ChipBlocks look them up in the map's
 * ChipBox, which is loaded separately.
 */
#include "field/uMapFile.h"

#include "core/uDataTextFile.h"
#include "core/uGeometry.h"
#include "field/uFieldText.h"
#include "rtl/Exceptions.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <algorithm>

namespace field {

size_t TMapPlane::Index(int32_t x, int32_t y) {
    if (x < 0 || x >= MapSide || y < 0 || y >= MapSide)
        throw rtl::ERangeError("Map cell (" + std::to_string(x) + ", " + std::to_string(y) + ") outside the planes");
    // Rows follow each other with a stride of 256, whatever the map's own width: cell (3, 2) is at
    // 2 * 256 + 3 = 515.
    return size_t(y) * MapSide + size_t(x);
}

const TMapChipObject* TMapLayer::ChipAt(int32_t x, int32_t y) const {
    // Tested against the map's size, not the plane's, so a cell past the map's edge gives null
    // instead of ERangeError.
    if (x < 0 || y < 0 || x >= Map.Width || y >= Map.Height) return nullptr;
    return Map.ChipBox.Chip(Lower.At(x, y));
}

void TMapData::ClearMapFile() {
    for (auto& layer : Layers)
        layer.reset();
    MapId = 0;
    MapName.clear();
    Width = Height = LayerCount = ChipSetNumber = 0;
    Wrap = MapMusic = BackgroundNumber = MapStage = 0;
    Tint = core::TBlendColor{1, 0, 0, 0, 0};
    EncounterMin = EncounterMax = EncounterCount = 0;
    Encounters.Fill(TEncounterEntry{});
    PixelWidth = PixelHeight = 0;
}

namespace {
// A neighbour index brought once into 0..size-1 on a wrapping map; -1 when it stays outside.
int32_t WrapCell(int32_t i, int32_t size, bool wrap) {
    // One shift is enough for a neighbour of a cell on the map: with size 20, -1 becomes 19 and 20
    // becomes 0.
    if (wrap) {
        if (i < 0)
            i += size;
        else if (i >= size)
            i -= size;
    }
    return i >= 0 && i < size ? i : -1;
}
} // namespace

const TMapChipObject* TMapData::Occupant(int32_t number) const {
    // Number 0 is empty here, whereas ChipAt would look up chip 0 for it.
    return number >= 1 ? ChipBox.Chip(number) : nullptr;
}

bool TMapData::ChipBlocks(int32_t cellX, int32_t cellY, const core::TRect& test, int32_t layer) const {
    const TMapLayer* plane = Layers.InRange(layer) ? Layers[layer].get() : nullptr;
    static constexpr int32_t Steps[3] = {0, -1, 1};
    for (int32_t dy : Steps) {
        const int32_t y = WrapCell(cellY + dy, Height, Wrap == 1);
        if (y < 0) continue;
        for (int32_t dx : Steps) {
            const int32_t x = WrapCell(cellX + dx, Width, Wrap == 1);
            if (x < 0) continue;
            // A missing layer, a number below 1 and a number without a chip line are all empty cells.
            const TMapChipObject* lower = plane ? Occupant(plane->Lower.At(x, y)) : nullptr;
            const TMapChipObject* upper = plane ? Occupant(plane->Upper.At(x, y)) : nullptr;
            for (int32_t k = 1; k <= 4; ++k) {
                // On layer 1 an empty cell is ground; above it, a drop.
                bool open = lower ? lower->Passable[k] : layer == 1;
                // The upper chip can close a quarter that the lower one leaves open, but never
                // open a closed one; above layer 1 it cannot bridge an empty lower cell.
                if (open && upper) open = upper->Passable[k];
                if (open) continue;
                // Quarters 1 and 2 are the upper pair, 3 and 4 the lower, left before right.
                // Quarter 4 of cell (2, 1) starts at 64 + 16 = 80, 32 + 16 = 48.
                const int32_t left = CellSize * x + 16 * ((k - 1) % 2), top = CellSize * y + 16 * ((k - 1) / 2);
                if (core::RectsOverlap(test, core::TRect{left, top, left + 16, top + 16})) return true;
            }
        }
    }
    return false;
}

int32_t CellOf(float coordinate) {
    return rtl::Div(int32_t(rtl::Round(coordinate)), CellSize);
}

bool ReadMapHeader(TFieldTextReader& reader, TMapData& map) {
    if (!reader.SkipComments()) return false;
    // The first 64 bytes, never half a character.
    map.MapName = rtl::SjisCopyLimited(reader.NextLine(), MapNameBytes);

    // The header line comes right after the name, "#" or not.
    if (reader.AtEnd()) return false;
    const std::string& headerLine = reader.NextLine();
    const std::vector<std::string> header = core::SplitString(headerLine, "|");
    const std::vector<int32_t> n = header.empty() ? std::vector<int32_t>{} : core::SplitToInts(header[0], " ");
    if (n.size() < 8) throw rtl::EConvertError("'" + headerLine + "' is not a map header");
    map.MapId = n[0];
    // The planes hold 256 by 256 cells and Layers five entries, so these clamps keep the grid
    // reading and the layer loop inside them.
    map.Width = std::clamp(n[1], 1, MapSide);
    map.Height = std::clamp(n[2], 1, MapSide);
    map.LayerCount = std::clamp(n[3], 1, MaxLayers);
    map.ChipSetNumber = n[4];
    map.Wrap = uint8_t(n[5]);
    map.MapMusic = uint8_t(n[6]);
    map.BackgroundNumber = uint8_t(n[7]);
    map.MapStage = n.size() >= 9 ? uint8_t(n[8]) : 0;
    if (header.size() >= 2) {
        const std::vector<int32_t> t = core::SplitToInts(header[1], " ");
        if (t.size() < 5) throw rtl::EConvertError("'" + header[1] + "' is not a tint");
        map.Tint = core::TBlendColor{int8_t(t[0]), uint8_t(t[1]), uint8_t(t[2]), uint8_t(t[3]), uint8_t(t[4])};
    }

    if (!reader.SkipComments()) return false;
    const std::string& encounterLine = reader.NextLine();
    const std::vector<std::string> encounter = core::SplitString(encounterLine, "|");
    const std::vector<int32_t> range =
        encounter.empty() ? std::vector<int32_t>{} : core::SplitToInts(encounter[0], " ");
    if (range.size() < 2) throw rtl::EConvertError("'" + encounterLine + "' is not an encounter line");
    map.EncounterMin = range[0];
    map.EncounterMax = range[1];
    if (encounter.size() >= 2) {
        const std::vector<std::string> entries = core::SplitString(encounter[1], "*");
        for (const std::string& text : entries) {
            // Entries past the 32nd are not even parsed, so bad text there raises nothing.
            if (map.EncounterCount == MaxEncounters) break;
            const std::vector<int32_t> e = core::SplitToInts(text, " ");
            if (e.size() < 6) throw rtl::EConvertError("'" + text + "' is not an encounter entry");
            // The table starts at 1, hence the count goes up first. "7 30 0 0 0 0" is party 7 with
            // weight 30, and its all-zero rectangle stands for the whole map.
            map.Encounters[++map.EncounterCount] = TEncounterEntry{e[0], e[1], e[2], e[3], e[4], e[5]};
        }
    }
    return true;
}

void ReadMapFile(TMapData& map, const core::TDataTextFile& lines) {
    map.ClearMapFile();
    TFieldTextReader reader(lines);
    const bool headerRead = ReadMapHeader(reader, map);
    // Set before the early return, so the pixel size agrees with Width and Height even when the
    // header broke off.
    map.PixelWidth = CellSize * map.Width;
    map.PixelHeight = CellSize * map.Height;
    if (!headerRead) return;
    for (int32_t l = 1; l <= map.LayerCount; ++l) {
        // The layer goes into the map before its planes are read: if the text ends midway, what
        // was read stays and the rest remains zero.
        map.Layers[l] = std::make_unique<TMapLayer>(map);
        TMapLayer& layer = *map.Layers[l];
        for (TMapPlane* plane : {&layer.Lower, &layer.Shadow, &layer.Upper}) {
            const auto end =
                plane == &layer.Upper ? TFieldTextReader::TGridEnd::LastLine : TFieldTextReader::TGridEnd::FileEnd;
            const bool goOn = reader.ReadGrid(map.Height, map.Width, end, [plane](int32_t row, auto numbers) {
                for (size_t c = 0; c < numbers.size(); ++c)
                    plane->Set(int32_t(c), row, numbers[c]);
            });
            if (!goOn) return;
        }
    }
}

} // namespace field
