// The per-row depth work in groups of sixteen pixels for processors with AVX-512 (see DepthRow.h).
#include "platform/gfx/DepthRow.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 conversions start from a self-initialised "undefined" vector, which it then reports as maybe
// uninitialised once inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#define KV_DEPTH16 __attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline
#define KV_DEPTH16_ENTRY __attribute__((target("avx512f,avx512bw,avx512vl")))

namespace platform::gfx {

namespace {

KV_DEPTH16 __mmask16 FirstLanes(int32_t n) {
    return __mmask16((1u << n) - 1u);
}

// The depths of pixels i .. i + 15 by the single-pixel rule: float(z + dz i) in double arithmetic, clamped to
// [0, 1] with NaN to 0, times 65535 in float, plus 0.5, truncated.
KV_DEPTH16 __m256i DepthsAt(__m512d z, __m512d dz, int32_t i) {
    const __m512d low = _mm512_add_pd(_mm512_set1_pd(double(i)), _mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7));
    const __m512d high = _mm512_add_pd(low, _mm512_set1_pd(8));
    const __m256 a = _mm512_cvtpd_ps(_mm512_add_pd(z, _mm512_mul_pd(dz, low)));
    const __m256 b = _mm512_cvtpd_ps(_mm512_add_pd(z, _mm512_mul_pd(dz, high)));
    const __m512 f =
        _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(a)), _mm256_castps_pd(b), 1));
    // max(f, 0) takes 0 for NaN (its second operand) as the clamp does; then at most 1.
    const __m512 clamped = _mm512_min_ps(_mm512_max_ps(f, _mm512_setzero_ps()), _mm512_set1_ps(1.0f));
    const __m512 scaled = _mm512_add_ps(_mm512_mul_ps(clamped, _mm512_set1_ps(65535.0f)), _mm512_set1_ps(0.5f));
    return _mm512_cvtepi32_epi16(_mm512_cvttps_epi32(scaled));
}

// Which of the pixels in lanes have depth <= stored.
KV_DEPTH16 uint32_t Passing(const uint16_t* stored, const uint16_t* depths, __m256i constant, __mmask16 lanes) {
    const __m256i s = _mm256_maskz_loadu_epi16(lanes, stored);
    const __m256i d = depths ? _mm256_maskz_loadu_epi16(lanes, depths) : constant;
    return _mm256_mask_cmple_epu16_mask(lanes, d, s);
}

KV_DEPTH16 int32_t HighestBit(uint32_t bits) {
    return 31 - int32_t(__builtin_clz(bits));
}

} // namespace

KV_DEPTH16_ENTRY void DepthRowSixteen(double z, double dz, int32_t count, uint16_t* out) {
    const __m512d z0 = _mm512_set1_pd(z), step = _mm512_set1_pd(dz);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), DepthsAt(z0, step, i));
    if (i < count) _mm256_mask_storeu_epi16(out + i, FirstLanes(count - i), DepthsAt(z0, step, i));
}

KV_DEPTH16_ENTRY void NarrowSixteen(const uint16_t* stored, const uint16_t* depths, uint16_t constant, int32_t& first,
                                    int32_t& end) {
    const __m256i c = _mm256_set1_epi16(int16_t(constant));
    for (;;) {
        if (first >= end) return;
        const int32_t n = end - first < 16 ? end - first : 16;
        if (const uint32_t bits = Passing(stored + first, depths ? depths + first : nullptr, c, FirstLanes(n))) {
            first += int32_t(__builtin_ctz(bits));
            break;
        }
        first += n;
    }
    // The pixel at first passes, so this ends at the latest in the group that holds it.
    for (;;) {
        const int32_t n = end - first < 16 ? end - first : 16, at = end - n;
        if (const uint32_t bits = Passing(stored + at, depths ? depths + at : nullptr, c, FirstLanes(n))) {
            end = at + HighestBit(bits) + 1;
            return;
        }
        end = at;
    }
}

namespace {

// DepthRowNarrowedSixteen over rows of more than one group, apart so that a one-group row saves its state.
__attribute__((target("avx512f,avx512bw,avx512vl"), noinline)) void
DepthRowsNarrowedInGroups(double z, double dz, int32_t count, const uint16_t* stored, uint16_t* out, int32_t& first,
                          int32_t& end) {
    const __m512d z0 = _mm512_set1_pd(z), step = _mm512_set1_pd(dz);
    int32_t low = -1, high = -1;
    for (int32_t i = 0; i < count; i += 16) {
        const __m256i d = DepthsAt(z0, step, i);
        uint32_t bits;
        if (i + 16 <= count) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), d);
            bits = _mm256_cmple_epu16_mask(d, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(stored + i)));
        } else {
            const __mmask16 lanes = FirstLanes(count - i);
            _mm256_mask_storeu_epi16(out + i, lanes, d);
            bits = _mm256_mask_cmple_epu16_mask(lanes, d, _mm256_maskz_loadu_epi16(lanes, stored + i));
        }
        if (bits == 0) continue;
        if (low < 0) low = i + int32_t(__builtin_ctz(bits));
        high = i + HighestBit(bits);
    }
    first = low < 0 ? count : low;
    end = low < 0 ? count : high + 1;
}

} // namespace

KV_DEPTH16_ENTRY void DepthRowNarrowedSixteen(double z, double dz, int32_t count, const uint16_t* stored, uint16_t* out,
                                              int32_t& first, int32_t& end) {
    if (count > 16) {
        DepthRowsNarrowedInGroups(z, dz, count, stored, out, first, end);
        return;
    }
    // A small triangle's rows mostly: one group.
    const __mmask16 lanes = FirstLanes(count);
    const __m256i d = DepthsAt(_mm512_set1_pd(z), _mm512_set1_pd(dz), 0);
    _mm256_mask_storeu_epi16(out, lanes, d);
    const uint32_t bits = _mm256_mask_cmple_epu16_mask(lanes, d, _mm256_maskz_loadu_epi16(lanes, stored));
    first = bits == 0 ? count : int32_t(__builtin_ctz(bits));
    end = bits == 0 ? count : HighestBit(bits) + 1;
}

} // namespace platform::gfx

#else

namespace platform::gfx {
void DepthRowSixteen(double, double, int32_t, uint16_t*) {}
void NarrowSixteen(const uint16_t*, const uint16_t*, uint16_t, int32_t&, int32_t&) {}
void DepthRowNarrowedSixteen(double, double, int32_t, const uint16_t*, uint16_t*, int32_t&, int32_t&) {}
} // namespace platform::gfx

#endif
