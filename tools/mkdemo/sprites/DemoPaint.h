// Painting the demo's pictures by program: a canvas of RGB pixels where black stays transparent in the game,
// strokes and fills with an outline, and 24-bit BMP encoding for the sprite archives.
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace mkdemo::sprites {

using platform::gfx::Surface;
using TBytes = std::vector<uint8_t>;

struct TPt {
    float X = 0, Y = 0;
};
using TPath = std::vector<TPt>;

// Colours are 0xRRGGBB; 0 is the transparent colour of every sprite, so painted colours are never 0.
constexpr uint32_t Transparent = 0;

Surface NewCanvas(int32_t width, int32_t height);
// The canvas turned left for right.
Surface Mirrored(const Surface& c);
// A value in 0..1 that depends only on the pixel and the seed.
float Noise(int32_t x, int32_t y, uint32_t seed);
uint32_t Mix(uint32_t a, uint32_t b, float t); // a at 0, b at 1
uint32_t Shade(uint32_t rgb, float factor);    // each channel scaled and held to 1..255

// Points along an ellipse arc, angles in degrees counter-clockwise from the right (y runs down the canvas).
TPath Arc(float cx, float cy, float rx, float ry, float fromDeg, float toDeg, int32_t steps = 24);
TPath Join(TPath a, const TPath& b);

// Strokes the paths with round ends: `fill` within halfWidth, `edge` in the band of width outline around
// it; inside the stroke the colour blends from edge to fill over the last pixel, so curves stay smooth.
// Later strokes paint over earlier ones, edge included, which keeps the parts of a figure apart.
void Stroke(Surface& c, const std::vector<TPath>& paths, float halfWidth, float outline, uint32_t fill, uint32_t edge);
// Pixels whose centre lies inside the closed polygon (even-odd) get colour(x, y).
void FillPolygon(Surface& c, const TPath& polygon, const std::function<uint32_t(int32_t, int32_t)>& colour);
void FillPolygon(Surface& c, const TPath& polygon, uint32_t rgb);
void FillEllipse(Surface& c, float cx, float cy, float rx, float ry, uint32_t rgb);
void FillRect(Surface& c, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb);
// Every transparent pixel next to a painted one (eight neighbours) takes `rgb`.
void AddOutline(Surface& c, uint32_t rgb);

// Text (UTF-8) in the game's gothic with cells of `cell` pixels, the first cell's top-left at (x, y), blended onto
// the canvas in `rgb` by the glyphs' coverage; with an `outline` colour a one-pixel rim is painted under it. Stays
// blank where no font is installed.
void PaintText(Surface& c, int32_t x, int32_t y, const char* utf8, int32_t cell, uint32_t rgb,
               uint32_t outline = Transparent);

// A plate with corners rounded by `radius`: `rim` on its outermost pixel, body(x, y) inside.
void FillRoundedPlate(Surface& c, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radius,
                      uint32_t rim, const std::function<uint32_t(int32_t, int32_t)>& body);

// A demo character's face, 128 x 128: a round head with hair, eyes and shoulders in its clothes' colour.
struct TFaceLook {
    uint32_t Hair, Eyes;
    bool LongHair;
    uint32_t Clothes;
};
// The looks of characters 1..12 (faces 1 and 2 of the message windows are the first two).
extern const TFaceLook FaceLooks[12];
Surface PaintFace(const TFaceLook& look, uint32_t background, uint32_t pupil);

// The frame as a sprite archive member under the frame table's margin rule: one more column on either side,
// blank, or repeating the edge column for a frame that is drawn stretched.
Surface WithMargin(const Surface& frame, bool repeatEdges = false);

// A bottom-up 24-bit BMP file of the canvas.
TBytes EncodeBmp24(const Surface& c);

} // namespace mkdemo::sprites
