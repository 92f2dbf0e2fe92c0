// Eight-pixel groups of the pixel stage for processors with 256-bit integer vectors, chosen at run time.
// The arithmetic is the scalar stage's, so every processor draws the same pixels.
#pragma once

#include <cstdint>
#include <type_traits>

namespace platform::gfx {

// The blend factor pairs the pixel stage has its own arithmetic for; General reads the factors.
enum class BlendKind { Replace, Alpha, Additive, Shadow, Premultiplied, Darken, Multiply, Glow, General };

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

// One span of the pixel stage, as the rasteriser has reduced it.
struct SpanJob {
    uint32_t* Dst = nullptr;
    uint16_t* Depth = nullptr;                  // null: no depth test
    const uint32_t* Texels = nullptr;           // null (and no TexelRows): the constant source
    const uint32_t* const* TexelRows = nullptr; // the texels of each row, or null: Texels for every row
    const uint16_t* Depths = nullptr;           // null: ConstantDepth everywhere; only with one row
    int32_t Count = 0, Rows = 1;
    int32_t DstStride = 0, DepthStride = 0; // pixels from one row to the next
    uint16_t ConstantDepth = 0;
    BlendKind Kind = BlendKind::Replace;
    bool Modulated = false; // texels times Multiplier (else texels as they are)
    uint32_t Mask = 0, Multiplier = 0, Constant = 0;
    uint32_t AlphaLow = 0, AlphaSpan = 0;
    bool AlphaInvert = false, Less = false, Equal = false, Greater = false, DepthWrite = false;
    uint32_t SrcBlend = 0, DestBlend = 0, BlendFactor = 0;
};

// How many pixels the stage shades at once: eight where the processor allows, else one. Tests lower it to
// compare the two.
enum class ShadingWidth { One = 1, Eight = 8 };
void SetShadingWidth(ShadingWidth width);
// The width in use: the one set, limited by the processor.
ShadingWidth CurrentShadingWidth();
// Shades Rows rows of Count pixels.
void ShadeWide(const SpanJob& job);

} // namespace platform::gfx
