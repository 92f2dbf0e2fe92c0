// The world map's planes, their file and the queries of the ground under a point.
#include "field/uFieldTerrain.h"

#include "core/uDataTextFile.h"
#include "core/uGeometry.h"
#include "field/uFieldText.h"
#include "field/uMapFile.h"
#include "rtl/Exceptions.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

namespace field {

using render::TTerrainCell;

namespace {

// These bound the last column and row, not the number of them: the smallest world has three
// columns and rows, and the largest still fits the fixed planes.
constexpr int32_t WorldSideMin = 2, WorldSideMax = MapSide - 1;

// Once into 0..last with the period `last` (not last + 1): the last column and the first share their
// neighbours.
int32_t WrapCell(int32_t v, int32_t last) {
    // With last = 100, -1 becomes 99, 101 becomes 1 and 100 stays 100. Only one period is added or
    // taken off, so v must lie within -last..2 * last.
    if (v < 0) return v + last;
    return v > last ? v - last : v;
}

int32_t TruncPixel(float v) {
    return int32_t(rtl::Trunc(v));
}

// A point of the plane as (x, height, y).
core::TVec3 Vertex(int32_t x, float height, int32_t y) {
    return core::TVec3{float(x), height, float(y)};
}

} // namespace

// The plane has its full size from the start, whatever the map's size, so loading another map
// never reallocates it.
TTerrainPlane::TTerrainPlane() : Plane(size_t(MapSide) * MapSide) {}

// Shares the range check of the const version; casting const away is sound because this overload
// runs only on a non-const plane.
TTerrainCell& TTerrainPlane::At(int32_t x, int32_t y) {
    return const_cast<TTerrainCell&>(std::as_const(*this).At(x, y));
}

// For callers that hold an index they know to be good: a bad one throws instead of returning null
// as Find does.
const TTerrainCell& TTerrainPlane::At(int32_t x, int32_t y) const {
    const TTerrainCell* cell = Find(x, y);
    if (!cell)
        throw rtl::ERangeError("Terrain cell (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") outside the planes");
    return *cell;
}

// The limits are those of the plane, not of the loaded map, so a cell beyond Map.Width is still
// found. Cells lie row by row.
const TTerrainCell* TTerrainPlane::Find(int32_t x, int32_t y) const {
    if (x < 0 || x >= MapSide || y < 0 || y >= MapSide) return nullptr;
    return &Plane[size_t(y) * MapSide + size_t(x)];
}

void TTerrainPlane::Clear() {
    std::fill(Plane.begin(), Plane.end(), TTerrainCell{});
}

// When three corners agree, the centre takes their height, so the triangles not touching the odd
// corner stay level: 10, 10, 10, 30 gives 10, not the mean 15. Otherwise it is the mean with its
// fraction, so 10, 10, 20, 25 gives 16.25.
float QueryCentreHeight(int32_t ha, int32_t hb, int32_t hc, int32_t hd) {
    if ((ha == hb && ha == hc) || (ha == hb && ha == hd) || (ha == hc && ha == hd)) return float(ha);
    if (hb == hc && hc == hd) return float(hd);
    return float(ha + hb + hc + hd) / 4.0f;
}

// Both planes are cleared first, so whatever a short file does not reach holds default cells and
// nothing of the previous map.
void TWorldTerrain::ReadWorldMapFile(const core::TDataTextFile& lines) {
    Map.ClearMapFile();
    LandCells.Clear();
    SeaCells.Clear();
    TFieldTextReader reader(lines);
    const bool headerRead = ReadMapHeader(reader, Map);
    // Width and Height are the last column and row.
    Map.Width = std::clamp(Map.Width, WorldSideMin, WorldSideMax);
    Map.Height = std::clamp(Map.Height, WorldSideMin, WorldSideMax);
    // Width is the last index, hence the + 1: a Width of 99 spans 100 cells.
    Map.PixelWidth = CellSize * (Map.Width + 1);
    Map.PixelHeight = CellSize * (Map.Height + 1);
    // Leaving only after the clamps means that even a failed header gives sizes the wrapping and
    // the planes can work with.
    if (!headerRead) return;

    using TCellField = void (*)(TTerrainCell&, int32_t);
    // Heights are kept in a signed byte, -128..127. Storing one also resets the cell's shifts, as
    // the grids carry none.
    const auto height = [](TTerrainCell& c, int32_t n) {
        c.Height = int8_t(n);
        c.ShiftX = c.ShiftY = 0;
    };
    const auto chip = [](TTerrainCell& c, int32_t n) { c.Chip = uint8_t(n); };
    // The order is that of the grids in the file, since one reader runs through them all;
    // reordering the entries would put numbers in the wrong field or plane.
    const std::pair<TTerrainPlane*, TCellField> grids[4] = {
        {&LandCells, height}, {&LandCells, chip}, {&SeaCells, height}, {&SeaCells, chip}};
    for (const auto& grid : grids) {
        TTerrainPlane* plane = grid.first;
        const TCellField store = grid.second;
        const bool goOn = reader.ReadGrid(Map.Height + 1, Map.Width + 1, TFieldTextReader::TGridEnd::FileEnd,
                                          [plane, store](int32_t row, auto numbers) {
                                              for (size_t c = 0; c < numbers.size(); ++c)
                                                  store(plane->At(int32_t(c), row), numbers[c]);
                                          });
        // A stop here keeps what was read so far and leaves the remaining grids at their cleared
        // values.
        if (!goOn) return;
    }
}

// Covers the whole plane, even cells outside the map, and leaves the sea alone. Each call adds
// another 10, so it must run once per reading; the signed byte holds the result for heights up to
// 117.
void TWorldTerrain::RaiseLandHeights() {
    for (int32_t y = 0; y < MapSide; ++y)
        for (int32_t x = 0; x < MapSide; ++x) {
            TTerrainCell& c = LandCells.At(x, y);
            c.Height = int8_t(c.Height + 10);
        }
}

int32_t TWorldTerrain::CellColumn(int32_t x, int32_t offset) const {
    return WrapCell(x + offset, Map.Width);
}

int32_t TWorldTerrain::CellRow(int32_t y, int32_t offset) const {
    return WrapCell(y + offset, Map.Height);
}

// Fills k in the order top left, top right, bottom left, bottom right, which the indices in
// TriangleCorners refer to. Neighbours wrap, so right of the last column comes column 1. On false
// some entries are null and must not be used.
bool TWorldTerrain::Corners(const TTerrainPlane& plane, int32_t x, int32_t y, const TTerrainCell* (&k)[4]) const {
    const int32_t right = CellColumn(x, 1), below = CellRow(y, 1);
    k[0] = plane.Find(x, y);
    k[1] = plane.Find(right, y);
    k[2] = plane.Find(x, below);
    k[3] = plane.Find(right, below);
    return k[0] && k[1] && k[2] && k[3];
}

// Returns 1..4 for the triangle round the cell's centre that holds the point, or 0 for none;
// callers take 1 off to index TriangleCorners.
int32_t TWorldTerrain::TriangleAt(const TTerrainPlane& plane, int32_t cellX, int32_t cellY, float px, float py) const {
    const TTerrainCell* k[4];
    if (!Corners(plane, cellX, cellY, k)) return 0;
    const int32_t ox = CellSize * cellX, oy = CellSize * cellY;
    // Positions come from the cell's own column and row, and only the shifts from the neighbours.
    // A corner wrapped to column 1 therefore still lies one CellSize to the right, and the cell
    // keeps its shape at the edge.
    const core::TPoint c[4] = {{ox + k[0]->ShiftX, oy + k[0]->ShiftY},
                               {ox + CellSize + k[1]->ShiftX, oy + k[1]->ShiftY},
                               {ox + k[2]->ShiftX, oy + CellSize + k[2]->ShiftY},
                               {ox + CellSize + k[3]->ShiftX, oy + CellSize + k[3]->ShiftY}};
    const core::TPoint centre{rtl::Div(c[0].X + c[1].X + c[2].X + c[3].X, 4),
                              rtl::Div(c[0].Y + c[1].Y + c[2].Y + c[3].Y, 4)};
    const core::TPoint p{TruncPixel(px), TruncPixel(py)};
    // A point that several triangles accept, as on a shared edge, goes to the lowest number.
    for (int32_t t = 0; t < 4; ++t) {
        const core::TPoint triangle[3] = {centre, c[TriangleCorners[t][0]], c[TriangleCorners[t][1]]};
        if (core::PointInTriangle(p, triangle)) return t + 1;
    }
    return 0;
}

// Finds the cell whose shifted outline holds the point. Shifts can move a corner across the
// regular grid, so the point's grid cell is only the first candidate and its eight neighbours
// follow. If none fits, the grid cell is kept with Triangle 0.
TCellHit TWorldTerrain::LocateCell(const TTerrainPlane& plane, float px, float py) const {
    // One map length is added to a negative coordinate: with a PixelWidth of 3200, -5 becomes
    // 3195.
    if (px < 0) px += float(Map.PixelWidth);
    if (py < 0) py += float(Map.PixelHeight);
    TCellHit hit;
    hit.PointX = TruncPixel(px);
    hit.PointY = TruncPixel(py);
    const int32_t homeX = rtl::Div(hit.PointX, CellSize), homeY = rtl::Div(hit.PointY, CellSize);
    hit.X = homeX;
    hit.Y = homeY;
    // Zero comes first so that the home cell is tried before its neighbours, and its own row
    // before the rows above and below.
    static constexpr int32_t Offsets[3] = {0, -1, 1};
    for (int32_t dy : Offsets) {
        for (int32_t dx : Offsets) {
            const int32_t x = CellColumn(homeX, dx), y = CellRow(homeY, dy);
            if (const int32_t t = TriangleAt(plane, x, y, px, py)) {
                hit.X = x;
                hit.Y = y;
                hit.Triangle = t;
                break;
            }
        }
        // The inner break leaves only the column loop; without this one a later row could replace
        // the hit.
        if (hit.Triangle) break;
    }
    const TTerrainCell* own = plane.Find(hit.X, hit.Y);
    // Measured from the cell's shifted top left corner, unlike the offsets HeightAt computes for
    // itself.
    hit.LocalX = hit.PointX - CellSize * hit.X - (own ? own->ShiftX : 0);
    hit.LocalY = hit.PointY - CellSize * hit.Y - (own ? own->ShiftY : 0);
    return hit;
}

float TWorldTerrain::HeightAt(const TTerrainPlane& plane, float px, float py) const {
    // The sea plane is recognised by address. Chip 0 there gives height 0 at once, judged by the
    // plain 32-pixel cell without regard to shifts.
    if (&plane == &SeaCells) {
        const TTerrainCell* sea = plane.Find(TruncPixel(px / 32.0f), TruncPixel(py / 32.0f));
        if (sea && sea->Chip == 0) return 0.0f;
    }
    const TCellHit hit = LocateCell(plane, px, py);
    const TTerrainCell* k[4];
    if (hit.Triangle == 0 || !Corners(plane, hit.X, hit.Y, k)) return NoTriangleHeight;
    // Corners relative to the cell's unshifted origin, the centre at the whole quotients of their sums.
    const int32_t x[4] = {k[0]->ShiftX, CellSize + k[1]->ShiftX, k[2]->ShiftX, CellSize + k[3]->ShiftX};
    const int32_t y[4] = {k[0]->ShiftY, k[1]->ShiftY, CellSize + k[2]->ShiftY, CellSize + k[3]->ShiftY};
    const core::TVec3 centre = Vertex(rtl::Div(x[0] + x[1] + x[2] + x[3], 4),
                                      QueryCentreHeight(k[0]->Height, k[1]->Height, k[2]->Height, k[3]->Height),
                                      rtl::Div(y[0] + y[1] + y[2] + y[3], 4));
    const int32_t first = TriangleCorners[hit.Triangle - 1][0], second = TriangleCorners[hit.Triangle - 1][1];
    const core::TVec3 a = Vertex(x[first], float(k[first]->Height), y[first]);
    const core::TVec3 b = Vertex(x[second], float(k[second]->Height), y[second]);
    // Taken from the unshifted origin, as the corners above are; using LocalX and LocalY would
    // subtract the shift twice.
    const float qx = float(hit.PointX - CellSize * hit.X), qy = float(hit.PointY - CellSize * hit.Y);
    core::TVec3 on;
    // A vertical line through the point is cut with the triangle's plane, and the cut's Y is the
    // height. Halfway between a centre at 10 and a corner at 20 this gives 15.
    core::IntersectLinePlane(core::TVec3{qx, -100.0f, qy}, core::TVec3{qx, 100.0f, qy}, centre, a, b, on);
    return on.Y;
}

core::TVec3 TWorldTerrain::NormalAt(const TTerrainPlane& plane, float px, float py) const {
    const TCellHit hit = LocateCell(plane, px, py);
    const TTerrainCell* k[4];
    if (hit.Triangle == 0 || !Corners(plane, hit.X, hit.Y, k)) return NoTriangleNormal;
    // The shifts decide which triangle is hit, but the normal is computed on the regular square,
    // so only the corner heights tilt it.
    static constexpr int32_t X[4] = {0, CellSize, 0, CellSize}, Y[4] = {0, 0, CellSize, CellSize};
    const core::TVec3 centre =
        Vertex(CellSize / 2, QueryCentreHeight(k[0]->Height, k[1]->Height, k[2]->Height, k[3]->Height), CellSize / 2);
    const int32_t first = TriangleCorners[hit.Triangle - 1][0], second = TriangleCorners[hit.Triangle - 1][1];
    return core::TriangleNormal(centre, Vertex(X[first], float(k[first]->Height), Y[first]),
                                Vertex(X[second], float(k[second]->Height), Y[second]));
}

float TWorldTerrain::SteepnessAt(const TTerrainPlane& plane, float px, float py) const {
    // The sign is dropped, so only the amount of slope counts.
    return std::fabs(core::Slope(NormalAt(plane, px, py)));
}

std::string TWorldTerrain::Digest(const TTerrainPlane& plane) {
    // FNV-1a over every field of every cell.
    uint64_t h = 14695981039346656037ull;
    // Bytes go in from the lowest up by shifting, so the result does not depend on the machine's
    // byte order.
    const auto mix = [&h](uint32_t v, int32_t bytes) {
        for (int32_t i = 0; i < bytes; ++i) {
            h ^= (v >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    };
    // Fields are mixed one by one, which keeps padding bytes out of the hash. Cell order counts,
    // and cells beyond the map's size are included.
    for (const TTerrainCell& c : plane.Cells()) {
        mix(uint8_t(c.Height), 1);
        mix(uint8_t(c.ShiftX), 1);
        mix(uint8_t(c.ShiftY), 1);
        mix(c.Chip, 1);
        mix(c.Flat ? 1u : 0u, 1);
        for (const core::TVec3& n : c.Normals)
            for (float v : {n.X, n.Y, n.Z})
                mix(std::bit_cast<uint32_t>(v), 4);
    }
    // Zero padding keeps the text at 16 digits, which with the terminator fits the buffer.
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

} // namespace field
