// The status screen's radar charts: n corners (6 attributes, 7 resistances) around the centre (127, 119) of the
// chart's window, corner 1 straight above it and the others clockwise on the screen, each at the radius its value
// gives; the chart is filled as one triangle per pair of neighbouring corners.
#pragma once

#include "core/uGeometry.h"

#include <array>
#include <cstdint>
#include <span>

namespace menu {

struct TRadarChartLook {
    int32_t Corners;
    // The value entry (1-based) shown at each corner.
    std::array<int32_t, 7> Order;
    core::TBlendColor Colour;
    // Where each corner's signed value is written, relative to the window.
    std::array<core::TPoint, 7> LabelPositions;
};

extern const TRadarChartLook AttributeChart;
extern const TRadarChartLook ResistanceChart;

inline constexpr core::TPoint RadarCentre{127, 119};

// ((v + 100) x 64) div 200: -100 in the centre, 0 at 32 pixels, 100 at 64; values beyond 100 reach further.
int32_t RadarRadius(int32_t value);
// Corner i (1..n) of a chart of n corners for value v, relative to the window: the centre minus the rounded
// cosine and sine (half to even) of the angle 90 + (i - 1) x 360 / n degrees times the radius.
core::TPoint RadarCorner(int32_t corner, int32_t corners, int32_t value);

// The corners of `look` for the character's values (entry k of `values` is value k + 1).
struct TRadarChart {
    int32_t Count = 0;
    std::array<core::TPoint, 7> Corners{};
    std::array<int32_t, 7> Values{};
    void Build(const TRadarChartLook& look, std::span<const int32_t> values);
    // The triangles and the labels at (x, y), the window's origin.
    void Draw(const TRadarChartLook& look, int32_t x, int32_t y) const;
};

} // namespace menu
