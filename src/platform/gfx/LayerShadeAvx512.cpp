// The layers of a fused rectangle row in groups of sixteen pixels for processors with AVX-512: the texels,
// the target and the stored depths of a group are read once and the running colour stays in registers
// through all the layers. The arithmetic is the pixel stage's (ShadeKernel.h), so the pixels are the same.
#include "platform/gfx/LayerShade.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 shifts start from a self-initialised "undefined" vector (see ShadeAvx512.cpp).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#define KV_LAYER_ISA __attribute__((target("avx512f,avx512bw,avx512vl")))
#define KV_LAYER_INLINE __attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline

namespace platform::gfx {
namespace {

// round(a b / 255) in every 16-bit lane, with the rounding term of ShadeKernel.h's Mul8.
KV_LAYER_INLINE __m512i Mul8Lanes(__m512i a, __m512i b, __m512i rounding) {
    return _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(a, b), rounding), _mm512_set1_epi16(257));
}

// Two groups of up to sixteen pixels from at, side by side: a layer's blend is a chain of products on the running
// colour, so one group's chain hides the other's latency. lanes names each group's pixels of the row.
KV_LAYER_INLINE void GroupPair(const LayerRowJob& job, int32_t at, const __mmask16 (&lanes)[2]) {
    const __m512i pairs = _mm512_set1_epi32(0x00FF00FF), half = _mm512_set1_epi16(128);
    const __m512i alphaBoth = _mm512_set4_epi32(0x800E800E, 0x800A800A, 0x80068006, 0x80028002);
    const __m512i alphaLowM1 = _mm512_set1_epi32(int32_t(job.AlphaLow - 1));
    const __m512i alphaHighP1 = _mm512_set1_epi32(int32_t(job.AlphaLow + job.AlphaSpan + 1));
    const __mmask16 invert = job.AlphaInvert ? __mmask16(0xFFFF) : __mmask16(0);
    __m512i d[2], trb[2], tag[2];
    __m256i stored[2];
    for (int g = 0; g < 2; ++g) {
        const int32_t from = at + 16 * g;
        const __m512i t = _mm512_maskz_loadu_epi32(lanes[g], job.Texels + from);
        d[g] = _mm512_maskz_loadu_epi32(lanes[g], job.Dst + from);
        trb[g] = _mm512_and_si512(t, pairs), tag[g] = _mm512_srli_epi16(t, 8);
        stored[g] = job.Stored ? _mm256_maskz_loadu_epi16(lanes[g], job.Stored + from) : _mm256_set1_epi16(-1);
    }
    for (int32_t k = 0; k < job.LayerCount; ++k) {
        const LayerShade& layer = job.Layers[k];
        const __m256i depth = _mm256_set1_epi16(int16_t(layer.Depth));
        const __mmask16 near[2] = {_mm256_mask_cmple_epu16_mask(lanes[0], depth, stored[0]),
                                   _mm256_mask_cmple_epu16_mask(lanes[1], depth, stored[1])};
        if ((near[0] | near[1]) == 0) continue;
        // A white colour keeps blue and red as the texel has them (round(t 255 / 255) is t).
        const bool keepsRB = layer.MultiplierRB == 0x00FF00FFu && layer.RoundingRB == 0x00800080u;
        const __m512i multiplierRB = _mm512_set1_epi32(int32_t(layer.MultiplierRB));
        const __m512i roundingRB = _mm512_set1_epi32(int32_t(layer.RoundingRB));
        const __m512i multiplierAG = _mm512_set1_epi32(int32_t(layer.MultiplierAG));
        const __m512i roundingAG = _mm512_set1_epi32(int32_t(layer.RoundingAG));
        for (int g = 0; g < 2; ++g) {
            const __m512i srb = keepsRB ? trb[g] : Mul8Lanes(trb[g], multiplierRB, roundingRB);
            const __m512i sag = Mul8Lanes(tag[g], multiplierAG, roundingAG);
            const __m512i alpha = _mm512_srli_epi32(sag, 16);
            const __mmask16 alphaPasses = __mmask16(
                _mm512_mask_cmpgt_epi32_mask(_mm512_cmpgt_epi32_mask(alpha, alphaLowM1), alphaHighP1, alpha) ^ invert);
            const __mmask16 pass = __mmask16(near[g] & alphaPasses);
            if (pass == 0) continue;
            const __m512i a = _mm512_shuffle_epi8(sag, alphaBoth), inverse = _mm512_xor_si512(a, pairs);
            const __m512i drb = _mm512_and_si512(d[g], pairs), dag = _mm512_srli_epi16(d[g], 8);
            const __m512i rb = _mm512_add_epi16(Mul8Lanes(srb, a, half), Mul8Lanes(drb, inverse, half));
            const __m512i ag = _mm512_add_epi16(Mul8Lanes(sag, a, half), Mul8Lanes(dag, inverse, half));
            d[g] = _mm512_mask_mov_epi32(d[g], pass, _mm512_or_si512(rb, _mm512_slli_epi16(ag, 8)));
        }
    }
    for (int g = 0; g < 2; ++g)
        _mm512_mask_storeu_epi32(job.Dst + at + 16 * g, lanes[g], d[g]);
}

// GroupPair for two groups whose texels all have alpha 255, so that each layer has one alpha for all their
// pixels (LayerShade::OpaqueAlpha): its alpha test is passed or failed by the whole layer, and each product is one
// rounding multiply. The colours stay split through the layers. Where the row's last replacing layer covers both
// groups, the work starts there, without the target.
KV_LAYER_INLINE void OpaquePair(const LayerRowJob& job, int32_t at, const __mmask16 (&lanes)[2], const __m512i (&t)[2],
                                int32_t lastOpaque) {
    const __m512i pairs = _mm512_set1_epi32(0x00FF00FF);
    __m512i trb[2], tag[2], drb[2], dag[2];
    __m256i stored[2];
    for (int g = 0; g < 2; ++g) {
        const int32_t from = at + 16 * g;
        trb[g] = _mm512_and_si512(t[g], pairs), tag[g] = _mm512_srli_epi16(t[g], 8);
        stored[g] = job.Stored ? _mm256_maskz_loadu_epi16(lanes[g], job.Stored + from) : _mm256_set1_epi16(-1);
    }
    int32_t first = 0;
    if (lastOpaque >= 0) {
        const __m256i depth = _mm256_set1_epi16(int16_t(job.Layers[lastOpaque].Depth));
        if (_mm256_mask_cmple_epu16_mask(lanes[0], depth, stored[0]) == lanes[0] &&
            _mm256_mask_cmple_epu16_mask(lanes[1], depth, stored[1]) == lanes[1])
            first = lastOpaque;
    }
    for (int g = 0; g < 2; ++g) {
        const __m512i d =
            first == 0 ? _mm512_maskz_loadu_epi32(lanes[g], job.Dst + at + 16 * g) : _mm512_setzero_si512();
        drb[g] = _mm512_and_si512(d, pairs), dag[g] = _mm512_srli_epi16(d, 8);
    }
    for (int32_t k = first; k < job.LayerCount; ++k) {
        const LayerShade& layer = job.Layers[k];
        if (layer.OpaqueAlpha == 0 || !AlphaShows(job, layer.OpaqueAlpha)) continue; // changes no pixel
        const __m256i depth = _mm256_set1_epi16(int16_t(layer.Depth));
        const __mmask16 near[2] = {_mm256_mask_cmple_epu16_mask(lanes[0], depth, stored[0]),
                                   _mm256_mask_cmple_epu16_mask(lanes[1], depth, stored[1])};
        if ((near[0] | near[1]) == 0) continue;
        // A white colour keeps the texel's channels (the factor of 255 gives x itself).
        const bool keepsRB = layer.ScaleRB == ScaleFactorPair(0x00FF00FFu) && layer.ConstantRB == 0;
        const __m512i scaleRB = _mm512_set1_epi32(int32_t(layer.ScaleRB));
        const __m512i scaleAG = _mm512_set1_epi32(int32_t(layer.ScaleAG));
        const __m512i constantRB = _mm512_set1_epi32(int32_t(layer.ConstantRB));
        const __m512i constantAG = _mm512_set1_epi32(int32_t(layer.ConstantAG));
        const __m512i alpha = _mm512_set1_epi16(int16_t(layer.ScaleAlpha));
        const __m512i inverse = _mm512_set1_epi16(int16_t(layer.ScaleInverse));
        for (int g = 0; g < 2; ++g) {
            const __m512i srb = keepsRB ? trb[g] : _mm512_add_epi16(_mm512_mulhrs_epi16(trb[g], scaleRB), constantRB);
            const __m512i sag = _mm512_add_epi16(_mm512_mulhrs_epi16(tag[g], scaleAG), constantAG);
            if (layer.OpaqueAlpha == 255) {
                drb[g] = _mm512_mask_mov_epi32(drb[g], near[g], srb);
                dag[g] = _mm512_mask_mov_epi32(dag[g], near[g], sag);
                continue;
            }
            const __m512i rb = _mm512_add_epi16(_mm512_mulhrs_epi16(srb, alpha), _mm512_mulhrs_epi16(drb[g], inverse));
            const __m512i ag = _mm512_add_epi16(_mm512_mulhrs_epi16(sag, alpha), _mm512_mulhrs_epi16(dag[g], inverse));
            drb[g] = _mm512_mask_mov_epi32(drb[g], near[g], rb);
            dag[g] = _mm512_mask_mov_epi32(dag[g], near[g], ag);
        }
    }
    for (int g = 0; g < 2; ++g)
        _mm512_mask_storeu_epi32(job.Dst + at + 16 * g, lanes[g],
                                 _mm512_or_si512(drb[g], _mm512_slli_epi16(dag[g], 8)));
}

// The lanes of the count pixels from the start of a group.
KV_LAYER_INLINE __mmask16 LanesOf(int32_t count) {
    return count >= 16 ? __mmask16(0xFFFF) : count <= 0 ? __mmask16(0) : __mmask16((1u << count) - 1u);
}

} // namespace

KV_LAYER_ISA void ShadeLayersSixteen(const LayerRowJob& job) {
    const int32_t lastOpaque = LastReplacingLayer(job);
    const __m512i opaque = _mm512_set1_epi32(int32_t(0xFF000000u));
    for (int32_t at = 0; at < job.Count; at += 32) {
        const __mmask16 lanes[2] = {LanesOf(job.Count - at), LanesOf(job.Count - at - 16)};
        const __m512i t[2] = {_mm512_maskz_loadu_epi32(lanes[0], job.Texels + at),
                              _mm512_maskz_loadu_epi32(lanes[1], job.Texels + at + 16)};
        if (_mm512_mask_cmpge_epu32_mask(lanes[0], t[0], opaque) == lanes[0] &&
            _mm512_mask_cmpge_epu32_mask(lanes[1], t[1], opaque) == lanes[1])
            OpaquePair(job, at, lanes, t, lastOpaque);
        else
            GroupPair(job, at, lanes);
    }
}

LayerRowShader WideLayerShader(ShadingWidth width) {
    if (!ProcessorHasShadingWidth(width)) return nullptr;
    return width == ShadingWidth::Sixteen ? &ShadeLayersSixteen
           : width == ShadingWidth::Eight ? &ShadeLayersEight
                                          : nullptr;
}

} // namespace platform::gfx

#else

namespace platform::gfx {
void ShadeLayersSixteen(const LayerRowJob&) {}
LayerRowShader WideLayerShader(ShadingWidth) {
    return nullptr;
}
} // namespace platform::gfx

#endif
