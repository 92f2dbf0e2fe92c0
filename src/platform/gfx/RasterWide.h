// Eight-pixel groups of the pixel stage for processors with 256-bit integer vectors, chosen at run time.
// The arithmetic is the scalar stage's, so every processor draws the same pixels.
#pragma once

#include <cstdint>

namespace platform::gfx {

// The blend factor pairs the pixel stage has its own arithmetic for; General reads the factors.
enum class BlendKind { Replace, Alpha, Additive, Shadow, Premultiplied, Darken, Multiply, Glow, General };

// One span of the pixel stage, as the rasteriser has reduced it.
struct SpanJob {
    uint32_t* Dst;
    uint16_t* Depth;        // null: no depth test
    const uint32_t* Texels; // null: the constant source
    const uint16_t* Depths; // null: ConstantDepth everywhere
    int32_t Count;
    uint16_t ConstantDepth;
    BlendKind Kind;
    bool Modulated; // texels times Multiplier (else texels as they are)
    uint32_t Mask, Multiplier, Constant;
    uint32_t AlphaLow, AlphaSpan;
    bool AlphaInvert, Less, Equal, Greater, DepthWrite;
    uint32_t SrcBlend, DestBlend, BlendFactor;
};

// How many pixels the stage shades at once: eight where the processor allows, else four. Tests lower it to
// compare the widths.
enum class ShadingWidth { One = 1, Four = 4, Eight = 8 };
void SetShadingWidth(ShadingWidth width);
// The width in use: the one set, limited by the processor.
ShadingWidth CurrentShadingWidth();
// Shades the leading multiple of eight pixels of the span and returns how many it shaded.
int32_t ShadeWide(const SpanJob& job);

} // namespace platform::gfx
