// Groups of sixteen pixels for processors with AVX-512 (foundation, byte and word, vector length).
#include "platform/gfx/RasterWide.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 shifts start from a self-initialised "undefined" vector, which it then reports as maybe
// uninitialised once inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

// The same three features that ProcessorHasShadingWidth tests before it accepts Sixteen; one added
// here needs its test there.
#define KV_SHADE_ISA "avx512f,avx512bw,avx512vl"
#include "platform/gfx/ShadeKernel.h"

namespace platform::gfx {
namespace {

// The operations the kernels are built from, under the names Avx2Lanes uses. Passing pixels are
// bits of a mask register instead of whole lanes, so loads and stores can leave pixels out by
// themselves. Depths stay 16 bits wide, as there are unsigned compares for them.
struct Avx512Lanes {
    static constexpr int32_t N = 16;
    using V = __m512i;
    using M = __mmask16; // a bit for each pixel that passes
    using Z = __m256i;   // depths in 16-bit lanes

    KV_SHADE static V Load(const uint32_t* p) { return _mm512_loadu_si512(p); }
    KV_SHADE static void Store(uint32_t* p, V v) { _mm512_storeu_si512(p, v); }
    KV_SHADE static V Set32(uint32_t x) { return _mm512_set1_epi32(int32_t(x)); }
    KV_SHADE static V Set16(uint32_t x) { return _mm512_set1_epi16(int16_t(x)); }
    KV_SHADE static V And(V a, V b) { return _mm512_and_si512(a, b); }
    KV_SHADE static V Or(V a, V b) { return _mm512_or_si512(a, b); }
    KV_SHADE static V Xor(V a, V b) { return _mm512_xor_si512(a, b); }
    KV_SHADE static V Add16(V a, V b) { return _mm512_add_epi16(a, b); }
    // Compares as signed: a lane of 0x8000 or more would count as negative and win.
    KV_SHADE static V Min16(V a, V b) { return _mm512_min_epi16(a, b); }
    KV_SHADE static V MulLo16(V a, V b) { return _mm512_mullo_epi16(a, b); }
    KV_SHADE static V MulHi16(V a, V b) { return _mm512_mulhi_epu16(a, b); }
    static constexpr bool RoundingProducts = true;
    // Signed too, so factors end at 32767. With k = 16448, 255 becomes (4194240 + 16384) >> 15 =
    // 128.
    KV_SHADE static V MulRound16(V a, V b) { return _mm512_mulhrs_epi16(a, b); }
    template <int Shift> KV_SHADE static V Srl16(V a) { return _mm512_srli_epi16(a, Shift); }
    template <int Shift> KV_SHADE static V Sll16(V a) { return _mm512_slli_epi16(a, Shift); }
    template <int Shift> KV_SHADE static V Srl32(V a) { return _mm512_srli_epi32(a, Shift); }
    // Green and alpha lanes to alpha in both.
    KV_SHADE static V AlphaBoth(V ag) {
        // An index byte with its top bit set writes zero, and indices count within each 128-bit
        // quarter. For the lowest pixel 0x80028002 copies byte 2 to bytes 0 and 2, so 0x00AA00GG
        // becomes 0x00AA00AA.
        const __m512i alpha = _mm512_set4_epi32(0x800E800E, 0x800A800A, 0x80068006, 0x80028002);
        return _mm512_shuffle_epi8(ag, alpha);
    }

    static constexpr bool MaskedLanes = true;
    // Lanes outside the mask read as zero and their memory is not touched, so a short group needs
    // no room after it.
    KV_SHADE static V LoadPart(const uint32_t* p, M lanes) { return _mm512_maskz_loadu_epi32(lanes, p); }
    KV_SHADE static M MaskOf(bool on) { return on ? M(0xFFFF) : M(0); }
    KV_SHADE static M MaskAnd(M a, M b) { return M(a & b); }
    // For n in 0..16: 3 gives 0x0007, and 16 gives 0xFFFF because the shift is done in 32 bits.
    KV_SHADE static M FirstLanes(int32_t n) { return M((1u << n) - 1u); }
    // The cast drops what is shifted past bit 15: n = 3 gives 0xE000, n = 0 gives no lanes.
    KV_SHADE static M LastLanes(int32_t n) { return M(0xFFFFu << (N - n)); }
    KV_SHADE static bool None(M m) { return m == 0; }
    KV_SHADE static M AlphaPasses(V alpha, V lowM1, V highP1, M invert) {
        // Both bounds are exclusive and the compares signed, so a low bound of 0 works as -1. For
        // alphas 1 to 255 the bounds are 0 and 256; an invert of 0xFFFF then passes alpha 0 alone.
        return M(_mm512_mask_cmpgt_epi32_mask(_mm512_cmpgt_epi32_mask(alpha, lowM1), highP1, alpha) ^ invert);
    }
    KV_SHADE static bool AllOpaque(V alpha) { return _mm512_cmpeq_epi32_mask(alpha, _mm512_set1_epi32(255)) == 0xFFFF; }
    KV_SHADE static bool OpaqueTexels(V t, M lanes) {
        // Alpha is the top byte, so an unsigned texel of at least 0xFF000000 has alpha 255. Only
        // the given lanes count, since those LoadPart left out hold zero and would fail.
        return _mm512_mask_cmpge_epu32_mask(lanes, t, _mm512_set1_epi32(int32_t(0xFF000000u))) == lanes;
    }
    KV_SHADE static bool NoAlpha(V t) {
        return _mm512_test_epi32_mask(t, _mm512_set1_epi32(int32_t(0xFF000000u))) == 0;
    }
    // The old pixels go unused: the masked store leaves memory as it was wherever the bit is
    // clear.
    KV_SHADE static void StoreSelect(uint32_t* p, V out, V, M m) { _mm512_mask_storeu_epi32(p, m, out); }
    KV_SHADE static void StoreMasked(uint32_t* p, V out, M m) { _mm512_mask_storeu_epi32(p, m, out); }

    KV_SHADE static Z LoadZ(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    KV_SHADE static Z LoadZPart(const uint16_t* p, M lanes) { return _mm256_maskz_loadu_epi16(lanes, p); }
    KV_SHADE static Z SetZ(uint16_t z) { return _mm256_set1_epi16(int16_t(z)); }
    // Unsigned, so depths from 0x8000 up still order correctly; pixels already out of pass stay
    // out.
    KV_SHADE static M DepthLessEqual(Z z, Z stored, M pass) { return _mm256_mask_cmple_epu16_mask(pass, z, stored); }
    // (le & a) ^ (ge & b) ^ c.
    KV_SHADE static M DepthPasses(Z z, Z stored, M pass, M a, M b, M c) {
        // A nearer depth has le alone and yields a ^ c, an equal one a ^ b ^ c, a farther one b ^
        // c. Strictly less is therefore a clear with b and c set: 1, 0, 0.
        const M le = _mm256_cmple_epu16_mask(z, stored), ge = _mm256_cmpge_epu16_mask(z, stored);
        return M(pass & ((le & a) ^ (ge & b) ^ c));
    }
    KV_SHADE static void StoreZ(uint16_t* p, Z z, Z, M pass) { _mm256_mask_storeu_epi16(p, pass, z); }
};

} // namespace
} // namespace platform::gfx

// This width's slices stay in this one file: with masked lanes its kernels have fewer forms, and the file compiles
// under the sanitizers in about the time of one slice file of AVX2.
KV_SHADE_SLICE(ShadeSixteenKernels, Avx512Lanes, 0)
KV_SHADE_SLICE(ShadeSixteenKernels, Avx512Lanes, 1)
KV_SHADE_SLICE(ShadeSixteenKernels, Avx512Lanes, 2)
KV_SHADE_SLICE(ShadeSixteenKernels, Avx512Lanes, 3)
KV_SHADE_SLICE(ShadeSixteenKernels, Avx512Lanes, 4)
KV_SHADE_SLICE(ShadeSixteenKernels, Avx512Lanes, 5)
KV_SHADE_SLICE(ShadeSixteenKernels, Avx512Lanes, 6)
KV_SHADE_SLICE(ShadeSixteenKernels, Avx512Lanes, 7)

namespace platform::gfx {

void ShadeSixteen(const SpanJob& job) {
    // Slice n stands at place n, as in ShadeEight.
    static constexpr KernelSlices slices = {&ShadeSixteenKernels0, &ShadeSixteenKernels1, &ShadeSixteenKernels2,
                                            &ShadeSixteenKernels3, &ShadeSixteenKernels4, &ShadeSixteenKernels5,
                                            &ShadeSixteenKernels6, &ShadeSixteenKernels7};
    ShadeWithSlices(job, slices);
}

} // namespace platform::gfx

#else

namespace platform::gfx {
// Gives WideShader an address to take; on these builds ProcessorHasShadingWidth accepts only One.
void ShadeSixteen(const SpanJob&) {}
} // namespace platform::gfx

#endif
