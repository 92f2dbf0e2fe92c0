// The rasteriser's span work in groups of eight pixels for processors with AVX2 (see TexelFetch.h).
#include "platform/gfx/TexelFetch.h"

#include "platform/gfx/DepthRow.h"
#include "platform/gfx/PerspectiveSteps.h"
#include "platform/gfx/PixelOps.h"
#include "platform/gfx/RasterWide.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#define KV_FETCH __attribute__((target("avx2"), always_inline)) inline
#define KV_FETCH_ENTRY __attribute__((target("avx2")))

namespace platform::gfx {

namespace {

// Affine coordinates whose fixed-point value reaches this size go to the single-pixel rules, so that the
// group's int32 lanes hold them.
constexpr double GroupLimit = 67108864.0; // 2^26

// c0 (256 - fy) + c1 fy in 16-bit lanes: at most 255 x 256, exact.
KV_FETCH __m256i Vertical(__m256i c0, __m256i c1, __m256i inv, __m256i w) {
    return _mm256_add_epi16(_mm256_mullo_epi16(c0, inv), _mm256_mullo_epi16(c1, w));
}

// (v0 (256 - fx) + v1 fx + 32768) >> 16 in 16-bit lanes: the products' high halves plus the carry of their low
// halves a, b and the rounding, (a + b + 32768) >> 16, taken as ((floor((a + b) / 2) >> 14) + 1) >> 1.
KV_FETCH __m256i Horizontal(__m256i v0, __m256i v1, __m256i inv, __m256i w) {
    const __m256i high = _mm256_add_epi16(_mm256_mulhi_epu16(v0, inv), _mm256_mulhi_epu16(v1, w));
    const __m256i a = _mm256_mullo_epi16(v0, inv), b = _mm256_mullo_epi16(v1, w);
    // avg rounds (a + b) / 2 up; an odd sum's lost half comes off again.
    const __m256i odd = _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi16(1));
    const __m256i half = _mm256_sub_epi16(_mm256_avg_epu16(a, b), odd);
    const __m256i carry = _mm256_avg_epu16(_mm256_srli_epi16(half, 14), _mm256_setzero_si256());
    return _mm256_add_epi16(high, carry);
}

// The single-pixel Bilerp of eight pixels: c00, c10 of the upper row, c01, c11 of the lower, weights fx, fy.
// The channels go through in two sets, blue and red in the 16-bit halves of each pixel's lane and green and alpha
// in the other, so that splitting and joining them are masks and shifts and a weight serves both halves of its
// lane.
KV_FETCH __m256i Bilerp8(__m256i c00, __m256i c10, __m256i c01, __m256i c11, __m256i fx, __m256i fy) {
    const __m256i full = _mm256_set1_epi16(256), even = _mm256_set1_epi16(0xFF);
    const __m256i wx = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16)), ix = _mm256_sub_epi16(full, wx);
    const __m256i wy = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16)), iy = _mm256_sub_epi16(full, wy);
    const auto filter = [&](__m256i d00, __m256i d10, __m256i d01, __m256i d11) KV_FETCH_ENTRY {
        return Horizontal(Vertical(d00, d01, iy, wy), Vertical(d10, d11, iy, wy), ix, wx);
    };
    const __m256i low = filter(_mm256_and_si256(c00, even), _mm256_and_si256(c10, even), _mm256_and_si256(c01, even),
                               _mm256_and_si256(c11, even));
    const __m256i high = filter(_mm256_srli_epi16(c00, 8), _mm256_srli_epi16(c10, 8), _mm256_srli_epi16(c01, 8),
                                _mm256_srli_epi16(c11, 8));
    return _mm256_or_si256(low, _mm256_slli_epi16(high, 8));
}

KV_FETCH __m256i Gather(const uint32_t* pixels, __m256i index) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(pixels), index, 4);
}

template <GroupAddress Mode> KV_FETCH __m256i AddressAxis(__m256i i, __m256i last) {
    if constexpr (Mode == GroupAddress::WrapPowerOfTwo)
        return _mm256_and_si256(i, last);
    else
        return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), last);
}

// The fixed-point coordinates floor(c x 256 + 0.5) of four pixels as TexelFixed makes them; beyond 32 bits or
// not a number they become the lowest integer.
KV_FETCH __m128i FixedOf(__m256d c) {
    const __m256d z = _mm256_add_pd(_mm256_mul_pd(c, _mm256_set1_pd(256.0)), _mm256_set1_pd(0.5));
    return _mm256_cvttpd_epi32(_mm256_round_pd(z, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
}

// All ones in the lanes of -GroupLimit .. GroupLimit - 1.
KV_FETCH __m256i InGroupRange(__m256i fixed) {
    const auto limit = int32_t(GroupLimit);
    return _mm256_and_si256(_mm256_cmpgt_epi32(fixed, _mm256_set1_epi32(-limit - 1)),
                            _mm256_cmpgt_epi32(_mm256_set1_epi32(limit), fixed));
}

// Whether none of eight depths passes "depth <= stored".
KV_FETCH bool AllHidden(const uint16_t* stored, const uint16_t* depths, uint16_t constant) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored));
    const __m128i d =
        depths ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(depths)) : _mm_set1_epi16(int16_t(constant));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_max_epu16(d, s), s)) == 0;
}

// The filtered texels of eight pixels at fixed-point coordinates (1/256 texel) inside the group range.
template <GroupAddress U, GroupAddress V>
KV_FETCH __m256i FilterAt(const BilinearSpanJob& job, __m256i fixedS, __m256i fixedT) {
    const __m256i lastU = _mm256_set1_epi32(job.Width - 1);
    const __m256i lastV = _mm256_set1_epi32(job.Height - 1), width = _mm256_set1_epi32(job.Width);
    const __m256i half = _mm256_set1_epi32(128), bits = _mm256_set1_epi32(255), next = _mm256_set1_epi32(1);
    const __m256i fs = _mm256_sub_epi32(fixedS, half), ft = _mm256_sub_epi32(fixedT, half);
    const __m256i xs = _mm256_srai_epi32(fs, 8), ys = _mm256_srai_epi32(ft, 8);
    const __m256i x0 = AddressAxis<U>(xs, lastU), x1 = AddressAxis<U>(_mm256_add_epi32(xs, next), lastU);
    const __m256i r0 = _mm256_mullo_epi32(AddressAxis<V>(ys, lastV), width);
    const __m256i r1 = _mm256_mullo_epi32(AddressAxis<V>(_mm256_add_epi32(ys, next), lastV), width);
    return Bilerp8(Gather(job.Pixels, _mm256_add_epi32(r0, x0)), Gather(job.Pixels, _mm256_add_epi32(r0, x1)),
                   Gather(job.Pixels, _mm256_add_epi32(r1, x0)), Gather(job.Pixels, _mm256_add_epi32(r1, x1)),
                   _mm256_and_si256(fs, bits), _mm256_and_si256(ft, bits));
}

inline int32_t Addressed(int32_t i, int32_t size, GroupAddress mode) {
    return mode == GroupAddress::WrapPowerOfTwo ? i & (size - 1) : std::clamp(i, 0, size - 1);
}

// The most rows a group reads through windows of texels before it gathers instead.
constexpr int32_t WindowRows = 8;

// A window of sixteen texels of a row: two loads of eight, from columns Low and High (High = Low + 8 but for a
// wrap, which may take it from the row's start; both at Low in a row narrower than sixteen, whose window is
// eight). A column's place in it is (column - Low) addressed, bit 3 choosing the load.
struct RowWindow {
    int32_t Low, High;
};

// The window that holds the columns lo .. hi (before addressing) of a row of `size` texels (at least eight) once
// addressed; false when they do not fit one. A wrap's window starts at a multiple of eight, so that its loads
// never cross the row's end.
template <GroupAddress Mode> inline bool RowWindowOf(int32_t lo, int32_t hi, int32_t size, RowWindow& window) {
    if constexpr (Mode == GroupAddress::WrapPowerOfTwo) {
        const int32_t low = lo & (size - 1) & ~7;
        if ((lo & 7) + (hi - lo) > 15) return false;
        window = {low, (low + 8) & (size - 1)};
    } else {
        const int32_t a = std::clamp(lo, 0, size - 1), b = std::clamp(hi, 0, size - 1);
        const int32_t reach = size >= 16 ? 16 : 8;
        if (b - a >= reach) return false;
        const int32_t low = std::min(a, size - reach);
        window = {low, reach == 16 ? low + 8 : low};
    }
    return true;
}

// The places in a window of columns x.
template <GroupAddress Mode> KV_FETCH __m256i PlacesOf(__m256i x, __m256i last, __m256i low) {
    if constexpr (Mode == GroupAddress::WrapPowerOfTwo)
        return _mm256_and_si256(_mm256_sub_epi32(x, low), last);
    else
        return _mm256_sub_epi32(AddressAxis<Mode>(x, last), low);
}

// The texels at the places of a window whose two loads are low and high; upper: the places shifted so that
// bit 3 is the lane's sign.
KV_FETCH __m256i FromRowWindow(__m256i low, __m256i high, __m256i places, __m256i upper) {
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(low, places)),
                                                _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(high, places)),
                                                _mm256_castsi256_ps(upper)));
}

// The filtered texels of a stepped group whose columns fit one window of sixteen texels and which meets at most
// WindowRows rows, from loads of each row's window and permutes, instead of gathers. The stepped coordinates run
// straight from knot a, so the group's first and last pixels bound its columns and rows. False (leaving texels
// alone) for a group beyond that.
template <GroupAddress U, GroupAddress V>
KV_FETCH bool FilterFromRows(const BilinearSpanJob& job, __m256i fixedS, __m256i fixedT, int32_t aS, int32_t bS,
                             int32_t aT, int32_t bT, __m256i& texels) {
    constexpr int32_t last = PerspectiveStep - 1;
    const auto xa = (aS - 128) >> 8, xb = int32_t((Stepped(aS, bS, last) - 128) >> 8);
    const auto ya = (aT - 128) >> 8, yb = int32_t((Stepped(aT, bT, last) - 128) >> 8);
    const int32_t xlo = std::min(xa, xb), xhi = std::max(xa, xb) + 1, ylo = std::min(ya, yb),
                  yhi = std::max(ya, yb) + 1;
    RowWindow window;
    if (job.Width < 8 || yhi - ylo >= WindowRows || !RowWindowOf<U>(xlo, xhi, job.Width, window)) return false;
    const __m256i half = _mm256_set1_epi32(128), next = _mm256_set1_epi32(1);
    const __m256i fs = _mm256_sub_epi32(fixedS, half), ft = _mm256_sub_epi32(fixedT, half);
    const __m256i xs = _mm256_srai_epi32(fs, 8), ys = _mm256_srai_epi32(ft, 8);
    const __m256i lastU = _mm256_set1_epi32(job.Width - 1), low = _mm256_set1_epi32(window.Low);
    const __m256i at0 = PlacesOf<U>(xs, lastU, low), at1 = PlacesOf<U>(_mm256_add_epi32(xs, next), lastU, low);
    const __m256i upper0 = _mm256_slli_epi32(at0, 28), upper1 = _mm256_slli_epi32(at1, 28);
    // The texels of the lanes' left and right columns in row y.
    const auto texelsOf = [&](int32_t y, __m256i& l, __m256i& r) KV_FETCH_ENTRY {
        const uint32_t* row = job.Pixels + ptrdiff_t(Addressed(y, job.Height, V)) * job.Width;
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + window.Low));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + window.High));
        l = FromRowWindow(a, b, at0, upper0), r = FromRowWindow(a, b, at1, upper1);
    };
    // Every lane's rows start at ylo and ylo + 1; each further row y moves the lanes from row y - 1 on.
    __m256i c00, c10, c01, c11;
    texelsOf(ylo, c00, c10);
    texelsOf(ylo + 1, c01, c11);
    __m256i l = c01, r = c11;
    for (int32_t y = ylo + 2; y <= yhi; ++y) {
        const __m256i on = _mm256_cmpgt_epi32(ys, _mm256_set1_epi32(y - 2));
        c00 = _mm256_blendv_epi8(c00, l, on), c10 = _mm256_blendv_epi8(c10, r, on);
        texelsOf(y, l, r);
        c01 = _mm256_blendv_epi8(c01, l, on), c11 = _mm256_blendv_epi8(c11, r, on);
    }
    const __m256i bits = _mm256_set1_epi32(255);
    texels = Bilerp8(c00, c10, c01, c11, _mm256_and_si256(fs, bits), _mm256_and_si256(ft, bits));
    return true;
}

// Texels in blocks of four: for each texel (x, y) of a texture wrapped on both axes, (x, y), (x + 1, y),
// (x, y + 1) and (x + 1, y + 1) addressed, so that a pixel's four filter texels are one 16-byte load. Up to
// 1024 texels (the water's 32 x 32 tiles): 16 KB of blocks, which stay in the first-level cache.
constexpr int32_t BlockTexels = 1024;

KV_FETCH __m256i LoadEight(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

KV_FETCH void MakeBlocks(const BilinearSpanJob& job, uint32_t* blocks) {
    const int32_t w = job.Width, h = job.Height;
    const __m256i rotate = _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 0);
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* row = job.Pixels + ptrdiff_t(y) * w;
        const uint32_t* below = job.Pixels + ptrdiff_t((y + 1) & (h - 1)) * w;
        for (int32_t x = 0; x < w; x += 8) {
            const __m256i a = LoadEight(row + x), b = LoadEight(below + x);
            // Columns x + 1 .. x + 8: the last eight columns' right neighbours wrap to the row's first texel.
            const auto next = [&](const uint32_t* r, __m256i v) KV_FETCH_ENTRY {
                return x + 8 < w ? LoadEight(r + x + 1)
                                 : _mm256_blend_epi32(_mm256_permutevar8x32_epi32(v, rotate),
                                                      _mm256_set1_epi32(int32_t(r[0])), 0x80);
            };
            const __m256i a1 = next(row, a), b1 = next(below, b);
            const __m256i t0 = _mm256_unpacklo_epi32(a, a1), t1 = _mm256_unpackhi_epi32(a, a1);
            const __m256i u0 = _mm256_unpacklo_epi32(b, b1), u1 = _mm256_unpackhi_epi32(b, b1);
            const __m256i k0 = _mm256_unpacklo_epi64(t0, u0), k1 = _mm256_unpackhi_epi64(t0, u0);
            const __m256i k2 = _mm256_unpacklo_epi64(t1, u1), k3 = _mm256_unpackhi_epi64(t1, u1);
            auto* to = reinterpret_cast<__m256i*>(blocks + 4 * (ptrdiff_t(y) * w + x));
            _mm256_store_si256(to + 0, _mm256_permute2x128_si256(k0, k1, 0x20));
            _mm256_store_si256(to + 1, _mm256_permute2x128_si256(k2, k3, 0x20));
            _mm256_store_si256(to + 2, _mm256_permute2x128_si256(k0, k1, 0x31));
            _mm256_store_si256(to + 3, _mm256_permute2x128_si256(k2, k3, 0x31));
        }
    }
}

// The blocks of the texture this thread last made them for, and its texels, by which a batch over the same
// texels finds them made: the water's sheets draw many batches over each of a few textures.
struct BlockCache {
    int32_t Width = 0, Height = 0;
    alignas(32) uint32_t Texels[BlockTexels];
    alignas(32) uint32_t Blocks[4 * BlockTexels];
};

KV_FETCH bool SameTexels(const uint32_t* a, const uint32_t* b, int32_t count) {
    __m256i differ = _mm256_setzero_si256();
    for (int32_t i = 0; i < count; i += 8) {
        differ = _mm256_or_si256(differ, _mm256_xor_si256(LoadEight(a + i), LoadEight(b + i)));
    }
    return _mm256_testz_si256(differ, differ) != 0;
}

// The blocks of a texture wrapped on both axes of at least eight columns and at most BlockTexels texels.
KV_FETCH const uint32_t* BlocksOf(const BilinearSpanJob& job) {
    thread_local BlockCache cache;
    const int32_t count = job.Width * job.Height;
    if (cache.Width != job.Width || cache.Height != job.Height || !SameTexels(cache.Texels, job.Pixels, count)) {
        std::copy(job.Pixels, job.Pixels + count, cache.Texels);
        MakeBlocks(job, cache.Blocks);
        cache.Width = job.Width, cache.Height = job.Height;
    }
    return cache.Blocks;
}

// A stepped group whose texels come from blocks: its pixels' blocks (as texel offsets from the first) and
// weights, written first and read back once the groups of a row are placed, so that the blocks' loads do not
// wait on the coordinates; and where its texels go (Count lanes from lane Shift to Out + K).
struct BlockGroup {
    alignas(32) int32_t At[8];
    alignas(32) int32_t Fx[8];
    alignas(32) int32_t Fy[8];
    int32_t K, Shift, Count;
};

// A texture's last column and row and how its blocks make rows, made once for its groups: the row shift of
// wrapped blocks, the blocks of a row of clamped ones (ClampedTexelBlocks).
struct BlockAddress {
    __m256i LastX, LastY, Row;
};

template <GroupAddress U, GroupAddress V> KV_FETCH BlockAddress BlockAddressOf(const BilinearSpanJob& job) {
    const int32_t row = U == GroupAddress::Clamp ? job.Width + 1 : __builtin_ctz(uint32_t(job.Width));
    return {_mm256_set1_epi32(job.Width - 1), _mm256_set1_epi32(job.Height - 1), _mm256_set1_epi32(row)};
}

// The texel offsets of the blocks of a clamped texture's pixels at fixed-point coordinates less half a texel:
// block (x0 + 1, y0 + 1) for the upper left texel (x0, y0), both clamped into -1 .. last.
KV_FETCH __m256i ClampedBlockAt(const BlockAddress& address, __m256i fs, __m256i ft) {
    const __m256i before = _mm256_set1_epi32(-1);
    const __m256i x = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(fs, 8), before), address.LastX);
    const __m256i y = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(ft, 8), before), address.LastY);
    const __m256i first = _mm256_add_epi32(address.Row, _mm256_set1_epi32(1));
    return _mm256_slli_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(y, address.Row), x), first), 2);
}

// The group's blocks and weights at fixed-point coordinates less half a texel.
template <GroupAddress U, GroupAddress V>
KV_FETCH void PlaceInBlocks(const BlockAddress& address, __m256i fs, __m256i ft, BlockGroup& group) {
    const __m256i bits = _mm256_set1_epi32(255);
    __m256i at;
    if constexpr (U == GroupAddress::Clamp) {
        at = ClampedBlockAt(address, fs, ft);
    } else {
        const __m256i x = _mm256_and_si256(_mm256_srai_epi32(fs, 8), address.LastX);
        const __m256i y = _mm256_and_si256(_mm256_srai_epi32(ft, 8), address.LastY);
        at = _mm256_slli_epi32(_mm256_add_epi32(_mm256_sllv_epi32(y, address.Row), x), 2);
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(group.At), at);
    _mm256_store_si256(reinterpret_cast<__m256i*>(group.Fx), _mm256_and_si256(fs, bits));
    _mm256_store_si256(reinterpret_cast<__m256i*>(group.Fy), _mm256_and_si256(ft, bits));
}

// The single-pixel Bilerp of eight pixels from their blocks, without turning them into rows of texels: each
// register holds the blocks of pixels i and i + 4, so that an in-lane shuffle hands each its weights. The
// vertical pass is a multiply-add of 16-bit texel pairs; the horizontal, 256 v0 + (v1 - v0) fx in 32 bits,
// equals v0 (256 - fx) + v1 fx.
KV_FETCH __m256i TexelsOfBlocks(const uint32_t* blocks, const BlockGroup& group) {
    const auto block = [&](int k) KV_FETCH_ENTRY {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(blocks + uint32_t(group.At[k])));
    };
    const __m256i fx = _mm256_load_si256(reinterpret_cast<const __m256i*>(group.Fx));
    const __m256i fy = _mm256_load_si256(reinterpret_cast<const __m256i*>(group.Fy));
    const __m256i wy = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), fy), _mm256_slli_epi32(fy, 16));
    // The channels of texels (x, y) and (x, y + 1), and of (x + 1, y) and (x + 1, y + 1), as 16-bit pairs.
    constexpr char Z = char(0x80);
    const __m256i left = _mm256_setr_epi8(0, Z, 8, Z, 1, Z, 9, Z, 2, Z, 10, Z, 3, Z, 11, Z, 0, Z, 8, Z, 1, Z, 9, Z, 2,
                                          Z, 10, Z, 3, Z, 11, Z);
    const __m256i right = _mm256_setr_epi8(4, Z, 12, Z, 5, Z, 13, Z, 6, Z, 14, Z, 7, Z, 15, Z, 4, Z, 12, Z, 5, Z, 13, Z,
                                           6, Z, 14, Z, 7, Z, 15, Z);
    const __m256i round = _mm256_set1_epi32(32768);
    const auto filter = [&]<int I>() KV_FETCH_ENTRY {
        const __m256i pair = _mm256_inserti128_si256(_mm256_castsi128_si256(block(I)), block(I + 4), 1);
        const __m256i wyI = _mm256_shuffle_epi32(wy, I * 0x55), fxI = _mm256_shuffle_epi32(fx, I * 0x55);
        const __m256i v0 = _mm256_madd_epi16(_mm256_shuffle_epi8(pair, left), wyI);
        const __m256i v1 = _mm256_madd_epi16(_mm256_shuffle_epi8(pair, right), wyI);
        const __m256i h = _mm256_add_epi32(_mm256_slli_epi32(v0, 8), _mm256_mullo_epi32(_mm256_sub_epi32(v1, v0), fxI));
        return _mm256_srli_epi32(_mm256_add_epi32(h, round), 16);
    };
    // Lanes hold pixels 0, 1, 2, 3 and 4, 5, 6, 7 once packed.
    return _mm256_packus_epi16(_mm256_packus_epi32(filter.template operator()<0>(), filter.template operator()<1>()),
                               _mm256_packus_epi32(filter.template operator()<2>(), filter.template operator()<3>()));
}

// A group's texels to Out + k: Count lanes from lane Shift on. With Spare, the span's last group writes all eight
// lanes (a masked store costs far more on some processors, and holds back the loads after it); a first group held
// in part does not, as the groups queued for blocks are stored after the hidden groups' zeros beside them.
template <bool Spare>
KV_FETCH void StoreGroup(const BilinearSpanJob& job, __m256i texels, int32_t k, int32_t shift, int32_t count) {
    if (count == PerspectiveStep) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(job.Out + k), texels);
        return;
    }
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i moved = _mm256_permutevar8x32_epi32(texels, _mm256_add_epi32(lanes, _mm256_set1_epi32(shift)));
    if (Spare && k + count == job.Count)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(job.Out + k), moved);
    else
        _mm256_maskstore_epi32(reinterpret_cast<int*>(job.Out + k), _mm256_cmpgt_epi32(_mm256_set1_epi32(count), lanes),
                               moved);
}

template <bool Spare>
KV_FETCH void FlushBlockGroups(const BilinearSpanJob& job, const uint32_t* blocks, const BlockGroup* groups,
                               int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        StoreGroup<Spare>(job, TexelsOfBlocks(blocks, groups[i]), groups[i].K, groups[i].Shift, groups[i].Count);
}

// Four knots of a span from pixel `first` on (at first + 8 k), as KnotAt makes them: 1/w, and TexelFixed of s
// and t where it lies inside the step limit (0 elsewhere), with 1 in the lanes of knots inside on both axes.
struct Knots {
    __m256d Q;
    __m128i S, T, Inside;
};
// Without Limited, for a row whose coordinates are known to lie well inside the step limit: TexelFixed alone.
template <bool Limited = true> KV_FETCH Knots KnotsFrom(const BilinearSpanJob& job, int32_t first) {
    const __m256d far = _mm256_set1_pd(1e12), nearLimit = _mm256_set1_pd(-1e12);
    const __m256d limit = _mm256_set1_pd(double(PerspectiveStepLimit)),
                  negativeLimit = _mm256_sub_pd(_mm256_setzero_pd(), limit);
    // TexelFixed of four coordinates in doubles (0 beyond 1e12 texels or not a number), and whether each lies
    // inside the step limit.
    const auto fixedOf = [&](__m256d c, __m256d& inside) KV_FETCH_ENTRY {
        const __m256d z = _mm256_add_pd(_mm256_mul_pd(c, _mm256_set1_pd(256.0)), _mm256_set1_pd(0.5));
        if constexpr (!Limited) {
            inside = _mm256_set1_pd(1.0);
            return _mm256_cvttpd_epi32(_mm256_round_pd(z, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
        }
        const __m256d ranged =
            _mm256_and_pd(_mm256_cmp_pd(c, nearLimit, _CMP_GT_OQ), _mm256_cmp_pd(c, far, _CMP_LT_OQ));
        const __m256d f = _mm256_and_pd(_mm256_round_pd(z, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC), ranged);
        inside = _mm256_and_pd(_mm256_cmp_pd(f, negativeLimit, _CMP_GT_OQ), _mm256_cmp_pd(f, limit, _CMP_LT_OQ));
        return _mm256_cvttpd_epi32(_mm256_and_pd(f, inside));
    };
    const __m256d i = _mm256_add_pd(_mm256_set1_pd(double(first)), _mm256_setr_pd(0, 8, 16, 24));
    const __m256d q = _mm256_add_pd(_mm256_set1_pd(job.Q), _mm256_mul_pd(_mm256_set1_pd(job.DQ), i));
    __m256d insideS, insideT;
    const __m128i s = fixedOf(
        _mm256_div_pd(_mm256_add_pd(_mm256_set1_pd(job.S), _mm256_mul_pd(_mm256_set1_pd(job.DS), i)), q), insideS);
    const __m128i t = fixedOf(
        _mm256_div_pd(_mm256_add_pd(_mm256_set1_pd(job.T), _mm256_mul_pd(_mm256_set1_pd(job.DT), i)), q), insideT);
    if constexpr (!Limited) return {q, s, t, _mm_set1_epi32(1)};
    return {q, s, t, _mm256_cvtpd_epi32(_mm256_and_pd(_mm256_and_pd(insideS, insideT), _mm256_set1_pd(1.0)))};
}

// Non-zero in lane k where both knots of the group from knot k of near (and the next) lie inside the step limit.
KV_FETCH __m128i InsideSteps(const Knots& near, const Knots& far) {
    return _mm_and_si128(near.Inside, _mm_alignr_epi8(far.Inside, near.Inside, 4));
}

// Non-zero in lane k where the group from knot k of near may be stepped (Steppable of it and the next knot, in
// the same double arithmetic); each knot's next one is the next lane, the last one's the first of far.
KV_FETCH __m128i StepsOf(const Knots& near, const Knots& far) {
    const __m256d qa = near.Q, qb = _mm256_shuffle_pd(qa, _mm256_permute2f128_pd(qa, far.Q, 0x21), 0b0101);
    const __m128i bS = _mm_alignr_epi8(far.S, near.S, 4), bT = _mm_alignr_epi8(far.T, near.T, 4);
    const __m128i reach =
        _mm_max_epi32(_mm_abs_epi32(_mm_sub_epi32(bS, near.S)), _mm_abs_epi32(_mm_sub_epi32(bT, near.T)));
    const __m256d bend = _mm256_div_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_sub_pd(qb, qa)),
                                       _mm256_mul_pd(_mm256_set1_pd(4.0), _mm256_min_pd(qb, qa)));
    const __m256d zero = _mm256_setzero_pd();
    const __m256d ok =
        _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(qa, zero, _CMP_GT_OQ), _mm256_cmp_pd(qb, zero, _CMP_GT_OQ)),
                      _mm256_cmp_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(reach), bend),
                                    _mm256_set1_pd(PerspectiveStepTolerance), _CMP_LE_OQ));
    const __m128i okLanes = _mm256_cvtpd_epi32(_mm256_and_pd(ok, _mm256_set1_pd(1.0)));
    return _mm_and_si128(okLanes, InsideSteps(near, far));
}

// Four knots into KnotS and KnotT from entry k on, and the steps of the groups from them into KnotSteps (without
// Bent, only where their knots lie inside the step limit).
template <bool Bent>
KV_FETCH void StoreKnots(const BilinearSpanJob& job, int32_t k, const Knots& near, const Knots& far) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(job.KnotS + k), near.S);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(job.KnotT + k), near.T);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(job.KnotSteps + k), Bent ? StepsOf(near, far) : InsideSteps(near, far));
}

// The knots of `count` groups from pixel `first` on (count + 1 knots, at first + 8 k; near: the first four) into
// KnotS and KnotT, and KnotSteps[k] non-zero where group k may be stepped (without Bent, leaving out Steppable's
// bend test; without Limited, for knots known to lie inside the step limit), four groups at a time, so that nothing
// is read back from memory.
template <bool Bent = true, bool Limited = true>
KV_FETCH void MakeKnots(const BilinearSpanJob& job, int32_t first, int32_t count, Knots near) {
    for (int32_t k = 0;; k += 4) {
        if (k >= count) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(job.KnotS + k), near.S);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(job.KnotT + k), near.T);
            break;
        }
        const bool more = k + 4 <= count;
        const Knots far = more ? KnotsFrom<Limited>(job, first + PerspectiveStep * (k + 4)) : near;
        StoreKnots<Bent>(job, k, near, far);
        if (!more) break;
        near = far;
    }
}

// Whether every group of a row passes Steppable's bend test, shown from the row's plane alone, before its knots
// are made (rounding keeps the order of values, so that a bound of every group's bend and one of its reach bound
// their product as Steppable takes it; the bounds take the roundings with room to spare):
// - 1/w runs monotonically from knot to knot, so that its lowest lies at an end of the row, and neighbouring
//   knots' 1/w differ by at most 8 |DQ| and their roundings: the bend is at most that over 4 times the lowest;
// - a coordinate (S + DS i) / (Q + DQ i) changes by at most |DS Q - S DQ| / q^2 a pixel, largest at the lowest q,
//   and a knot's fixed-point value lies within half a unit and its roundings of 256 times it.
// Along a row of such Q and DQ, 1/w is finite; a coordinate's plane beyond any bound fails the test.
// Where it holds, also whether every knot's coordinates lie well inside the step limit (a coordinate is at most
// |c + dc i| / q, and TexelFixed of it at most 256 times that and one), so that the knots need not test it.
KV_FETCH bool Unbent(const BilinearSpanJob& job, int32_t first, int32_t count, bool& inside) {
    inside = false;
    if (!(std::abs(job.Q) < 1e300 && std::abs(job.DQ) < 1e290)) return false;
    const double from = first, to = first + PerspectiveStep * count, far = std::max(std::abs(from), std::abs(to));
    const double qFrom = job.Q + job.DQ * from, qTo = job.Q + job.DQ * to;
    // At most the lowest 1/w, both as the knots make it and as it runs between them.
    const double q = std::abs(job.Q) + std::abs(job.DQ) * far;
    const double lowest = std::min(qFrom, qTo) * (1 - 1e-12) - 1e-15 * q;
    if (!(lowest > 0)) return false;
    // One division: the products by its reciprocal stay within the room the bounds leave for roundings.
    const double inverse = 1.0 / lowest;
    const double bend = (PerspectiveStep * std::abs(job.DQ) * (1 + 1e-12) + 1e-12 * q) * inverse * (0.25 + 1e-12);
    // At most a coordinate's size along the row.
    const auto sizeOf = [&](double c, double dc) { return (std::abs(c) + std::abs(dc) * far) * inverse; };
    // The most a coordinate's fixed-point knot value changes from knot to knot.
    const auto reachOf = [&](double c, double dc) {
        const double change = std::abs(dc * job.Q - c * job.DQ) + 1e-12 * (std::abs(dc * job.Q) + std::abs(c * job.DQ));
        const double size = sizeOf(c, dc);
        return 256.0 * (2.0 * PerspectiveStep * change * inverse * inverse + 1e-9 * size * (2.0 + q * inverse)) + 4.0;
    };
    const double reach = std::max(reachOf(job.S, job.DS), reachOf(job.T, job.DT));
    const double size = std::max(sizeOf(job.S, job.DS), sizeOf(job.T, job.DT));
    inside = 256.0 * size * (1 + 1e-9) + 2.0 < double(PerspectiveStepLimit);
    return reach * bend <= PerspectiveStepTolerance;
}

// A perspective span in the steps of PerspectiveSteps.h: the groups run from knot to knot (every eighth pixel
// from pixel 0), so that a group's eight coordinates are its first knot plus the floored steps towards the
// next. Groups that may not take steps go to the single-pixel rules whole. Given blocks (a wrapped texture's
// from BlocksOf, a clamped one's from its ClampedTexelBlocks), the stepped groups are queued and take their
// texels from the blocks. With Spare, a span's last group, if the span holds it in part, writes all eight
// texels (up to seven past the span's end).
template <GroupAddress U, GroupAddress V, bool Spare = false>
KV_FETCH int32_t FetchKnotGroups(const BilinearSpanJob& job, int32_t firstKnot, const uint32_t* blocks = nullptr) {
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const int32_t end = job.First + job.Count;
    int32_t left = 0;
    constexpr int32_t Queue = 16;
    BlockGroup queue[Queue];
    int32_t queued = 0;
    const BlockAddress address = BlockAddressOf<U, V>(job);
    for (int32_t knot = firstKnot, g = 0; knot < end; knot += PerspectiveStep, ++g) {
        const int32_t from = std::max(knot, job.First), to = std::min(knot + PerspectiveStep, end);
        const int32_t k = from - job.First;
        const bool whole = to - from == PerspectiveStep;
        const bool hidden =
            job.Stored && whole && AllHidden(job.Stored + k, job.Depths ? job.Depths + k : nullptr, job.ConstantDepth);
        if (hidden) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(job.Out + k), _mm256_setzero_si256());
        } else if (job.KnotSteps[g] == 0) {
            for (int32_t i = from; i < to; ++i)
                job.Left[left++] = i - job.First;
        } else {
            const int32_t aS = job.KnotS[g], bS = job.KnotS[g + 1], aT = job.KnotT[g], bT = job.KnotT[g + 1];
            const auto stepsOf = [&](int32_t from, int32_t to) KV_FETCH_ENTRY {
                const __m256i towards = _mm256_mullo_epi32(_mm256_set1_epi32(to - from), steps);
                return _mm256_add_epi32(_mm256_set1_epi32(from), _mm256_srai_epi32(towards, PerspectiveStepShift));
            };
            if (blocks) {
                BlockGroup& group = queue[queued++];
                PlaceInBlocks<U, V>(address, stepsOf(aS - 128, bS - 128), stepsOf(aT - 128, bT - 128), group);
                group.K = k, group.Shift = from - knot, group.Count = to - from;
                if (queued == Queue) FlushBlockGroups<Spare>(job, blocks, queue, queued), queued = 0;
                continue;
            }
            const __m256i fixedS = stepsOf(aS, bS), fixedT = stepsOf(aT, bT);
            __m256i texels;
            if (!FilterFromRows<U, V>(job, fixedS, fixedT, aS, bS, aT, bT, texels))
                texels = FilterAt<U, V>(job, fixedS, fixedT);
            StoreGroup<Spare>(job, texels, k, from - knot, to - from);
        }
    }
    if (queued != 0) FlushBlockGroups<Spare>(job, blocks, queue, queued);
    return left;
}

inline int32_t FirstKnotOf(int32_t first) {
    return first / PerspectiveStep * PerspectiveStep;
}

inline int32_t GroupsOf(int32_t firstKnot, int32_t end) {
    return (end - firstKnot + PerspectiveStep - 1) / PerspectiveStep;
}

// A wrapped row's group from blocks: its pixels' blocks (as texel offsets from the first) and their weights as
// 16-bit pairs (256 - f) | f << 16, across and down, as the filter's multiply-adds take them.
struct WeighedGroup {
    alignas(32) int32_t At[8];
    alignas(32) int32_t Across[8];
    alignas(32) int32_t Down[8];
};

// Where the blocks of a wrapped texture lie: texel (x, y)'s 4 (x + y width) texels in, which the fixed-point
// coordinates (1/256 texel) give by one shift and one and an axis for widths up to WeighedWidth.
constexpr int32_t WeighedWidth = 64;
struct WeighedPlaces {
    __m256i Columns, Rows;
    __m128i RowShift;
};

KV_FETCH WeighedPlaces WeighedPlacesOf(const BilinearSpanJob& job) {
    const int32_t row = __builtin_ctz(uint32_t(job.Width));
    return {_mm256_set1_epi16(int16_t((job.Width - 1) << 2)), _mm256_set1_epi16(int16_t((job.Height - 1) << (row + 2))),
            _mm_cvtsi32_si128(6 - row)};
}

// The blocks and weights of two groups g and h at fixed-point coordinates less half a texel. The offsets (below
// 4 BlockTexels) and the weights take only the coordinates' low 16 bits, so both groups go through in 16-bit
// lanes, g's pixels 0 .. 3 and h's in the low half and their pixels 4 .. 7 in the high, which unpacking to 32
// bits parts into g's eight lanes and h's.
KV_FETCH void PlaceWeighed(const WeighedPlaces& places, __m256i sG, __m256i tG, __m256i sH, __m256i tH, WeighedGroup& g,
                           WeighedGroup& h) {
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    const auto joined = [&](__m256i a, __m256i b) KV_FETCH_ENTRY {
        return _mm256_packus_epi32(_mm256_and_si256(a, low), _mm256_and_si256(b, low));
    };
    const __m256i fs = joined(sG, sH), ft = joined(tG, tH);
    const __m256i at = _mm256_add_epi16(_mm256_and_si256(_mm256_srli_epi16(fs, 6), places.Columns),
                                        _mm256_and_si256(_mm256_srl_epi16(ft, places.RowShift), places.Rows));
    const auto store = [&](int32_t* toG, int32_t* toH, __m256i a, __m256i b) KV_FETCH_ENTRY {
        _mm256_store_si256(reinterpret_cast<__m256i*>(toG), _mm256_unpacklo_epi16(a, b));
        _mm256_store_si256(reinterpret_cast<__m256i*>(toH), _mm256_unpackhi_epi16(a, b));
    };
    store(g.At, h.At, at, _mm256_setzero_si256());
    // 256 - f in the low half and f in the high.
    const auto weights = [&](__m256i c, int32_t* toG, int32_t* toH) KV_FETCH_ENTRY {
        const __m256i f = _mm256_and_si256(c, _mm256_set1_epi16(255));
        store(toG, toH, _mm256_sub_epi16(_mm256_set1_epi16(256), f), f);
    };
    weights(fs, g.Across, h.Across);
    weights(ft, g.Down, h.Down);
}

// The single-pixel Bilerp of eight pixels from their blocks. Each register holds the blocks of pixels i and
// i + 4; the vertical pass multiplies-adds 16-bit texel pairs (rows y and y + 1) by the pixel's down weights, to
// sums v of at most 255 x 256. Those of two pixels are packed to 16 bits less 32640, which a signed lane holds,
// and multiplied-added by the across weights: the sum is v0 (256 - fx) + v1 fx + 32768 - 128 x 65536, whose
// high half is the texel less 128, exactly as a signed byte. Channels 0 and 2 and channels 1 and 3 go through
// apart, so that joining the high halves leaves each pixel's four channels in order.
KV_FETCH __m256i TexelsOfWeighed(const uint32_t* blocks, const WeighedGroup& group) {
    const auto block = [&](int k) KV_FETCH_ENTRY {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(blocks + uint32_t(group.At[k])));
    };
    const __m256i across = _mm256_load_si256(reinterpret_cast<const __m256i*>(group.Across));
    const __m256i down = _mm256_load_si256(reinterpret_cast<const __m256i*>(group.Down));
    // Texels (x, y) and (x, y + 1) of a channel, column x then x + 1: channels 0 and 2, then 1 and 3.
    constexpr char Z = char(0x80);
    const __m256i even = _mm256_setr_epi8(0, Z, 8, Z, 4, Z, 12, Z, 2, Z, 10, Z, 6, Z, 14, Z, 0, Z, 8, Z, 4, Z, 12, Z, 2,
                                          Z, 10, Z, 6, Z, 14, Z);
    const __m256i odd = _mm256_setr_epi8(1, Z, 9, Z, 5, Z, 13, Z, 3, Z, 11, Z, 7, Z, 15, Z, 1, Z, 9, Z, 5, Z, 13, Z, 3,
                                         Z, 11, Z, 7, Z, 15, Z);
    const __m256i less = _mm256_set1_epi16(-32640);
    const auto vertical = [&]<int I>(__m256i& e, __m256i& o) KV_FETCH_ENTRY {
        const __m256i pair = _mm256_inserti128_si256(_mm256_castsi128_si256(block(I)), block(I + 4), 1);
        const __m256i w = _mm256_shuffle_epi32(down, I * 0x55);
        e = _mm256_madd_epi16(_mm256_shuffle_epi8(pair, even), w);
        o = _mm256_madd_epi16(_mm256_shuffle_epi8(pair, odd), w);
    };
    // Pixels I and I + 1 (and I + 4, I + 5) as eight 16-bit channels.
    const auto horizontal = [&]<int I>() KV_FETCH_ENTRY {
        __m256i e0, o0, e1, o1;
        vertical.template operator()<I>(e0, o0);
        vertical.template operator()<I + 1>(e1, o1);
        const __m256i w = _mm256_shuffle_epi32(across, I == 0 ? 0x50 : 0xFA);
        const __m256i he = _mm256_madd_epi16(_mm256_add_epi16(_mm256_packus_epi32(e0, e1), less), w);
        const __m256i ho = _mm256_madd_epi16(_mm256_add_epi16(_mm256_packus_epi32(o0, o1), less), w);
        return _mm256_blend_epi16(_mm256_srli_epi32(he, 16), ho, 0xAA);
    };
    return _mm256_xor_si256(
        _mm256_packs_epi16(horizontal.template operator()<0>(), horizontal.template operator()<2>()),
        _mm256_set1_epi8(char(0x80)));
}

// A row over a wrapped texture's blocks (BlocksOf), with the results of FetchKnotGroups<U, V, true>, in passes
// over up to BlockQueue groups: first every group's blocks and weights from its knots, with no branch, then the
// groups in knot order, each taking its zeros (hidden), its place in the left pixels (not steppable) or its
// filtered texels. Every group writes all eight lanes, from its first pixel on: a first group held in part takes
// its coordinates from that pixel, and what it writes past its part the next group's texels or zeros or the
// single-pixel rules replace, or it lies in the row's spare texels. (The clamped textures' rows, mostly of one or
// two groups, take ClampedWindows.) With AllSteppable, every group may be stepped, which the groups need not ask.
constexpr int32_t BlockQueue = 16;

template <bool AllSteppable>
KV_FETCH int32_t FetchBlockRow(const BilinearSpanJob& job, int32_t firstKnot, const uint32_t* blocks,
                               const WeighedPlaces& places) {
    const int32_t end = job.First + job.Count, groups = GroupsOf(firstKnot, end), shift = job.First - firstKnot;
    // The whole groups are firstWhole .. wholeEnd - 1.
    const int32_t firstWhole = shift == 0 ? 0 : 1, wholeEnd = (end - firstKnot) / PerspectiveStep;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    WeighedGroup queue[BlockQueue];
    int32_t left = 0;
    // The pass's knots less half a texel and their differences to the next knots, eight groups at a time, so
    // that each group takes them by broadcasts from memory.
    alignas(32) int32_t fromS[BlockQueue], towardsS[BlockQueue], fromT[BlockQueue], towardsT[BlockQueue];
    const auto knotsOf = [&](const int32_t* knots, int32_t g, int32_t* from, int32_t* towards) KV_FETCH_ENTRY {
        const __m256i a = LoadEight(reinterpret_cast<const uint32_t*>(knots + g));
        const __m256i b = LoadEight(reinterpret_cast<const uint32_t*>(knots + g + 1));
        _mm256_store_si256(reinterpret_cast<__m256i*>(from), _mm256_sub_epi32(a, _mm256_set1_epi32(128)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(towards), _mm256_sub_epi32(b, a));
    };
    for (int32_t pass = 0; pass < groups; pass += BlockQueue) {
        const int32_t n = std::min(BlockQueue, groups - pass);
        // Knots up to the last group's next one, within KnotRoom.
        for (int32_t i = 0; i < n; i += 8) {
            knotsOf(job.KnotS, pass + i, fromS + i, towardsS + i);
            knotsOf(job.KnotT, pass + i, fromT + i, towardsT + i);
        }
        // Two groups at a time (an odd pass's last pair places one more, from knots whose values it does not use).
        for (int32_t i = 0; i < n; i += 2) {
            const __m256i steps = pass + i == 0 ? _mm256_add_epi32(lanes, _mm256_set1_epi32(shift)) : lanes;
            const auto stepsOf = [&](const int32_t* from, const int32_t* towards, int32_t j,
                                     __m256i along) KV_FETCH_ENTRY {
                const __m256i on = _mm256_mullo_epi32(_mm256_set1_epi32(towards[j]), along);
                return _mm256_add_epi32(_mm256_set1_epi32(from[j]), _mm256_srai_epi32(on, PerspectiveStepShift));
            };
            PlaceWeighed(places, stepsOf(fromS, towardsS, i, steps), stepsOf(fromT, towardsT, i, steps),
                         stepsOf(fromS, towardsS, i + 1, lanes), stepsOf(fromT, towardsT, i + 1, lanes), queue[i],
                         queue[i + 1]);
        }
        // Depth-tested with per-pixel depths, with the constant depth, or not at all.
        const auto filter = [&]<bool Tested, bool PerPixel>() KV_FETCH_ENTRY {
            for (int32_t i = 0; i < n; ++i) {
                const int32_t g = pass + i, k = std::max(PerspectiveStep * g - shift, 0);
                uint32_t* out = job.Out + k;
                if (Tested && uint32_t(g - firstWhole) < uint32_t(wholeEnd - firstWhole) &&
                    AllHidden(job.Stored + k, PerPixel ? job.Depths + k : nullptr, job.ConstantDepth)) {
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_setzero_si256());
                } else if (!AllSteppable && job.KnotSteps[g] == 0) {
                    for (int32_t j = k, to = std::min(PerspectiveStep * (g + 1) - shift, job.Count); j < to; ++j)
                        job.Left[left++] = j;
                } else {
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), TexelsOfWeighed(blocks, queue[i]));
                }
            }
        };
        if (!job.Stored)
            filter.template operator()<false, false>();
        else if (job.Depths)
            filter.template operator()<true, true>();
        else
            filter.template operator()<true, false>();
    }
    return left;
}

template <GroupAddress U, GroupAddress V> KV_FETCH_ENTRY int32_t FetchSteppedAs(const BilinearSpanJob& job) {
    const int32_t firstKnot = FirstKnotOf(job.First);
    MakeKnots(job, firstKnot, GroupsOf(firstKnot, job.First + job.Count), KnotsFrom(job, firstKnot));
    return FetchKnotGroups<U, V>(job, firstKnot);
}

// A row's part groups write up to PerspectiveStep - 1 texels past its end.
static_assert(RowsSpareTexels >= PerspectiveStep - 1);

// Up to four neighbouring groups of a clamped row that starts at a knot, placed in its texture's blocks: the
// groups' steps as MakeKnots makes them (near: their four knots, far: the next four) and each group's blocks and
// weights, its knot and the difference to the next broadcast by a permute.
struct ClampedWindow {
    alignas(16) int32_t Steppable[4];
    WeighedGroup Placed[4];
};

// A clamped group's blocks (ClampedTexelBlocks) and weights as TexelsOfWeighed takes them, at fixed-point
// coordinates less half a texel.
KV_FETCH void PlaceClampedWeighed(const BlockAddress& address, __m256i fs, __m256i ft, WeighedGroup& group) {
    const __m256i bits = _mm256_set1_epi32(255), full = _mm256_set1_epi32(256), pair = _mm256_set1_epi32(65535);
    // 256 + 65535 f is 256 - f in the low half and f in the high.
    const auto weights = [&](__m256i f) KV_FETCH_ENTRY {
        return _mm256_add_epi32(full, _mm256_mullo_epi32(_mm256_and_si256(f, bits), pair));
    };
    _mm256_store_si256(reinterpret_cast<__m256i*>(group.At), ClampedBlockAt(address, fs, ft));
    _mm256_store_si256(reinterpret_cast<__m256i*>(group.Across), weights(fs));
    _mm256_store_si256(reinterpret_cast<__m256i*>(group.Down), weights(ft));
}

KV_FETCH void PlaceClampedWindow(const BlockAddress& address, const Knots& near, const Knots& far, int32_t n,
                                 ClampedWindow& window) {
    _mm_store_si128(reinterpret_cast<__m128i*>(window.Steppable), StepsOf(near, far));
    const __m128i half = _mm_set1_epi32(128);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i fromS = _mm256_zextsi128_si256(_mm_sub_epi32(near.S, half));
    const __m256i fromT = _mm256_zextsi128_si256(_mm_sub_epi32(near.T, half));
    const __m256i towardsS = _mm256_zextsi128_si256(_mm_sub_epi32(_mm_alignr_epi8(far.S, near.S, 4), near.S));
    const __m256i towardsT = _mm256_zextsi128_si256(_mm_sub_epi32(_mm_alignr_epi8(far.T, near.T, 4), near.T));
    for (int32_t i = 0; i < n; ++i) {
        const __m256i at = _mm256_set1_epi32(i);
        const auto stepsOf = [&](__m256i from, __m256i towards) KV_FETCH_ENTRY {
            const __m256i on = _mm256_mullo_epi32(_mm256_permutevar8x32_epi32(towards, at), lanes);
            return _mm256_add_epi32(_mm256_permutevar8x32_epi32(from, at), _mm256_srai_epi32(on, PerspectiveStepShift));
        };
        PlaceClampedWeighed(address, stepsOf(fromS, towardsS), stepsOf(fromT, towardsT), window.Placed[i]);
    }
}

// The placed groups' results, from group `first` of the row on, as FetchKnotGroups<Clamp, Clamp, true> has them: zeros (hidden), places in the left
// pixels (not steppable) or filtered texels. Every group, whole or the row's last in part, writes all eight lanes
// at its knot (the last one's spare lanes lie past the row's end).
KV_FETCH void TakeClampedWindow(const BilinearSpanJob& job, const BilinearRow& row, const uint32_t* blocks,
                                const ClampedWindow& window, int32_t first, int32_t n, int32_t& left) {
    const int32_t whole = row.Count / PerspectiveStep;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t g = first + i, k = PerspectiveStep * g;
        uint32_t* out = row.Out + k;
        if (row.Stored && g < whole &&
            AllHidden(row.Stored + k, row.Depths ? row.Depths + k : nullptr, job.ConstantDepth)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_setzero_si256());
        } else if (window.Steppable[i] == 0) {
            for (int32_t j = k, to = std::min(k + PerspectiveStep, row.Count); j < to; ++j)
                job.Left[left++] = j;
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), TexelsOfWeighed(blocks, window.Placed[i]));
        }
    }
}

inline int32_t GroupsAtKnot(const BilinearRow& row) {
    return (row.Count + PerspectiveStep - 1) / PerspectiveStep;
}

// The next four knots, where the fourth group of a window ends at the first of them.
KV_FETCH Knots FarKnots(const BilinearSpanJob& job, const BilinearRow& row, const Knots& near, int32_t first,
                        int32_t n) {
    return n == 4 ? KnotsFrom(job, row.First + PerspectiveStep * (first + 4)) : near;
}

// A clamped row over its texture's blocks that starts at a knot, in windows of four groups (near: the row's first
// four knots). The job holds the row's S, T and Q.
KV_FETCH int32_t FetchClampedRowAtKnot(const BilinearSpanJob& job, const BilinearRow& row, Knots near,
                                       const uint32_t* blocks, const BlockAddress& address) {
    const int32_t groups = GroupsAtKnot(row);
    int32_t left = 0;
    ClampedWindow window;
    for (int32_t first = 0; first < groups; first += 4) {
        const int32_t n = std::min(4, groups - first);
        const Knots far = FarKnots(job, row, near, first, n);
        PlaceClampedWindow(address, near, far, n, window);
        TakeClampedWindow(job, row, blocks, window, first, n, left);
        near = far;
    }
    return left;
}

// A batch of rows: first the first four knots of every row (all the knots of a row of up to three groups, most
// of the terrain's), so that the rows' divisions overlap one another instead of each starting after the last
// row's groups; over a clamped texture's blocks, the windows of the rows of up to four groups from a knot; then,
// in row order, the rows' other knots and groups. The wrapped rows over blocks (the water's long rows) make all
// their knots in their turn, once their plane's bound tells which tests the knots need.
template <GroupAddress U, GroupAddress V>
KV_FETCH_ENTRY void FetchRowsAs(const BilinearSpanJob& shared, const BilinearRow* rows, int32_t count,
                                LeftPixelsOf leftOf, void* context) {
    constexpr int32_t Chunk = 32;
    Knots knots[Chunk];
    ClampedWindow windows[U == GroupAddress::Clamp && V == GroupAddress::Clamp ? Chunk : 1];
    BilinearSpanJob job = shared;
    const uint32_t* blocks = nullptr;
    WeighedPlaces places{};
    if constexpr (U == GroupAddress::WrapPowerOfTwo && V == GroupAddress::WrapPowerOfTwo)
        if (job.Width >= 8 && job.Width <= WeighedWidth && job.Width * job.Height <= BlockTexels)
            blocks = BlocksOf(job), places = WeighedPlacesOf(job);
    if constexpr (U == GroupAddress::Clamp && V == GroupAddress::Clamp) blocks = job.Blocks;
    const BlockAddress address = BlockAddressOf<U, V>(job);
    for (int32_t done = 0; done < count; done += Chunk) {
        const int32_t n = std::min(Chunk, count - done);
        constexpr bool Wrapped = U == GroupAddress::WrapPowerOfTwo && V == GroupAddress::WrapPowerOfTwo;
        if (!(Wrapped && blocks))
            for (int32_t r = 0; r < n; ++r) {
                const BilinearRow& row = rows[done + r];
                job.S = row.S, job.T = row.T, job.Q = row.Q;
                knots[r] = KnotsFrom(job, FirstKnotOf(row.First));
            }
        // A clamped row of up to four groups from a knot is placed before any row's blocks are loaded.
        const auto placedAtOnce = [&](const BilinearRow& row) {
            return U == GroupAddress::Clamp && V == GroupAddress::Clamp && blocks &&
                   row.First % PerspectiveStep == 0 && row.Count <= 4 * PerspectiveStep;
        };
        if constexpr (U == GroupAddress::Clamp && V == GroupAddress::Clamp)
            for (int32_t r = 0; r < n; ++r) {
                const BilinearRow& row = rows[done + r];
                if (!placedAtOnce(row)) continue;
                job.S = row.S, job.T = row.T, job.Q = row.Q;
                const int32_t groups = GroupsAtKnot(row);
                PlaceClampedWindow(address, knots[r], FarKnots(job, row, knots[r], 0, groups), groups, windows[r]);
            }
        for (int32_t r = 0; r < n; ++r) {
            const BilinearRow& row = rows[done + r];
            job.S = row.S, job.T = row.T, job.Q = row.Q;
            if constexpr (U == GroupAddress::Clamp && V == GroupAddress::Clamp)
                if (blocks && row.First % PerspectiveStep == 0) {
                    int32_t left = 0;
                    if (placedAtOnce(row))
                        TakeClampedWindow(job, row, blocks, windows[r], 0, GroupsAtKnot(row), left);
                    else
                        left = FetchClampedRowAtKnot(job, row, knots[r], blocks, address);
                    if (left != 0) leftOf(context, row, job.Left, left);
                    continue;
                }
            job.First = row.First, job.Count = row.Count;
            job.Out = row.Out, job.Stored = row.Stored, job.Depths = row.Depths;
            const int32_t firstKnot = FirstKnotOf(row.First);
            const int32_t groups = GroupsOf(firstKnot, row.First + row.Count);
            bool steppable = false;
            if (Wrapped && blocks) {
                bool inside;
                if (!Unbent(job, firstKnot, groups, inside)) {
                    MakeKnots(job, firstKnot, groups, KnotsFrom(job, firstKnot));
                } else if (inside) {
                    // Unbent and inside the step limit: every group may be stepped.
                    MakeKnots<false, false>(job, firstKnot, groups, KnotsFrom<false>(job, firstKnot));
                    steppable = true;
                } else {
                    MakeKnots<false>(job, firstKnot, groups, KnotsFrom(job, firstKnot));
                }
            } else {
                MakeKnots(job, firstKnot, groups, knots[r]);
            }
            int32_t left;
            if constexpr (U == GroupAddress::WrapPowerOfTwo && V == GroupAddress::WrapPowerOfTwo)
                left = !blocks     ? FetchKnotGroups<U, V, true>(job, firstKnot)
                       : steppable ? FetchBlockRow<true>(job, firstKnot, blocks, places)
                                   : FetchBlockRow<false>(job, firstKnot, blocks, places);
            else
                left = FetchKnotGroups<U, V, true>(job, firstKnot, blocks);
            if (left != 0) leftOf(context, row, job.Left, left);
        }
    }
}

// An affine span: the coordinates value + step x i in doubles as the single-pixel rule has them, floored by
// the same rounding; only values beyond the group range go to the single-pixel rules.
template <GroupAddress U, GroupAddress V> KV_FETCH_ENTRY int32_t FetchAffineAs(const BilinearSpanJob& job) {
    const __m256d s0 = _mm256_set1_pd(job.S), ds = _mm256_set1_pd(job.DS);
    const __m256d t0 = _mm256_set1_pd(job.T), dt = _mm256_set1_pd(job.DT);
    const __m256d steps = _mm256_setr_pd(0, 1, 2, 3), four = _mm256_set1_pd(4);
    int32_t left = 0;
    for (int32_t k = 0; k < job.Count; k += 8) {
        const int32_t n = std::min(8, job.Count - k);
        if (job.Stored && n == 8 &&
            AllHidden(job.Stored + k, job.Depths ? job.Depths + k : nullptr, job.ConstantDepth)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(job.Out + k), _mm256_setzero_si256());
            continue;
        }
        const __m256d ia = _mm256_add_pd(_mm256_set1_pd(double(job.First + k)), steps), ib = _mm256_add_pd(ia, four);
        const __m256d sa = _mm256_add_pd(s0, _mm256_mul_pd(ds, ia)), sb = _mm256_add_pd(s0, _mm256_mul_pd(ds, ib));
        const __m256d ta = _mm256_add_pd(t0, _mm256_mul_pd(dt, ia)), tb = _mm256_add_pd(t0, _mm256_mul_pd(dt, ib));
        const __m256i fixedS = _mm256_set_m128i(FixedOf(sb), FixedOf(sa));
        const __m256i fixedT = _mm256_set_m128i(FixedOf(tb), FixedOf(ta));
        const int inRange =
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(InGroupRange(fixedS), InGroupRange(fixedT))));
        const __m256i texels = FilterAt<U, V>(job, fixedS, fixedT);
        if (n == 8) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(job.Out + k), texels);
        } else {
            alignas(32) uint32_t part[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(part), texels);
            std::copy(part, part + n, job.Out + k);
        }
        for (auto unsure = uint32_t(~inRange) & ((1u << n) - 1); unsure != 0; unsure &= unsure - 1)
            job.Left[left++] = k + int32_t(__builtin_ctz(unsure));
    }
    return left;
}

// The exact perspective coordinates of up to eight pixels First + at[j] as the single-pixel rules make them, s / q
// and t / q in doubles; only lanes whose fixed-point values lie beyond the group range stay with those rules.
template <GroupAddress U, GroupAddress V>
KV_FETCH_ENTRY uint32_t FetchExactAs(const BilinearSpanJob& job, const int32_t* at, int32_t count) {
    alignas(32) int32_t places[8];
    for (int32_t j = 0; j < 8; ++j)
        places[j] = at[std::min(j, count - 1)];
    const __m256i i =
        _mm256_add_epi32(_mm256_set1_epi32(job.First), _mm256_load_si256(reinterpret_cast<__m256i*>(places)));
    const auto fixedOf = [&](double value, double step, __m256d q, __m256d i4) KV_FETCH_ENTRY {
        return FixedOf(_mm256_div_pd(_mm256_add_pd(_mm256_set1_pd(value), _mm256_mul_pd(_mm256_set1_pd(step), i4)), q));
    };
    __m128i fs[2], ft[2];
    for (int half = 0; half < 2; ++half) {
        const __m256d i4 = _mm256_cvtepi32_pd(half == 0 ? _mm256_castsi256_si128(i) : _mm256_extracti128_si256(i, 1));
        const __m256d q = _mm256_add_pd(_mm256_set1_pd(job.Q), _mm256_mul_pd(_mm256_set1_pd(job.DQ), i4));
        fs[half] = fixedOf(job.S, job.DS, q, i4), ft[half] = fixedOf(job.T, job.DT, q, i4);
    }
    const __m256i fixedS = _mm256_set_m128i(fs[1], fs[0]), fixedT = _mm256_set_m128i(ft[1], ft[0]);
    const auto inRange =
        uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(InGroupRange(fixedS), InGroupRange(fixedT)))));
    alignas(32) uint32_t texels[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(texels), FilterAt<U, V>(job, fixedS, fixedT));
    for (int32_t j = 0; j < count; ++j)
        if (inRange >> j & 1) job.Out[at[j]] = texels[j];
    return ~inRange & ((1u << count) - 1);
}

template <GroupAddress U, GroupAddress V> int32_t FetchOf(const BilinearSpanJob& job) {
    return job.Perspective ? FetchSteppedAs<U, V>(job) : FetchAffineAs<U, V>(job);
}

// kernel.operator()<U, V>() for the job's address modes.
template <class Kernel> auto WithAddresses(const BilinearSpanJob& job, Kernel kernel) {
    using A = GroupAddress;
    const bool wrapU = job.AddressU == A::WrapPowerOfTwo, wrapV = job.AddressV == A::WrapPowerOfTwo;
    if (wrapU && wrapV) return kernel.template operator()<A::WrapPowerOfTwo, A::WrapPowerOfTwo>();
    if (wrapU) return kernel.template operator()<A::WrapPowerOfTwo, A::Clamp>();
    if (wrapV) return kernel.template operator()<A::Clamp, A::WrapPowerOfTwo>();
    return kernel.template operator()<A::Clamp, A::Clamp>();
}

// Where eight columns of a row of `width` texels (at least eight) all lie in one window of eight texels, the
// window's first column: the window is then one load and its texels permutes of it. -1 when they do not.
KV_FETCH int32_t WindowOf(__m256i columns, int32_t first, int32_t last, int32_t width) {
    const int32_t start = std::clamp(std::min(first, last), 0, width - 8);
    const __m256i offsets = _mm256_sub_epi32(columns, _mm256_set1_epi32(start));
    const __m256i seven = _mm256_set1_epi32(7);
    const bool inside = _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_max_epu32(offsets, seven), seven)) == -1;
    return inside ? start : -1;
}

// The texels of eight columns of a row from the window at start.
KV_FETCH __m256i FromWindow(const uint32_t* row, int32_t start, __m256i columns) {
    const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + start));
    return _mm256_permutevar8x32_epi32(window, _mm256_sub_epi32(columns, _mm256_set1_epi32(start)));
}

KV_FETCH_ENTRY void BilerpRow(const uint32_t* r0, const uint32_t* r1, int32_t width, uint32_t fy, const int32_t* left,
                              const int32_t* right, const int32_t* weights, int32_t count, uint32_t* out) {
    const __m256i wy = _mm256_set1_epi32(int32_t(fy));
    // A picture drawn near its own size or larger reads each group's texels from a few neighbouring columns.
    const auto group = [&](const int32_t* l, const int32_t* r, const int32_t* w, uint32_t* to) KV_FETCH_ENTRY {
        const __m256i cl = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(l));
        const __m256i cr = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r));
        const __m256i wx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
        const int32_t windowL = width >= 8 ? WindowOf(cl, l[0], l[7], width) : -1;
        const int32_t windowR = windowL >= 0 ? WindowOf(cr, r[0], r[7], width) : -1;
        __m256i c00, c10, c01, c11;
        if (windowR >= 0) {
            c00 = FromWindow(r0, windowL, cl), c10 = FromWindow(r0, windowR, cr);
            c01 = FromWindow(r1, windowL, cl), c11 = FromWindow(r1, windowR, cr);
        } else {
            c00 = Gather(r0, cl), c10 = Gather(r0, cr), c01 = Gather(r1, cl), c11 = Gather(r1, cr);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), Bilerp8(c00, c10, c01, c11, wx, wy));
    };
    if (count < 8) {
        // A row narrower than a group goes through padded copies.
        alignas(32) int32_t l[8] = {}, r[8] = {}, w[8] = {};
        alignas(32) uint32_t texels[8];
        std::fill(l, l + 8, left[0]);
        std::fill(r, r + 8, right[0]);
        std::copy(left, left + count, l);
        std::copy(right, right + count, r);
        std::copy(weights, weights + count, w);
        group(l, r, w, texels);
        std::copy(texels, texels + count, out);
        return;
    }
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
        group(left + i, right + i, weights + i, out + i);
    if (i < count) group(left + count - 8, right + count - 8, weights + count - 8, out + count - 8);
}

} // namespace

bool TexelGroupsAvailable() {
    const ShadingWidth w = CurrentShadingWidth();
    return (w == ShadingWidth::Eight || w == ShadingWidth::Sixteen) && ProcessorHasShadingWidth(ShadingWidth::Eight);
}

void FetchSteppedEightRows(const BilinearSpanJob& job, const BilinearRow* rows, int32_t count, LeftPixelsOf leftOf,
                           void* context) {
    WithAddresses(job, [&]<GroupAddress U, GroupAddress V>() { FetchRowsAs<U, V>(job, rows, count, leftOf, context); });
}

uint32_t FetchExactTexels(const BilinearSpanJob& job, const int32_t* at, int32_t count) {
    return WithAddresses(job, [&]<GroupAddress U, GroupAddress V>() { return FetchExactAs<U, V>(job, at, count); });
}

bool FetchesSteppedSixteen(int32_t width) {
    return width >= 32 && CurrentShadingWidth() == ShadingWidth::Sixteen;
}

int32_t FetchBilinearGroups(const BilinearSpanJob& job) {
    if (job.Perspective && FetchesSteppedSixteen(job.Width)) return FetchSteppedSixteen(job);
    return WithAddresses(job, [&]<GroupAddress U, GroupAddress V>() { return FetchOf<U, V>(job); });
}

void DepthRowGroups(double z, double dz, int32_t count, uint16_t* out) {
    if (CurrentShadingWidth() == ShadingWidth::Sixteen)
        DepthRowSixteen(z, dz, count, out);
    else
        DepthRowEight(z, dz, count, out);
}

void NarrowToLessEqualGroups(const uint16_t* stored, const uint16_t* depths, uint16_t constant, int32_t& first,
                             int32_t& end) {
    if (CurrentShadingWidth() == ShadingWidth::Sixteen)
        NarrowSixteen(stored, depths, constant, first, end);
    else
        NarrowEight(stored, depths, constant, first, end);
}

void DepthRowNarrowedGroups(double z, double dz, int32_t count, const uint16_t* stored, uint16_t* out, int32_t& first,
                            int32_t& end) {
    if (CurrentShadingWidth() == ShadingWidth::Sixteen)
        DepthRowNarrowedSixteen(z, dz, count, stored, out, first, end);
    else
        DepthRowNarrowedEight(z, dz, count, stored, out, first, end);
}

void BilerpRowGroups(const uint32_t* r0, const uint32_t* r1, int32_t width, uint32_t fy, const int32_t* left,
                     const int32_t* right, const int32_t* weights, int32_t count, uint32_t* out) {
    BilerpRow(r0, r1, width, fy, left, right, weights, count, out);
}

} // namespace platform::gfx

#else

namespace platform::gfx {
bool TexelGroupsAvailable() {
    return false;
}
bool FetchesSteppedSixteen(int32_t) {
    return false;
}
void FetchSteppedEightRows(const BilinearSpanJob&, const BilinearRow*, int32_t, LeftPixelsOf, void*) {}
uint32_t FetchExactTexels(const BilinearSpanJob&, const int32_t*, int32_t count) {
    return (1u << count) - 1;
}
int32_t FetchBilinearGroups(const BilinearSpanJob&) {
    return 0;
}
void DepthRowGroups(double, double, int32_t, uint16_t*) {}
void NarrowToLessEqualGroups(const uint16_t*, const uint16_t*, uint16_t, int32_t&, int32_t&) {}
void DepthRowNarrowedGroups(double, double, int32_t, const uint16_t*, uint16_t*, int32_t&, int32_t&) {}
void BilerpRowGroups(const uint32_t*, const uint32_t*, int32_t, uint32_t, const int32_t*, const int32_t*,
                     const int32_t*, int32_t, uint32_t*) {}
} // namespace platform::gfx

#endif
