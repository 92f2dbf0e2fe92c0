// A town or dungeon map as its file "map\map\map<N>" gives it: the name and header, the tint, the encounter
// table and up to five layers of three chip planes; the chip set it names, and the passability rule that field
// actors move by.
#pragma once

#include "core/uObject.h"
#include "field/uMapChip.h"
#include "rtl/Array1.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace core {
class TDataTextFile;
}

namespace field {

class TFieldTextReader;
class TMapData;

// The largest map side in cells, the number of layers and of encounter entries, and the size of a cell.
constexpr int32_t MapSide = 256;
constexpr int32_t MaxLayers = 5;
constexpr int32_t MaxEncounters = 32;
constexpr int32_t CellSize = 32;
// The longest map name in bytes.
constexpr size_t MapNameBytes = 64;

// 256 x 256 chip numbers by column x and row y; 0 or less is an empty cell.
class TMapPlane {
public:
    // Raises ERangeError outside 0..255.
    int32_t At(int32_t x, int32_t y) const { return Cells[Index(x, y)]; }
    void Set(int32_t x, int32_t y, int32_t chip) { Cells[Index(x, y)] = chip; }

private:
    static size_t Index(int32_t x, int32_t y);
    std::array<int32_t, MapSide * MapSide> Cells{};
};

// One layer of a map, made with its planes zero-filled (three quarters of a megabyte: keep it on the heap).
class TMapLayer {
public:
    explicit TMapLayer(const TMapData& map) : Map(map) {}
    TMapLayer(const TMapLayer&) = delete;
    TMapLayer& operator=(const TMapLayer&) = delete;

    // Drawn row by row between the actors, and part of passability.
    TMapPlane Upper;
    // Drawn first, part of passability; its chip under an actor gives the encounter stage and the link kind.
    TMapPlane Lower;
    // Drawn after Lower with a darkening blend; no part of passability.
    TMapPlane Shadow;

    // The chip of the Lower plane at cell (x, y) of the layer's map: null outside the map's width and height or
    // where the number has no chip (0 gives chip 0).
    const TMapChipObject* ChipAt(int32_t x, int32_t y) const;

private:
    const TMapData& Map;
};

struct TEncounterEntry {
    int32_t Party = 0, Weight = 0;
    // The rectangle in map pixels.
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// The header, encounter table, chip set and layers of the map in force; the field scene is one.
class TMapData {
public:
    TMapData() = default;
    TMapData(const TMapData&) = delete;
    TMapData& operator=(const TMapData&) = delete;

    // Every map-specific rule of the field keys on the map's number.
    int32_t MapId = 0;
    // The name line, at most 64 bytes.
    std::string MapName;
    // Size in cells, 1..256 once a file is read.
    int32_t Width = 0, Height = 0;
    int32_t LayerCount = 0;
    // N of the chip set "map\mapchip\mapchip<N>".
    int32_t ChipSetNumber = 0;
    // 1: the map wraps around in both directions.
    uint8_t Wrap = 0;
    uint8_t MapMusic = 0;
    // N of the background picture "map\bg\bg<N>.spr"; 0 none.
    uint8_t BackgroundNumber = 0;
    // Battle stage of random encounters; 0 means stage 1.
    uint8_t MapStage = 0;
    // Filled over the whole screen after the map is drawn.
    core::TBlendColor Tint{1, 0, 0, 0, 0};
    // The range of the encounter countdown, and the parties met.
    int32_t EncounterMin = 0, EncounterMax = 0;
    rtl::Array1<TEncounterEntry, 1, MaxEncounters> Encounters{};
    int32_t EncounterCount = 0;
    int32_t PixelWidth = 0, PixelHeight = 0;

    TMapChipBox ChipBox;
    // 1..LayerCount once read; a file that ends early leaves the later ones null.
    rtl::Array1<std::unique_ptr<TMapLayer>, 1, MaxLayers> Layers;

    // Frees the layers and sets the header and the encounter table back as before any file.
    void ClearMapFile();
    // Whether a mover on `layer` whose position lies in cell (cellX, cellY) is stopped by a chip quarter that
    // the test rectangle (map pixels, edges included) touches, over that cell and its eight neighbours.
    bool ChipBlocks(int32_t cellX, int32_t cellY, const core::TRect& test, int32_t layer) const;

private:
    // The chip a cell's number puts there, as passability sees it: none for 0 or less or a number without a line.
    const TMapChipObject* Occupant(int32_t number) const;
};

// The cell of a map coordinate: to the nearest integer (halves to even), then divided by 32 toward zero.
int32_t CellOf(float coordinate);

// The name line, the header with its optional tint and the encounter line, as the town, dungeon and world-map
// files begin. Width and Height are held to 1..256 and LayerCount to 1..5, at most 32 encounter entries are
// kept. False when the file ended first; EConvertError for a header or an encounter line that lacks numbers.
bool ReadMapHeader(TFieldTextReader& reader, TMapData& map);
// A whole town or dungeon map file: ClearMapFile, the header, then Lower, Shadow and Upper of each layer.
void ReadMapFile(TMapData& map, const core::TDataTextFile& lines);

} // namespace field
