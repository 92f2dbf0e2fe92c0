// Groups of four, eight or sixteen pixels of the pixel stage (SSE2, AVX2, AVX-512), chosen at run time.
// The arithmetic is the single-pixel stage's, so every width draws the same pixels.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace platform::gfx {

// The blend factor pairs the pixel stage has its own arithmetic for; General reads the factors.
enum class BlendKind { Replace, Alpha, Additive, Shadow, Premultiplied, Darken, Multiply, Glow, General };
constexpr int BlendKindCount = 9;

// Calls f with the kind as a compile-time constant (std::integral_constant), for the templates of each kind.
template <class F> void WithBlendKind(BlendKind kind, F&& f) {
    using K = BlendKind;
    switch (kind) {
    case K::Replace:
        f(std::integral_constant<K, K::Replace>{});
        break;
    case K::Alpha:
        f(std::integral_constant<K, K::Alpha>{});
        break;
    case K::Additive:
        f(std::integral_constant<K, K::Additive>{});
        break;
    case K::Shadow:
        f(std::integral_constant<K, K::Shadow>{});
        break;
    case K::Premultiplied:
        f(std::integral_constant<K, K::Premultiplied>{});
        break;
    case K::Darken:
        f(std::integral_constant<K, K::Darken>{});
        break;
    case K::Multiply:
        f(std::integral_constant<K, K::Multiply>{});
        break;
    case K::Glow:
        f(std::integral_constant<K, K::Glow>{});
        break;
    case K::General:
        f(std::integral_constant<K, K::General>{});
        break;
    }
}

// Where a span's colour comes from: one colour for every pixel, the texels with some channels replaced by
// constants, or the texels times a per-channel multiplier.
enum class SpanSource { Constant, Texel, Modulated };
constexpr int SpanSourceCount = 3;

// The depth work of a span. The common case of the sprites (one depth, less-or-equal, written) has its own
// form; Other reads the function, the write flag and per-pixel depths from the job.
enum class SpanDepth { Off, LessEqual, LessEqualWrite, Other };
constexpr int SpanDepthCount = 4;

// One span of a list (see SpanJob::Spans): its own place, length, texels and depths (null: ConstantDepth).
struct SpanRow {
    uint32_t* Dst;
    uint16_t* Depth;
    const uint32_t* Texels;
    const uint16_t* Depths;
    int32_t Count;
};

// One span of the pixel stage, as the rasteriser has reduced it.
struct SpanJob {
    uint32_t* Dst = nullptr;
    uint16_t* Depth = nullptr;                  // null: no depth test
    const uint32_t* Texels = nullptr;           // row r at Texels + r TexelStride; null: TexelRows or none
    const uint32_t* const* TexelRows = nullptr; // the texels of each row, when they are not evenly spaced
    const uint16_t* Depths = nullptr;           // null: ConstantDepth everywhere; only with one row
    // A triangle's rows as one job: when set, Rows spans each with its own Dst, Depth, Texels, Depths and
    // Count in place of the job's, so the job's fixed values are made once for all of them.
    const SpanRow* Spans = nullptr;
    // Every span of Spans shorter than SpanRoom pixels has SpanRoom values from its start in its target, depth,
    // texel and depth rows (the rasteriser's rows mostly do), so a group may read past its end and write back
    // what it read there.
    static constexpr int32_t SpanRoom = 16;
    bool SpansHaveRoom = false;
    int32_t Count = 0, Rows = 1;
    int32_t DstStride = 0, DepthStride = 0, TexelStride = 0; // pixels from one row to the next
    uint16_t ConstantDepth = 0;
    BlendKind Kind = BlendKind::Replace;
    SpanSource From = SpanSource::Constant;
    SpanDepth DepthForm = SpanDepth::Off;
    // Source: texel channels in Mask (times Multiplier when modulated), the other channels Constant.
    uint32_t Mask = 0, Multiplier = 0, Constant = 0;
    // Alpha a passes when (a - AlphaLow <= AlphaSpan) != AlphaInvert.
    uint32_t AlphaLow = 0, AlphaSpan = 0;
    bool AlphaInvert = false;
    // Which depth orderings pass, and whether passing depths are written.
    bool Less = false, Equal = false, Greater = false, DepthWrite = false;
    uint32_t SrcBlend = 0, DestBlend = 0, BlendFactor = 0;
    // Texels of alpha 0 provably change nothing here (the alpha test rejects them, or the blend keeps the
    // colour and no depth is written), so a group of them is left as soon as it is read.
    bool SkipClear = false;
};

// How many pixels the stage shades at once.
enum class ShadingWidth { One = 1, Four = 4, Eight = 8, Sixteen = 16 };
// "scalar", "sse2", "avx2", "avx512": the names KV_SHADING takes.
const char* ShadingWidthName(ShadingWidth width);
bool ProcessorHasShadingWidth(ShadingWidth width);
// Uses the named width; the widest the processor has when the name is empty, unknown or beyond the
// processor (saying so on standard error for the last two). Returns the width now in use. Without a call the
// first draw selects by the environment variable KV_SHADING.
ShadingWidth SelectShadingWidth(std::string_view name);
ShadingWidth CurrentShadingWidth();

// Shades Rows rows of Count pixels; the width must be a wide one the processor has.
using SpanShader = void (*)(const SpanJob& job);
SpanShader WideShader(ShadingWidth width);

// The shaders of each width, each compiled for its instruction set (only called where the processor has it).
void ShadeFour(const SpanJob& job);
void ShadeEight(const SpanJob& job);
void ShadeSixteen(const SpanJob& job);

} // namespace platform::gfx
