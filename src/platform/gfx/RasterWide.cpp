#include "platform/gfx/RasterWide.h"

#include "platform/gfx/GfxTypes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KV_WIDE __attribute__((target("avx2"), always_inline)) inline
#define KV_WIDE_ENTRY __attribute__((target("avx2")))
#endif

namespace platform::gfx {

#if defined(KV_WIDE)

namespace {

// round(a b / 255): with t = a b + 128, (t + (t >> 8)) >> 8 equals (t x 257) >> 16.
KV_WIDE __m256i Mul8(__m256i a, __m256i b) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

KV_WIDE __m256i AlphaLanes(__m256i x) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, 0xFF), 0xFF);
}

KV_WIDE __m256i Lanes16(uint32_t argb) {
    return _mm256_unpacklo_epi8(_mm256_set1_epi32(int32_t(argb)), _mm256_setzero_si256());
}

KV_WIDE __m256i Factor(uint32_t f, __m256i s, __m256i d, __m256i as, uint32_t blendFactor) {
    const __m256i c255 = _mm256_set1_epi16(255);
    switch (f) {
    case BlendZero:
        return _mm256_setzero_si256();
    case BlendSrcColor:
        return s;
    case BlendInvSrcColor:
        return _mm256_sub_epi16(c255, s);
    case BlendSrcAlpha:
        return as;
    case BlendInvSrcAlpha:
        return _mm256_sub_epi16(c255, as);
    case BlendDestAlpha:
        return AlphaLanes(d);
    case BlendInvDestAlpha:
        return _mm256_sub_epi16(c255, AlphaLanes(d));
    case BlendDestColor:
        return d;
    case BlendInvDestColor:
        return _mm256_sub_epi16(c255, d);
    case BlendSrcAlphaSat: {
        const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
        const __m256i sat = _mm256_min_epi16(as, _mm256_sub_epi16(c255, AlphaLanes(d)));
        return _mm256_or_si256(_mm256_andnot_si256(alphaLanes, sat), _mm256_and_si256(alphaLanes, c255));
    }
    case BlendBlendFactor:
        return Lanes16(blendFactor);
    case BlendInvBlendFactor:
        return _mm256_sub_epi16(c255, Lanes16(blendFactor));
    default:
        return c255;
    }
}

// Two pixels per 128-bit half in 16-bit lanes.
template <BlendKind Kind> KV_WIDE __m256i Blend(__m256i s, __m256i d, const SpanJob& job) {
    const __m256i c255 = _mm256_set1_epi16(255), a = AlphaLanes(s);
    if constexpr (Kind == BlendKind::Alpha)
        return _mm256_add_epi16(Mul8(s, a), Mul8(d, _mm256_sub_epi16(c255, a)));
    else if constexpr (Kind == BlendKind::Additive)
        return _mm256_add_epi16(Mul8(s, a), d);
    else if constexpr (Kind == BlendKind::Shadow)
        return Mul8(d, _mm256_sub_epi16(c255, a));
    else if constexpr (Kind == BlendKind::Premultiplied)
        return _mm256_add_epi16(s, Mul8(d, _mm256_sub_epi16(c255, a)));
    else if constexpr (Kind == BlendKind::Darken)
        return Mul8(d, a);
    else if constexpr (Kind == BlendKind::Multiply)
        return Mul8(d, s);
    else if constexpr (Kind == BlendKind::Glow)
        return _mm256_add_epi16(Mul8(s, a), Mul8(d, _mm256_sub_epi16(c255, s)));
    else
        return _mm256_add_epi16(Mul8(s, Factor(job.SrcBlend, s, d, a, job.BlendFactor)),
                                Mul8(d, Factor(job.DestBlend, s, d, a, job.BlendFactor)));
}

template <BlendKind Kind> KV_WIDE_ENTRY int32_t Shade(const SpanJob& job) {
    const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi32(-1);
    const __m256i mask = _mm256_set1_epi32(int32_t(job.Mask)), constant = _mm256_set1_epi32(int32_t(job.Constant));
    const __m256i multiplier = Lanes16(job.Multiplier), alphaLow = _mm256_set1_epi32(int32_t(job.AlphaLow));
    const __m256i alphaSpan = _mm256_set1_epi32(int32_t(job.AlphaSpan)), alphaKeep = job.AlphaInvert ? zero : ones;
    const __m128i zero128 = _mm_setzero_si128(), ones128 = _mm_set1_epi32(-1);
    const __m128i less = job.Less ? ones128 : zero128, equal = job.Equal ? ones128 : zero128,
                  greater = job.Greater ? ones128 : zero128;
    const __m128i bias = _mm_set1_epi16(int16_t(0x8000)), constantDepth = _mm_set1_epi16(int16_t(job.ConstantDepth));
    // Locals, so that the stores of the loop cannot be taken to change them.
    uint32_t* const dst = job.Dst;
    uint16_t* const depth = job.Depth;
    const uint32_t* const texels = job.Texels;
    const uint16_t* const depths = job.Depths;
    const bool modulated = job.Modulated, depthWrite = job.DepthWrite;
    const int32_t groups = job.Count / 8 * 8;
    for (int32_t i = 0; i < groups; i += 8) {
        __m256i src = constant;
        if (texels) {
            const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i));
            if (modulated) {
                const __m256i lo = Mul8(_mm256_unpacklo_epi8(t, zero), multiplier);
                const __m256i hi = Mul8(_mm256_unpackhi_epi8(t, zero), multiplier);
                src = _mm256_or_si256(_mm256_and_si256(_mm256_packus_epi16(lo, hi), mask), constant);
            } else {
                src = _mm256_or_si256(_mm256_and_si256(t, mask), constant);
            }
        }
        const __m256i relative = _mm256_sub_epi32(_mm256_srli_epi32(src, 24), alphaLow);
        const __m256i outside =
            _mm256_or_si256(_mm256_cmpgt_epi32(relative, alphaSpan), _mm256_cmpgt_epi32(zero, relative));
        __m256i pass = _mm256_xor_si256(outside, alphaKeep);
        if (depth) {
            const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth + i));
            const __m128i z = depths ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(depths + i)) : constantDepth;
            const __m128i zs = _mm_xor_si128(z, bias), ss = _mm_xor_si128(stored, bias);
            const __m128i ok = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmpgt_epi16(ss, zs), less),
                                                         _mm_and_si128(_mm_cmpeq_epi16(z, stored), equal)),
                                            _mm_and_si128(_mm_cmpgt_epi16(zs, ss), greater));
            pass = _mm256_and_si256(pass, _mm256_cvtepi16_epi32(ok));
            if (depthWrite) {
                const __m128i pass16 = _mm_packs_epi32(_mm256_castsi256_si128(pass), _mm256_extracti128_si256(pass, 1));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(depth + i),
                                 _mm_or_si128(_mm_and_si128(pass16, z), _mm_andnot_si128(pass16, stored)));
            }
        }
        if (_mm256_testz_si256(pass, pass)) continue;
        __m256i* target = reinterpret_cast<__m256i*>(dst + i);
        const __m256i d = _mm256_loadu_si256(target);
        __m256i out = src;
        if constexpr (Kind == BlendKind::Alpha) {
            const __m256i alpha = _mm256_srli_epi32(src, 24);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) != -1)
                out = _mm256_packus_epi16(
                    Blend<Kind>(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(d, zero), job),
                    Blend<Kind>(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(d, zero), job));
        } else if constexpr (Kind != BlendKind::Replace) {
            out = _mm256_packus_epi16(Blend<Kind>(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(d, zero), job),
                                      Blend<Kind>(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(d, zero), job));
        }
        _mm256_storeu_si256(target, _mm256_or_si256(_mm256_and_si256(pass, out), _mm256_andnot_si256(pass, d)));
    }
    return groups;
}

} // namespace

namespace {
ShadingWidth Requested = ShadingWidth::Eight;
}

void SetShadingWidth(ShadingWidth width) {
    Requested = width;
}

ShadingWidth CurrentShadingWidth() {
    static const bool wide = __builtin_cpu_supports("avx2");
    return Requested == ShadingWidth::Eight && !wide ? ShadingWidth::Four : Requested;
}

int32_t ShadeWide(const SpanJob& job) {
    switch (job.Kind) {
    case BlendKind::Replace:
        return Shade<BlendKind::Replace>(job);
    case BlendKind::Alpha:
        return Shade<BlendKind::Alpha>(job);
    case BlendKind::Additive:
        return Shade<BlendKind::Additive>(job);
    case BlendKind::Shadow:
        return Shade<BlendKind::Shadow>(job);
    case BlendKind::Premultiplied:
        return Shade<BlendKind::Premultiplied>(job);
    case BlendKind::Darken:
        return Shade<BlendKind::Darken>(job);
    case BlendKind::Multiply:
        return Shade<BlendKind::Multiply>(job);
    case BlendKind::Glow:
        return Shade<BlendKind::Glow>(job);
    case BlendKind::General:
        return Shade<BlendKind::General>(job);
    }
    return 0;
}

#else

namespace {
ShadingWidth Requested = ShadingWidth::Four;
}

void SetShadingWidth(ShadingWidth width) {
    Requested = width;
}

ShadingWidth CurrentShadingWidth() {
    return Requested == ShadingWidth::Eight ? ShadingWidth::Four : Requested;
}

int32_t ShadeWide(const SpanJob&) {
    return 0;
}

#endif

} // namespace platform::gfx
