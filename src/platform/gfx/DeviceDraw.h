// Working state of Device::DrawPrimitiveUP, kept between draws so that a draw allocates nothing.
#pragma once

#include "platform/gfx/Device.h"
#include "platform/gfx/LayerFusion.h"
#include "platform/gfx/Raster.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexLanes.h"

#include <vector>

namespace platform::gfx {

// A vertex in clip space with its texture coordinates and lit colour.
struct ClipVertex {
    float X, Y, Z, W, U, V;
    uint32_t Color;
};

// Fixed-function lighting reduced for one draw: the colour every vertex starts from and, per enabled
// directional light, the direction towards the light and the diffuse product, all in view space.
struct DrawLighting {
    float Base[3] = {0, 0, 0};
    float Alpha = 0;
    float NormalMatrix[3][3] = {};
    int Count = 0;
    float ToLight[Device::MaxLights][3] = {};
    float Diffuse[Device::MaxLights][3] = {};
};
static_assert(QuadLighting::MostLights == Device::MaxLights);

// Reads the held texture of the layer group: a change to it draws the group first.
struct Device::DrawWork final : TextureReader {
    explicit DrawWork(const Device& owner) : Owner(owner) {}
    void TexelsChanging() override { Owner.DrawHeldLayers(); }

    const Device& Owner;
    LayerGroup Group;
    Rasterizer Raster;
    std::vector<ClipVertex> Vertices;
    std::vector<ScreenVertex> Screen; // the vertices on the screen, when none needs clipping
    Matrix WorldView, WorldViewProjection;
    QuadTransform ScreenTransform; // WorldViewProjection in lanes
    DrawLighting Light;
    QuadLighting LightLanes;
};

} // namespace platform::gfx
