// A 640 x 480 software device in the game's fixed state, bound to the drawing layer, cleared as a frame begins.
#pragma once

#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"

#include <gtest/gtest.h>

#include <memory>

namespace kvtest {

// A texture of the given size whose texel (i, j) is opaque ARGB (8i, 16j, 255 - 8i).
std::unique_ptr<platform::gfx::Texture> PatternTexture(int32_t width, int32_t height);
// A texture filled with one ARGB value.
std::unique_ptr<platform::gfx::Texture> SolidTexture(int32_t width, int32_t height, uint32_t argb);

class RenderTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a frame: black colour, depth 1.0.
    void ClearFrame(uint32_t argb = 0xFF000000u);
    uint32_t Pixel(int32_t x, int32_t y) { return Dev.BackBuffer().At(x, y); }
    const platform::gfx::Surface& Frame() { return Dev.BackBuffer(); }

    platform::gfx::Device Dev{640, 480};
};

} // namespace kvtest
