// The vertex rules of Device::DrawPrimitiveUP that its common draw (3D vertices none of which needs clipping)
// takes four vertices at a time: the viewport mapping, the guard band and the lit colour's bytes, one vertex at a
// time, and the same for four vertices in the lanes of a vector, each lane doing the very float operations of the
// one-vertex rules in their order, so that the results are the same bits.
#pragma once

#include "platform/gfx/DeviceDraw.h"
#include "platform/gfx/VertexLanes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::gfx {

// Screen coordinates beyond this many pixels are clipped before the fixed-point set-up.
constexpr float GuardBand = 16384.0f;

inline float ReadFloat(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline bool Finite(const ScreenVertex& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z) && std::isfinite(v.Rhw) &&
           std::isfinite(v.U) && std::isfinite(v.V);
}

inline bool InsideGuardBand(const ScreenVertex& v) {
    return v.X >= -GuardBand && v.X <= GuardBand && v.Y >= -GuardBand && v.Y <= GuardBand;
}

// A lit colour channel to 8 bits, saturated; NaN gives 0.
inline uint32_t ToByte(float c) {
    const float clamped = c > 0.0f ? std::min(c, 1.0f) : 0.0f;
    return uint32_t(clamped * 255.0f + 0.5f);
}

// The viewport's numbers as ToScreen takes them, made once a draw: a local copy, which the stores of the screen
// vertices' floats cannot change, so they are not read and converted again for every vertex.
struct ScreenMapping {
    explicit ScreenMapping(const ViewportRect& vp)
        : X(float(vp.X)), Y(float(vp.Y)), Width(float(vp.Width)), Height(float(vp.Height)), MinZ(vp.MinZ),
          DepthRange(vp.MaxZ - vp.MinZ) {}
    float X, Y, Width, Height, MinZ, DepthRange;
};

// The viewport mapping: x and y over the viewport with pixel centres on whole numbers, z into its depth range.
inline ScreenVertex ToScreen(const ClipVertex& v, const ScreenMapping& m) {
    const float rhw = 1.0f / v.W;
    return ScreenVertex{m.X + (1.0f + v.X * rhw) * m.Width * 0.5f,
                        m.Y + (1.0f - v.Y * rhw) * m.Height * 0.5f,
                        m.MinZ + v.Z * rhw * m.DepthRange,
                        rhw,
                        v.U,
                        v.V};
}

// The one-vertex rules of a 3D vertex at p (x, y, z, the normal, u, v): its clip coordinates by m with its texture
// coordinates and colour, and its lit colour (the light of a flat triangle's first vertex).
ClipVertex ClipVertexOf(const uint8_t* p, const Matrix& m, uint32_t color);
uint32_t LitColorOf(const uint8_t* p, const DrawLighting& light);

// What the four-at-a-time screening found of a draw's vertices.
struct ScreenedVertices {
    // Every vertex in front of the eye, inside the depth range, finite on the screen and inside the guard band.
    bool Simple = false;
    // ... and all of them a pixel or more beyond one side of the clip [x0, x1) x [y0, y1).
    bool Beyond = false;
};

// Vertices 0 .. count - 1 (the 3D format, stride bytes apart from bytes, stride at least 32) through m and the
// viewport mapping into screen, as the one-vertex transform and ToScreen make them; whether all are simple and
// beyond the clip. screen holds only what ToScreen gives where all are simple.
ScreenedVertices ScreenVerticesInQuads(const uint8_t* bytes, size_t count, size_t stride, const QuadTransform& m,
                                       const ScreenMapping& mapping, const int32_t (&clip)[4], ScreenVertex* screen);

// The lit colours of vertices 0, step, 2 step, .. (firsts of them; each triangle's first vertex, which lights the
// flat triangle) into out[vertex].Color, as the one-vertex lighting makes them.
void LightVerticesInQuads(const uint8_t* bytes, size_t firsts, size_t step, size_t stride, const QuadLighting& light,
                          ClipVertex* out);

} // namespace platform::gfx
