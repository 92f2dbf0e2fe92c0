/*
 * Turns a list of character values into a filled polygon around a fixed centre and writes each
 * value beside its corner. Build picks the values in the look's order and stores them with their
 * corner points, and Draw only reads what was stored. Build must therefore run again after a value
 * changes, and both calls need the same look.
 */
#include "menu/uStRadarChart.h"

#include "render/uSurface.h"
#include "rtl/Numeric.h"

namespace menu {

// With six corners the seventh entries of Order and LabelPositions only fill the arrays and are
// not read.
const TRadarChartLook AttributeChart{6,
                                     {3, 2, 1, 4, 5, 6, 0},
                                     {1, 160, 0, 255, 255},
                                     {{{104, 38}, {191, 84}, {191, 156}, {104, 203}, {18, 156}, {18, 84}, {0, 0}}}};
const TRadarChartLook ResistanceChart{7,
                                      {1, 2, 3, 4, 5, 6, 7},
                                      {1, 160, 255, 255, 0},
                                      {{{104, 38}, {189, 78}, {195, 136}, {162, 193}, {47, 193}, {14, 136}, {20, 78}}}};

// The 64-bit product cannot overflow for any 32-bit value. 50 gives 150 * 64 / 200 = 48; a value
// below -100 gives a negative radius, which puts the corner on the opposite side of the centre.
int32_t RadarRadius(int32_t value) {
    return int32_t((int64_t(value) + 100) * 64 / 200);
}

core::TPoint RadarCorner(int32_t corner, int32_t corners, int32_t value) {
    const int32_t r = RadarRadius(value);
    // The angle and its sine and cosine in Singles, as the game computed them.
    const float degrees = float(90.0 + double(corner - 1) * 360.0 / double(corners));
    // For corner 2 of 6 at value 100 the angle is 150 degrees and the radius 64, which gives (127
    // + 55, 119 - 32) = (182, 87).
    float sine, cosine;
    render::SinCosDegrees(degrees, sine, cosine);
    return core::TPoint{RadarCentre.X - int32_t(rtl::Round(cosine * float(r))),
                        RadarCentre.Y - int32_t(rtl::Round(sine * float(r)))};
}

void TRadarChart::Build(const TRadarChartLook& look, std::span<const int32_t> values) {
    Count = look.Corners;
    for (int32_t i = 1; i <= Count; ++i) {
        const size_t entry = size_t(look.Order[size_t(i - 1)] - 1);
        // A span shorter than the look expects is allowed: the missing values count as 0.
        const int32_t v = entry < values.size() ? values[entry] : 0;
        Values[size_t(i - 1)] = v;
        Corners[size_t(i - 1)] = RadarCorner(i, Count, v);
    }
}

void TRadarChart::Draw(const TRadarChartLook& look, int32_t x, int32_t y) const {
    const core::TPoint centre{x + RadarCentre.X, y + RadarCentre.Y};
    for (int32_t i = 0; i < Count; ++i) {
        const core::TPoint& a = Corners[size_t(i)];
        // The remainder joins the last corner to the first and so closes the polygon.
        const core::TPoint& b = Corners[size_t((i + 1) % Count)];
        render::FillTriangle3D(centre, core::TPoint{x + a.X, y + a.Y}, core::TPoint{x + b.X, y + b.Y}, 0.0f,
                               look.Colour);
    }
    for (int32_t i = 0; i < Count; ++i) {
        const core::TPoint& at = look.LabelPositions[size_t(i)];
        render::DrawSignedNumber(x + at.X, y + at.Y, Values[size_t(i)], 3, 14, render::ColorWhite);
    }
}

} // namespace menu
