// What a sea tile hides of the world map's terrain drawn before it: the cells that lie wholly under an opaque tile
// drawn in states where opaque draws replace what they cover need not be drawn at all.
#pragma once

#include "render/uSurface.h"

namespace render {

// A tile as DrawTerrainTile(texture, x, y, height, base, scale, ...) will draw it in the device's current
// transforms, viewport and states. A cell it hides (Hides) may be left out of the terrain drawn before it without
// changing a pixel or a depth the tile leaves behind, provided every draw between the cell's and the tile's also
// gives the pixels it passes its own colour and depth (opaque textures in states where Device::OpaqueTexturesReplace).
//
// Why: such draws store the least depth of all their fragments and the first (the cleared one), and the colour of
// the last fragment to pass. Where the cell's fragment is no longer the least, leaving it out changes nothing;
// where it would be, the tile's fragment there is nearer still (the tile passes over a cell that lies under it),
// so it passes either way and replaces the pixel's colour and depth.
class TTileCover {
public:
    TTileCover(Texture* texture, int32_t x, int32_t y, int32_t height, float base, float scale);

    // Whether the tile hides anything in this view: its texels are opaque, the states make it replace what it
    // passes and leave it uncut by culling, the eye is above it, and the transforms are an affine view and a
    // perspective projection.
    bool HidesAny() const { return Valid; }

    // Whether the cell as DrawTerrainCell(x, y, cell, right, below, belowRight, base, texture, ..., scale) would
    // draw it is hidden: every pixel it can reach is one where the tile's fragment lies DepthMargin nearer, at
    // least a pixel from the tile's own triangles' edges (the tile's diagonals, where its triangles' clipped
    // corners may differ by a rounding), inside the tile, and in front of the near plane.
    bool Hides(int32_t x, int32_t y, const TTerrainCell& cell, const TTerrainCell& right, const TTerrainCell& below,
               const TTerrainCell& belowRight, float base, const Texture* texture, float scale) const;

    // Eight steps of the 16-bit depth buffer: far beyond the roundings of either fragment's depth.
    static constexpr double DepthMargin = 8.0 / 65535.0;

private:
    struct TScreenPoint {
        double X, Y, W; // pixels, and the clip w
    };
    void ClipOf(double x, double y, double z, double (&c)[4]) const;
    TScreenPoint ToScreen(double x, double y, double z) const;

    bool Valid = false;
    double Clip[4][4] = {}; // world to clip
    double ViewX = 0, ViewY = 0, DepthRange = 0;
    double EyeX = 0, EyeY = 0, EyeZ = 0, Level = 0; // y is up
    double EyeClipZ = 0, EyeClipW = 0;              // the eye's clip z and w (w about 0)
    double Left = 0, Right = 0, Near = 0, Far = 0;  // the tile's x and z less a chip on every side
    // The screen line of each diagonal: a point and the unit direction.
    double LineX = 0, LineY = 0, Across[2][2] = {};
    // The viewport's half sizes, and its centre from the lines' point.
    double HalfWidth = 0, HalfHeight = 0, CentreX = 0, CentreY = 0;
};

} // namespace render
