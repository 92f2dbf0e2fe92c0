// Screen rectangles held back by the device so that a run of the same rectangle at several depths and colours
// (the world map's haze) is drawn in one pass: each row's stored depths read once, its texels filtered once.
#pragma once

#include "platform/gfx/Raster.h"

#include <cstring>
#include <vector>

namespace platform::gfx {

class Texture;

// The held layers of one rectangle and everything their drawing reads, as it was at the first of them. Held
// only while nothing else can see or change what they draw on or read: the target and depth surfaces are the
// device's own (every device entry that hands them out or changes them draws the group first) and the texture
// is held (its every change draws the group first, see TextureReader).
struct LayerGroup {
    DrawSetup Setup;
    RectangleShape Shape;
    ScreenVertex Corners[4] = {};
    Texture* Held = nullptr;
    std::vector<RectangleLayer> Layers; // kept between groups, so that holding allocates nothing

    bool Empty() const { return Layers.empty(); }
    // Whether a drawn rectangle under setup draws as one more layer of the group: the same snapped corners,
    // texture coordinates and pixel stage. The depths and 1/w are not compared (one each per rectangle, and the
    // rectangle path reads no 1/w).
    bool Joins(const DrawSetup& setup, const RectangleShape& shape, const ScreenVertex* corners) const {
        if (Empty() || !(setup == Setup)) return false;
        if (std::memcmp(shape.X, Shape.X, sizeof Shape.X) != 0 || std::memcmp(shape.Y, Shape.Y, sizeof Shape.Y) != 0)
            return false;
        for (int i = 0; i < 4; ++i)
            if (corners[i].U != Corners[i].U || corners[i].V != Corners[i].V) return false;
        return true;
    }
};

} // namespace platform::gfx
