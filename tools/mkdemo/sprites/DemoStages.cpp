// The demo's battle grounds, each the picture "bg" of its archive: a meadow under a morning sky (stage 1, the
// field's battles), a cavern (stage 2, the dungeon's cave floor), a dark hall of pillars (stage 18, the ground of the
// layered stage 36 before it changes), a small cave (stage 22, 320 x 240), the gate the layered stage 36 shows once it
// changes, and the two tiles the layered stage scrolls as its floor and ceiling: a grid (stage 37) and a ring pattern
// (stage 38). The floor line of the 640 x 480 stages is at y 200.
#include "DemoPaint.h"
#include "DemoSprites.h"

#include <cmath>

namespace mkdemo::sprites {

namespace {

// Sky from `zenith` to `horizon` down to the floor line, then the ground from `near` (at the floor line) to
// `far` (at the bottom), with a faint noise so that the zoomed camera shows movement.
Surface SkyAndGround(int32_t w, int32_t h, int32_t floorLine, uint32_t zenith, uint32_t horizon, uint32_t groundTop,
                     uint32_t groundBottom, uint32_t seed) {
    Surface c = NewCanvas(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool sky = y < floorLine;
            const float t = sky ? float(y) / float(floorLine) : float(y - floorLine) / float(h - floorLine);
            const uint32_t base = sky ? Mix(zenith, horizon, t) : Mix(groundTop, groundBottom, t);
            c.At(x, y) = Shade(base, 0.94f + 0.12f * Noise(x / 4, y / 4, seed));
        }
    return c;
}

Surface Meadow() {
    Surface c = SkyAndGround(640, 480, 200, 0x5C8CD8, 0xC8E0F0, 0x7CB050, 0x3C7028, 1);
    FillEllipse(c, 520, 70, 26, 26, 0xFFF4C8);
    // Distant hills on the floor line, then furrows that run into the distance.
    for (int32_t i = 0; i < 5; ++i)
        FillPolygon(c, Arc(80.0f + 140.0f * float(i), 201, 110, 34.0f + 6.0f * float(i % 2), 0, 180),
                    Mix(0x5A8C50, 0x88A8C0, 0.4f));
    FillRect(c, 0, 200, 640, 206, 0x6CA048);
    for (int32_t k = -8; k <= 8; ++k)
        Stroke(c, {{{320.0f + 24.0f * float(k), 206}, {320.0f + 110.0f * float(k), 480}}}, 1.0f, 0.0f, 0x5C9040,
               0x5C9040);
    return c;
}

Surface Hall() {
    Surface c = SkyAndGround(640, 480, 200, 0x181828, 0x302840, 0x484058, 0x282030, 18);
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t x = 40 + 112 * i;
        FillRect(c, x, 20, x + 36, 200, 0x585070);
        FillRect(c, x + 4, 20, x + 10, 200, 0x787098);
        FillRect(c, x - 6, 190, x + 42, 204, 0x686080);
    }
    for (int32_t y = 220; y < 480; y += 40)
        FillRect(c, 0, y, 640, y + 2, 0x3A3448);
    return c;
}

// A cave of `w` x `h` with its floor line at `floorLine`: stalactites over a rock floor strewn with stones.
Surface Cave(int32_t w, int32_t h, int32_t floorLine) {
    Surface c = SkyAndGround(w, h, floorLine, 0x283038, 0x404850, 0x605848, 0x383028, uint32_t(w));
    const float unit = float(w) / 320.0f;
    for (int32_t i = 0; i < 7; ++i) {
        const float x = 48.0f * unit * float(i);
        FillPolygon(c, {{x, 0}, {x + 24 * unit, 0}, {x + 12 * unit, (30.0f + 6 * float(i % 3)) * unit}}, 0x505860);
    }
    for (int32_t i = 0; i < 12; ++i)
        FillEllipse(c, float((i * 97) % 320) * unit, float(floorLine) + float((i * 53) % 150) * unit * 0.7f, 5 * unit,
                    3 * unit, 0x706858);
    return c;
}

// The layered stage's own picture over its moving floor and ceiling: the pillars of a gate at both sides and
// its lintel, open (transparent) in between so that the pattern shows through.
Surface Gate() {
    Surface c = NewCanvas(640, 480);
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t left = side == 0 ? 0 : 560;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = left; x < left + 80; ++x)
                c.At(x, y) = Shade(0x8070A0, 0.8f + 0.3f * Noise(x / 3, y / 3, 36));
    }
    FillRect(c, 0, 0, 640, 48, 0x9080B0);
    FillRect(c, 0, 48, 640, 54, 0x504068);
    return c;
}

// The layered stage's two patterns, each a whole 640 x 480 picture that it draws tiled about its centre: a light
// grid of 64-pixel cells, and rings repeating every 64 pixels.
Surface Grid() {
    Surface c = NewCanvas(640, 480);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            c.At(x, y) = (x % 64 < 3 || y % 64 < 3) ? 0xE0E0E0 : 0x303030;
    return c;
}

Surface Rings() {
    Surface c = NewCanvas(640, 480);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const float d = std::hypot(float(x % 64) - 31.5f, float(y % 64) - 31.5f);
            c.At(x, y) = Mix(0x404040, 0xF0F0F0, 0.5f + 0.5f * std::cos(d * 0.6f));
        }
    return c;
}

} // namespace

std::vector<int32_t> DemoStageNumbers() {
    return {1, 2, 18, 22, 36, 37, 38};
}

TMembers StageMembers(int32_t stage) {
    switch (stage) {
    case 1:
        return {{"bg", EncodeBmp24(Meadow())}};
    case 18:
        return {{"bg", EncodeBmp24(Hall())}};
    case 2:
        return {{"bg", EncodeBmp24(Cave(640, 480, 200))}};
    case 22:
        return {{"bg", EncodeBmp24(Cave(320, 240, 64))}};
    case 36:
        return {{"bg", EncodeBmp24(Gate())}};
    case 37:
        return {{"bg", EncodeBmp24(Grid())}};
    case 38:
        return {{"bg", EncodeBmp24(Rings())}};
    default:
        return {};
    }
}

} // namespace mkdemo::sprites
