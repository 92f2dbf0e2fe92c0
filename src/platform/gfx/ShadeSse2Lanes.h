// The lanes of groups of four pixels with SSE2, which every x86-64 processor has, for this width's files alone.
#pragma once

#include "platform/gfx/RasterWide.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

// Stands before the include so that ShadeKernel.h sees it while it is being read.
#define KV_SHADE_ISA "sse2"
#include "platform/gfx/ShadeKernel.h"

namespace platform::gfx {
namespace {

// The lane type the slice files hand to their kernels: static functions alone, with no state.
// Depths, masks and compares take one 32-bit lane a pixel, the arithmetic two 16-bit lanes a
// pixel.
struct Sse2Lanes {
    static constexpr int32_t N = 4;
    using V = __m128i;
    using M = __m128i; // all ones in the pixels that pass
    using Z = __m128i; // depths in 32-bit lanes

    KV_SHADE static V Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    KV_SHADE static void Store(uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    KV_SHADE static V Set32(uint32_t x) { return _mm_set1_epi32(int32_t(x)); }
    KV_SHADE static V Set16(uint32_t x) { return _mm_set1_epi16(int16_t(x)); }
    KV_SHADE static V And(V a, V b) { return _mm_and_si128(a, b); }
    KV_SHADE static V Or(V a, V b) { return _mm_or_si128(a, b); }
    KV_SHADE static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
    KV_SHADE static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    // A signed minimum, as SSE2 has no unsigned one for 16-bit lanes: a lane of 0x8000 or more
    // counts as negative and wins.
    KV_SHADE static V Min16(V a, V b) { return _mm_min_epi16(a, b); }
    KV_SHADE static V MulLo16(V a, V b) { return _mm_mullo_epi16(a, b); }
    KV_SHADE static V MulHi16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    static constexpr bool RoundingProducts = false; // no rounding multiply before SSSE3
    template <int Shift> KV_SHADE static V Srl16(V a) { return _mm_srli_epi16(a, Shift); }
    template <int Shift> KV_SHADE static V Sll16(V a) { return _mm_slli_epi16(a, Shift); }
    template <int Shift> KV_SHADE static V Srl32(V a) { return _mm_srli_epi32(a, Shift); }
    // Green and alpha lanes to alpha in both.
    KV_SHADE static V AlphaBoth(V ag) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(ag, 0xF5), 0xF5); }

    static constexpr bool MaskedLanes = false;
    KV_SHADE static M MaskOf(bool on) { return _mm_set1_epi32(on ? -1 : 0); }
    KV_SHADE static M MaskAnd(M a, M b) { return _mm_and_si128(a, b); }
    // Lane i is on where n > i: n = 3 gives lanes 0 to 2, 0 none and 4 all.
    KV_SHADE static M FirstLanes(int32_t n) { return _mm_cmpgt_epi32(_mm_set1_epi32(n), _mm_setr_epi32(0, 1, 2, 3)); }
    KV_SHADE static M LastLanes(int32_t n) {
        // With n = 1 the bound is 3, which only the last lane's 4 exceeds.
        return _mm_cmpgt_epi32(_mm_setr_epi32(1, 2, 3, 4), _mm_set1_epi32(N - n));
    }
    KV_SHADE static bool None(M m) { return _mm_movemask_epi8(m) == 0; }
    KV_SHADE static M AlphaPasses(V alpha, V lowM1, V highP1, M invert) {
        // Both compares are strict, so the bounds come one outside the range: 127 and 256 pass
        // alphas 128 to 255. An all-ones invert passes the others instead.
        return _mm_xor_si128(_mm_and_si128(_mm_cmpgt_epi32(alpha, lowM1), _mm_cmpgt_epi32(highP1, alpha)), invert);
    }
    KV_SHADE static bool AllOpaque(V alpha) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF;
    }
    KV_SHADE static bool NoAlpha(V t) {
        // Bits 3, 7, 11 and 15 of the byte mask are the pixels' alpha bytes; the colour bytes may
        // hold anything.
        return (_mm_movemask_epi8(_mm_cmpeq_epi8(t, _mm_setzero_si128())) & 0x8888) == 0x8888;
    }
    KV_SHADE static V Select(M m, V a, V b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }
    KV_SHADE static void StoreSelect(uint32_t* p, V out, V d, M m) { Store(p, Select(m, out, d)); }
    // All four pixels are written, the rejected ones with what was just read from p.
    KV_SHADE static void StoreMasked(uint32_t* p, V out, M m) { Store(p, Select(m, out, Load(p))); }

    KV_SHADE static Z LoadZ(const uint16_t* p) {
        // Zero-extended, so that depths from 0x8000 up stay positive in the signed compares.
        return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
    }
    KV_SHADE static Z SetZ(uint16_t z) { return _mm_set1_epi32(z); }
    KV_SHADE static M DepthLessEqual(Z z, Z stored, M pass) {
        return _mm_andnot_si128(_mm_cmpgt_epi32(z, stored), pass);
    }
    // (le & a) ^ (ge & b) ^ c, with le = ~(z > stored) and ge = ~(z < stored).
    KV_SHADE static M DepthPasses(Z z, Z stored, M pass, M a, M b, M c) {
        // With a and b all ones and c zero, unequal depths pass; with a zero and b and c all ones,
        // only z < stored does.
        const M ok = _mm_xor_si128(_mm_xor_si128(_mm_andnot_si128(_mm_cmpgt_epi32(z, stored), a),
                                                 _mm_andnot_si128(_mm_cmpgt_epi32(stored, z), b)),
                                   c);
        // Comes last because c can turn on lanes that pass excludes.
        return _mm_and_si128(ok, pass);
    }
    KV_SHADE static void StoreZ(uint16_t* p, Z z, Z stored, M pass) {
        // 32-bit lanes to 16 bits through the signed pack, shifted into its range and back.
        const __m128i bias = _mm_set1_epi32(0x8000);
        // Without the bias the pack would saturate 0x9000 to 0x7FFF; with it, 0x1000 goes through
        // and the xor restores 0x9000.
        const __m128i v = _mm_sub_epi32(Select(pass, z, stored), bias);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p),
                         _mm_xor_si128(_mm_packs_epi32(v, v), _mm_set1_epi16(int16_t(0x8000))));
    }
};

} // namespace
} // namespace platform::gfx

#else

// The slice files use this with no platform check of their own, so it must exist here too.
#define KV_SHADE_SLICE(Name, Lanes, Slice) // no wide kernels off x86-64

#endif
