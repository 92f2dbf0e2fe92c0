// The rasteriser's per-span texel and depth work in groups of eight pixels (AVX2), for the wide shading widths.
// Every result equals the single-pixel rules of Raster.cpp bit for bit: the same double arithmetic in the same
// order, perspective coordinates in the steps of PerspectiveSteps.h, and pixels beyond the groups' reach handed
// back to those rules.
#pragma once

#include <cstdint>

namespace platform::gfx {

// Whether the group kernels below may be used: the processor has AVX2 and a wide width is in use.
bool TexelGroupsAvailable();

// How one axis of the texture is addressed by the group kernels: wrap over a power-of-two size, or clamp
// (every address mode other than wrap and mirror clamps).
enum class GroupAddress { WrapPowerOfTwo, Clamp };

// A bilinear span of a triangle: pixels First .. First + Count - 1 of a row whose texture coordinates at pixel 0
// are S and T in texels (times 1/w, with Q = 1/w, when Perspective), stepping by DS, DT, DQ per pixel. With
// Perspective the coordinates are stepped from knot to knot (PerspectiveSteps.h) and the kernel leaves the pixels
// between knots that may not be stepped to the single-pixel rules.
struct BilinearSpanJob {
    const uint32_t* Pixels = nullptr;
    int32_t Width = 0, Height = 0;
    GroupAddress AddressU = GroupAddress::Clamp, AddressV = GroupAddress::Clamp;
    // With both axes clamped, the texels as ClampedTexelBlocks (TexelBlocks.h) keeps them, or null; only the
    // eight-pixel rows kernel reads them.
    const uint32_t* Blocks = nullptr;
    bool Perspective = false;
    double S = 0, DS = 0, T = 0, DT = 0, Q = 0, DQ = 0;
    int32_t First = 0, Count = 0;
    uint32_t* Out = nullptr; // Count texels, pixel First first
    // With Stored set, groups whose every pixel fails "depth <= stored" take no texels (their texels are 0):
    // Stored and Depths (or ConstantDepth) are indexed like Out.
    const uint16_t* Stored = nullptr;
    const uint16_t* Depths = nullptr;
    uint16_t ConstantDepth = 0;
    // Receives the span positions (0 .. Count - 1) the kernel left to the single-pixel rules.
    int32_t* Left = nullptr;
    // Room for the knots of a perspective span: KnotRoom(Count) entries each.
    int32_t* KnotS = nullptr;
    int32_t* KnotT = nullptr;
    int32_t* KnotSteps = nullptr;
    // The rows the pixels of each knot step meet, first and one past the last (groups of sixteen only).
    int32_t* KnotRowFirst = nullptr;
    int32_t* KnotRowEnd = nullptr;
};

// The knot entries a perspective span of count pixels needs.
constexpr int32_t KnotRoom(int32_t count) {
    return count / 8 + 12;
}

// Returns how many pixels it left in job.Left.
int32_t FetchBilinearGroups(const BilinearSpanJob& job);

// FetchBilinearGroups for a perspective span over a texture at least 32 texels wide, in groups of sixteen
// pixels (AVX-512 only; the shading width Sixteen chooses it).
int32_t FetchSteppedSixteen(const BilinearSpanJob& job);

// One row of a batch of a triangle's rows for FetchSteppedSixteenRows: its s, t and 1/w at pixel 0 and the
// span's fields of BilinearSpanJob that are the row's own. No defaults: a batch fills its rows on the stack.
struct BilinearRow {
    double S, T, Q;
    int32_t First, Count;
    uint32_t* Out;
    const uint16_t* Stored;
    const uint16_t* Depths;
};

// Receives the positions (0 .. row.Count - 1) a row left to the single-pixel rules.
using LeftPixelsOf = void (*)(void* context, const BilinearRow& row, const int32_t* left, int32_t count);

// FetchSteppedSixteenRows in groups of eight pixels (AVX2), over a texture of any width, for the shading width
// Eight. A row's last group, where the row holds it in part, writes all its eight texels (up to RowsSpareTexels
// past the row's end) before the next row's groups run, so the rows' Outs lie apart in one buffer in the batch's
// order, with RowsSpareTexels spare texels after the last row's end.
constexpr int32_t RowsSpareTexels = 7;
void FetchSteppedEightRows(const BilinearSpanJob& job, const BilinearRow* rows, int32_t count, LeftPixelsOf leftOf,
                           void* context);

// The texels of up to eight pixels First + at[j] (j < count) of a perspective span at their exact coordinates, as
// the single-pixel rules take them for pixels that may not be stepped, into Out[at[j]]; in groups of eight (AVX2).
// Returns the bits j of the pixels it left to those rules.
uint32_t FetchExactTexels(const BilinearSpanJob& job, const int32_t* at, int32_t count);

// Whether FetchBilinearGroups takes a perspective span over a texture `width` texels wide in groups of sixteen.
bool FetchesSteppedSixteen(int32_t width);

// FetchSteppedSixteen for `count` rows of one triangle: the job gives the texture, the steps DS, DT, DQ, the
// constant depth and the scratch, each row the rest. Where a row leaves pixels, leftOf hears of them before the
// next row's.
void FetchSteppedSixteenRows(const BilinearSpanJob& job, const BilinearRow* rows, int32_t count, LeftPixelsOf leftOf,
                             void* context);

// out[i] = the 16-bit depth of float(z + dz i) for i in 0 .. count - 1.
void DepthRowGroups(double z, double dz, int32_t count, uint16_t* out);

// The first and one past the last position in [first, end) whose depth (depths[i], or constant without depths)
// is at most stored[i]; first == end when none is.
void NarrowToLessEqualGroups(const uint16_t* stored, const uint16_t* depths, uint16_t constant, int32_t& first,
                             int32_t& end);

// One row of a stretched bilinear rectangle: out[i] filters rows r0 and r1 (weight fy of r1) between the
// columns left[i] and right[i] (each below width, the rows' length) with weight weights[i] of the right one.
void BilerpRowGroups(const uint32_t* r0, const uint32_t* r1, int32_t width, uint32_t fy, const int32_t* left,
                     const int32_t* right, const int32_t* weights, int32_t count, uint32_t* out);

} // namespace platform::gfx
