// The corners of the world map's terrain cells and sea tiles in world units, as the terrain drawing and the sheet
// cover take them.
#pragma once

#include "render/uSurface.h"

namespace render::terrain {

// A corner of the cell's plane in world units; y is the plane's row (world z).
struct Corner {
    float X, Z, Y;
    float U, V;
};

inline Corner PlaneCorner(int32_t px, int32_t py, float scale, float y, float u, float v) {
    return Corner{ScreenXTo3D(float(px) * scale), ScreenYTo3D(0.75f * float(py) * scale), y, u, v};
}

// Slopes below the base are steeper than those above it.
inline float HeightToY(float h, float base) {
    return h >= 0.0f ? h * 4.0f + base : h * 5.0f + base;
}

inline Corner Centre(const Corner (&k)[4], float y, float uv) {
    return Corner{(k[0].X + k[1].X + k[2].X + k[3].X) / 4.0f, (k[0].Z + k[1].Z + k[2].Z + k[3].Z) / 4.0f, y, uv, uv};
}

// A cell's four corners (top-left, top-right, bottom-left, bottom-right) over a chip of w x h texels.
inline void CellCorners(int32_t x, int32_t y, const TTerrainCell& cell, const TTerrainCell& right,
                        const TTerrainCell& below, const TTerrainCell& belowRight, float base, int32_t w, int32_t h,
                        float scale, Corner (&k)[4]) {
    k[0] = PlaneCorner(x + cell.ShiftX, y + cell.ShiftY, scale, HeightToY(cell.Height, base), 0.0f, 0.0f);
    k[1] = PlaneCorner(x + right.ShiftX + w, y + right.ShiftY, scale, HeightToY(right.Height, base), 1.0f, 0.0f);
    k[2] = PlaneCorner(x + below.ShiftX, y + below.ShiftY + h, scale, HeightToY(below.Height, base), 0.0f, 1.0f);
    k[3] = PlaneCorner(x + belowRight.ShiftX + w, y + belowRight.ShiftY + h, scale, HeightToY(belowRight.Height, base),
                       1.0f, 1.0f);
}

// The centre vertex of a cell drawn as a fan.
inline Corner CellCentre(const Corner (&k)[4], const TTerrainCell& cell, const TTerrainCell& right,
                         const TTerrainCell& below, const TTerrainCell& belowRight, float base) {
    return Centre(k, HeightToY(TerrainCentreHeight(cell.Height, right.Height, below.Height, belowRight.Height), base),
                  0.5f);
}

// A sea tile's corners: 3200 x 3200 pixels from (x, y) at level height x 5 + base, its chip 50 times across.
constexpr int32_t TileSize = 3200;
inline void TileCorners(int32_t x, int32_t y, float level, float scale, Corner (&k)[4]) {
    k[0] = PlaneCorner(x, y, scale, level, 0.0f, 0.0f);
    k[1] = PlaneCorner(x + TileSize, y, scale, level, 50.0f, 0.0f);
    k[2] = PlaneCorner(x, y + TileSize, scale, level, 0.0f, 50.0f);
    k[3] = PlaneCorner(x + TileSize, y + TileSize, scale, level, 50.0f, 50.0f);
}
inline float TileLevel(int32_t height, float base) {
    return float(height * 5) + base;
}

} // namespace render::terrain
