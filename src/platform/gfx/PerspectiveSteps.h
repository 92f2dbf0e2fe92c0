// Texture coordinates of perspective spans in steps: exact (one division by 1/w) at every eighth pixel of a span,
// straight lines in 1/256-texel fixed point between, where the line provably keeps near the exact coordinates.
// The rasteriser's single-pixel rules and its groups of eight pixels both take their coordinates from here, so
// every shading width draws the same texels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::gfx {

inline int64_t FloorToInt(double v) {
    const auto t = static_cast<int64_t>(v);
    return t - (static_cast<double>(t) > v ? 1 : 0);
}

// Texture coordinates in texels become 1/256-texel fixed point, so that a coordinate a rounding error off a
// texel border still picks the texel the formula means. Values beyond any texture give 0.
inline int64_t TexelFixed(double s) {
    if (!(s > -1e12 && s < 1e12)) return 0;
    return FloorToInt(s * 256.0 + 0.5);
}

// Pixels from one exact coordinate to the next; the steps divide by it with a shift.
constexpr int32_t PerspectiveStep = 8;
constexpr int PerspectiveStepShift = 3;
// Fixed-point coordinates are stepped only below this size, so that every stepped value and the products of
// the steps fit in 32 bits.
constexpr int64_t PerspectiveStepLimit = int64_t(1) << 26;
// The farthest a stepped coordinate may lie from the exact line, in 1/256 texel (an eighth of a texel).
constexpr double PerspectiveStepTolerance = 32.0;

// A span's s and t (in texels, times 1/w) and 1/w at its pixel 0, and their steps per pixel.
struct PerspectivePlane {
    double S, DS, T, DT, Q, DQ;
};

// The exact coordinates of one pixel of the span: 1/w and TexelFixed(s / q), TexelFixed(t / q).
struct PerspectiveKnot {
    double Q;
    int64_t S, T;
};

inline PerspectiveKnot KnotAt(const PerspectivePlane& p, int32_t i) {
    const double q = p.Q + p.DQ * i;
    return {q, TexelFixed((p.S + p.DS * i) / q), TexelFixed((p.T + p.DT * i) / q)};
}

// Whether the pixels from knot a up to knot b, PerspectiveStep pixels on, may take the straight steps between
// them. Along a perspective span the coordinate at fraction f of the way is a + (b - a) f qb / ((1 - f) qa + f qb),
// which departs from the straight line by (b - a) f (1 - f) (qb - qa) / ((1 - f) qa + f qb), at most
// |b - a| |qb - qa| / (4 min(qa, qb)): that must stay within the tolerance. Both knots must lie in front of
// the eye (q > 0) and inside the step limit.
inline bool Steppable(const PerspectiveKnot& a, const PerspectiveKnot& b) {
    if (!(a.Q > 0 && b.Q > 0)) return false;
    const auto inside = [](int64_t v) { return v > -PerspectiveStepLimit && v < PerspectiveStepLimit; };
    if (!inside(a.S) || !inside(a.T) || !inside(b.S) || !inside(b.T)) return false;
    const double bend = std::abs(b.Q - a.Q) / (4.0 * std::min(a.Q, b.Q));
    const auto reach = double(std::max(std::abs(b.S - a.S), std::abs(b.T - a.T)));
    return reach * bend <= PerspectiveStepTolerance;
}

// The stepped coordinate j (0 .. PerspectiveStep - 1) pixels from knot value a towards b: floored steps, the
// same in 64 and 32 bits inside the step limit.
inline int64_t Stepped(int64_t a, int64_t b, int32_t j) {
    return a + ((b - a) * j >> PerspectiveStepShift);
}

} // namespace platform::gfx
