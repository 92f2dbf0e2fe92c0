#include "render/RenderFixture.h"

namespace kvtest {

using namespace platform::gfx;

void ApplyFixedStates(Device& d) {
    d.SetViewport(ViewportRect{0, 0, d.Width(), d.Height(), 0.0f, 1.0f});
    const float q = 10000.0f / (10000.0f - 2.0f);
    Matrix projection;
    projection.m[0][0] = 1.0f;
    projection.m[1][1] = 4.0f / 3.0f;
    projection.m[2][2] = q;
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -q * 2.0f;
    d.SetTransform(TransformType::Projection, projection);
    Material material;
    material.Power = 1.0f;
    d.SetMaterial(material);
    Light light;
    light.Type = LightType::Directional;
    light.Diffuse = ColorValue{0.1f, 0.1f, 0.1f, 0.0f};
    light.Ambient = ColorValue{0.6f, 0.6f, 0.6f, 0.0f};
    light.Direction = Vector3{50.0f, -10.0f, 32.0f};
    d.SetLight(0, light);
    d.LightEnable(0, true);
    d.SetTexture(0, nullptr);
    d.SetRenderState(RenderState::ZEnable, 1);
    d.SetRenderState(RenderState::ZWriteEnable, 1);
    d.SetRenderState(RenderState::ZFunc, CmpLessEqual);
    d.SetRenderState(RenderState::AlphaTestEnable, 1);
    d.SetRenderState(RenderState::AlphaRef, 0);
    d.SetRenderState(RenderState::AlphaFunc, CmpGreater);
    d.SetRenderState(RenderState::ShadeMode, ShadeFlat);
    d.SetRenderState(RenderState::AntialiasedLineEnable, 0);
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    d.SetTextureStageState(0, TextureStageState::AlphaArg1, TaTexture);
    d.SetTextureStageState(0, TextureStageState::AlphaArg2, TaDiffuse);
    d.SetTextureStageState(0, TextureStageState::AlphaOp, TopModulate);
}

std::unique_ptr<Texture> PatternTexture(int32_t width, int32_t height) {
    auto t = std::make_unique<Texture>(width, height);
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
    ApplyFixedStates(Dev);
    render::SetDevice(&Dev);
    ClearFrame();
}

void RenderTest::TearDown() {
    render::SetDevice(nullptr);
}

void RenderTest::ClearFrame(uint32_t argb) {
    Dev.Clear(ClearTarget | ClearZBuffer, argb, 1.0f, 0);
}

} // namespace kvtest
