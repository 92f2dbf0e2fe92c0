// The pixel stage for groups of pixels, written once over a lanes type L that wraps one instruction set.
// Each width's lanes header defines KV_SHADE_ISA (its target string), includes this header and defines its
// lanes; only that width's slice files (see ShadeKernelSlices.h) include it, so the kernels are compiled for that
// instruction set alone and the rest of the program stays baseline.
//
// The lanes give: V, L::N pixels of 32 bits (also read as 2 N lanes of 16 bits); M, which of them pass; Z,
// their depths; MaskedLanes, whether loads and stores take M (else a store writes every lane, the rejected
// ones with what they held). Colours are worked on in two halves of 16-bit lanes, rb with blue and red and
// ag with green and alpha, so that products of two bytes have room and every channel gets the single-pixel
// stage's rounding. Lanes with RoundingProducts also give MulRound16, the rounding multiply of ScaleFactors.h,
// and OpaqueTexels, whether every texel of a group's lanes has alpha 255.
//
// Every kernel is one combination of blend kind, source and depth form, so nothing that stays fixed for a
// span is tested again inside it.
#pragma once

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/RasterWide.h"
#include "platform/gfx/ScaleFactors.h"
#include "platform/gfx/ShadeKernelSlices.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#if !defined(KV_SHADE_ISA)
#error "define KV_SHADE_ISA before including ShadeKernel.h"
#endif

#define KV_SHADE __attribute__((target(KV_SHADE_ISA), always_inline)) inline
#define KV_SHADE_ENTRY __attribute__((target(KV_SHADE_ISA)))
#define KV_SHADE_LAMBDA __attribute__((target(KV_SHADE_ISA), always_inline))

namespace platform::gfx {
namespace {

// The job's fixed values in vector form.
template <class L> struct ShadeConstants {
    using V = typename L::V;
    using M = typename L::M;
    using Z = typename L::Z;
    V Mask, Constant, MultiplierRB, MultiplierAG, RoundingRB, RoundingAG;
    V SourceRB, SourceAG, SourceAlpha; // the constant source, split
    V AlphaLowM1, AlphaHighP1;         // the alpha test's range, one wider on both sides
    V FactorRB, FactorAG;              // the blend factor, split
    // Ordinary transparency where every texel of a group gives the same alpha: the factors of the multiplier
    // (split) and of that alpha and its inverse.
    V ScaleRB, ScaleAG, ScaleAlpha, ScaleInverse;
    M AlphaInvert, DepthA, DepthB, DepthC;
    Z ConstantDepth;
    bool SkipClear, MayBeOpaque, AlphaAll;
    // FixedAlpha is the alpha of every texel of alpha 255 (of every texel where AlphaFixed).
    bool AlphaFixed, FixedAlphaPasses;
    uint32_t FixedAlpha;
};

template <class L> KV_SHADE typename L::V Low(typename L::V x) {
    return L::And(x, L::Set32(0x00FF00FFu));
}
template <class L> KV_SHADE typename L::V High(typename L::V x) {
    return L::template Srl16<8>(x);
}
template <class L> KV_SHADE typename L::V Join(typename L::V rb, typename L::V ag) {
    return L::Or(rb, L::template Sll16<8>(ag));
}
// round(a b / 255) in every 16-bit lane: with t = a b + 128, (t + (t >> 8)) >> 8 equals (t x 257) >> 16.
template <class L>
KV_SHADE typename L::V Mul8(typename L::V a, typename L::V b, typename L::V rounding = L::Set16(128)) {
    return L::MulHi16(L::Add16(L::MulLo16(a, b), rounding), L::Set16(257));
}
// 255 - x for x in 0..255: the low byte's bits flipped, with the mask Low already holds.
template <class L> KV_SHADE typename L::V Inverse(typename L::V x) {
    return L::Xor(x, L::Set32(0x00FF00FFu));
}
template <class L> KV_SHADE typename L::V Saturate(typename L::V x) {
    return L::Min16(x, L::Set16(255));
}

// The depth function as (le & A) ^ (ge & B) ^ C, with le: z <= stored and ge: z >= stored. Less sets le
// alone, equal both, greater ge alone, so the orderings that pass are A ^ C, A ^ B ^ C and B ^ C.
struct DepthTerms {
    bool A, B, C;
};
inline DepthTerms DepthTermsOf(const SpanJob& job) {
    const bool c = (job.Less != job.Equal) != job.Greater;
    return {job.Less != c, job.Greater != c, c};
}

// The rounding term of Mul8 for the pair of channels 0x00KK00KK: 255 k + 128 in each 16-bit lane. With a
// multiplier of 0 the product then gives k itself: ((255 k + 128) x 257) >> 16 is k.
constexpr uint32_t RoundingOf(uint32_t pair) {
    return pair * 255u + 0x00800080u;
}

inline bool AlphaTestPasses(uint32_t alpha, const SpanJob& job) {
    return (alpha - job.AlphaLow <= job.AlphaSpan) != job.AlphaInvert;
}

template <class L> KV_SHADE ShadeConstants<L> MakeConstants(const SpanJob& job) {
    ShadeConstants<L> c;
    const uint32_t multiplier = job.Multiplier & job.Mask; // channels outside the mask come out 0
    c.Mask = L::Set32(job.Mask);
    c.Constant = L::Set32(job.Constant);
    c.MultiplierRB = L::Set32(multiplier & 0x00FF00FFu);
    c.MultiplierAG = L::Set32(multiplier >> 8 & 0x00FF00FFu);
    // Channels outside the mask take their constant through the rounding term; inside it is the usual 128.
    c.RoundingRB = L::Set32(RoundingOf(job.Constant & 0x00FF00FFu));
    c.RoundingAG = L::Set32(RoundingOf(job.Constant >> 8 & 0x00FF00FFu));
    c.SourceRB = L::Set32(job.Constant & 0x00FF00FFu);
    c.SourceAG = L::Set32(job.Constant >> 8 & 0x00FF00FFu);
    c.SourceAlpha = L::Set32(job.Constant >> 24);
    c.AlphaLowM1 = L::Set32(job.AlphaLow - 1);
    c.AlphaHighP1 = L::Set32(job.AlphaLow + job.AlphaSpan + 1);
    c.FactorRB = L::Set32(job.BlendFactor & 0x00FF00FFu);
    c.FactorAG = L::Set32(job.BlendFactor >> 8 & 0x00FF00FFu);
    c.AlphaInvert = L::MaskOf(job.AlphaInvert);
    const DepthTerms depth = DepthTermsOf(job);
    c.DepthA = L::MaskOf(depth.A);
    c.DepthB = L::MaskOf(depth.B);
    c.DepthC = L::MaskOf(depth.C);
    c.ConstantDepth = L::SetZ(job.ConstantDepth);
    // Only texels that can reach alpha 255 may take the opaque shortcut.
    const uint32_t maxAlpha = (job.Mask >> 24) == 0               ? job.Constant >> 24
                              : job.From == SpanSource::Modulated ? multiplier >> 24
                                                                  : 255u;
    c.MayBeOpaque = maxAlpha == 255u;
    c.SkipClear = job.SkipClear;
    c.AlphaAll = job.AlphaLow == 0 && job.AlphaSpan >= 255u && !job.AlphaInvert; // no alpha test
    c.AlphaFixed = (job.Mask >> 24) == 0;
    c.FixedAlpha = c.AlphaFixed                        ? job.Constant >> 24
                   : job.From == SpanSource::Modulated ? gfx::Mul8(255u, multiplier >> 24)
                                                       : 255u;
    c.FixedAlphaPasses = AlphaTestPasses(c.FixedAlpha, job);
    if constexpr (L::RoundingProducts) {
        c.ScaleRB = L::Set32(ScaleFactorPair(multiplier & 0x00FF00FFu));
        c.ScaleAG = L::Set32(ScaleFactorPair(multiplier >> 8 & 0x00FF00FFu));
        c.ScaleAlpha = L::Set16(uint16_t(ScaleFactors[c.FixedAlpha]));
        c.ScaleInverse = L::Set16(uint16_t(ScaleFactors[255u - c.FixedAlpha]));
    }
    return c;
}

// A factor of the general blend for one half; in the ag half the alpha lanes of SrcAlphaSat are 255.
template <class L, bool AlphaHalf>
KV_SHADE typename L::V Factor(uint32_t f, typename L::V s, typename L::V d, typename L::V as, typename L::V ad,
                              typename L::V factor) {
    switch (f) {
    case BlendZero:
        return L::Set32(0);
    case BlendSrcColor:
        return s;
    case BlendInvSrcColor:
        return Inverse<L>(s);
    case BlendSrcAlpha:
        return as;
    case BlendInvSrcAlpha:
        return Inverse<L>(as);
    case BlendDestAlpha:
        return ad;
    case BlendInvDestAlpha:
        return Inverse<L>(ad);
    case BlendDestColor:
        return d;
    case BlendInvDestColor:
        return Inverse<L>(d);
    case BlendSrcAlphaSat: {
        const typename L::V sat = L::Min16(as, Inverse<L>(ad));
        return AlphaHalf ? L::Or(sat, L::Set32(0x00FF0000u)) : sat;
    }
    case BlendBlendFactor:
        return factor;
    case BlendInvBlendFactor:
        return Inverse<L>(factor);
    default:
        return L::Set16(255);
    }
}

// One half of the blend: s and d the source and target channels, a and ad the source and target alphas in
// both lanes.
template <class L, BlendKind Kind, bool AlphaHalf>
KV_SHADE typename L::V BlendHalf(typename L::V s, typename L::V d, typename L::V a, [[maybe_unused]] typename L::V ad,
                                 [[maybe_unused]] const SpanJob& job, [[maybe_unused]] const ShadeConstants<L>& c) {
    if constexpr (Kind == BlendKind::Alpha)
        return L::Add16(Mul8<L>(s, a), Mul8<L>(d, Inverse<L>(a)));
    else if constexpr (Kind == BlendKind::Additive)
        return Saturate<L>(L::Add16(Mul8<L>(s, a), d));
    else if constexpr (Kind == BlendKind::Shadow)
        return Mul8<L>(d, Inverse<L>(a));
    else if constexpr (Kind == BlendKind::Premultiplied)
        return Saturate<L>(L::Add16(s, Mul8<L>(d, Inverse<L>(a))));
    else if constexpr (Kind == BlendKind::Darken)
        return Mul8<L>(d, a);
    else if constexpr (Kind == BlendKind::Multiply)
        return Mul8<L>(d, s);
    else if constexpr (Kind == BlendKind::Glow)
        return L::Add16(Mul8<L>(s, a), Mul8<L>(d, Inverse<L>(s)));
    else {
        const typename L::V factor = AlphaHalf ? c.FactorAG : c.FactorRB;
        return Saturate<L>(L::Add16(Mul8<L>(s, Factor<L, AlphaHalf>(job.SrcBlend, s, d, a, ad, factor)),
                                    Mul8<L>(d, Factor<L, AlphaHalf>(job.DestBlend, s, d, a, ad, factor))));
    }
}

// Whether a group ends early because no pixel passes: worth a branch only where the stores are not masked
// (with masked stores a rejected group writes nothing anyway, and a mispredicted branch costs more than the
// arithmetic it saves).
template <class L> KV_SHADE bool Rejects(typename L::M pass) {
    return !L::MaskedLanes && L::None(pass);
}

// Loads of a group; a part group (Part) reads only its lanes where the lanes can mask loads, else it lies
// inside the span.
template <class L, bool Part>
KV_SHADE typename L::V LoadPixels(const uint32_t* p, [[maybe_unused]] typename L::M lanes) {
    if constexpr (Part && L::MaskedLanes)
        return L::LoadPart(p, lanes);
    else
        return L::Load(p);
}
template <class L, bool Part>
KV_SHADE typename L::Z LoadDepths(const uint16_t* p, [[maybe_unused]] typename L::M lanes) {
    if constexpr (Part && L::MaskedLanes)
        return L::LoadZPart(p, lanes);
    else
        return L::LoadZ(p);
}

// A group's target, stored depths, texels and depths read ahead of its work (see ShadeRow's last groups); a
// group without them reads each where it needs it.
template <class L> struct GroupInputs {
    typename L::V Target, Texels;
    typename L::Z Stored, Depths;
};

template <class L>
KV_SHADE GroupInputs<L> ReadGroup(const uint32_t* dst, const uint16_t* depth, const uint32_t* texels,
                                  const uint16_t* depths) {
    GroupInputs<L> in{};
    in.Target = L::Load(dst);
    if (texels) in.Texels = L::Load(texels);
    if (depth) in.Stored = L::LoadZ(depth);
    if (depths) in.Depths = L::LoadZ(depths);
    return in;
}

// The target of a group at dst: as read ahead, else read now.
template <class L, bool Part, bool Ahead>
KV_SHADE typename L::V TargetOf(const uint32_t* dst, typename L::M lanes, const GroupInputs<L>* in) {
    if constexpr (Ahead)
        return in->Target;
    else
        return LoadPixels<L, Part>(dst, lanes);
}

// Stores out in the lanes of pass, the others keeping the target.
template <class L, bool Ahead>
KV_SHADE void StoreOver(uint32_t* dst, typename L::V out, typename L::M pass, const GroupInputs<L>* in) {
    if constexpr (Ahead)
        L::StoreSelect(dst, out, in->Target, pass);
    else
        L::StoreMasked(dst, out, pass);
}

// Which groups take FixedAlphaBlend, as a kernel's job gives them: none (the job is not ordinary transparency
// on texels, or the lanes have no rounding multiply), those whose texels all have alpha 255, or all (the alpha
// does not come from the texels). Chosen once a job, so that the groups test no more than they need. Where the
// stores are not masked, jobs whose fixed alpha passes the alpha test and is 255 (the terrain's: opaque texels
// replace the target) or another alpha but 0 (the water's) have their own forms of WhereOpaque, whose groups
// then test neither.
enum class Fixing { Never, WhereOpaque, Always, OpaqueReplace, OpaqueBlend };

constexpr bool FixesOpaqueGroups(Fixing f) {
    return f == Fixing::WhereOpaque || f == Fixing::OpaqueReplace || f == Fixing::OpaqueBlend;
}
// Whether the fixed groups are known to pass the alpha test and change the target.
constexpr bool FixedAlphaKnown(Fixing f) {
    return f == Fixing::OpaqueReplace || f == Fixing::OpaqueBlend;
}

template <class L, Fixing F>
KV_SHADE bool FixedAlphaIn([[maybe_unused]] typename L::V t, [[maybe_unused]] typename L::M lanes) {
    if constexpr (FixesOpaqueGroups(F))
        return L::OpaqueTexels(t, lanes);
    else
        return F == Fixing::Always;
}

// The source of a group whose texels t all give the fixed alpha, split: with the modulated source each product
// by the multiplier is one rounding multiply.
template <class L> struct FixedSource { typename L::V RB, AG; };
template <class L, SpanSource From> KV_SHADE FixedSource<L> FixedSourceOf(const ShadeConstants<L>& c, typename L::V t) {
    if constexpr (From == SpanSource::Texel) {
        const typename L::V src = L::Or(L::And(t, c.Mask), c.Constant);
        return {Low<L>(src), High<L>(src)};
    } else {
        // Channels outside the mask have factor 0 and take their constant from SourceRB and SourceAG.
        return {L::Add16(L::MulRound16(Low<L>(t), c.ScaleRB), c.SourceRB),
                L::Add16(L::MulRound16(High<L>(t), c.ScaleAG), c.SourceAG)};
    }
}

// FixedSourceOf joined again, as it replaces the target: the texel source is its pixels as they are.
template <class L, SpanSource From> KV_SHADE typename L::V FixedPixelsOf(const ShadeConstants<L>& c, typename L::V t) {
    if constexpr (From == SpanSource::Texel) return L::Or(L::And(t, c.Mask), c.Constant);
    const FixedSource<L> s = FixedSourceOf<L, From>(c, t);
    return Join<L>(s.RB, s.AG);
}

// Ordinary transparency of a group whose texels t all give the fixed alpha, for the pixels in pass: each product
// by that alpha, by its inverse and (modulated) by the multiplier is one rounding multiply, and opaque texels
// replace the target without reading it.
template <class L, SpanSource From, Fixing F, bool Part, bool Ahead>
KV_SHADE void FixedAlphaBlend(const ShadeConstants<L>& c, uint32_t* dst, typename L::V t, typename L::M pass,
                              [[maybe_unused]] typename L::M lanes, [[maybe_unused]] const GroupInputs<L>* in) {
    using V = typename L::V;
    if (!FixedAlphaKnown(F) && c.FixedAlpha == 0) return; // the target stays
    if (F == Fixing::OpaqueReplace || (F != Fixing::OpaqueBlend && c.FixedAlpha == 255u)) {
        // A whole group of the terrain's whose every pixel passes is stored as it is, without the target's read.
        const V out = FixedPixelsOf<L, From>(c, t);
        if constexpr (F == Fixing::OpaqueReplace && !Part && !Ahead)
            if (L::None(L::Xor(pass, L::MaskOf(true)))) return L::Store(dst, out);
        StoreOver<L, Ahead>(dst, out, pass, in);
        return;
    }
    const FixedSource<L> s = FixedSourceOf<L, From>(c, t);
    const V srb = s.RB, sag = s.AG;
    const V d = TargetOf<L, Part, Ahead>(dst, lanes, in);
    const V rb = L::Add16(L::MulRound16(srb, c.ScaleAlpha), L::MulRound16(Low<L>(d), c.ScaleInverse));
    const V ag = L::Add16(L::MulRound16(sag, c.ScaleAlpha), L::MulRound16(High<L>(d), c.ScaleInverse));
    L::StoreSelect(dst, Join<L>(rb, ag), d, pass);
}

// The pixels of pass whose depths z pass the test against the stored ones, and whether the job writes them.
template <class L, SpanDepth Depth>
KV_SHADE typename L::M DepthsPass(const ShadeConstants<L>& c, typename L::Z z, typename L::Z stored,
                                  typename L::M pass) {
    if constexpr (Depth == SpanDepth::Other)
        return L::DepthPasses(z, stored, pass, c.DepthA, c.DepthB, c.DepthC);
    else
        return L::DepthLessEqual(z, stored, pass);
}
template <SpanDepth Depth> bool WritesDepths(const SpanJob& job) {
    return Depth == SpanDepth::LessEqualWrite || (Depth == SpanDepth::Other && job.DepthWrite);
}

// The depth test of a group's pixels in pass, which keeps those that pass, and the write of their depths; false
// where a branch leaves the group because none passes.
template <class L, SpanDepth Depth, bool Part, bool Ahead>
KV_SHADE bool TestDepths(const SpanJob& job, const ShadeConstants<L>& c, [[maybe_unused]] uint16_t* depth,
                         [[maybe_unused]] const uint16_t* depths, [[maybe_unused]] typename L::M lanes,
                         [[maybe_unused]] const GroupInputs<L>* in, typename L::M& pass) {
    if constexpr (Depth != SpanDepth::Off) {
        using Z = typename L::Z;
        Z stored, z = c.ConstantDepth;
        if constexpr (Ahead) {
            stored = in->Stored;
            if (depths) z = in->Depths;
        } else {
            stored = LoadDepths<L, Part>(depth, lanes);
            if (depths) z = LoadDepths<L, Part>(depths, lanes);
        }
        pass = DepthsPass<L, Depth>(c, z, stored, pass);
        if (Rejects<L>(pass)) return false;
        if (WritesDepths<Depth>(job)) L::StoreZ(depth, z, stored, pass);
    }
    return true;
}

// A group whose texels t give the fixed alpha (see Fixing), apart from the others, so that its few steps are not
// mixed with theirs.
template <class L, SpanSource From, SpanDepth Depth, Fixing F, bool Part, bool Ahead>
KV_SHADE void FixedGroup(const SpanJob& job, const ShadeConstants<L>& c, uint32_t* dst, uint16_t* depth,
                         const uint16_t* depths, typename L::V t, typename L::M lanes, const GroupInputs<L>* in) {
    if (!FixedAlphaKnown(F) && !c.FixedAlphaPasses) return;
    // A whole group of the world's (the water's rows pass whole but in a few places) first asks whether every
    // pixel passes less-or-equal, in the depths' own 16-bit lanes; then the depths are stored as they are and
    // every pixel as it comes out, with no masks made or blended.
    constexpr bool lessEqual = Depth == SpanDepth::LessEqual || Depth == SpanDepth::LessEqualWrite;
    if constexpr (FixedAlphaKnown(F) && lessEqual && !Part && !Ahead) {
        const typename L::ZWhole z = depths ? L::LoadZWhole(depths) : L::SetZWhole(job.ConstantDepth);
        if (L::AllLessEqual(z, L::LoadZWhole(depth))) [[likely]] {
            if (WritesDepths<Depth>(job)) L::StoreZWhole(depth, z);
            return FixedAlphaBlend<L, From, F, false, false>(c, dst, t, L::MaskOf(true), lanes, in);
        }
    }
    typename L::M pass = Part ? lanes : L::MaskOf(true);
    if (!TestDepths<L, Depth, Part, Ahead>(job, c, depth, depths, lanes, in, pass)) return;
    if constexpr (L::RoundingProducts) FixedAlphaBlend<L, From, F, Part, Ahead>(c, dst, t, pass, lanes, in);
}

// L::N pixels at dst: the texels (none for a constant source), the stored depths and the new depths (or the
// constant depth). A part group changes only the pixels in lanes. Ahead: the group's inputs are in in, read
// before, and a depth pointer tells only whether there are depths.
template <class L, BlendKind Kind, SpanSource From, SpanDepth Depth, Fixing F, bool Part, bool Ahead = false>
KV_SHADE void Group(const SpanJob& job, const ShadeConstants<L>& c, uint32_t* dst, [[maybe_unused]] uint16_t* depth,
                    [[maybe_unused]] const uint32_t* texels, [[maybe_unused]] const uint16_t* depths,
                    [[maybe_unused]] typename L::M lanes, [[maybe_unused]] const GroupInputs<L>* in = nullptr) {
    using V = typename L::V;
    using M = typename L::M;
    V src{}, srb{}, sag{}, alpha{}, texel{}; // set on the paths that read them
    M pass;
    bool fixed = false;
    if constexpr (From == SpanSource::Constant) {
        srb = c.SourceRB, sag = c.SourceAG, alpha = c.SourceAlpha, src = c.Constant;
        pass = Part ? lanes : L::MaskOf(true); // the span's one alpha was tested before
    } else {
        V t;
        if constexpr (Ahead)
            t = in->Texels;
        else
            t = LoadPixels<L, Part>(texels, lanes);
        if (c.SkipClear && L::NoAlpha(t)) return;
        if constexpr (!L::MaskedLanes) {
            if (FixedAlphaIn<L, F>(t, lanes))
                return FixedGroup<L, From, Depth, F, Part, Ahead>(job, c, dst, depth, depths, t, lanes, in);
        } else {
            fixed = FixedAlphaIn<L, F>(t, lanes);
        }
        if (fixed) {
            if (!c.FixedAlphaPasses) return;
            pass = Part ? lanes : L::MaskOf(true);
            texel = t;
        } else if constexpr (From == SpanSource::Texel) {
            src = L::Or(L::And(t, c.Mask), c.Constant);
            srb = Low<L>(src), sag = High<L>(src), alpha = L::template Srl32<24>(src);
        } else {
            srb = Mul8<L>(Low<L>(t), c.MultiplierRB, c.RoundingRB);
            sag = Mul8<L>(High<L>(t), c.MultiplierAG, c.RoundingAG);
            alpha = L::template Srl32<16>(sag);
            src = Join<L>(srb, sag);
        }
        if (!fixed) {
            pass = c.AlphaAll ? L::MaskOf(true) : L::AlphaPasses(alpha, c.AlphaLowM1, c.AlphaHighP1, c.AlphaInvert);
            if constexpr (Part) pass = L::MaskAnd(pass, lanes);
            if (Rejects<L>(pass)) return;
        }
    }
    if (!TestDepths<L, Depth, Part, Ahead>(job, c, depth, depths, lanes, in, pass)) return;
    if constexpr (Kind == BlendKind::Replace) {
        StoreOver<L, Ahead>(dst, src, pass, in);
    } else if (fixed) {
        if constexpr (L::RoundingProducts) FixedAlphaBlend<L, From, F, Part, Ahead>(c, dst, texel, pass, lanes, in);
    } else {
        if (Kind == BlendKind::Alpha && c.MayBeOpaque && L::AllOpaque(alpha)) {
            StoreOver<L, Ahead>(dst, src, pass, in); // opaque texels of ordinary transparency need no arithmetic
            return;
        }
        const V d = TargetOf<L, Part, Ahead>(dst, lanes, in);
        const V dag = High<L>(d), a = L::AlphaBoth(sag), ad = L::AlphaBoth(dag);
        const V out = Join<L>(BlendHalf<L, Kind, false>(srb, Low<L>(d), a, ad, job, c),
                              BlendHalf<L, Kind, true>(sag, dag, a, ad, job, c));
        L::StoreSelect(dst, out, d, pass);
    }
}

// A span of n to 2 n - 1 pixels under a replacing material (Fixing::OpaqueReplace) where every texel is opaque
// and every pixel passes the depth test, as two whole groups, the second ending at the span's end over the
// first: both store every lane, so the target is never read (its lines come from far, and the part groups
// wait on them). Both read their inputs before either stores, as their lanes overlap. False, with nothing
// written, for any other span.
template <class L, SpanSource From, SpanDepth Depth>
KV_SHADE bool ReplacesWholeSpan(const SpanJob& job, const ShadeConstants<L>& c, uint32_t* const dst,
                                [[maybe_unused]] uint16_t* const depth, const uint32_t* const texels,
                                [[maybe_unused]] const uint16_t* const depths, const int32_t count) {
    using V = typename L::V;
    using M = typename L::M;
    const int32_t last = count - L::N;
    const M all = L::MaskOf(true);
    const V t0 = L::Load(texels), t1 = L::Load(texels + last);
    if (!L::OpaqueTexels(L::And(t0, t1), all)) return false;
    if constexpr (Depth != SpanDepth::Off) {
        using Z = typename L::Z;
        const Z s0 = L::LoadZ(depth), s1 = L::LoadZ(depth + last);
        const Z z0 = depths ? L::LoadZ(depths) : c.ConstantDepth, z1 = depths ? L::LoadZ(depths + last) : z0;
        const M pass = DepthsPass<L, Depth>(c, z0, s0, DepthsPass<L, Depth>(c, z1, s1, all));
        if (!L::None(L::Xor(pass, all))) return false;
        if (WritesDepths<Depth>(job)) {
            L::StoreZ(depth, z0, z0, all);
            L::StoreZ(depth + last, z1, z1, all);
        }
    }
    L::Store(dst, FixedPixelsOf<L, From>(c, t0));
    L::Store(dst + last, FixedPixelsOf<L, From>(c, t1));
    return true;
}

// The shortest span whose next row's lines are asked for ahead (see ShadeAs).
constexpr int32_t PrefetchingCount = 64;

// Asks for the cache lines of bytes bytes from address from, and one line more on each side. Addresses are
// only integers here: a prefetch never faults, so lines past a surface's end cost nothing.
KV_SHADE void PrefetchLines(uintptr_t from, size_t bytes) {
    constexpr uintptr_t line = 64;
    if (bytes == 0) return;
    const uintptr_t last = from + bytes - 1 + line;
    for (uintptr_t p = (from & ~(line - 1)) - line; p <= last; p += line)
        __builtin_prefetch(reinterpret_cast<const void*>(p), 0, 3);
}

// One row of count pixels at dst (depth, texels and depths likewise); the next row is most likely strides below.
template <class L, BlendKind Kind, SpanSource From, SpanDepth Depth, Fixing F>
KV_SHADE void ShadeRowOf(const SpanJob& job, const ShadeConstants<L>& c, uint32_t* const dst, uint16_t* const depth,
                         const uint32_t* const texels, const uint16_t* const depths, const int32_t count) {
    constexpr int32_t n = L::N;
    const int32_t groups = count / n * n, tail = count - groups;
    const bool withTexels = From != SpanSource::Constant, withDepth = Depth != SpanDepth::Off;
    // The rasteriser goes down a triangle a row at a time, so the next row most likely lies just below
    // this one: its target and depth lines, else first met in here and waited for, are asked for now and
    // arrive while that row's texels are fetched. The extra line on each side covers a sloping edge.
    // Short spans (the terrain's) meet too few lines for the asking to pay. Where stores are not masked, the
    // row's last line and those beyond its ends are asked for here and each whole group but the last asks for
    // those below its own pixels (a prefetch a group takes fewer instructions than a loop over the lines).
    const bool ahead = !L::MaskedLanes && count >= PrefetchingCount;
    const ptrdiff_t nextDst = job.DstStride, nextDepth = job.DepthStride;
    if (ahead) {
        constexpr int32_t lineOfPixels = 16, lineOfDepths = 32;
        for (const ptrdiff_t at : {-lineOfPixels, count - 1, count + lineOfPixels})
            __builtin_prefetch(dst + nextDst + at);
        if (withDepth)
            for (const ptrdiff_t at : {-lineOfDepths, count - 1, count + lineOfDepths})
                __builtin_prefetch(depth + nextDepth + at);
    } else if (count >= PrefetchingCount) {
        PrefetchLines(uintptr_t(dst) + uintptr_t(job.DstStride) * sizeof(uint32_t), size_t(count) * sizeof(uint32_t));
        if (withDepth)
            PrefetchLines(uintptr_t(depth) + uintptr_t(job.DepthStride) * sizeof(uint16_t),
                          size_t(count) * sizeof(uint16_t));
    }
    auto group = [&](auto part, ptrdiff_t at, typename L::M lanes) KV_SHADE_LAMBDA {
        Group<L, Kind, From, Depth, F, decltype(part)::value>(job, c, dst + at, withDepth ? depth + at : nullptr,
                                                              withTexels ? texels + at : nullptr,
                                                              depths ? depths + at : nullptr, lanes);
    };
    auto read = [&](int32_t at) KV_SHADE_LAMBDA {
        return ReadGroup<L>(dst + at, withDepth ? depth + at : nullptr, withTexels ? texels + at : nullptr,
                            depths ? depths + at : nullptr);
    };
    auto groupAhead = [&](auto part, int32_t at, typename L::M lanes, const GroupInputs<L>& in) KV_SHADE_LAMBDA {
        Group<L, Kind, From, Depth, F, decltype(part)::value, true>(job, c, dst + at, withDepth ? depth + at : nullptr,
                                                                    withTexels ? texels + at : nullptr,
                                                                    depths ? depths + at : nullptr, lanes, &in);
    };
    // Where stores cannot be masked, a span that does not end on a group's end ends with a group that overlaps
    // the last whole one; the two are done together below.
    const bool overlapping = !L::MaskedLanes && tail != 0 && count >= n;
    const int32_t wholeEnd = overlapping ? groups - n : groups;
    // The lines below are asked for from the next row's starts, and the groups go by a pointer-wide index: fewer
    // address steps a group.
    if (ahead) {
        const uint32_t* const dstBelow = dst + nextDst;
        const uint16_t* const depthBelow = withDepth ? depth + nextDepth : nullptr;
        for (ptrdiff_t i = 0; i < wholeEnd; i += n) {
            __builtin_prefetch(dstBelow + i);
            if (withDepth) __builtin_prefetch(depthBelow + i);
            group(std::false_type{}, i, L::MaskOf(true));
        }
    } else {
        for (int32_t i = 0; i < wholeEnd; i += n)
            group(std::false_type{}, i, L::MaskOf(true));
    }
    if (tail == 0) return;
    if constexpr (L::MaskedLanes) {
        group(std::true_type{}, groups, L::FirstLanes(tail));
    } else if (count >= n) {
        if constexpr (F == Fixing::OpaqueReplace)
            if (ReplacesWholeSpan<L, From, Depth>(job, c, dst + groups - n, withDepth ? depth + groups - n : nullptr,
                                                  texels + groups - n, depths ? depths + groups - n : nullptr,
                                                  count - groups + n))
                return;
        // The last group ends with the span and changes only the pixels no group had. A read that overlaps a
        // store still on its way waits for it to land, so both it and the last whole group read before either
        // stores; it stores first, and the whole group then writes the pixels the two share over it.
        const GroupInputs<L> whole = read(groups - n), last = read(count - n);
        groupAhead(std::true_type{}, count - n, L::LastLanes(tail), last);
        groupAhead(std::false_type{}, groups - n, L::MaskOf(true), whole);
    } else {
        // A span narrower than a group goes through a group of copies; only its pixels are written back.
        alignas(64) uint32_t partDst[n] = {}, partTexels[n] = {};
        alignas(32) uint16_t partDepth[n] = {}, partDepths[n] = {};
        for (int32_t k = 0; k < count; ++k) {
            partDst[k] = dst[k];
            if (withTexels) partTexels[k] = texels[k];
            if (withDepth) partDepth[k] = depth[k];
            if (depths) partDepths[k] = depths[k];
        }
        Group<L, Kind, From, Depth, F, true>(job, c, partDst, partDepth, partTexels, depths ? partDepths : nullptr,
                                             L::FirstLanes(count));
        for (int32_t k = 0; k < count; ++k) {
            dst[k] = partDst[k];
            if (withDepth) depth[k] = partDepth[k];
        }
    }
}

// ShadeRowOf; where the stores are not masked, rows of one depth and rows with depths along them take loops of
// their own in the kernels of the world's terrain and water (those with fixed groups), so that no group asks
// which it has. Elsewhere one loop keeps the code small.
template <class L, Fixing F> constexpr bool LoopsByDepthForm = !L::MaskedLanes && F != Fixing::Never;

template <class L, BlendKind Kind, SpanSource From, SpanDepth Depth, Fixing F>
KV_SHADE void ShadeRow(const SpanJob& job, const ShadeConstants<L>& c, uint32_t* const dst, uint16_t* const depth,
                       const uint32_t* const texels, const uint16_t* const depths, const int32_t count) {
    if constexpr (LoopsByDepthForm<L, F>)
        if (!depths) return ShadeRowOf<L, Kind, From, Depth, F>(job, c, dst, depth, texels, nullptr, count);
    ShadeRowOf<L, Kind, From, Depth, F>(job, c, dst, depth, texels, depths, count);
}

// Moves the first bytes bytes (2 to 31) of from to to, by two moves of the largest power of two bytes not above
// them, the second ending at the end: no store past them, and no read of what lies there.
KV_SHADE void MoveFirstBytes(void* to, const void* from, size_t bytes) {
    auto move = [&](auto size) KV_SHADE_LAMBDA {
        __builtin_memcpy(to, from, size.value);
        const size_t end = bytes - size.value;
        __builtin_memcpy(static_cast<char*>(to) + end, static_cast<const char*>(from) + end, size.value);
    };
    if (bytes >= 16)
        move(std::integral_constant<size_t, 16>{});
    else if (bytes >= 8)
        move(std::integral_constant<size_t, 8>{});
    else if (bytes >= 4)
        move(std::integral_constant<size_t, 4>{});
    else
        move(std::integral_constant<size_t, 2>{});
}

// ReplacesWholeSpan for a span of 1 to n - 1 pixels: its one group goes through copies, of which only the span's
// pixels and depths are moved to the target.
template <class L, SpanSource From, SpanDepth Depth>
KV_SHADE bool ReplacesShortSpan(const SpanJob& job, const ShadeConstants<L>& c, uint32_t* const dst,
                                [[maybe_unused]] uint16_t* const depth, const uint32_t* const texels,
                                [[maybe_unused]] const uint16_t* const depths, const int32_t count) {
    using V = typename L::V;
    using M = typename L::M;
    const M lanes = L::FirstLanes(count), beyond = L::Xor(lanes, L::MaskOf(true));
    const V t = L::Load(texels);
    if (!L::OpaqueTexels(L::Or(t, beyond), lanes)) return false; // the texels past the span do not count
    if constexpr (Depth != SpanDepth::Off) {
        using Z = typename L::Z;
        const Z stored = L::LoadZ(depth), z = depths ? L::LoadZ(depths) : c.ConstantDepth;
        if (!L::None(L::Xor(DepthsPass<L, Depth>(c, z, stored, lanes), lanes))) return false;
        if (WritesDepths<Depth>(job)) {
            alignas(32) uint16_t copy[L::N];
            L::StoreZ(copy, z, z, lanes);
            MoveFirstBytes(depth, copy, size_t(count) * sizeof(uint16_t));
        }
    }
    alignas(64) uint32_t copy[L::N];
    L::Store(copy, FixedPixelsOf<L, From>(c, t));
    MoveFirstBytes(dst, copy, size_t(count) * sizeof(uint32_t));
    return true;
}

// The spans of a list with room (see SpanJob::SpansHaveRoom). Those shorter than two groups, as most of a
// triangle's short rows are, take one or two part groups from the span's start, each storing back what it read
// past the span (copies, filled a pixel at a time, would make the groups' loads wait for those stores to land);
// the two do not overlap, so neither reads what the other stores. Tested first and kept apart from ShadeRow's
// cases, these rows take fewer branches and instructions. Longer spans go through ShadeRow. Under a replacing
// material (the terrain's) a span that passes whole is written without the part groups (ReplacesWholeSpan,
// ReplacesShortSpan).
template <class L, BlendKind Kind, SpanSource From, SpanDepth Depth, Fixing F>
KV_SHADE void ShadeRoomySpans(const SpanJob& job, const ShadeConstants<L>& c) {
    constexpr int32_t n = L::N;
    static_assert(2 * n <= SpanJob::SpanRoom);
    constexpr bool withTexels = From != SpanSource::Constant, withDepth = Depth != SpanDepth::Off;
    // Stores through the spans' pointers may change the job, as far as the compiler knows: read once.
    const SpanRow* const spans = job.Spans;
    const int32_t rows = job.Rows;
    for (int32_t row = 0; row < rows; ++row) {
        const SpanRow span = spans[row];
        const auto count = uint32_t(span.Count);
        uint16_t* const depth = withDepth ? span.Depth : nullptr;
        const uint32_t* const texels = withTexels ? span.Texels : nullptr;
        const uint16_t* const depths = withDepth ? span.Depths : nullptr;
        if (count >= uint32_t(2 * n)) {
            ShadeRow<L, Kind, From, Depth, F>(job, c, span.Dst, depth, texels, depths, span.Count);
            continue;
        }
        auto groups = [&](const uint16_t* const rowDepths) KV_SHADE_LAMBDA {
            if constexpr (F == Fixing::OpaqueReplace)
                if (count >= uint32_t(n)
                        ? ReplacesWholeSpan<L, From, Depth>(job, c, span.Dst, depth, texels, rowDepths, int32_t(count))
                        : count == 0 || // an emptied row
                              ReplacesShortSpan<L, From, Depth>(job, c, span.Dst, depth, texels, rowDepths,
                                                                int32_t(count)))
                    return;
            auto group = [&](int32_t at, uint32_t pixels) KV_SHADE_LAMBDA {
                Group<L, Kind, From, Depth, F, true>(
                    job, c, span.Dst + at, withDepth ? depth + at : nullptr, withTexels ? texels + at : nullptr,
                    rowDepths ? rowDepths + at : nullptr, L::FirstLanes(int32_t(pixels)));
            };
            group(0, count);
            if (count > uint32_t(n)) group(n, count - n);
        };
        if (!LoopsByDepthForm<L, F> || depths)
            groups(depths);
        else
            groups(nullptr);
    }
}

template <class L, BlendKind Kind, SpanSource From, SpanDepth Depth, Fixing F>
KV_SHADE void ShadeRows(const SpanJob& job, const ShadeConstants<L>& c) {
    const bool withTexels = From != SpanSource::Constant, withDepth = Depth != SpanDepth::Off;
    if (job.Spans) {
        if constexpr (!L::MaskedLanes)
            if (job.SpansHaveRoom) return ShadeRoomySpans<L, Kind, From, Depth, F>(job, c);
        for (int32_t row = 0; row < job.Rows; ++row) {
            const SpanRow& span = job.Spans[row];
            ShadeRow<L, Kind, From, Depth, F>(job, c, span.Dst, withDepth ? span.Depth : nullptr,
                                              withTexels ? span.Texels : nullptr, withDepth ? span.Depths : nullptr,
                                              span.Count);
        }
        return;
    }
    for (int32_t row = 0; row < job.Rows; ++row) {
        uint32_t* const dst = job.Dst + ptrdiff_t(row) * job.DstStride;
        uint16_t* const depth = withDepth ? job.Depth + ptrdiff_t(row) * job.DepthStride : nullptr;
        const uint32_t* const texels = !withTexels     ? nullptr
                                       : job.TexelRows ? job.TexelRows[row]
                                                       : job.Texels + ptrdiff_t(row) * job.TexelStride;
        ShadeRow<L, Kind, From, Depth, F>(job, c, dst, depth, texels, withDepth ? job.Depths : nullptr, job.Count);
    }
}

template <class L, BlendKind Kind, SpanSource From, SpanDepth Depth> KV_SHADE_ENTRY void ShadeAs(const SpanJob& job) {
    if (From == SpanSource::Constant && !AlphaTestPasses(job.Constant >> 24, job)) return;
    const ShadeConstants<L> c = MakeConstants<L>(job);
    if constexpr (Kind == BlendKind::Alpha && From != SpanSource::Constant && L::RoundingProducts) {
        if (c.AlphaFixed)
            ShadeRows<L, Kind, From, Depth, Fixing::Always>(job, c);
        else if constexpr (L::MaskedLanes)
            ShadeRows<L, Kind, From, Depth, Fixing::WhereOpaque>(job, c);
        else if (!c.FixedAlphaPasses || c.FixedAlpha == 0)
            ShadeRows<L, Kind, From, Depth, Fixing::WhereOpaque>(job, c);
        else if (c.FixedAlpha == 255u)
            ShadeRows<L, Kind, From, Depth, Fixing::OpaqueReplace>(job, c);
        else
            ShadeRows<L, Kind, From, Depth, Fixing::OpaqueBlend>(job, c);
    } else {
        ShadeRows<L, Kind, From, Depth, Fixing::Never>(job, c);
    }
}

// The kernel of a number (see KernelIndex); none past the last.
template <class L, size_t Index> constexpr SpanShader KernelNumbered() {
    if constexpr (Index < KernelCount)
        return &ShadeAs<L, BlendKind(Index / (SpanSourceCount * SpanDepthCount)),
                        SpanSource(Index / SpanDepthCount % SpanSourceCount), SpanDepth(Index % SpanDepthCount)>;
    else
        return nullptr;
}

template <class L, size_t Slice, size_t... Place> constexpr KernelSlice KernelsOfSlice(std::index_sequence<Place...>) {
    return {KernelNumbered<L, KernelIndexAt(Slice, Place)>()...};
}

} // namespace
} // namespace platform::gfx

// Defines NameSlice, slice Slice of the kernels of the lanes Lanes, for the width's entry to find.
#define KV_SHADE_SLICE(Name, Lanes, Slice)                                                                             \
    namespace platform::gfx {                                                                                          \
    extern const KernelSlice Name##Slice;                                                                              \
    constinit const KernelSlice Name##Slice =                                                                          \
        KernelsOfSlice<Lanes, Slice>(std::make_index_sequence<KernelsPerSlice>{});                                     \
    }
