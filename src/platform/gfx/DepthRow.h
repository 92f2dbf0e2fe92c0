// The rasteriser's per-row depth work (the depths along a triangle's row and their narrowing by the stored
// ones) in groups of sixteen pixels for processors with AVX-512. Every result equals the single-pixel rules
// bit for bit; TexelFetch.h's group functions choose these where the shading width Sixteen is in use.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::gfx {

// out[i] = the 16-bit depth of float(z + dz i) for i in 0 .. count - 1.
void DepthRowSixteen(double z, double dz, int32_t count, uint16_t* out);

// The first and one past the last position in [first, end) whose depth (depths[i], or constant without depths)
// is at most stored[i]; first == end when none is.
void NarrowSixteen(const uint16_t* stored, const uint16_t* depths, uint16_t constant, int32_t& first, int32_t& end);

// DepthRowSixteen, then NarrowSixteen of [0, count) against stored with the depths it wrote, in one pass: the
// depths are compared while they are still in registers.
void DepthRowNarrowedSixteen(double z, double dz, int32_t count, const uint16_t* stored, uint16_t* out, int32_t& first,
                             int32_t& end);

// The same three in groups of eight pixels (AVX2).
void DepthRowEight(double z, double dz, int32_t count, uint16_t* out);
void NarrowEight(const uint16_t* stored, const uint16_t* depths, uint16_t constant, int32_t& first, int32_t& end);
void DepthRowNarrowedEight(double z, double dz, int32_t count, const uint16_t* stored, uint16_t* out, int32_t& first,
                           int32_t& end);

// A triangle's row: pixels Left .. Left + End - 1 of the surfaces' row Y, their depths from Offset in the batch's
// scratch row; First .. End of it the depth test leaves (LessEqual: narrowed by a less-or-equal test).
struct TriangleRow {
    int32_t Y, Left, First, End, Offset;
    bool LessEqual;
};

// A triangle's depth plane in doubles.
struct DepthPlane {
    double Value, Dx, Dy, X0, Y0;
    double At(int32_t x, int32_t y) const { return Value + Dx * (double(x) - X0) + Dy * (double(y) - Y0); }
};

// DepthRowNarrowedEight for the rows of a batch, each from First 0, that have 1 to ShortDepthRow pixels and whose
// stored row in the depth surface (stride values a row, size values in all) holds ShortDepthRow values: row z from
// the plane at (Left, Y), its depths to out + Offset (which holds ShortDepthRow values), First and End narrowed and
// LessEqual set. Two groups a row, which read all those stored values and write all those depths (the ones past
// the row are of no use), without a branch on the row's length. Other rows are left as they are.
constexpr int32_t ShortDepthRow = 16;
void ShortDepthRowsNarrowedEight(const DepthPlane& plane, const uint16_t* stored, size_t stride, size_t size,
                                 uint16_t* out, TriangleRow* rows, int32_t count);

// The same with whatever groups the processor has (AVX2 or AVX-512, as TexelGroupsAvailable allows).
void DepthRowNarrowedGroups(double z, double dz, int32_t count, const uint16_t* stored, uint16_t* out, int32_t& first,
                            int32_t& end);

} // namespace platform::gfx
