#include "platform/gfx/Raster.h"

#include "platform/gfx/DepthRow.h"
#include "platform/gfx/PerspectiveSteps.h"
#include "platform/gfx/PixelOps.h"
#include "platform/gfx/TexelFetch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace platform::gfx {

namespace {

// Asks for the cache lines of bytes bytes from at, to be written.
void PrefetchForWriting(const void* at, size_t bytes) {
    const auto from = reinterpret_cast<uintptr_t>(at);
    for (uintptr_t p = from & ~uintptr_t(63); p < from + bytes; p += 64) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        // A statement the compiler keeps: it may drop a loop of prefetch built-ins as one without effect.
        asm volatile("prefetcht0 %0" : : "m"(*reinterpret_cast<const char*>(p)));
#else
        __builtin_prefetch(reinterpret_cast<const void*>(p), 1, 3);
#endif
    }
}

// Whether the count pixels of a row, depth float(z + dz i) at pixel i, all take one 16-bit depth, and which:
// with z and dz finite each step of that rule only grows or only falls with i, so a row whose first and last
// pixels take one depth takes it everywhere. Most rows of a surface seen from a level camera do.
bool RowOfOneDepth(double z, double dz, int32_t count, uint16_t& depth) {
    if (!std::isfinite(z) || !std::isfinite(dz)) return false;
    depth = DepthToU16(float(z));
    return DepthToU16(float(z + dz * double(count - 1))) == depth;
}

// The farthest of count stored depths. The maxima run in four vectors apart, so that each vector maximum does
// not wait on the one before it as a single running maximum's do.
uint16_t FarthestDepth(const uint16_t* stored, int32_t count) {
    using Lanes = uint16_t __attribute__((vector_size(16)));
    constexpr int32_t Width = int32_t(sizeof(Lanes) / sizeof(uint16_t)), Runs = 4;
    Lanes runs[Runs] = {};
    int32_t i = 0;
    for (; i + Width * Runs <= count; i += Width * Runs)
        for (int32_t r = 0; r < Runs; ++r) {
            Lanes z;
            std::memcpy(&z, stored + i + Width * r, sizeof z);
            runs[r] = z > runs[r] ? z : runs[r];
        }
    const auto larger = [](Lanes a, Lanes b) { return a > b ? a : b; };
    const Lanes all = larger(larger(runs[0], runs[1]), larger(runs[2], runs[3]));
    uint16_t farthest = 0;
    for (int32_t k = 0; k < Width; ++k)
        farthest = std::max(farthest, uint16_t(all[k]));
    for (; i < count; ++i)
        farthest = std::max(farthest, stored[i]);
    return farthest;
}

// Vertex positions are snapped to 1/256 pixel, as the hardware's fixed-point set-up does.
constexpr double SubPixel = 256.0;
constexpr uint32_t White = 0xFFFFFFFFu;
// How far past a row's last pixel the depth and pixel stages' groups of sixteen may load.
constexpr int32_t GroupReach = 15;

// A double read on its own. Callers write their gradients a double at a time just before they pass them, and a
// read of two neighbouring doubles at once (which the compiler makes of two reads) waits for both writes to
// reach the cache before it can take them.
inline double ReadAlone(const double& x) {
    double v = x;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    asm("" : "+x"(v));
#endif
    return v;
}

inline int64_t Snap(float v) {
    return FloorToInt(double(v) * SubPixel + 0.5);
}

// The floor of n / d for d > 0.
inline int64_t FloorDivide(int64_t n, int64_t d) {
    return n / d - (n % d != 0 && n < 0 ? 1 : 0);
}

// Smallest pixel centre at or right of a fixed-point coordinate.
inline int64_t CeilPixel(int64_t fixed) {
    return (fixed + 255) >> 8;
}

inline int32_t Address(int64_t i, int32_t n, uint32_t mode) {
    if (i >= 0 && i < n) return int32_t(i);
    switch (mode) {
    case AddressWrap: {
        const int64_t m = i % n;
        return int32_t(m < 0 ? m + n : m);
    }
    case AddressMirror: {
        int64_t m = i % (2 * int64_t(n));
        if (m < 0) m += 2 * int64_t(n);
        return int32_t(m < n ? m : 2 * int64_t(n) - 1 - m);
    }
    default:
        return int32_t(std::clamp<int64_t>(i, 0, n - 1));
    }
}

// The four channels of an ARGB colour, one byte in each 16-bit lane (blue lowest).
inline uint64_t Spread16(uint32_t c) {
    uint64_t x = c;
    x = (x | x << 16) & 0x0000FFFF0000FFFFull;
    return (x | x << 8) & 0x00FF00FF00FF00FFull;
}

// Bilinear filtering is separable without a rounding in between: the vertical pass keeps the 16-bit sums
// c0 (256 - fy) + c1 fy in four lanes, the horizontal pass weighs two of those and rounds once, which gives
// exactly the weighted sum of the four texels with weights (256 - fx, fx) x (256 - fy, fy).
inline uint64_t BilerpVertical(uint32_t c0, uint32_t c1, uint32_t fy) {
    return Spread16(c0) * (256 - fy) + Spread16(c1) * fy;
}

// The horizontal pass between two vertical sums, set up once for any number of weights fx. Blue and red, then
// green and alpha, sit in 32-bit lanes that the products cannot overflow; the lanes' steps may be negative,
// which the 64-bit arithmetic, being modular, carries through to the right lane sums.
struct TBilerpColumns {
    static constexpr uint64_t EvenLanes = 0x0000FFFF0000FFFFull, Half = 0x0000800000008000ull;
    static constexpr uint64_t Bytes = 0x000000FF000000FFull;
    TBilerpColumns(uint64_t v0, uint64_t v1) {
        const uint64_t e0 = v0 & EvenLanes, e1 = v1 & EvenLanes, o0 = v0 >> 16 & EvenLanes, o1 = v1 >> 16 & EvenLanes;
        Even = (e0 << 8) + Half;
        EvenStep = e1 - e0;
        Odd = (o0 << 8) + Half;
        OddStep = o1 - o0;
    }
    uint32_t At(uint32_t fx) const {
        const uint64_t even = Even + EvenStep * fx, odd = Odd + OddStep * fx;
        const uint64_t m = (even >> 16 & Bytes) | (odd >> 16 & Bytes) << 8;
        return uint32_t(m | m >> 16);
    }
    uint64_t Even, EvenStep, Odd, OddStep;
};

inline uint32_t Bilerp(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx, uint32_t fy) {
    return TBilerpColumns(BilerpVertical(c00, c01, fy), BilerpVertical(c10, c11, fy)).At(fx);
}

inline bool IsTexture(uint32_t arg) {
    return (arg & 0xFu) == TaTexture;
}

// A stage operation that combines the texel with itself takes the general path (CombineGeneral).
inline bool CombinesTexels(uint32_t op, uint32_t arg1, uint32_t arg2) {
    return op != TopDisable && op != TopSelectArg1 && op != TopSelectArg2 && IsTexture(arg1) && IsTexture(arg2);
}

// The blend kind the pixel stage has for the setup's factors.
BlendKind BlendKindOf(const DrawSetup& s) {
    struct NamedPair {
        uint32_t Src, Dest;
        BlendKind Kind;
    };
    static constexpr NamedPair Pairs[] = {{BlendOne, BlendZero, BlendKind::Replace},
                                          {BlendSrcAlpha, BlendInvSrcAlpha, BlendKind::Alpha},
                                          {BlendSrcAlpha, BlendOne, BlendKind::Additive},
                                          {BlendZero, BlendInvSrcAlpha, BlendKind::Shadow},
                                          {BlendOne, BlendInvSrcAlpha, BlendKind::Premultiplied},
                                          {BlendZero, BlendSrcAlpha, BlendKind::Darken},
                                          {BlendZero, BlendSrcColor, BlendKind::Multiply},
                                          {BlendSrcAlpha, BlendInvSrcColor, BlendKind::Glow}};
    if (!s.Blend) return BlendKind::Replace;
    for (const NamedPair& p : Pairs)
        if (s.SrcBlend == p.Src && s.DestBlend == p.Dest) return p.Kind;
    return BlendKind::General;
}

// The alpha test as a range of passing alphas, possibly inverted: a passes when (a - Low <= Span) != Invert.
struct AlphaRange {
    uint32_t Low = 0, Span = 255;
    bool Invert = false;
};
AlphaRange AlphaRangeOf(const DrawSetup& s) {
    int32_t low = 0, high = 255;
    bool invert = false;
    const auto ref = int32_t(s.AlphaRef & 255u);
    if (s.AlphaTest) switch (s.AlphaFunc) {
        case CmpNever:
            invert = true;
            break;
        case CmpLess:
            high = ref - 1;
            break;
        case CmpEqual:
            low = high = ref;
            break;
        case CmpLessEqual:
            high = ref;
            break;
        case CmpGreater:
            low = ref + 1;
            break;
        case CmpNotEqual:
            low = high = ref, invert = true;
            break;
        case CmpGreaterEqual:
            low = ref;
            break;
        default:
            break;
        }
    if (low > high) low = 0, high = 255, invert = !invert;
    return AlphaRange{uint32_t(low), uint32_t(high - low), invert};
}

// Both channel pairs of an ARGB colour through one per-pair operation.
template <class F> inline uint32_t PerPair(uint32_t a, uint32_t b, F f) {
    return f(a & 0x00FF00FFu, b & 0x00FF00FFu) | f((a >> 8) & 0x00FF00FFu, (b >> 8) & 0x00FF00FFu) << 8;
}

} // namespace

void Rasterizer::Begin(const DrawSetup& setup) {
    const ShadingWidth shading = CurrentShadingWidth();
    // A draw in the last one's state but for its texture and the texture's blocks (the terrain's cells, a chip
    // each) keeps what Begin made of that state, its surfaces' widths included.
    DrawSetup state = setup;
    state.AlphaRef &= 255u;
    state.Texture = S.Texture;
    state.Blocks = S.Blocks;
    if (Begun && shading == BegunWidth && state == S && S.Target->Width == BegunTargetWidth &&
        (!S.DepthTest || S.Depth->Width == BegunDepthWidth)) {
        S.Texture = setup.Texture;
        S.Blocks = setup.Blocks;
        BeginTexture();
        return;
    }
    S = setup;
    S.AlphaRef &= 255u;
    Begun = true;
    BegunWidth = shading;
    BegunTargetWidth = S.Target->Width;
    BegunDepthWidth = S.DepthTest ? S.Depth->Width : 0;
    Wide = WideShader(shading);
    Layered = WideLayerShader(shading);
    Groups = TexelGroupsAvailable();
    // The Eight width's stages load nothing past a row's end, and on the processors measured with it (Zen 3)
    // the asking for a row's lines costs more than the waits it saves.
    AsksForRowLines = shading != ShadingWidth::Eight;
    Blend = BlendKindOf(S);
    const AlphaRange alpha = AlphaRangeOf(S);
    Tests.AlphaLow = alpha.Low;
    Tests.AlphaSpan = alpha.Span;
    Tests.AlphaInvert = alpha.Invert;
    const uint32_t f = S.DepthFunc;
    const bool always = f < CmpNever || f >= CmpAlways; // unknown values compare as always
    Tests.DepthLess = always || f == CmpLess || f == CmpLessEqual || f == CmpNotEqual;
    Tests.DepthEqual = always || f == CmpEqual || f == CmpLessEqual || f == CmpGreaterEqual;
    Tests.DepthGreater = always || f == CmpGreater || f == CmpNotEqual || f == CmpGreaterEqual;
    // What DepthRowToDepthPass and NarrowToDepthPass come to with the groups, without their choices.
    const bool narrows = Groups && NarrowsToDepthPass();
    const bool sixteen = narrows && shading == ShadingWidth::Sixteen, eight = narrows && shading == ShadingWidth::Eight;
    DepthRowNarrowed = sixteen ? &DepthRowNarrowedSixteen : eight ? &DepthRowNarrowedEight : nullptr;
    NarrowConstant = sixteen ? &NarrowSixteen : eight ? &NarrowEight : nullptr;
    ShortDepthRowsNarrowed = eight ? &ShortDepthRowsNarrowedEight : nullptr;

    const size_t width = size_t(std::max(S.ClipX1 - S.ClipX0, 0));
    if (SpanTexels.size() < width) {
        SpanTexels.resize(width);
        Columns.resize(2 * width);
        ColumnWeights.resize(width);
        LeftPixels.resize(width);
        const auto knots = size_t(KnotRoom(int32_t(width)));
        KnotS.resize(knots);
        KnotT.resize(knots);
        KnotSteps.resize(knots);
        KnotRowFirst.resize(knots);
        KnotRowEnd.resize(knots);
    }
    const size_t height = size_t(std::max(S.ClipY1 - S.ClipY0, 0));
    if (RowTexels.size() < height) RowTexels.resize(height);
    // A batch ends with the row that reaches BatchPixels, so it holds at most that and one row more, and room past
    // the last one: the pixel and depth stages' groups and the eight-pixel rows kernel's part groups reach into it.
    static_assert(ShortDepthRow <= SpanJob::SpanRoom);
    if (const size_t batch = size_t(BatchPixels) + width + size_t(std::max(SpanJob::SpanRoom, RowsSpareTexels));
        BatchTexels.size() < batch) {
        BatchTexels.resize(batch);
        BatchDepths.resize(batch);
    }
    if (BatchRows.size() < height) {
        BatchRows.resize(height);
        BatchSpans.resize(height);
        BatchFetches.resize(height);
    }
    PrepareShadeJob();
    BeginTexture();
}

void Rasterizer::BeginTexture() {
    TexPixels = nullptr;
    TexW = TexH = 0;
    if (S.Texture && S.Texture->Width > 0 && S.Texture->Height > 0) {
        TexPixels = S.Texture->Pixels.data();
        TexW = S.Texture->Width;
        TexH = S.Texture->Height;
    }
    PrepareFetchJob();
    TriangleFormKnown = false;
}

// Reduces stage 0 for one flat colour to "texel channels times a multiplier, other channels constant"
// where the operations allow it; an unbound stage is a constant white texel.
Rasterizer::StageForm Rasterizer::MakeStageForm(uint32_t diffuse) const {
    const bool bound = S.Texture != nullptr;
    const uint32_t constantTexel = bound ? 0u : White; // a bound but empty texture reads as transparent black
    StageForm form;
    auto reduce = [&](uint32_t op, uint32_t arg1, uint32_t arg2, uint32_t mask) {
        bool fromTexel = false, modulated = false;
        uint32_t constant = diffuse;
        switch (op) {
        case TopDisable:
            break;
        case TopSelectArg1:
            fromTexel = IsTexture(arg1);
            break;
        case TopSelectArg2:
            fromTexel = IsTexture(arg2);
            break;
        default:
            if (CombinesTexels(op, arg1, arg2)) {
                form.General = true;
            } else if (IsTexture(arg1) || IsTexture(arg2)) {
                fromTexel = modulated = true;
            } else {
                constant = Modulate(diffuse, diffuse);
            }
        }
        if (fromTexel) {
            form.TexelMask |= mask;
            form.Multiplier = (form.Multiplier & ~mask) | ((modulated ? diffuse : White) & mask);
        } else {
            form.Constant |= constant & mask;
        }
    };
    form.Multiplier = White;
    reduce(S.ColorOp, S.ColorArg1, S.ColorArg2, 0x00FFFFFFu);
    reduce(S.AlphaOp, S.AlphaArg1, S.AlphaArg2, 0xFF000000u);
    if (!form.General && !TexPixels && form.TexelMask != 0) {
        const uint32_t texel = Modulate(constantTexel, form.Multiplier);
        form.Constant = (form.Constant & ~form.TexelMask) | (texel & form.TexelMask);
        form.TexelMask = 0;
    } else if (form.General && !TexPixels) {
        form.General = false;
        form.Constant = CombineGeneral(constantTexel, diffuse);
        form.TexelMask = 0;
    }
    return form;
}

uint32_t Rasterizer::CombineGeneral(uint32_t texel, uint32_t diffuse) const {
    auto pick = [&](uint32_t arg) { return IsTexture(arg) ? texel : diffuse; };
    auto apply = [&](uint32_t op, uint32_t arg1, uint32_t arg2) {
        switch (op) {
        case TopDisable:
            return diffuse;
        case TopSelectArg1:
            return pick(arg1);
        case TopSelectArg2:
            return pick(arg2);
        default:
            return Modulate(pick(arg1), pick(arg2));
        }
    };
    return (apply(S.ColorOp, S.ColorArg1, S.ColorArg2) & 0x00FFFFFFu) |
           (apply(S.AlphaOp, S.AlphaArg1, S.AlphaArg2) & 0xFF000000u);
}

// Texels of alpha 0 give a source alpha of 0 when the alpha channel is the texel's (alone or modulated); such
// pixels change nothing when the alpha test rejects them, or when no depth is written and the blend keeps the
// target's colour at alpha 0.
bool Rasterizer::ClearTexelsChangeNothing(const StageForm& form) const {
    if ((form.TexelMask >> 24) != 0xFFu) return false;
    const bool rejectsZero = ((0u - Tests.AlphaLow) <= Tests.AlphaSpan) == Tests.AlphaInvert;
    const bool keepsColour = Blend == BlendKind::Alpha || Blend == BlendKind::Additive || Blend == BlendKind::Shadow;
    return rejectsZero || (keepsColour && !S.DepthWrite);
}

bool Rasterizer::OpaqueFragmentsReplace(const DrawSetup& s) {
    if (!s.DepthTest || !s.DepthWrite || (s.DepthFunc != CmpLess && s.DepthFunc != CmpLessEqual)) return false;
    // Replace writes the source as it is, Alpha does at source alpha 255 (ShadeSpanAs).
    const BlendKind kind = BlendKindOf(s);
    if (kind != BlendKind::Replace && kind != BlendKind::Alpha) return false;
    const AlphaRange alpha = AlphaRangeOf(s);
    if (((255u - alpha.Low) <= alpha.Span) == alpha.Invert) return false;
    // Every other stage form's alpha is the texel's, the colour's or their Mul8: 255 for opaque ones.
    return !CombinesTexels(s.ColorOp, s.ColorArg1, s.ColorArg2) && !CombinesTexels(s.AlphaOp, s.AlphaArg1, s.AlphaArg2);
}

Rasterizer::Sampling Rasterizer::ChooseSampling(double texelsPerPixel) const {
    const uint32_t filter = texelsPerPixel > 1.0 ? S.MinFilter : S.MagFilter;
    return filter >= FilterLinear ? Sampling::Bilinear : Sampling::Point;
}

uint32_t Rasterizer::BlendGeneral(uint32_t src, uint32_t dst) const {
    auto factor = [&](uint32_t f, int shift) -> uint32_t {
        const uint32_t sc = (src >> shift) & 255u, dc = (dst >> shift) & 255u;
        const uint32_t as = src >> 24, ad = dst >> 24, bf = (S.BlendFactor >> shift) & 255u;
        switch (f) {
        case BlendZero:
            return 0;
        case BlendSrcColor:
            return sc;
        case BlendInvSrcColor:
            return 255u - sc;
        case BlendSrcAlpha:
            return as;
        case BlendInvSrcAlpha:
            return 255u - as;
        case BlendDestAlpha:
            return ad;
        case BlendInvDestAlpha:
            return 255u - ad;
        case BlendDestColor:
            return dc;
        case BlendInvDestColor:
            return 255u - dc;
        case BlendSrcAlphaSat:
            return shift == 24 ? 255u : std::min(as, 255u - ad);
        case BlendBlendFactor:
            return bf;
        case BlendInvBlendFactor:
            return 255u - bf;
        default:
            return 255u;
        }
    };
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sc = (src >> shift) & 255u, dc = (dst >> shift) & 255u;
        const uint32_t v = Mul8(sc, factor(S.SrcBlend, shift)) + Mul8(dc, factor(S.DestBlend, shift));
        out |= std::min(v, 255u) << shift;
    }
    return out;
}

template <Rasterizer::BlendKind Kind, Rasterizer::Source From>
void Rasterizer::ShadeSpanAs(uint32_t* dst, uint16_t* zb, int32_t count, const uint32_t* texels, const uint16_t* depths,
                             uint16_t constantDepth, const StageForm& form, uint32_t diffuse) {
    const uint32_t mask = form.TexelMask, multiplier = form.Multiplier, constant = form.Constant;
    const uint32_t alphaLow = Tests.AlphaLow, alphaSpan = Tests.AlphaSpan;
    const bool alphaInvert = Tests.AlphaInvert, less = Tests.DepthLess, equal = Tests.DepthEqual,
               greater = Tests.DepthGreater, depthWrite = S.DepthWrite;
    int32_t i = 0;
    for (; i < count; ++i) {
        uint32_t src;
        if constexpr (From == Source::Constant)
            src = constant;
        else if constexpr (From == Source::Texel)
            src = (texels[i] & mask) | constant;
        else if constexpr (From == Source::Modulated)
            src = (Modulate(texels[i], multiplier) & mask) | constant;
        else
            src = CombineGeneral(texels[i], diffuse);

        if (((src >> 24) - alphaLow <= alphaSpan) == alphaInvert) continue;
        if (zb) {
            const uint16_t z = depths ? depths[i] : constantDepth, stored = zb[i];
            if (!(z < stored ? less : z == stored ? equal : greater)) continue;
            if (depthWrite) zb[i] = z;
        }
        const uint32_t a = src >> 24, d = dst[i];
        if constexpr (Kind == BlendKind::Replace) {
            dst[i] = src;
        } else if constexpr (Kind == BlendKind::Alpha) {
            if (a == 255u)
                dst[i] = src;
            else if (a != 0u)
                dst[i] = PerPair(
                    src, d, [a](uint32_t s, uint32_t t) { return AddSatPair(Mul8Pair(s, a), Mul8Pair(t, 255u - a)); });
        } else if constexpr (Kind == BlendKind::Additive) {
            if (a != 0u)
                dst[i] = PerPair(src, d, [a](uint32_t s, uint32_t t) { return AddSatPair(Mul8Pair(s, a), t); });
        } else if constexpr (Kind == BlendKind::Shadow) {
            if (a != 0u) dst[i] = PerPair(src, d, [a](uint32_t, uint32_t t) { return Mul8Pair(t, 255u - a); });
        } else if constexpr (Kind == BlendKind::Premultiplied) {
            dst[i] = PerPair(src, d, [a](uint32_t s, uint32_t t) { return AddSatPair(s, Mul8Pair(t, 255u - a)); });
        } else if constexpr (Kind == BlendKind::Darken) {
            if (a != 255u) dst[i] = PerPair(src, d, [a](uint32_t, uint32_t t) { return Mul8Pair(t, a); });
        } else {
            dst[i] = BlendGeneral(src, d);
        }
    }
}

// The draw's fields of the wide stage's job, set once per draw; ShadeWide sets the span's own.
void Rasterizer::PrepareShadeJob() {
    SpanJob& job = ShadeJob;
    job.DstStride = S.Target->Width;
    job.DepthStride = S.DepthTest ? S.Depth->Width : 0;
    job.Kind = Blend;
    job.AlphaLow = Tests.AlphaLow;
    job.AlphaSpan = Tests.AlphaSpan;
    job.AlphaInvert = Tests.AlphaInvert;
    job.Less = Tests.DepthLess;
    job.Equal = Tests.DepthEqual;
    job.Greater = Tests.DepthGreater;
    job.DepthWrite = S.DepthWrite;
    job.SrcBlend = S.SrcBlend;
    job.DestBlend = S.DestBlend;
    job.BlendFactor = S.BlendFactor;
    LessEqualTest = Tests.DepthLess && Tests.DepthEqual && !Tests.DepthGreater;
}

void Rasterizer::SetShadeForm(const StageForm& form, SpanSource from, bool perPixelDepths) {
    SpanJob& job = ShadeJob;
    job.From = from;
    job.DepthForm = !S.DepthTest                       ? SpanDepth::Off
                    : !LessEqualTest || perPixelDepths ? SpanDepth::Other
                    : S.DepthWrite                     ? SpanDepth::LessEqualWrite
                                                       : SpanDepth::LessEqual;
    job.Mask = form.TexelMask;
    job.Multiplier = form.Multiplier;
    job.Constant = form.Constant;
    job.SkipClear = from != SpanSource::Constant && ClearTexelsChangeNothing(form);
}

SpanSource Rasterizer::WideSourceOf(bool texels, const StageForm& form) const {
    return !texels || form.TexelMask == 0 ? SpanSource::Constant
           : form.Multiplier == White     ? SpanSource::Texel
                                          : SpanSource::Modulated;
}

void Rasterizer::ShadeWide(const Span& span, const StageForm& form, SpanSource from) {
    SpanJob& job = ShadeJob; // the draw's fields are set by PrepareShadeJob
    job.Dst = &S.Target->At(span.X0, span.Y);
    job.Depth = S.DepthTest ? &S.Depth->At(span.X0, span.Y) : nullptr;
    job.Texels = from == SpanSource::Constant ? nullptr : span.Texels;
    job.TexelRows = from == SpanSource::Constant ? nullptr : span.TexelRows;
    job.TexelStride = span.TexelStride;
    job.Depths = span.Depths;
    job.Spans = nullptr;
    job.Count = span.Count;
    job.Rows = span.Rows;
    job.ConstantDepth = span.ConstantDepth;
    SetShadeForm(form, from, span.Depths != nullptr);
    Wide(job);
}

void Rasterizer::ShadeBatchWide(int32_t spans, bool roomy, bool texels, bool perPixelDepths, uint16_t constantDepth,
                                const StageForm& form) {
    if (spans == 0) return;
    SpanJob& job = ShadeJob; // the draw's fields are set by PrepareShadeJob
    job.Spans = BatchSpans.data();
    job.SpansHaveRoom = roomy;
    job.Rows = spans;
    job.ConstantDepth = constantDepth;
    SetShadeForm(form, WideSourceOf(texels, form), perPixelDepths);
    Wide(job);
}

template <Rasterizer::BlendKind Kind, Rasterizer::Source From>
void Rasterizer::ShadeRows(const Span& span, const StageForm& form, uint32_t diffuse) {
    for (int32_t row = 0; row < span.Rows; ++row) {
        uint32_t* dst = &S.Target->At(span.X0, span.Y + row);
        uint16_t* zb = S.DepthTest ? &S.Depth->At(span.X0, span.Y + row) : nullptr;
        const uint32_t* texels = span.TexelRows ? span.TexelRows[row]
                                 : span.Texels  ? span.Texels + ptrdiff_t(row) * span.TexelStride
                                                : nullptr;
        ShadeSpanAs<Kind, From>(dst, zb, span.Count, texels, span.Depths, span.ConstantDepth, form, diffuse);
    }
}

template <Rasterizer::BlendKind Kind>
void Rasterizer::ShadeSpanBlended(const Span& span, const StageForm& form, uint32_t diffuse) {
    const bool texels = span.Texels || span.TexelRows;
    if (form.General)
        ShadeRows<Kind, Source::General>(span, form, diffuse);
    else if (!texels || form.TexelMask == 0)
        ShadeRows<Kind, Source::Constant>(span, form, diffuse);
    else if (form.Multiplier == White)
        ShadeRows<Kind, Source::Texel>(span, form, diffuse);
    else
        ShadeRows<Kind, Source::Modulated>(span, form, diffuse);
}

void Rasterizer::ShadeSpan(const Span& span, const StageForm& form, uint32_t diffuse) {
    if (Wide && !form.General) {
        ShadeWide(span, form, WideSourceOf(span.Texels || span.TexelRows, form));
        return;
    }
    WithBlendKind(Blend, [&](auto kind) { ShadeSpanBlended<decltype(kind)::value>(span, form, diffuse); });
}

bool Rasterizer::DepthRowToDepthPass(double z, double dz, const uint16_t* stored, uint16_t* out, int32_t& first,
                                     int32_t& end) {
    const int32_t count = end;
    if (Groups && NarrowsToDepthPass()) {
        DepthRowNarrowedGroups(z, dz, count, stored, out, first, end);
        return true;
    }
    if (Groups)
        DepthRowGroups(z, dz, count, out);
    else
        for (int32_t i = 0; i < count; ++i)
            out[i] = DepthToU16(float(z + dz * i));
    return NarrowToDepthPass(stored, out, 0, first, end);
}

bool Rasterizer::NarrowsToDepthPass() const {
    return S.DepthTest && Tests.DepthLess && Tests.DepthEqual && !Tests.DepthGreater;
}

// g[0], g[1]: s and t in texels (times 1/w when perspective), g[2]: 1/w; all at the span's first pixel.
bool Rasterizer::NarrowToDepthPass(const uint16_t* stored, const uint16_t* depths, uint16_t constant, int32_t& first,
                                   int32_t& end) const {
    if (!NarrowsToDepthPass()) return false;
    if (Groups) {
        NarrowToLessEqualGroups(stored, depths, constant, first, end);
        return true;
    }
    const auto passes = [&](int32_t i) { return (depths ? depths[i] : constant) <= stored[i]; };
    while (first < end && !passes(first))
        ++first;
    while (end > first && !passes(end - 1))
        --end;
    return true;
}

void Rasterizer::FetchPoint(int32_t first, int32_t count, const Gradient* g, bool perspective, uint32_t* out) {
    for (int32_t i = first; i < first + count; ++i) {
        double s = g[0].Value + g[0].Dx * i, t = g[1].Value + g[1].Dx * i;
        if (perspective) {
            const double q = g[2].Value + g[2].Dx * i;
            s /= q;
            t /= q;
        }
        const int32_t tx = Address(TexelFixed(s) >> 8, TexW, S.AddressU);
        const int32_t ty = Address(TexelFixed(t) >> 8, TexH, S.AddressV);
        out[i - first] = TexPixels[size_t(ty) * size_t(TexW) + size_t(tx)];
    }
}

uint32_t Rasterizer::BilinearTexel(int32_t i, const Gradient* g, bool perspective) const {
    double s = g[0].Value + g[0].Dx * i, t = g[1].Value + g[1].Dx * i;
    if (perspective) {
        const double q = g[2].Value + g[2].Dx * i;
        s /= q;
        t /= q;
    }
    return BilinearAt(TexelFixed(s), TexelFixed(t));
}

uint32_t Rasterizer::BilinearAt(int64_t fixedS, int64_t fixedT) const {
    const int64_t fs = fixedS - 128, ft = fixedT - 128;
    const int32_t x0 = Address(fs >> 8, TexW, S.AddressU), x1 = Address((fs >> 8) + 1, TexW, S.AddressU);
    const int32_t y0 = Address(ft >> 8, TexH, S.AddressV), y1 = Address((ft >> 8) + 1, TexH, S.AddressV);
    const uint32_t* r0 = TexPixels + size_t(y0) * size_t(TexW);
    const uint32_t* r1 = TexPixels + size_t(y1) * size_t(TexW);
    return Bilerp(r0[x0], r0[x1], r1[x0], r1[x1], uint32_t(fs & 255), uint32_t(ft & 255));
}

void Rasterizer::PrepareFetchJob() {
    // The groups address by masking or clamping; mirroring and wrapping over other sizes stay single pixels.
    const auto groupAddress = [](uint32_t mode, int32_t n, GroupAddress& out) {
        if (mode == AddressMirror || (mode == AddressWrap && (n & (n - 1)) != 0)) return false;
        out = mode == AddressWrap ? GroupAddress::WrapPowerOfTwo : GroupAddress::Clamp;
        return true;
    };
    BilinearSpanJob& job = FetchJob;
    FetchGroups = Groups && TexPixels && groupAddress(S.AddressU, TexW, job.AddressU) &&
                  groupAddress(S.AddressV, TexH, job.AddressV);
    job.Pixels = TexPixels;
    job.Width = TexW;
    job.Height = TexH;
    job.Left = LeftPixels.data();
    job.KnotS = KnotS.data();
    job.KnotT = KnotT.data();
    job.KnotSteps = KnotSteps.data();
    job.KnotRowFirst = KnotRowFirst.data();
    job.KnotRowEnd = KnotRowEnd.data();
    FetchRows = !FetchGroups                                   ? nullptr
                : FetchesSteppedSixteen(TexW)                  ? &FetchSteppedSixteenRows
                : CurrentShadingWidth() == ShadingWidth::Eight ? &FetchSteppedEightRows
                                                               : nullptr;
    // The eight-pixel rows kernel reads a texture clamped on both axes from its blocks.
    const bool clamped = FetchGroups && job.AddressU == GroupAddress::Clamp && job.AddressV == GroupAddress::Clamp;
    job.Blocks = nullptr;
    BlocksToMake = FetchRows == &FetchSteppedEightRows && clamped && ClampedTexelBlocks::Takes(TexW, TexH)
                       ? S.Blocks
                       : nullptr;
}

void Rasterizer::FetchBilinear(int32_t first, int32_t count, const Gradient* g, bool perspective,
                               const uint16_t* stored, const uint16_t* depths, uint16_t constant, uint32_t* out) {
    BilinearSpanJob& job = FetchJob; // the draw's fields are set by PrepareFetchJob
    if (FetchGroups) {
        job.Perspective = perspective;
        job.S = ReadAlone(g[0].Value), job.DS = ReadAlone(g[0].Dx), job.T = ReadAlone(g[1].Value),
        job.DT = ReadAlone(g[1].Dx), job.Q = ReadAlone(g[2].Value), job.DQ = ReadAlone(g[2].Dx);
        job.First = first;
        job.Count = count;
        job.Out = out;
        job.Stored = stored;
        job.Depths = depths;
        job.ConstantDepth = constant;
        const int32_t left = FetchBilinearGroups(job);
        for (int32_t k = 0; k < left; ++k) {
            const int32_t at = LeftPixels[size_t(k)];
            out[at] = BilinearTexel(first + at, g, perspective);
        }
        return;
    }
    if (!perspective) {
        for (int32_t i = first; i < first + count; ++i)
            out[i - first] = BilinearTexel(i, g, false);
        return;
    }
    const PerspectivePlane plane{g[0].Value, g[0].Dx, g[1].Value, g[1].Dx, g[2].Value, g[2].Dx};
    int32_t knot = -1;
    PerspectiveKnot a{}, b{};
    bool steps = false;
    for (int32_t i = first; i < first + count; ++i) {
        if (const int32_t at = i / PerspectiveStep * PerspectiveStep; at != knot) {
            knot = at;
            a = KnotAt(plane, at);
            b = KnotAt(plane, at + PerspectiveStep);
            steps = Steppable(a, b);
        }
        out[i - first] =
            steps ? BilinearAt(Stepped(a.S, b.S, i - knot), Stepped(a.T, b.T, i - knot)) : BilinearTexel(i, g, true);
    }
}

void Rasterizer::FetchBilinearRows(int32_t count, const Gradient* tex, uint16_t constant) {
    BilinearSpanJob& job = FetchJob;
    if (BlocksToMake) job.Blocks = std::exchange(BlocksToMake, nullptr)->Of(*S.Texture);
    job.Perspective = true;
    job.DS = tex[0].Dx, job.DT = tex[1].Dx, job.DQ = tex[2].Dx;
    job.ConstantDepth = constant;
    const auto leftOf = [](void* context, const BilinearRow& row, const int32_t* left, int32_t count) {
        const auto& self = *static_cast<const Rasterizer*>(context);
        const BilinearSpanJob& j = self.FetchJob;
        const Gradient g[3] = {{row.S, j.DS, 0}, {row.T, j.DT, 0}, {row.Q, j.DQ, 0}};
        if (self.FetchRows != &FetchSteppedEightRows) {
            for (int32_t k = 0; k < count; ++k)
                row.Out[left[k]] = self.BilinearTexel(row.First + left[k], g, true);
            return;
        }
        // At the width Eight the pixels the steps left take their exact coordinates eight at a time.
        BilinearSpanJob exact = j;
        exact.S = row.S, exact.T = row.T, exact.Q = row.Q, exact.First = row.First, exact.Out = row.Out;
        for (int32_t k = 0; k < count; k += 8)
            for (uint32_t rest = FetchExactTexels(exact, left + k, std::min(8, count - k)); rest != 0;
                 rest &= rest - 1) {
                const int32_t at = left[k + __builtin_ctz(rest)];
                row.Out[at] = self.BilinearTexel(row.First + at, g, true);
            }
    };
    // The rows go to the kernel RowsAtOnce at a time.
    constexpr int32_t RowsAtOnce = 64;
    for (int32_t r = 0; r < count; r += RowsAtOnce)
        FetchRows(job, &BatchFetches[size_t(r)], std::min(RowsAtOnce, count - r), leftOf, this);
}

void Rasterizer::Triangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, uint32_t diffuse,
                          Cull cull) {
    const ScreenVertex* v[3] = {&a, &b, &c};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i)
        X[i] = Snap(v[i]->X), Y[i] = Snap(v[i]->Y);
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return;
    // Positive area is clockwise on the screen (y runs down).
    if ((cull == Cull::Clockwise && area > 0) || (cull == Cull::CounterClockwise && area < 0)) return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }

    const int64_t minX = std::max<int64_t>(S.ClipX0, CeilPixel(std::min({X[0], X[1], X[2]})));
    const int64_t maxX = std::min<int64_t>(S.ClipX1 - 1, std::max({X[0], X[1], X[2]}) >> 8);
    const int64_t minY = std::max<int64_t>(S.ClipY0, CeilPixel(std::min({Y[0], Y[1], Y[2]})));
    const int64_t maxY = std::min<int64_t>(S.ClipY1 - 1, std::max({Y[0], Y[1], Y[2]}) >> 8);
    if (minX > maxX || minY > maxY) return;

    // Edge k runs from vertex k to k + 1; a pixel centre P is inside when E(P) = A px + B py + C >= 0,
    // the top-left rule taking the pixels exactly on left and top edges.
    // A level edge (A = 0) bounds the rows only; it lies at the triangle's top or bottom, so at most a row of the
    // bounds fails it.
    const auto edgeOf = [&](int k, int64_t& A, int64_t& B, int64_t& C) {
        const int n = (k + 1) % 3;
        const int64_t dx = X[n] - X[k], dy = Y[n] - Y[k];
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        A = -dy * 256;
        B = dx * 256;
        C = dy * X[k] - dx * Y[k] - (topLeft ? 0 : 1);
    };
    int64_t top = minY, bottom = maxY;
    for (int k = 0; k < 3; ++k) {
        int64_t A, B, C;
        edgeOf(k, A, B, C);
        if (A != 0) continue;
        while (top <= bottom && B * top + C < 0)
            ++top;
        while (bottom >= top && B * bottom + C < 0)
            --bottom;
    }
    if (top > bottom) return;
    // Along x an edge with A > 0 is entered at one pixel (a left edge), one with A < 0 left at one (a right edge);
    // that pixel K, with the rest R = A K + B py + C in 0 .. |A| - 1, moves from row to row by whole steps of
    // B / |A| and a carry. A triangle has one or two edges of each side.
    struct Edge {
        int64_t K, R, Step, Rest, Span; // B = Span Step + Rest, Rest in 0 .. Span - 1; Span = |A|
    } lefts[2], rights[2];
    int leftCount = 0, rightCount = 0;
    for (int k = 0; k < 3; ++k) {
        int64_t A, B, C;
        edgeOf(k, A, B, C);
        if (A == 0) continue;
        Edge e;
        e.Span = A > 0 ? A : -A;
        const int64_t rowC = B * top + C;
        // A > 0: the least K with A K + rowC >= 0; A < 0: the greatest.
        e.K = A > 0 ? -FloorDivide(rowC, e.Span) : FloorDivide(rowC, e.Span);
        e.R = A * e.K + rowC;
        e.Step = FloorDivide(B, e.Span);
        e.Rest = B - e.Step * e.Span;
        (A > 0 ? lefts[leftCount++] : rights[rightCount++]) = e;
    }

    // Attribute planes over the snapped positions.
    const double x0 = double(X[0]) / SubPixel, y0 = double(Y[0]) / SubPixel;
    const double x10 = double(X[1] - X[0]) / SubPixel, y10 = double(Y[1] - Y[0]) / SubPixel;
    const double x20 = double(X[2] - X[0]) / SubPixel, y20 = double(Y[2] - Y[0]) / SubPixel;
    const double det = x10 * y20 - x20 * y10;
    // A plane's two divisions as one operation on a pair (each lane the same IEEE division).
    using Pair = double __attribute__((vector_size(16)));
    auto plane = [&](double a0, double a1, double a2) {
        const Pair steps = Pair{(a1 - a0) * y20 - (a2 - a0) * y10, (a2 - a0) * x10 - (a1 - a0) * x20} / det;
        return Gradient{a0, steps[0], steps[1]};
    };

    // The triangles of a draw mostly share their colour, and so their stage form.
    if (!TriangleFormKnown || diffuse != TriangleDiffuse) {
        TriangleForm = MakeStageForm(diffuse);
        TriangleDiffuse = diffuse;
        TriangleFormKnown = true;
    }
    const StageForm& form = TriangleForm;
    const bool needsTexel = form.General || form.TexelMask != 0;
    const bool perspective =
        !(v[0]->Rhw == v[1]->Rhw && v[1]->Rhw == v[2]->Rhw) && v[0]->Rhw > 0 && v[1]->Rhw > 0 && v[2]->Rhw > 0;
    Gradient tex[3] = {};
    Sampling sampling = Sampling::None;
    if (needsTexel) {
        const double w = TexW, h = TexH;
        if (perspective) {
            tex[0] = plane(v[0]->U * w * v[0]->Rhw, v[1]->U * w * v[1]->Rhw, v[2]->U * w * v[2]->Rhw);
            tex[1] = plane(v[0]->V * h * v[0]->Rhw, v[1]->V * h * v[1]->Rhw, v[2]->V * h * v[2]->Rhw);
            tex[2] = plane(v[0]->Rhw, v[1]->Rhw, v[2]->Rhw);
        } else {
            tex[0] = plane(v[0]->U * w, v[1]->U * w, v[2]->U * w);
            tex[1] = plane(v[0]->V * h, v[1]->V * h, v[2]->V * h);
        }
        const double texArea =
            ((v[1]->U - v[0]->U) * (v[2]->V - v[0]->V) - (v[2]->U - v[0]->U) * (v[1]->V - v[0]->V)) * w * h;
        sampling = ChooseSampling(std::abs(texArea / det));
    }
    const bool flatDepth = v[0]->Z == v[1]->Z && v[1]->Z == v[2]->Z;
    const uint16_t constantDepth = DepthToU16(v[0]->Z);
    const Gradient depth = plane(v[0]->Z, v[1]->Z, v[2]->Z);
    const DepthPlane depthPlane{depth.Value, depth.Dx, depth.Dy, x0, y0};

    // The rows go in batches, each stage over all of a batch's rows before the next stage: a row's stages depend
    // on one another, but the rows do not, so the processor works on several rows' misses and chains at once.
    uint32_t* const targetPixels = S.Target->Pixels.data();
    const auto targetStride = size_t(S.Target->Width);
    uint16_t* const depthPixels = S.DepthTest ? S.Depth->Depth.data() : nullptr;
    const auto depthStride = S.DepthTest ? size_t(S.Depth->Width) : 0;
    const size_t targetSize = S.Target->Pixels.size(), depthSize = S.DepthTest ? S.Depth->Depth.size() : 0;
    const bool wideBatch = Wide && !form.General, texels = sampling != Sampling::None;
    const bool perPixelDepths = S.DepthTest && !flatDepth;
    // The scratch rows' places in locals: the calls in the loops over the rows could change the members.
    BatchRow* const batchRows = BatchRows.data();
    SpanRow* const spanRows = BatchSpans.data();
    uint32_t* const spanTexels = texels ? BatchTexels.data() : nullptr;
    uint16_t* const spanDepths = perPixelDepths ? BatchDepths.data() : nullptr;
    uint32_t* const batchTexels = BatchTexels.data();
    BilinearRow* const fetches = BatchFetches.data();
    const bool fetchesRows = sampling == Sampling::Bilinear && perspective && FetchRows;
    const bool asksForRowLines = AsksForRowLines;
    for (int64_t py = top; py <= bottom;) {
        int32_t rows = 0, pixels = 0;
        // The rows of one batch between the triangle's edges, the edges of each side known in advance; asks: the
        // rows ask for their target and depth lines.
        const auto walk = [&](auto leftEdges, auto rightEdges, auto asks) {
            constexpr int LeftEdges = decltype(leftEdges)::value, RightEdges = decltype(rightEdges)::value;
            constexpr bool Asks = decltype(asks)::value;
            // The edges in locals, so that they stay in registers: in the arrays they went to memory and back
            // every row.
            Edge l0 = lefts[0], l1 = lefts[LeftEdges - 1], r0 = rights[0], r1 = rights[RightEdges - 1];
            const auto enter = [](Edge& e, int64_t& left) { // inside from K on
                const bool carry = e.R + e.Rest >= e.Span;
                e.R += e.Rest - (carry ? e.Span : 0);
                left = std::max(left, e.K);
                e.K -= e.Step + (carry ? 1 : 0);
            };
            const auto leave = [](Edge& e, int64_t& right) { // inside up to K
                const bool carry = e.R + e.Rest >= e.Span;
                e.R += e.Rest - (carry ? e.Span : 0);
                right = std::min(right, e.K);
                e.K += e.Step + (carry ? 1 : 0);
            };
            for (; py <= bottom && pixels < BatchPixels; ++py) {
                int64_t left = minX, right = maxX;
                enter(l0, left);
                if constexpr (LeftEdges == 2) enter(l1, left);
                leave(r0, right);
                if constexpr (RightEdges == 2) leave(r1, right);
                if (left > right) continue;
                const auto count = int32_t(right - left + 1);
                // The row's target and depth lines, first met in the depth and pixel stages, are asked for at
                // once, so that their misses overlap each other and the batch's other work. Those stages load
                // whole groups from the row's start (or its narrowed start): a group's masked lanes past the row's
                // end still wait on a line that is not in cache, so the lines up to the last group's end are asked
                // for too.
                if constexpr (Asks) {
                    const auto reach = size_t(count) + size_t(GroupReach);
                    const size_t at = size_t(py) * targetStride + size_t(left);
                    PrefetchForWriting(targetPixels + at, reach * sizeof(uint32_t));
                    if (depthPixels)
                        PrefetchForWriting(depthPixels + (size_t(py) * depthStride + size_t(left)),
                                           reach * sizeof(uint16_t));
                }
                batchRows[rows++] = BatchRow{int32_t(py), int32_t(left), 0, count, pixels, false};
                pixels += count;
            }
            // With one edge a side the second local is a copy of the first, which is written back after it.
            lefts[LeftEdges - 1] = l1, lefts[0] = l0, rights[RightEdges - 1] = r1, rights[0] = r0;
        };
        using One = std::integral_constant<int, 1>;
        using Two = std::integral_constant<int, 2>;
        const auto walkAsking = [&](auto asks) {
            if (leftCount == 2)
                walk(Two{}, One{}, asks);
            else if (rightCount == 2)
                walk(One{}, Two{}, asks);
            else
                walk(One{}, One{}, asks);
        };
        // Apart for the draws that do not ask for lines (the Eight width), whose rows then test nothing for it.
        if (asksForRowLines)
            walkAsking(std::true_type{});
        else
            walkAsking(std::false_type{});

        // The wide stage's span list is made as the rows' depth tests leave their pixels. The batch's scratch rows
        // have the stage's room past every span; the target and depth rows have it unless they end a surface.
        int32_t spans = 0, fetchCount = 0;
        bool roomy = true;
        // The short per-pixel-depth rows go first, all in one call (the scratch rows have their room, see Begin);
        // those it takes get LessEqual.
        if (perPixelDepths && ShortDepthRowsNarrowed)
            ShortDepthRowsNarrowed(depthPlane, depthPixels, depthStride, depthSize, BatchDepths.data(),
                                   BatchRows.data(), rows);
        // The rows' loop, made apart for the terrain's and the water's rows (per-pixel depths, filtered perspective
        // rows, the wide stage), whose choices below are then known: no tests or selects for them in each row.
        const auto eachRow = [&](auto common) {
            constexpr bool Common = decltype(common)::value;
            for (int32_t r = 0; r < rows; ++r) {
                BatchRow& row = batchRows[r];
                const size_t storedAt = size_t(row.Y) * depthStride + size_t(row.Left);
                const uint16_t* stored = Common || S.DepthTest ? depthPixels + storedAt : nullptr;
                if (Common || perPixelDepths) {
                    if (!row.LessEqual) { // not a short row done above
                        const double z = depthPlane.At(row.Left, row.Y);
                        uint16_t* const out = &BatchDepths[size_t(row.Offset)];
                        if (uint16_t one = 0; NarrowConstant && RowOfOneDepth(z, depth.Dx, row.End, one)) {
                            std::fill_n(out, row.End, one);
                            NarrowConstant(stored, nullptr, one, row.First, row.End);
                            row.LessEqual = true;
                        } else if (DepthRowNarrowed) {
                            DepthRowNarrowed(z, depth.Dx, row.End, stored, out, row.First, row.End);
                            row.LessEqual = true;
                        } else {
                            row.LessEqual = DepthRowToDepthPass(z, depth.Dx, stored, out, row.First, row.End);
                        }
                    }
                } else if (NarrowConstant) {
                    NarrowConstant(stored, nullptr, constantDepth, row.First, row.End);
                    row.LessEqual = true;
                } else {
                    row.LessEqual = stored && NarrowToDepthPass(stored, nullptr, constantDepth, row.First, row.End);
                }
                if (row.First == row.End) continue;
                const int32_t x = row.Left + row.First;
                const size_t at = size_t(row.Offset + row.First);
                const size_t depthAt = size_t(row.Y) * depthStride + size_t(x);
                // The filtered rows' coordinates at the row's first pixel, made here while the row is at hand.
                if (Common || fetchesRows) {
                    const double dx = double(row.Left) - x0, dy = double(row.Y) - y0;
                    BilinearRow& to = fetches[fetchCount++];
                    to.S = tex[0].Value + tex[0].Dx * dx + tex[0].Dy * dy;
                    to.T = tex[1].Value + tex[1].Dx * dx + tex[1].Dy * dy;
                    to.Q = tex[2].Value + tex[2].Dx * dx + tex[2].Dy * dy;
                    to.First = row.First, to.Count = row.End - row.First;
                    to.Out = batchTexels + at;
                    to.Stored = row.LessEqual ? depthPixels + depthAt : nullptr;
                    to.Depths = Common || spanDepths ? spanDepths + at : nullptr;
                }
                if (!Common && !wideBatch) continue;
                const size_t targetAt = size_t(row.Y) * targetStride + size_t(x);
                spanRows[spans++] =
                    SpanRow{targetPixels + targetAt, Common || depthPixels ? depthPixels + depthAt : nullptr,
                            Common || spanTexels ? spanTexels + at : nullptr,
                            Common || spanDepths ? spanDepths + at : nullptr, row.End - row.First};
                if (row.End - row.First < SpanJob::SpanRoom)
                    roomy = roomy && targetAt + SpanJob::SpanRoom <= targetSize &&
                            (!(Common || depthPixels) || depthAt + SpanJob::SpanRoom <= depthSize);
            }
        };
        if (perPixelDepths && fetchesRows && wideBatch)
            eachRow(std::true_type{});
        else
            eachRow(std::false_type{});

        if (fetchesRows)
            FetchBilinearRows(fetchCount, tex, constantDepth);
        else if (sampling != Sampling::None)
            for (int32_t r = 0; r < rows; ++r) {
                const BatchRow& row = BatchRows[size_t(r)];
                if (row.First == row.End) continue;
                const double dx = double(row.Left) - x0, dy = double(row.Y) - y0;
                Gradient at[3];
                for (int k = 0; k < 3; ++k)
                    at[k] = {tex[k].Value + tex[k].Dx * dx + tex[k].Dy * dy, tex[k].Dx, 0};
                uint32_t* out = &BatchTexels[size_t(row.Offset + row.First)];
                if (sampling == Sampling::Point) {
                    FetchPoint(row.First, row.End - row.First, at, perspective, out);
                } else {
                    const uint16_t* stored = row.LessEqual ? &S.Depth->At(row.Left + row.First, row.Y) : nullptr;
                    const uint16_t* depths =
                        S.DepthTest && !flatDepth ? &BatchDepths[size_t(row.Offset + row.First)] : nullptr;
                    FetchBilinear(row.First, row.End - row.First, at, perspective, stored, depths, constantDepth, out);
                }
            }

        if (wideBatch) {
            ShadeBatchWide(spans, roomy, texels, perPixelDepths, constantDepth, form);
            continue;
        }
        for (int32_t r = 0; r < rows; ++r) {
            const BatchRow& row = BatchRows[size_t(r)];
            if (row.First == row.End) continue;
            const size_t at = size_t(row.Offset + row.First);
            ShadeSpan(Span{row.Y, row.Left + row.First, row.End - row.First, 1, nullptr,
                           sampling != Sampling::None ? &BatchTexels[at] : nullptr,
                           S.DepthTest && !flatDepth ? &BatchDepths[at] : nullptr, constantDepth},
                      form, diffuse);
        }
    }
}

RectangleShape Rasterizer::ShapeOf(const ScreenVertex* v, Cull cull, const DrawSetup& setup) {
    RectangleShape shape;
    int64_t(&X)[4] = shape.X;
    int64_t(&Y)[4] = shape.Y;
    for (int i = 0; i < 4; ++i)
        X[i] = Snap(v[i].X), Y[i] = Snap(v[i].Y);
    if (X[0] != X[2] || X[1] != X[3] || Y[0] != Y[1] || Y[2] != Y[3]) return shape;
    if (v[0].Z != v[1].Z || v[0].Z != v[2].Z || v[0].Z != v[3].Z) return shape;
    if (v[0].Rhw != v[1].Rhw || v[0].Rhw != v[2].Rhw || v[0].Rhw != v[3].Rhw) return shape;
    if (v[0].U != v[2].U || v[1].U != v[3].U || v[0].V != v[1].V || v[2].V != v[3].V) return shape;
    shape.IsRectangle = true;

    // Both triangles of the strip have the winding of the first one.
    const int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]);
    if (area == 0) return shape;
    if ((cull == Cull::Clockwise && area > 0) || (cull == Cull::CounterClockwise && area < 0)) return shape;

    const int64_t left = std::max<int64_t>(setup.ClipX0, CeilPixel(std::min(X[0], X[1])));
    const int64_t right = std::min<int64_t>(setup.ClipX1, CeilPixel(std::max(X[0], X[1])));
    const int64_t top = std::max<int64_t>(setup.ClipY0, CeilPixel(std::min(Y[0], Y[2])));
    const int64_t bottom = std::min<int64_t>(setup.ClipY1, CeilPixel(std::max(Y[0], Y[2])));
    if (left >= right || top >= bottom) return shape;
    shape.Left = int32_t(left), shape.Right = int32_t(right), shape.Top = int32_t(top), shape.Bottom = int32_t(bottom);
    shape.Draws = true;
    return shape;
}

bool Rasterizer::Rectangle(const ScreenVertex* v, uint32_t diffuse, Cull cull) {
    const RectangleShape shape = ShapeOf(v, cull, S);
    if (!shape.IsRectangle) return false;
    if (shape.Draws) {
        const RectangleLayer layer{DepthToU16(v[0].Z), diffuse};
        RectangleLayers(shape, v, &layer, 1);
    }
    return true;
}

// On a cache line's start: the placement of its column loop within the line moves its time by several percent.
__attribute__((aligned(64))) void Rasterizer::RectangleLayers(const RectangleShape& shape, const ScreenVertex* v,
                                                              const RectangleLayer* layers, int32_t layerCount) {
    const int64_t* X = shape.X;
    const int64_t* Y = shape.Y;
    const int64_t left = shape.Left, right = shape.Right, top = shape.Top, bottom = shape.Bottom;
    const auto count = int32_t(right - left);
    // Only filtered rows share work between layers; every other form draws layer by layer.
    const auto eachLayer = [&] {
        for (int32_t k = 0; k < layerCount; ++k)
            RectangleLayers(shape, v, layers + k, 1);
    };

    const uint32_t diffuse = layers[0].Diffuse;
    const StageForm form = MakeStageForm(diffuse);
    const uint16_t constantDepth = layers[0].Depth;
    if (!form.General && form.TexelMask == 0) {
        if (layerCount > 1) return eachLayer();
        ShadeSpan(
            Span{int32_t(top), int32_t(left), count, int32_t(bottom - top), nullptr, nullptr, nullptr, constantDepth},
            form, diffuse);
        return;
    }

    // u runs along x and v along y: one texel column per screen column and one texel row per screen row.
    const double xa = double(X[0]) / SubPixel, ya = double(Y[0]) / SubPixel;
    const double dsdx = (double(v[1].U) - v[0].U) * TexW / (double(X[1] - X[0]) / SubPixel);
    const double dtdy = (double(v[2].V) - v[0].V) * TexH / (double(Y[2] - Y[0]) / SubPixel);
    const double s0 = double(v[0].U) * TexW, t0 = double(v[0].V) * TexH;
    const Sampling sampling = ChooseSampling(std::abs(dsdx * dtdy));
    if (sampling == Sampling::Point && layerCount > 1) return eachLayer();
    if (sampling == Sampling::Point) {
        // The column map is monotonic, so when its ends lie count - 1 texels apart inside the texture every
        // column in between is the next texel: the common case of a sprite at its own size.
        const int64_t first = TexelFixed(s0 + dsdx * (double(left) - xa)) >> 8;
        const int64_t last = TexelFixed(s0 + dsdx * (double(left + count - 1) - xa)) >> 8;
        const bool contiguous = first >= 0 && last < TexW && last - first == count - 1;
        Columns[0] = int32_t(first);
        if (!contiguous)
            for (int32_t i = 0; i < count; ++i)
                Columns[size_t(i)] = Address(TexelFixed(s0 + dsdx * (double(left + i) - xa)) >> 8, TexW, S.AddressU);
        // Rows follow the same rule as the columns.
        const int64_t rows = bottom - top;
        const int64_t firstRow = TexelFixed(t0 + dtdy * (double(top) - ya)) >> 8;
        const int64_t lastRow = TexelFixed(t0 + dtdy * (double(bottom - 1) - ya)) >> 8;
        const bool rowsInOrder = firstRow >= 0 && lastRow < TexH && lastRow - firstRow == rows - 1;
        // A sprite at its own size: the texture's own rows, one after the other, in one go.
        if (contiguous && rowsInOrder) {
            const uint32_t* texels = TexPixels + size_t(firstRow) * size_t(TexW) + size_t(first);
            ShadeSpan(
                Span{int32_t(top), int32_t(left), count, int32_t(rows), nullptr, texels, nullptr, constantDepth, TexW},
                form, diffuse);
            return;
        }
        for (int64_t y = top; y < bottom; ++y) {
            const int32_t ty = rowsInOrder ? int32_t(firstRow + (y - top))
                                           : Address(TexelFixed(t0 + dtdy * (double(y) - ya)) >> 8, TexH, S.AddressV);
            const uint32_t* row = TexPixels + size_t(ty) * size_t(TexW);
            if (contiguous) {
                RowTexels[size_t(y - top)] = row + first;
                continue;
            }
            for (int32_t i = 0; i < count; ++i)
                SpanTexels[size_t(i)] = row[Columns[size_t(i)]];
            ShadeSpan(Span{int32_t(y), int32_t(left), count, 1, nullptr, SpanTexels.data(), nullptr, constantDepth},
                      form, diffuse);
        }
        // Rows straight from the texture go to the stage all at once.
        if (contiguous)
            ShadeSpan(Span{int32_t(top), int32_t(left), count, int32_t(rows), RowTexels.data(), nullptr, nullptr,
                           constantDepth},
                      form, diffuse);
    } else {
        const size_t width = Columns.size() / 2;
        for (int32_t i = 0; i < count; ++i) {
            const int64_t fs = TexelFixed(s0 + dsdx * (double(left + i) - xa)) - 128;
            Columns[size_t(i)] = Address(fs >> 8, TexW, S.AddressU);
            Columns[width + size_t(i)] = Address((fs >> 8) + 1, TexW, S.AddressU);
            ColumnWeights[size_t(i)] = int32_t(fs & 255);
        }
        if (LayerForms.size() < size_t(layerCount)) {
            LayerForms.resize(size_t(layerCount));
            LayerFirst.resize(size_t(layerCount));
            LayerEnd.resize(size_t(layerCount));
        }
        for (int32_t k = 0; k < layerCount; ++k)
            LayerForms[size_t(k)] = k == 0 ? form : MakeStageForm(layers[k].Diffuse);
        const bool lessEqual = S.DepthTest && Tests.DepthLess && Tests.DepthEqual && !Tests.DepthGreater;
        if (layerCount > 1 && Layered && Groups && Blend == BlendKind::Alpha && !form.General && !S.DepthWrite &&
            (!S.DepthTest || lessEqual)) {
            // Ordinary transparency on texels: the wide layer stage takes every pixel through all the layers.
            if (LayerShades.size() < size_t(layerCount)) {
                LayerShades.resize(size_t(layerCount));
                RowLayers.resize(size_t(layerCount));
            }
            for (int32_t k = 0; k < layerCount; ++k) {
                const StageForm& f = LayerForms[size_t(k)];
                LayerShades[size_t(k)] = LayerShadeOf(layers[k].Depth, f.Multiplier & f.TexelMask, f.Constant);
            }
            LayerRowJob job;
            job.Layers = RowLayers.data();
            job.AlphaLow = Tests.AlphaLow;
            job.AlphaSpan = Tests.AlphaSpan;
            job.AlphaInvert = Tests.AlphaInvert;
            for (int64_t y = top; y < bottom; ++y) {
                const uint16_t* stored = S.DepthTest ? &S.Depth->At(int32_t(left), int32_t(y)) : nullptr;
                // The row's layers that pass somewhere; their pixels lie inside those of the nearest of them.
                const uint16_t farthest = stored ? FarthestDepth(stored, count) : uint16_t(0xFFFF);
                int32_t active = 0;
                uint16_t nearest = 0xFFFF;
                for (int32_t k = 0; k < layerCount; ++k)
                    if (LayerShades[size_t(k)].Depth <= farthest) {
                        RowLayers[size_t(active++)] = LayerShades[size_t(k)];
                        nearest = std::min(nearest, LayerShades[size_t(k)].Depth);
                    }
                if (active == 0) continue;
                int32_t first = 0, end = count;
                if (stored && NarrowToDepthPass(stored, nullptr, nearest, first, end) && first == end) continue;
                const int64_t ft = TexelFixed(t0 + dtdy * (double(y) - ya)) - 128;
                const uint32_t* r0 = TexPixels + size_t(Address(ft >> 8, TexH, S.AddressV)) * size_t(TexW);
                const uint32_t* r1 = TexPixels + size_t(Address((ft >> 8) + 1, TexH, S.AddressV)) * size_t(TexW);
                BilerpRowGroups(r0, r1, TexW, uint32_t(ft & 255), &Columns[size_t(first)],
                                &Columns[width + size_t(first)], &ColumnWeights[size_t(first)], end - first,
                                SpanTexels.data());
                job.Dst = &S.Target->At(int32_t(left) + first, int32_t(y));
                job.Stored = stored ? stored + first : nullptr;
                job.Texels = SpanTexels.data();
                job.Count = end - first;
                job.LayerCount = active;
                Layered(job);
            }
            return;
        }
        for (int64_t y = top; y < bottom; ++y) {
            const int64_t ft = TexelFixed(t0 + dtdy * (double(y) - ya)) - 128;
            const uint32_t* r0 = TexPixels + size_t(Address(ft >> 8, TexH, S.AddressV)) * size_t(TexW);
            const uint32_t* r1 = TexPixels + size_t(Address((ft >> 8) + 1, TexH, S.AddressV)) * size_t(TexW);
            const auto fy = uint32_t(ft & 255);
            // Each layer's pixels of the row; the texels are made for all of them at once.
            const uint16_t* stored = S.DepthTest ? &S.Depth->At(int32_t(left), int32_t(y)) : nullptr;
            uint16_t farthest = 0xFFFF;
            if (lessEqual && layerCount > 1) farthest = FarthestDepth(stored, count);
            int32_t first = count, end = 0;
            for (int32_t k = 0; k < layerCount; ++k) {
                int32_t& f = LayerFirst[size_t(k)];
                int32_t& e = LayerEnd[size_t(k)];
                f = 0, e = count;
                if (lessEqual && layers[k].Depth > farthest)
                    e = 0; // fails against every stored depth of the row
                else if (S.DepthTest && NarrowToDepthPass(stored, nullptr, layers[k].Depth, f, e) && f == e)
                    continue;
                if (f < e) first = std::min(first, f), end = std::max(end, e);
            }
            if (first >= end) continue;
            if (Groups) {
                BilerpRowGroups(r0, r1, TexW, fy, &Columns[size_t(first)], &Columns[width + size_t(first)],
                                &ColumnWeights[size_t(first)], end - first, SpanTexels.data());
            } else {
                // A stretched picture gives runs of pixels between the same two texel columns: their vertical
                // sums are made once per run.
                int32_t last0 = -1, last1 = -1;
                TBilerpColumns pair(0, 0);
                for (int32_t i = first; i < end; ++i) {
                    const int32_t c0 = Columns[size_t(i)], c1 = Columns[width + size_t(i)];
                    if (c0 != last0 || c1 != last1) {
                        pair = TBilerpColumns(BilerpVertical(r0[c0], r1[c0], fy), BilerpVertical(r0[c1], r1[c1], fy));
                        last0 = c0;
                        last1 = c1;
                    }
                    SpanTexels[size_t(i - first)] = pair.At(uint32_t(ColumnWeights[size_t(i)]));
                }
            }
            for (int32_t k = 0; k < layerCount; ++k) {
                const int32_t f = LayerFirst[size_t(k)], e = LayerEnd[size_t(k)];
                if (f >= e) continue;
                ShadeSpan(Span{int32_t(y), int32_t(left) + f, e - f, 1, nullptr, SpanTexels.data() + (f - first),
                               nullptr, layers[k].Depth},
                          LayerForms[size_t(k)], layers[k].Diffuse);
            }
        }
    }
}

} // namespace platform::gfx
