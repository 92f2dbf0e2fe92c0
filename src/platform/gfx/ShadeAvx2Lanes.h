// The lanes of groups of eight pixels for processors with AVX2, for this width's files alone.
#pragma once

#include "platform/gfx/RasterWide.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#define KV_SHADE_ISA "avx2"
#include "platform/gfx/ShadeKernel.h"

namespace platform::gfx {
namespace {

struct Avx2Lanes {
    static constexpr int32_t N = 8;
    using V = __m256i;
    using M = __m256i; // all ones in the pixels that pass
    using Z = __m256i; // depths in 32-bit lanes

    KV_SHADE static V Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    KV_SHADE static void Store(uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    KV_SHADE static V Set32(uint32_t x) { return _mm256_set1_epi32(int32_t(x)); }
    KV_SHADE static V Set16(uint32_t x) { return _mm256_set1_epi16(int16_t(x)); }
    KV_SHADE static V And(V a, V b) { return _mm256_and_si256(a, b); }
    KV_SHADE static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    KV_SHADE static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    KV_SHADE static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    KV_SHADE static V Min16(V a, V b) { return _mm256_min_epi16(a, b); }
    KV_SHADE static V MulLo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    KV_SHADE static V MulHi16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    static constexpr bool RoundingProducts = true;
    KV_SHADE static V MulRound16(V a, V b) { return _mm256_mulhrs_epi16(a, b); }
    template <int Shift> KV_SHADE static V Srl16(V a) { return _mm256_srli_epi16(a, Shift); }
    template <int Shift> KV_SHADE static V Sll16(V a) { return _mm256_slli_epi16(a, Shift); }
    template <int Shift> KV_SHADE static V Srl32(V a) { return _mm256_srli_epi32(a, Shift); }
    // Green and alpha lanes to alpha in both.
    KV_SHADE static V AlphaBoth(V ag) {
        const __m256i alpha =
            _mm256_set_epi8(-128, 14, -128, 14, -128, 10, -128, 10, -128, 6, -128, 6, -128, 2, -128, 2, -128, 14, -128,
                            14, -128, 10, -128, 10, -128, 6, -128, 6, -128, 2, -128, 2);
        return _mm256_shuffle_epi8(ag, alpha);
    }

    static constexpr bool MaskedLanes = false;
    KV_SHADE static M MaskOf(bool on) { return _mm256_set1_epi32(on ? -1 : 0); }
    KV_SHADE static M MaskAnd(M a, M b) { return _mm256_and_si256(a, b); }
    KV_SHADE static M FirstLanes(int32_t n) {
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
    KV_SHADE static M LastLanes(int32_t n) {
        return _mm256_cmpgt_epi32(_mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8), _mm256_set1_epi32(N - n));
    }
    KV_SHADE static bool None(M m) { return _mm256_testz_si256(m, m); }
    KV_SHADE static M AlphaPasses(V alpha, V lowM1, V highP1, M invert) {
        return _mm256_xor_si256(_mm256_and_si256(_mm256_cmpgt_epi32(alpha, lowM1), _mm256_cmpgt_epi32(highP1, alpha)),
                                invert);
    }
    KV_SHADE static bool AllOpaque(V alpha) {
        return _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1;
    }
    // Loads are never narrowed here, so every texel of the group counts.
    KV_SHADE static bool OpaqueTexels(V t, M) { return AllOpaque(_mm256_srli_epi32(t, 24)); }
    KV_SHADE static bool NoAlpha(V t) { return _mm256_testz_si256(t, _mm256_set1_epi32(int32_t(0xFF000000u))); }
    KV_SHADE static void StoreSelect(uint32_t* p, V out, V d, M m) { Store(p, _mm256_blendv_epi8(d, out, m)); }
    KV_SHADE static void StoreMasked(uint32_t* p, V out, M m) { StoreSelect(p, out, Load(p), m); }

    KV_SHADE static Z LoadZ(const uint16_t* p) {
        return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    KV_SHADE static Z SetZ(uint16_t z) { return _mm256_set1_epi32(z); }
    KV_SHADE static M DepthLessEqual(Z z, Z stored, M pass) {
        return _mm256_andnot_si256(_mm256_cmpgt_epi32(z, stored), pass);
    }
    // (le & a) ^ (ge & b) ^ c, with le = ~(z > stored) and ge = ~(z < stored).
    KV_SHADE static M DepthPasses(Z z, Z stored, M pass, M a, M b, M c) {
        const M ok = _mm256_xor_si256(_mm256_xor_si256(_mm256_andnot_si256(_mm256_cmpgt_epi32(z, stored), a),
                                                       _mm256_andnot_si256(_mm256_cmpgt_epi32(stored, z), b)),
                                      c);
        return _mm256_and_si256(ok, pass);
    }
    // A whole group's depths in their own 16-bit lanes, for the test that every pixel passes less-or-equal: no
    // widening, and where all pass the depths are stored as they came.
    using ZWhole = __m128i;
    KV_SHADE static ZWhole LoadZWhole(const uint16_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    KV_SHADE static ZWhole SetZWhole(uint16_t z) { return _mm_set1_epi16(int16_t(z)); }
    KV_SHADE static bool AllLessEqual(ZWhole z, ZWhole stored) {
        const __m128i over = _mm_subs_epu16(z, stored); // 0 where z <= stored
        return _mm_testz_si128(over, over);
    }
    KV_SHADE static void StoreZWhole(uint16_t* p, ZWhole z) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), z); }
    KV_SHADE static void StoreZ(uint16_t* p, Z z, Z stored, M pass) {
        const __m256i v = _mm256_blendv_epi8(stored, z, pass);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
    }
};

} // namespace
} // namespace platform::gfx

#else

#define KV_SHADE_SLICE(Name, Lanes, Slice) // no wide kernels off x86-64

#endif
