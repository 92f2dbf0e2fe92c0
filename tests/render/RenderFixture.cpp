/*
 * Builds the test textures and ties the software device to the drawing layer for the length of
 * each test.
 */
#include "render/RenderFixture.h"

namespace kvtest {

using namespace platform::gfx;

std::unique_ptr<Texture> PatternTexture(int32_t width, int32_t height) {
    auto t = std::make_unique<Texture>(width, height);
    // Red and blue repeat after 32 columns and green after 16 rows, so texels are distinct up to
    // 32 x 16.
    for (int32_t j = 0; j < height; ++j)
        for (int32_t i = 0; i < width; ++i)
            t->GetSurface().At(i, j) = 0xFF000000u | uint32_t(8 * i & 0xFF) << 16 | uint32_t(16 * j & 0xFF) << 8 |
                                       uint32_t(255 - (8 * i & 0xFF));
    return t;
}

std::unique_ptr<Texture> SolidTexture(int32_t width, int32_t height, uint32_t argb) {
    auto t = std::make_unique<Texture>(width, height);
    t->FillRect(t->Bounds(), argb);
    return t;
}

void RenderTest::SetUp() {
    render::ApplyFixedStates(Dev);
    render::SetDevice(&Dev);
    ClearFrame();
}

void RenderTest::TearDown() {
    // The device belongs to the fixture, so the drawing layer must let go of it before it is
    // destroyed.
    render::SetDevice(nullptr);
}

void RenderTest::ClearFrame(uint32_t argb) {
    Dev.Clear(ClearTarget | ClearZBuffer, argb, 1.0f, 0);
}

} // namespace kvtest
