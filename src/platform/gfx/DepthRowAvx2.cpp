// The per-row depth work in groups of eight pixels for processors with AVX2 (see DepthRow.h).
#include "platform/gfx/DepthRow.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#define KV_DEPTH8 __attribute__((target("avx2"), always_inline)) inline
#define KV_DEPTH8_ENTRY __attribute__((target("avx2")))

namespace platform::gfx {

namespace {

// The depths of pixels i .. i + 7 from dz i (low for i .. i + 3, high for the rest; i exact in doubles), by the
// single-pixel rule: float(z + dz i) in double arithmetic, clamped to [0, 1] with NaN to 0, times 65535 in float,
// plus 0.5, truncated.
KV_DEPTH8 __m128i DepthsOfSteps(__m256d z, __m256d lowSteps, __m256d highSteps) {
    const __m256 f = _mm256_set_m128(_mm256_cvtpd_ps(_mm256_add_pd(z, highSteps)),
                                     _mm256_cvtpd_ps(_mm256_add_pd(z, lowSteps)));
    // Only the upper clamp is made: min(1, f) keeps NaN (its second operand), and NaN, depths below 0 (whose
    // scaled value truncates to 0 or below, or is out of range) all come to 0 as the packing saturates.
    const __m256 clamped = _mm256_min_ps(_mm256_set1_ps(1.0f), f);
    const __m256 scaled = _mm256_add_ps(_mm256_mul_ps(clamped, _mm256_set1_ps(65535.0f)), _mm256_set1_ps(0.5f));
    const __m256i u = _mm256_cvttps_epi32(scaled);
    return _mm_packus_epi32(_mm256_castsi256_si128(u), _mm256_extracti128_si256(u, 1));
}

// The same from the indices of the low four pixels.
KV_DEPTH8 __m128i DepthsOf(__m256d z, __m256d dz, __m256d low) {
    const __m256d high = _mm256_add_pd(low, _mm256_set1_pd(4));
    return DepthsOfSteps(z, _mm256_mul_pd(dz, low), _mm256_mul_pd(dz, high));
}

KV_DEPTH8 __m256d FirstIndices(int32_t i) {
    return _mm256_add_pd(_mm256_set1_pd(double(i)), _mm256_setr_pd(0, 1, 2, 3));
}

KV_DEPTH8 __m128i DepthsAt(__m256d z, __m256d dz, int32_t i) {
    return DepthsOf(z, dz, FirstIndices(i));
}

KV_DEPTH8 __m128i Load(const uint16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

KV_DEPTH8 void Store(uint16_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Masks of the first k lanes of 16 bits, k from 0 to 8: eight from Window + 8 - k.
alignas(16) constexpr int16_t Window[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};

// The whole pairs of the first n lanes (1 to 7) as a mask of 32-bit lanes: no pair past them is read or
// written. The last lane, alone where n is odd, goes on its own.
KV_DEPTH8 __m128i PairMask(int32_t n) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(Window + 8 - (n & ~1)));
}

// The first n (1 to 7) values at p in the low lanes, the others 0; nothing past them is read.
KV_DEPTH8 __m128i LoadFirst(const uint16_t* p, int32_t n) {
    const __m128i pairs = _mm_maskload_epi32(reinterpret_cast<const int*>(p), PairMask(n));
    const __m128i lastLane = _mm_andnot_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Window + 9 - n)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(Window + 8 - n)));
    return _mm_or_si128(pairs, _mm_and_si128(_mm_set1_epi16(int16_t(p[n - 1])), lastLane));
}

// The first n (1 to 7) lanes of v to p; nothing past them is written.
KV_DEPTH8 void StoreFirst(uint16_t* p, __m128i v, int32_t n) {
    _mm_maskstore_epi32(reinterpret_cast<int*>(p), PairMask(n), v);
    // Lane n - 1 to lane 0: bytes 2 (n - 1) and 2 (n - 1) + 1.
    const __m128i last = _mm_shuffle_epi8(v, _mm_set1_epi16(int16_t(0x0100 + 0x0202 * (n - 1))));
    p[n - 1] = uint16_t(_mm_cvtsi128_si32(last));
}

// Two bits per pixel, set where depth <= stored.
KV_DEPTH8 uint32_t PassBits(__m128i depths, __m128i stored) {
    return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_max_epu16(depths, stored), stored)));
}

// The two bits of each of the first n pixels.
inline uint32_t FirstPixels(int32_t n) {
    return (1u << (2 * n)) - 1u;
}

inline int32_t HighestPixel(uint32_t bits) {
    return (31 - int32_t(__builtin_clz(bits))) / 2;
}

// The pass bits of pixels at .. at + n - 1 (n at most eight) of the narrowed range [from, to), at least a group
// long, reading nowhere else: where the pixels reach past its end, the group that ends with it.
KV_DEPTH8 uint32_t PassBitsOf(const uint16_t* stored, const uint16_t* depths, __m128i constant, int32_t at, int32_t n,
                              int32_t to) {
    const int32_t group = to - 8 < at ? to - 8 : at;
    const uint32_t bits = PassBits(depths ? Load(depths + group) : constant, Load(stored + group));
    return (bits >> (2 * (at - group))) & FirstPixels(n);
}

// One past the last passing pixel of [first, end) in the narrowed range ending at to, the pixel at first
// passing: the search ends at the latest in the group that holds it.
KV_DEPTH8 int32_t LastPassing(const uint16_t* stored, const uint16_t* depths, __m128i constant, int32_t first,
                              int32_t end, int32_t to) {
    for (;;) {
        const int32_t n = end - first < 8 ? end - first : 8, at = end - n;
        if (const uint32_t bits = PassBitsOf(stored, depths, constant, at, n, to))
            return at + HighestPixel(bits) + 1;
        end = at;
    }
}

} // namespace

KV_DEPTH8_ENTRY void DepthRowEight(double z, double dz, int32_t count, uint16_t* out) {
    const __m256d z0 = _mm256_set1_pd(z), step = _mm256_set1_pd(dz);
    if (count < 8) {
        if (count > 0) StoreFirst(out, DepthsAt(z0, step, 0), count);
        return;
    }
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
        Store(out + i, DepthsAt(z0, step, i));
    // The last group ends with the row, writing again the same depths of the pixels it shares with the one before.
    if (i < count) Store(out + count - 8, DepthsAt(z0, step, count - 8));
}

KV_DEPTH8_ENTRY void NarrowEight(const uint16_t* stored, const uint16_t* depths, uint16_t constant, int32_t& first,
                                 int32_t& end) {
    const __m128i c = _mm_set1_epi16(int16_t(constant));
    const int32_t to = end;
    const auto passes = [&](int32_t i) { return (depths ? depths[i] : constant) <= stored[i]; };
    // A range narrower than a group goes pixel by pixel, as fast here as a group under a mask.
    if (end - first < 8) {
        while (first < end && !passes(first))
            ++first;
        while (end > first && !passes(end - 1))
            --end;
        return;
    }
    // Mostly a row's end pixels pass already: each is then one comparison.
    if (passes(first)) {
        if (!passes(end - 1)) end = LastPassing(stored, depths, c, first, end, to);
        return;
    }
    for (;;) {
        if (first >= end) return;
        const int32_t n = end - first < 8 ? end - first : 8;
        if (const uint32_t bits = PassBitsOf(stored, depths, c, first, n, to)) {
            first += int32_t(__builtin_ctz(bits)) / 2;
            break;
        }
        first += n;
    }
    end = LastPassing(stored, depths, c, first, end, to);
}

namespace {

// DepthRowNarrowedEight over rows of more than one group, apart so that a one-group row saves its state. The
// groups start at 0, 8, ... and the last ends with the row. The depths are compared only up to the first
// passing pixel and from the row's end back to the last one, their depths made again there: both are mostly
// found in the first group each search meets.
__attribute__((target("avx2"), noinline)) void DepthRowsNarrowedInGroups(double z, double dz, int32_t count,
                                                                         const uint16_t* stored, uint16_t* out,
                                                                         int32_t& first, int32_t& end) {
    const __m256d z0 = _mm256_set1_pd(z), step = _mm256_set1_pd(dz);
    int32_t i = 0, low = count;
    for (; i < count; i += 8) {
        const int32_t at = i + 8 <= count ? i : count - 8;
        const __m128i d = DepthsAt(z0, step, at);
        Store(out + at, d);
        // The last group's pixels before i are those of the group before it.
        if (const uint32_t bits = PassBits(d, Load(stored + at)) >> (2 * (i - at))) {
            low = i + int32_t(__builtin_ctz(bits)) / 2;
            i += 8;
            break;
        }
    }
    first = end = low;
    if (low == count) return;
    // The indices counted in a vector, exactly.
    __m256d indices = FirstIndices(i);
    for (; i + 8 <= count; i += 8) {
        Store(out + i, DepthsOf(z0, step, indices));
        indices = _mm256_add_pd(indices, _mm256_set1_pd(8));
    }
    if (i < count) Store(out + count - 8, DepthsAt(z0, step, count - 8));
    // The pixel at low passes and none before it, so this ends at the latest in the group that holds it.
    for (int32_t at = count - 8;; at = at > 8 ? at - 8 : 0)
        if (const uint32_t bits = PassBits(DepthsAt(z0, step, at), Load(stored + at))) {
            end = at + HighestPixel(bits) + 1;
            return;
        }
}

} // namespace

KV_DEPTH8_ENTRY void DepthRowNarrowedEight(double z, double dz, int32_t count, const uint16_t* stored, uint16_t* out,
                                           int32_t& first, int32_t& end) {
    if (count > 8) {
        DepthRowsNarrowedInGroups(z, dz, count, stored, out, first, end);
        return;
    }
    // A small triangle's rows mostly: one group.
    const __m128i d = DepthsAt(_mm256_set1_pd(z), _mm256_set1_pd(dz), 0);
    uint32_t bits;
    if (count == 8) {
        Store(out, d);
        bits = PassBits(d, Load(stored));
    } else if (count > 0) {
        StoreFirst(out, d, count);
        bits = PassBits(d, LoadFirst(stored, count)) & FirstPixels(count);
    } else {
        bits = 0;
    }
    first = bits == 0 ? count : int32_t(__builtin_ctz(bits)) / 2;
    end = bits == 0 ? count : HighestPixel(bits) + 1;
}

KV_DEPTH8_ENTRY void ShortDepthRowsNarrowedEight(const DepthPlane& plane, const uint16_t* stored, size_t stride,
                                                 size_t size, uint16_t* out, TriangleRow* rows, int32_t count) {
    static_assert(ShortDepthRow == 16);
    // dz i of the sixteen pixels, the same in every row. The rows go in one loop, so that the loads of several
    // rows' stored depths are in flight at once.
    const __m256d dz = _mm256_set1_pd(plane.Dx), first4 = _mm256_setr_pd(0, 1, 2, 3);
    const __m256d steps[4] = {_mm256_mul_pd(dz, first4), _mm256_mul_pd(dz, _mm256_add_pd(first4, _mm256_set1_pd(4))),
                              _mm256_mul_pd(dz, _mm256_add_pd(first4, _mm256_set1_pd(8))),
                              _mm256_mul_pd(dz, _mm256_add_pd(first4, _mm256_set1_pd(12)))};
    for (int32_t r = 0; r < count; ++r) {
        TriangleRow& row = rows[r];
        const size_t at = size_t(row.Y) * stride + size_t(row.Left);
        if (row.End > ShortDepthRow || at + ShortDepthRow > size) continue;
        const __m256d z = _mm256_set1_pd(plane.At(row.Left, row.Y));
        const __m128i low = DepthsOfSteps(z, steps[0], steps[1]), high = DepthsOfSteps(z, steps[2], steps[3]);
        uint16_t* const to = out + row.Offset;
        Store(to, low);
        Store(to + 8, high);
        const __m128i sLow = Load(stored + at), sHigh = Load(stored + at + 8);
        // A bit a pixel, set where depth <= stored.
        const __m128i passes = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_max_epu16(low, sLow), sLow),
                                               _mm_cmpeq_epi16(_mm_max_epu16(high, sHigh), sHigh));
        const int32_t n = row.End;
        const uint32_t bits = uint32_t(_mm_movemask_epi8(passes)) & ((1u << n) - 1u);
        // Without a branch on a row the test empties (bits 0): first is then n, and end no less than first.
        const int32_t first = int32_t(__builtin_ctz(bits | 1u << n));
        const int32_t last = 32 - int32_t(__builtin_clz(bits | 1u));
        row.First = first;
        row.End = last > first ? last : first;
        row.LessEqual = true;
    }
}

} // namespace platform::gfx

#else

namespace platform::gfx {
void DepthRowEight(double, double, int32_t, uint16_t*) {}
void NarrowEight(const uint16_t*, const uint16_t*, uint16_t, int32_t&, int32_t&) {}
void DepthRowNarrowedEight(double, double, int32_t, const uint16_t*, uint16_t*, int32_t&, int32_t&) {}
void ShortDepthRowsNarrowedEight(const DepthPlane&, const uint16_t*, size_t, size_t, uint16_t*, TriangleRow*, int32_t) {}
} // namespace platform::gfx

#endif
