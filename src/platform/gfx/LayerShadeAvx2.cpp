// The layers of a fused rectangle row in groups of eight pixels for processors with AVX2 (see
// LayerShadeAvx512.cpp, whose arithmetic this is).
#include "platform/gfx/LayerShade.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <algorithm>
#include <immintrin.h>

#define KV_LAYER_ISA __attribute__((target("avx2")))
#define KV_LAYER_INLINE __attribute__((target("avx2"), always_inline)) inline
#define KV_LAYER_INLINE_LAMBDA __attribute__((target("avx2"), always_inline))

namespace platform::gfx {
namespace {

KV_LAYER_INLINE __m256i Mul8Lanes(__m256i a, __m256i b, __m256i rounding) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(a, b), rounding), _mm256_set1_epi16(257));
}

// N groups for eight texels t[g] of alpha 255 each, group g at dst + 8 g and written to out + 8 g, so that each
// layer has one alpha for all of them (see OpaquePair in LayerShadeAvx512.cpp): products by rounding multiplies, the
// colours split through the layers, and from the row's last replacing layer on where it covers every group. The
// groups go through each layer side by side: a layer's blend is a chain of products on the running colour, so one
// group's chain hides another's latency, and they share the layer's tests and constants.
template <int N>
KV_LAYER_INLINE void OpaqueGroups(const LayerRowJob& job, const uint32_t* dst, uint32_t* out, const __m256i (&t)[N],
                                  const __m128i (&depths)[N], int32_t lastOpaque) {
    const __m256i pairs = _mm256_set1_epi32(0x00FF00FF);
    __m256i trb[N], tag[N], drb[N], dag[N];
    for (int g = 0; g < N; ++g)
        trb[g] = _mm256_and_si256(t[g], pairs), tag[g] = _mm256_srli_epi16(t[g], 8);
    const auto nearOf = [&](uint16_t depth, int g) KV_LAYER_INLINE_LAMBDA {
        const __m128i z = _mm_set1_epi16(int16_t(depth));
        return _mm_cmpeq_epi16(_mm_min_epu16(z, depths[g]), z); // z <= stored, unsigned
    };
    int32_t first = 0;
    if (lastOpaque >= 0) {
        bool covers = true;
        for (int g = 0; g < N; ++g)
            covers = covers && _mm_movemask_epi8(nearOf(job.Layers[lastOpaque].Depth, g)) == 0xFFFF;
        if (covers) first = lastOpaque;
    }
    for (int g = 0; g < N; ++g) {
        const __m256i d =
            first == 0 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + 8 * g)) : _mm256_setzero_si256();
        drb[g] = _mm256_and_si256(d, pairs), dag[g] = _mm256_srli_epi16(d, 8);
    }
    for (int32_t k = first; k < job.LayerCount; ++k) {
        const LayerShade& layer = job.Layers[k];
        if (layer.OpaqueAlpha == 0 || !AlphaShows(job, layer.OpaqueAlpha)) continue; // changes no pixel
        __m128i nearWords[N], any = _mm_setzero_si128();
        for (int g = 0; g < N; ++g)
            nearWords[g] = nearOf(layer.Depth, g), any = _mm_or_si128(any, nearWords[g]);
        if (_mm_testz_si128(any, any)) continue;
        const bool keepsRB = layer.ScaleRB == ScaleFactorPair(0x00FF00FFu) && layer.ConstantRB == 0;
        const __m256i scaleRB = _mm256_set1_epi32(int32_t(layer.ScaleRB));
        const __m256i constantRB = _mm256_set1_epi32(int32_t(layer.ConstantRB));
        const __m256i scaleAG = _mm256_set1_epi32(int32_t(layer.ScaleAG));
        const __m256i constantAG = _mm256_set1_epi32(int32_t(layer.ConstantAG));
        const __m256i alpha = _mm256_set1_epi16(int16_t(layer.ScaleAlpha));
        const __m256i inverse = _mm256_set1_epi16(int16_t(layer.ScaleInverse));
        for (int g = 0; g < N; ++g) {
            const __m256i near = _mm256_cvtepi16_epi32(nearWords[g]);
            __m256i rb = keepsRB ? trb[g] : _mm256_add_epi16(_mm256_mulhrs_epi16(trb[g], scaleRB), constantRB);
            __m256i ag = _mm256_add_epi16(_mm256_mulhrs_epi16(tag[g], scaleAG), constantAG);
            if (layer.OpaqueAlpha != 255) {
                rb = _mm256_add_epi16(_mm256_mulhrs_epi16(rb, alpha), _mm256_mulhrs_epi16(drb[g], inverse));
                ag = _mm256_add_epi16(_mm256_mulhrs_epi16(ag, alpha), _mm256_mulhrs_epi16(dag[g], inverse));
            }
            drb[g] = _mm256_blendv_epi8(drb[g], rb, near);
            dag[g] = _mm256_blendv_epi8(dag[g], ag, near);
        }
    }
    for (int g = 0; g < N; ++g)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * g),
                            _mm256_or_si256(drb[g], _mm256_slli_epi16(dag[g], 8)));
}

// Eight pixels at dst with texels t of any alphas and the stored depths, written to out.
KV_LAYER_INLINE void MixedGroup(const LayerRowJob& job, const uint32_t* dst, uint32_t* out, __m256i t, __m128i depths) {
    const __m256i pairs = _mm256_set1_epi32(0x00FF00FF), half = _mm256_set1_epi16(128);
    const __m256i alphaBoth = _mm256_set_epi32(0x800E800E, 0x800A800A, 0x80068006, 0x80028002, 0x800E800E, 0x800A800A,
                                               0x80068006, 0x80028002);
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    const __m256i trb = _mm256_and_si256(t, pairs), tag = _mm256_srli_epi16(t, 8);
    const __m256i alphaLowM1 = _mm256_set1_epi32(int32_t(job.AlphaLow - 1));
    const __m256i alphaHighP1 = _mm256_set1_epi32(int32_t(job.AlphaLow + job.AlphaSpan + 1));
    const __m256i invert = _mm256_set1_epi32(job.AlphaInvert ? -1 : 0);
    for (int32_t k = 0; k < job.LayerCount; ++k) {
        const LayerShade& layer = job.Layers[k];
        const __m128i z = _mm_set1_epi16(int16_t(layer.Depth));
        const __m128i nearWords = _mm_cmpeq_epi16(_mm_min_epu16(z, depths), z); // z <= stored, unsigned
        if (_mm_testz_si128(nearWords, nearWords)) continue;
        const __m256i near = _mm256_cvtepi16_epi32(nearWords);
        const bool keepsRB = layer.MultiplierRB == 0x00FF00FFu && layer.RoundingRB == 0x00800080u;
        const __m256i srb = keepsRB ? trb
                                    : Mul8Lanes(trb, _mm256_set1_epi32(int32_t(layer.MultiplierRB)),
                                                _mm256_set1_epi32(int32_t(layer.RoundingRB)));
        const __m256i sag = Mul8Lanes(tag, _mm256_set1_epi32(int32_t(layer.MultiplierAG)),
                                      _mm256_set1_epi32(int32_t(layer.RoundingAG)));
        const __m256i alpha = _mm256_srli_epi32(sag, 16);
        const __m256i alphaPasses = _mm256_xor_si256(
            _mm256_and_si256(_mm256_cmpgt_epi32(alpha, alphaLowM1), _mm256_cmpgt_epi32(alphaHighP1, alpha)), invert);
        const __m256i pass = _mm256_and_si256(near, alphaPasses);
        if (_mm256_testz_si256(pass, pass)) continue;
        const __m256i a = _mm256_shuffle_epi8(sag, alphaBoth), inverse = _mm256_xor_si256(a, pairs);
        const __m256i drb = _mm256_and_si256(d, pairs), dag = _mm256_srli_epi16(d, 8);
        const __m256i rb = _mm256_add_epi16(Mul8Lanes(srb, a, half), Mul8Lanes(drb, inverse, half));
        const __m256i ag = _mm256_add_epi16(Mul8Lanes(sag, a, half), Mul8Lanes(dag, inverse, half));
        d = _mm256_blendv_epi8(d, _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8)), pass);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), d);
}

KV_LAYER_INLINE __m128i DepthsOf(const uint16_t* stored) {
    return stored ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored)) : _mm_set1_epi16(int16_t(-1));
}

KV_LAYER_INLINE bool AllOpaque(__m256i t) {
    const __m256i opaque = _mm256_set1_epi32(int32_t(0xFF000000u));
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(t, opaque), opaque)) == -1;
}

// Eight pixels at dst, texels and stored (null: no depth test), written to out. Each pixel's colour depends on
// its own inputs alone.
KV_LAYER_INLINE void Group(const LayerRowJob& job, const uint32_t* dst, uint32_t* out, const uint32_t* texels,
                           const uint16_t* stored, int32_t lastOpaque) {
    const __m256i t[1] = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels))};
    const __m128i depths[1] = {DepthsOf(stored)};
    if (AllOpaque(t[0]))
        OpaqueGroups<1>(job, dst, out, t, depths, lastOpaque);
    else
        MixedGroup(job, dst, out, t[0], depths[0]);
}

// The two groups of the row from at, in place; side by side where both have opaque texels.
KV_LAYER_INLINE void GroupPair(const LayerRowJob& job, int32_t at, int32_t lastOpaque) {
    const __m256i t[2] = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(job.Texels + at)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(job.Texels + at + 8))};
    const uint16_t* stored = job.Stored ? job.Stored + at : nullptr;
    const __m128i depths[2] = {DepthsOf(stored), DepthsOf(stored ? stored + 8 : nullptr)};
    uint32_t* dst = job.Dst + at;
    if (AllOpaque(t[0]) && AllOpaque(t[1])) return OpaqueGroups<2>(job, dst, dst, t, depths, lastOpaque);
    for (int g = 0; g < 2; ++g)
        Group(job, dst + 8 * g, dst + 8 * g, job.Texels + at + 8 * g, stored ? stored + 8 * g : nullptr, lastOpaque);
}

} // namespace

KV_LAYER_ISA void ShadeLayersEight(const LayerRowJob& job) {
    const int32_t groups = job.Count / 8 * 8, tail = job.Count - groups;
    const int32_t lastOpaque = LastReplacingLayer(job);
    const auto group = [&](int32_t at, uint32_t* out) KV_LAYER_INLINE_LAMBDA {
        Group(job, job.Dst + at, out, job.Texels + at, job.Stored ? job.Stored + at : nullptr, lastOpaque);
    };
    const auto wholeGroups = [&]() KV_LAYER_INLINE_LAMBDA {
        int32_t at = 0;
        for (; at + 16 <= groups; at += 16)
            GroupPair(job, at, lastOpaque);
        if (at < groups) group(at, job.Dst + at);
    };
    if (tail != 0 && groups != 0) {
        // The row ends with a group over its last eight pixels, made first, from pixels no group has changed
        // yet, and written last: the pixels it shares with the last whole group come out the same from both.
        // (Made last, it would read pixels the whole group has just written and wait for those writes to land.)
        alignas(32) uint32_t last[8];
        group(job.Count - 8, last);
        wholeGroups();
        std::copy(last, last + 8, job.Dst + job.Count - 8);
        return;
    }
    wholeGroups();
    if (tail == 0) return;
    // The last pixels go through a group of copies; only they are written back.
    uint32_t dst[8] = {}, texels[8] = {};
    uint16_t stored[8] = {};
    for (int32_t i = 0; i < tail; ++i) {
        dst[i] = job.Dst[groups + i];
        texels[i] = job.Texels[groups + i];
        if (job.Stored) stored[i] = job.Stored[groups + i];
    }
    Group(job, dst, dst, texels, job.Stored ? stored : nullptr, lastOpaque);
    for (int32_t i = 0; i < tail; ++i)
        job.Dst[groups + i] = dst[i];
}

} // namespace platform::gfx

#else

namespace platform::gfx {
void ShadeLayersEight(const LayerRowJob&) {}
} // namespace platform::gfx

#endif
