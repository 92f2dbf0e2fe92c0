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

// The draw's constants in vector form.
struct Constants {
    __m256i Zero, Ones, Mask, Constant, Multiplier, AlphaLow, AlphaSpan, AlphaKeep;
    __m128i Less, Equal, Greater, Bias, ConstantDepth;
};

// Eight pixels: dst, texels (or none) and depths (or the constant depth) of one group.
template <BlendKind Kind>
KV_WIDE void Group(const SpanJob& job, const Constants& c, uint32_t* dst, uint16_t* depth, const uint32_t* texels,
                   const uint16_t* depths) {
    __m256i src = c.Constant;
    if (texels) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels));
        if (job.Modulated) {
            const __m256i lo = Mul8(_mm256_unpacklo_epi8(t, c.Zero), c.Multiplier);
            const __m256i hi = Mul8(_mm256_unpackhi_epi8(t, c.Zero), c.Multiplier);
            src = _mm256_or_si256(_mm256_and_si256(_mm256_packus_epi16(lo, hi), c.Mask), c.Constant);
        } else {
            src = _mm256_or_si256(_mm256_and_si256(t, c.Mask), c.Constant);
        }
    }
    const __m256i relative = _mm256_sub_epi32(_mm256_srli_epi32(src, 24), c.AlphaLow);
    const __m256i outside =
        _mm256_or_si256(_mm256_cmpgt_epi32(relative, c.AlphaSpan), _mm256_cmpgt_epi32(c.Zero, relative));
    __m256i pass = _mm256_xor_si256(outside, c.AlphaKeep);
    if (_mm256_testz_si256(pass, pass)) return; // colour-keyed texels touch neither buffer
    if (depth) {
        const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth));
        const __m128i z = depths ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(depths)) : c.ConstantDepth;
        const __m128i zs = _mm_xor_si128(z, c.Bias), ss = _mm_xor_si128(stored, c.Bias);
        const __m128i ok = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmpgt_epi16(ss, zs), c.Less),
                                                     _mm_and_si128(_mm_cmpeq_epi16(z, stored), c.Equal)),
                                        _mm_and_si128(_mm_cmpgt_epi16(zs, ss), c.Greater));
        pass = _mm256_and_si256(pass, _mm256_cvtepi16_epi32(ok));
        if (job.DepthWrite) {
            const __m128i pass16 = _mm_packs_epi32(_mm256_castsi256_si128(pass), _mm256_extracti128_si256(pass, 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(depth),
                             _mm_or_si128(_mm_and_si128(pass16, z), _mm_andnot_si128(pass16, stored)));
        }
    }
    if (_mm256_testz_si256(pass, pass)) return;
    __m256i* target = reinterpret_cast<__m256i*>(dst);
    const __m256i d = _mm256_loadu_si256(target);
    __m256i out = src;
    if constexpr (Kind != BlendKind::Replace) {
        // Opaque texels of ordinary transparency need no arithmetic.
        const bool opaque =
            Kind == BlendKind::Alpha &&
            _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_srli_epi32(src, 24), _mm256_set1_epi32(255))) == -1;
        if (!opaque)
            out = _mm256_packus_epi16(
                Blend<Kind>(_mm256_unpacklo_epi8(src, c.Zero), _mm256_unpacklo_epi8(d, c.Zero), job),
                Blend<Kind>(_mm256_unpackhi_epi8(src, c.Zero), _mm256_unpackhi_epi8(d, c.Zero), job));
    }
    _mm256_storeu_si256(target, _mm256_or_si256(_mm256_and_si256(pass, out), _mm256_andnot_si256(pass, d)));
}

template <BlendKind Kind> KV_WIDE_ENTRY void Shade(const SpanJob& job) {
    Constants c;
    c.Zero = _mm256_setzero_si256();
    c.Ones = _mm256_set1_epi32(-1);
    c.Mask = _mm256_set1_epi32(int32_t(job.Mask));
    c.Constant = _mm256_set1_epi32(int32_t(job.Constant));
    c.Multiplier = Lanes16(job.Multiplier);
    c.AlphaLow = _mm256_set1_epi32(int32_t(job.AlphaLow));
    c.AlphaSpan = _mm256_set1_epi32(int32_t(job.AlphaSpan));
    c.AlphaKeep = job.AlphaInvert ? c.Zero : c.Ones;
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(-1);
    c.Less = job.Less ? ones : zero;
    c.Equal = job.Equal ? ones : zero;
    c.Greater = job.Greater ? ones : zero;
    c.Bias = _mm_set1_epi16(int16_t(0x8000));
    c.ConstantDepth = _mm_set1_epi16(int16_t(job.ConstantDepth));
    const int32_t count = job.Count, groups = count / 8 * 8, tail = count - groups;
    for (int32_t row = 0; row < job.Rows; ++row) {
        uint32_t* const dst = job.Dst + ptrdiff_t(row) * job.DstStride;
        uint16_t* const depth = job.Depth ? job.Depth + ptrdiff_t(row) * job.DepthStride : nullptr;
        const uint32_t* const texels = job.TexelRows ? job.TexelRows[row] : job.Texels;
        const uint16_t* const depths = job.Depths;
        for (int32_t i = 0; i < groups; i += 8)
            Group<Kind>(job, c, dst + i, depth ? depth + i : nullptr, texels ? texels + i : nullptr,
                        depths ? depths + i : nullptr);
        if (tail == 0) continue;
        // The last pixels of the row go through a group of copies; only they are written back.
        alignas(32) uint32_t tailDst[8] = {}, tailTexels[8] = {};
        alignas(16) uint16_t tailDepth[8] = {}, tailDepths[8] = {};
        for (int32_t k = 0; k < tail; ++k) {
            tailDst[k] = dst[groups + k];
            if (texels) tailTexels[k] = texels[groups + k];
            if (depth) tailDepth[k] = depth[groups + k];
            if (depths) tailDepths[k] = depths[groups + k];
        }
        Group<Kind>(job, c, tailDst, depth ? tailDepth : nullptr, texels ? tailTexels : nullptr,
                    depths ? tailDepths : nullptr);
        for (int32_t k = 0; k < tail; ++k) {
            dst[groups + k] = tailDst[k];
            if (depth) depth[groups + k] = tailDepth[k];
        }
    }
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
    return wide ? Requested : ShadingWidth::One;
}

void ShadeWide(const SpanJob& job) {
    WithBlendKind(job.Kind, [&job](auto kind) { Shade<decltype(kind)::value>(job); });
}

#else

void SetShadingWidth(ShadingWidth) {}

ShadingWidth CurrentShadingWidth() {
    return ShadingWidth::One;
}

void ShadeWide(const SpanJob&) {}

#endif

} // namespace platform::gfx
