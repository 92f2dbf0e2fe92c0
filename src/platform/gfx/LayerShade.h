// The wide layer stage: one row of a fused rectangle's layers at once (see LayerFusion.h), chosen at run time
// like the pixel stage's widths.
#pragma once

#include "platform/gfx/RasterWide.h"
#include "platform/gfx/ScaleFactors.h"

#include <cstdint>

namespace platform::gfx {

// One layer of a fused row for the wide layer stage: its depth and its modulated source split into the blue and
// red, and the green and alpha pairs (the multiplier zero and the constant in the rounding outside the texel
// mask, as ShadeKernel.h does).
struct LayerShade {
    uint16_t Depth = 0;
    uint32_t MultiplierRB = 0, MultiplierAG = 0, RoundingRB = 0, RoundingAG = 0;
    // Texels of alpha 255 all take OpaqueAlpha here, so their products by the multiplier, that alpha and its
    // inverse are one rounding multiply each (ScaleFactors.h): the multiplier's factors (split), the constant
    // channels (split) and the alpha's factors.
    uint32_t ScaleRB = 0, ScaleAG = 0, ConstantRB = 0, ConstantAG = 0;
    uint16_t ScaleAlpha = 0, ScaleInverse = 0;
    uint32_t OpaqueAlpha = 0;
};

// The layer at depth of texel channels times multiplier (0 outside the texel mask) and constant channels.
inline LayerShade LayerShadeOf(uint16_t depth, uint32_t multiplier, uint32_t constant) {
    LayerShade layer;
    layer.Depth = depth;
    layer.MultiplierRB = multiplier & 0x00FF00FFu;
    layer.MultiplierAG = multiplier >> 8 & 0x00FF00FFu;
    layer.RoundingRB = (constant & 0x00FF00FFu) * 255u + 0x00800080u;
    layer.RoundingAG = (constant >> 8 & 0x00FF00FFu) * 255u + 0x00800080u;
    layer.ScaleRB = ScaleFactorPair(layer.MultiplierRB);
    layer.ScaleAG = ScaleFactorPair(layer.MultiplierAG);
    layer.ConstantRB = constant & 0x00FF00FFu;
    layer.ConstantAG = constant >> 8 & 0x00FF00FFu;
    layer.OpaqueAlpha = Mul8(255u, multiplier >> 24) + (constant >> 24);
    layer.ScaleAlpha = uint16_t(ScaleFactors[layer.OpaqueAlpha]);
    layer.ScaleInverse = uint16_t(ScaleFactors[255u - layer.OpaqueAlpha]);
    return layer;
}

// One row of a rectangle's layers in ordinary transparency (source alpha, inverse source alpha) from texels
// modulated per layer: every pixel goes through the layers in order, each with its alpha test and its
// less-or-equal depth test against the unchanged stored depth, on the running colour.
struct LayerRowJob {
    uint32_t* Dst = nullptr;
    const uint16_t* Stored = nullptr; // null: no depth test
    const uint32_t* Texels = nullptr;
    int32_t Count = 0;
    const LayerShade* Layers = nullptr;
    int32_t LayerCount = 0;
    uint32_t AlphaLow = 0, AlphaSpan = 255; // alpha a passes when (a - AlphaLow <= AlphaSpan) != AlphaInvert
    bool AlphaInvert = false;
};

// Whether the row's alpha test passes alpha.
inline bool AlphaShows(const LayerRowJob& job, uint32_t alpha) {
    return (alpha - job.AlphaLow <= job.AlphaSpan) != job.AlphaInvert;
}

// The row's last layer that replaces what it covers where the texels are opaque (OpaqueAlpha 255, and shown);
// -1 if none. Over opaque texels that it covers wholly, the layers before it and the target do not count.
inline int32_t LastReplacingLayer(const LayerRowJob& job) {
    int32_t k = job.LayerCount - 1;
    while (k >= 0 && !(job.Layers[k].OpaqueAlpha == 255u && AlphaShows(job, 255u)))
        --k;
    return k;
}

using LayerRowShader = void (*)(const LayerRowJob& job);
// The wide layer stage of a shading width, or null where there is none (the layers then go one by one through
// the pixel stage, which is the rule this stage follows exactly).
LayerRowShader WideLayerShader(ShadingWidth width);
void ShadeLayersEight(const LayerRowJob& job);
void ShadeLayersSixteen(const LayerRowJob& job);

} // namespace platform::gfx
