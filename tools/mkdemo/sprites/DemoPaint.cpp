/*
 * Draws strokes, polygons, plates and text into an in-memory canvas, pixel by pixel, and hands the
 * finished canvas to the BMP encoder. Shapes start as point lists, such as those from Arc and
 * Join; BoxAround narrows the canvas to the pixels near them, and each of these is tested at its
 * centre. Mix and Shade work out colours and keep clear of 0, which means transparent, so blending
 * can't punch a hole. A later call paints over or blends with what is already there, so callers
 * order their calls from back to front. The only state kept between calls is the font cache behind
 * PaintText.
 */
#include "DemoPaint.h"

#include "platform/text/TextWriter.h"
#include "platform/window/Bitmap.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace mkdemo::sprites {

namespace {
constexpr float Pi = 3.14159265358979f;

// The pixels of the canvas whose centres can lie within `reach` of the points' bounding box: the only ones a fill or
// stroke of those points paints.
struct TPixelBox {
    int32_t Left, Top, Right, Bottom;
};

// Right and Bottom are exclusive. Points from x 10 to 20 with a reach of 1.5 give 7 to 23 on a
// wide enough canvas, a little more than needed, as the callers test each pixel themselves. No
// points give an empty box, so their loops don't run.
TPixelBox BoxAround(const Surface& c, const TPath& points, float reach) {
    if (points.empty()) return TPixelBox{0, 0, 0, 0};
    float left = points[0].X, right = left, top = points[0].Y, bottom = top;
    for (const TPt& p : points) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    auto clampTo = [](float v, int32_t size) { return std::clamp(int32_t(std::floor(v)), 0, size); };
    return TPixelBox{clampTo(left - reach - 1.0f, c.Width), clampTo(top - reach - 1.0f, c.Height),
                     clampTo(right + reach + 2.0f, c.Width), clampTo(bottom + reach + 2.0f, c.Height)};
}

float SegmentDistance(float px, float py, const TPt& a, const TPt& b) {
    const float dx = b.X - a.X, dy = b.Y - a.Y;
    const float len2 = dx * dx + dy * dy;
    // t is where the pixel's foot falls along the segment. Holding it to 0..1 measures past an end
    // from the end point, which rounds the stroke's ends; a segment of no length counts as a
    // point.
    float t = len2 > 0 ? ((px - a.X) * dx + (py - a.Y) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float qx = a.X + t * dx - px, qy = a.Y + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

uint32_t Channel(uint32_t rgb, int shift) {
    return (rgb >> shift) & 0xFF;
}
} // namespace

Surface NewCanvas(int32_t width, int32_t height) {
    return Surface(width, height);
}

Surface Mirrored(const Surface& s) {
    Surface c = NewCanvas(s.Width, s.Height);
    for (int32_t y = 0; y < s.Height; ++y)
        for (int32_t x = 0; x < s.Width; ++x)
            c.At(s.Width - 1 - x, y) = s.At(x, y);
    return c;
}

float Noise(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// t isn't limited, but each channel is held to 0..255. A result of pure black becomes 0x010101.
uint32_t Mix(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float v = float(Channel(a, shift)) + (float(Channel(b, shift)) - float(Channel(a, shift))) * t;
        out |= uint32_t(std::lround(std::clamp(v, 0.0f, 255.0f))) << shift;
    }
    return out == 0 ? 0x010101 : out;
}

// The floor of 1 applies to each channel, so 0x00FF00 at 0.5 gives 0x018001.
uint32_t Shade(uint32_t rgb, float factor) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= uint32_t(std::clamp(std::lround(float(Channel(rgb, shift)) * factor), 1l, 255l)) << shift;
    return out;
}

// Returns steps + 1 points with both ends included; steps divides, so it must be at least 1. The
// sine is subtracted because y runs down.
TPath Arc(float cx, float cy, float rx, float ry, float fromDeg, float toDeg, int32_t steps) {
    TPath p;
    for (int32_t i = 0; i <= steps; ++i) {
        const float a = (fromDeg + (toDeg - fromDeg) * float(i) / float(steps)) * Pi / 180.0f;
        p.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    return p;
}

TPath Join(TPath a, const TPath& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void Stroke(Surface& c, const std::vector<TPath>& paths, float halfWidth, float outline, uint32_t fill, uint32_t edge) {
    TPath points;
    for (const TPath& path : paths)
        points.insert(points.end(), path.begin(), path.end());
    const TPixelBox box = BoxAround(c, points, halfWidth + outline);
    for (int32_t y = box.Top; y < box.Bottom; ++y)
        for (int32_t x = box.Left; x < box.Right; ++x) {
            // The nearest segment of all the paths counts, so paths crossing in one call merge
            // without an edge between them. The last point is paired with itself, which makes a
            // one-point path a dot.
            float d = 1e9f;
            for (const TPath& path : paths)
                for (size_t i = 0; i < path.size(); ++i)
                    d = std::min(d, SegmentDistance(float(x) + 0.5f, float(y) + 0.5f, path[i],
                                                    path[std::min(i + 1, path.size() - 1)]));
            if (d > halfWidth + outline) continue;
            // With halfWidth 2 the pixel is pure fill up to distance 1.5, half and half at 2 and
            // pure edge from 2.5.
            const float inside = std::clamp(halfWidth + 0.5f - d, 0.0f, 1.0f);
            c.At(x, y) = Mix(edge, fill, inside);
        }
}

void FillPolygon(Surface& c, const TPath& polygon, const std::function<uint32_t(int32_t, int32_t)>& colour) {
    const TPixelBox box = BoxAround(c, polygon, 0.0f);
    for (int32_t y = box.Top; y < box.Bottom; ++y)
        for (int32_t x = box.Left; x < box.Right; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            bool inside = false;
            // j trails i by one and starts at the last point, which closes the polygon.
            for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
                const TPt &a = polygon[i], &b = polygon[j];
                // A level edge fails the first test, so the division never meets a zero height.
                if ((a.Y > py) != (b.Y > py) && px < (b.X - a.X) * (py - a.Y) / (b.Y - a.Y) + a.X) inside = !inside;
            }
            if (inside) c.At(x, y) = colour(x, y);
        }
}

void FillPolygon(Surface& c, const TPath& polygon, uint32_t rgb) {
    FillPolygon(c, polygon, [rgb](int32_t, int32_t) { return rgb; });
}

void FillEllipse(Surface& c, float cx, float cy, float rx, float ry, uint32_t rgb) {
    FillPolygon(c, Arc(cx, cy, rx, ry, 0, 360, 48), rgb);
}

void FillRect(Surface& c, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb) {
    for (int32_t y = std::max(top, 0); y < std::min(bottom, c.Height); ++y)
        for (int32_t x = std::max(left, 0); x < std::min(right, c.Width); ++x)
            c.At(x, y) = rgb;
}

void AddOutline(Surface& c, uint32_t rgb) {
    // Neighbours are read from this copy; read from the canvas itself, fresh outline pixels would
    // count as painted and the rim would spread.
    const Surface before = c;
    for (int32_t y = 0; y < c.Height; ++y)
        for (int32_t x = 0; x < c.Width; ++x) {
            if (before.At(x, y) != Transparent) continue;
            bool near = false;
            for (int32_t dy = -1; dy <= 1 && !near; ++dy)
                for (int32_t dx = -1; dx <= 1 && !near; ++dx) {
                    const int32_t nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < c.Width && ny < c.Height && before.At(nx, ny) != Transparent;
                }
            if (near) c.At(x, y) = rgb;
        }
}

namespace {
// One font per cell height for the whole build.
platform::text::Font& TextFont(int32_t cell) {
    static std::map<int32_t, std::unique_ptr<platform::text::Font>> fonts;
    auto& font = fonts[cell];
    if (!font) font = platform::text::CreateFont(cell);
    return *font;
}

// The coverage of `utf8` written at (x, y) over a canvas of the given size.
Surface TextCoverage(int32_t width, int32_t height, int32_t x, int32_t y, const char* utf8, int32_t cell) {
    // The text gets a layer of its own, as its coverage is read from the top byte of each pixel,
    // above the colour.
    Surface glyphs(width, height);
    platform::text::TextWriter writer;
    writer.SetFont(&TextFont(cell));
    writer.TextOut(glyphs, x, y, rtl::Utf8ToSjis(utf8));
    return glyphs;
}

void Blend(Surface& c, const Surface& glyphs, int32_t dx, int32_t dy, uint32_t rgb) {
    for (int32_t y = 0; y < c.Height; ++y)
        for (int32_t x = 0; x < c.Width; ++x) {
            const int32_t gx = x - dx, gy = y - dy;
            if (gx < 0 || gy < 0 || gx >= glyphs.Width || gy >= glyphs.Height) continue;
            const uint32_t coverage = glyphs.At(gx, gy) >> 24;
            // Pixels without coverage must be skipped: Mix never returns 0, so it would turn
            // transparent ones into 0x010101.
            if (coverage != 0) c.At(x, y) = Mix(c.At(x, y), rgb, float(coverage) / 255.0f);
        }
}
} // namespace

void PaintText(Surface& c, int32_t x, int32_t y, const char* utf8, int32_t cell, uint32_t rgb, uint32_t outline) {
    const Surface glyphs = TextCoverage(c.Width, c.Height, x, y, utf8, cell);
    // The rim is the same glyphs shifted one pixel in four directions. It goes first so that the
    // text covers its inner part.
    if (outline != Transparent)
        for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
            Blend(c, glyphs, dx, dy, outline);
    Blend(c, glyphs, 0, 0, rgb);
}

// The radius must be at least 1 and at most half the plate's width and height, or the clamps below
// get crossed limits.
void FillRoundedPlate(Surface& c, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radius,
                      uint32_t rim, const std::function<uint32_t(int32_t, int32_t)>& body) {
    for (int32_t y = std::max(top, 0); y < std::min(bottom, c.Height); ++y)
        for (int32_t x = std::max(left, 0); x < std::min(right, c.Width); ++x) {
            // Distance into the plate from its nearest corner circle or edge.
            const float cx = std::clamp(float(x) + 0.5f, float(left + radius), float(right - radius));
            const float cy = std::clamp(float(y) + 0.5f, float(top + radius), float(bottom - radius));
            // With radius 10 and left 0, midway down the side, pixel 0 has d 0.5 and takes the
            // rim, and pixel 1 has 1.5 and takes the body. The corner pixel comes out negative and
            // keeps what the canvas had.
            const float d = float(radius) - std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            if (d < 0.0f) continue;
            c.At(x, y) = d < 1.0f ? rim : body(x, y);
        }
}

// The frame moves one column right: a width of 32 becomes 34, with columns 0 and 33 as the margin.
// The height stays.
Surface WithMargin(const Surface& frame, bool repeatEdges) {
    Surface picture = NewCanvas(frame.Width + 2, frame.Height);
    for (int32_t y = 0; y < frame.Height; ++y) {
        for (int32_t x = 0; x < frame.Width; ++x)
            picture.At(x + 1, y) = frame.At(x, y);
        if (repeatEdges && frame.Width > 0) {
            picture.At(0, y) = frame.At(0, y);
            picture.At(frame.Width + 1, y) = frame.At(frame.Width - 1, y);
        }
    }
    return picture;
}

TBytes EncodeBmp24(const Surface& c) {
    return platform::EncodeBitmap24(c);
}

} // namespace mkdemo::sprites
