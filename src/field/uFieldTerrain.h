// The world map's ground: two planes of 256 x 256 terrain cells (land and sea) read from the world map file
// "map\map\map0", built once into a mesh (bridges, shaped coasts, flat cells, normals), and the queries movement
// and drawing ask of it: which triangle of which cell holds a point, the height under a point and the surface
// normal there. The world map scene is a TWorldTerrain over its own map header.
#pragma once

#include "core/uObject.h"
#include "render/uSurface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace core {
class TDataTextFile;
}

namespace field {

class TMapData;

// 256 x 256 cells by column x and row y, zero at the start.
class TTerrainPlane {
public:
    TTerrainPlane();
    // Raises ERangeError outside 0..255.
    render::TTerrainCell& At(int32_t x, int32_t y);
    const render::TTerrainCell& At(int32_t x, int32_t y) const;
    // Null outside 0..255.
    const render::TTerrainCell* Find(int32_t x, int32_t y) const;
    void Clear();
    // Every cell, row by row.
    const std::vector<render::TTerrainCell>& Cells() const { return Plane; }

private:
    std::vector<render::TTerrainCell> Plane;
};

// Where a point of the map lies on a plane: the cell, its triangle (1..4, 0 for none) and the point relative to
// the cell's own shifted vertex; PointX and PointY are the whole map pixel that was located.
struct TCellHit {
    int32_t X = 0, Y = 0, Triangle = 0, LocalX = 0, LocalY = 0, PointX = 0, PointY = 0;
};

// The corners of the cell's triangles 1..4 after the centre, by corner (top-left 0, top-right 1, bottom-left 2,
// bottom-right 3): (centre, a, b), (centre, b, d), (centre, d, c), (centre, c, a).
inline constexpr int32_t TriangleCorners[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};

// What the queries answer for a point that lies in no triangle: a height outside every ship's band and a
// horizontal normal (slope 0, a wall), so that the point stops every mover (a walker's move also refuses such a
// point where the land's chip 0 spares it the slope test).
constexpr float NoTriangleHeight = 22.0f;
inline constexpr core::TVec3 NoTriangleNormal{1.0f, 0.0f, 0.0f};

class TWorldTerrain {
public:
    // The header fields (Width and Height as the last column and row, PixelWidth, PixelHeight) are those of `map`.
    explicit TWorldTerrain(TMapData& map) : Map(map) {}
    TWorldTerrain(const TWorldTerrain&) = delete;
    TWorldTerrain& operator=(const TWorldTerrain&) = delete;

    TTerrainPlane LandCells, SeaCells;

    // The lines of a world map file: the header as town maps begin, then the land heights, land chips, sea
    // heights and sea chips, each of Height + 1 rows of Width + 1 numbers after its "#" lines and before one
    // separator line; reading stops where the file ends. Width and Height are held to 2..255, so the map has at
    // least three columns and rows and no neighbour of the wrap falls outside the planes. Raises EConvertError
    // for a word where a number belongs.
    void ReadWorldMapFile(const core::TDataTextFile& lines);
    // Bridges (the completed bridge when `bridgeCompleted`), coasts and the sea's rules, then the shift reset
    // of the special chips, then the flat flags and the normals; the land plane first. Each pass goes row by row
    // and sees what the earlier cells changed.
    void BuildTerrainMesh(bool bridgeCompleted);
    // Every land cell's height (all 256 x 256) gains 10.
    void RaiseLandHeights();

    // x + offset with the wrap of period Width: plus Width when negative, minus Width when above Width (rows
    // alike with Height).
    int32_t CellColumn(int32_t x, int32_t offset) const;
    int32_t CellRow(int32_t y, int32_t offset) const;
    // Which triangle of cell (cellX, cellY) holds the whole pixel of (px, py), tested in the order 1..4 (edges
    // inside); 0 for none, or for a cell whose corners fall outside the planes.
    int32_t TriangleAt(const TTerrainPlane& plane, int32_t cellX, int32_t cellY, float px, float py) const;
    // The cell of the 3 x 3 block round the point's home cell whose triangle holds it (rows 0, -1, +1 outside,
    // columns 0, -1, +1 inside; a negative coordinate gains the map's size once); the home cell with triangle 0
    // when none does.
    TCellHit LocateCell(const TTerrainPlane& plane, float px, float py) const;
    // The terrain height under a point by the plane of its triangle; 0 on the sea plane where the sea cell's
    // chip is 0.
    float HeightAt(const TTerrainPlane& plane, float px, float py) const;
    // The normal (x, height, y) of the triangle under a point; measured with Slope, large for flat ground.
    core::TVec3 NormalAt(const TTerrainPlane& plane, float px, float py) const;
    // |Slope(NormalAt)|: how flat the ground is (512 for level ground, 0 for a wall).
    float SteepnessAt(const TTerrainPlane& plane, float px, float py) const;

    // A hash of a plane's cells as built (heights, shifts, chips, flat flags and the normals' bits), in 16 hex
    // digits: two runs that build the same terrain show the same digest.
    static std::string Digest(const TTerrainPlane& plane);

private:
    TMapData& Map;
    // The four corner records of cell (x, y) (the cell, its right, lower and lower-right neighbours through
    // CellColumn and CellRow), false when one falls outside the planes.
    bool Corners(const TTerrainPlane& plane, int32_t x, int32_t y, const render::TTerrainCell* (&k)[4]) const;
    void FirstPass(TTerrainPlane& plane, bool sea, bool bridgeCompleted);
    void SecondPass(TTerrainPlane& plane);
    void ThirdPass(TTerrainPlane& plane);
};

// The query centre height over the corner heights (top-left, top-right, bottom-left, bottom-right): the top-left
// one when at least three equal it, else the bottom-right one when the other three are equal, else the average.
// Shorter than the mesh's rule (render::TerrainCentreHeight), which also takes a diagonal pair.
float QueryCentreHeight(int32_t ha, int32_t hb, int32_t hc, int32_t hd);

} // namespace field
