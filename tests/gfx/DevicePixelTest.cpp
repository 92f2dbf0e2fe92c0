// The pixel stage: blend factors, alpha test, texture stage 0, sampling, lighting.
#include "GfxTestUtil.h"
#include "platform/gfx/PixelOps.h"
#include "platform/gfx/RasterWide.h"

#include <gtest/gtest.h>

namespace {

using namespace gfxtest;

constexpr uint32_t Black = 0xFF000000u;

// Texture stage 0's colour and alpha operations with their arguments.
struct StageOps {
    uint32_t ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2;
};

void SetStage(Device& d, const StageOps& stage) {
    d.SetTextureStageState(0, TextureStageState::ColorOp, stage.ColorOp);
    d.SetTextureStageState(0, TextureStageState::ColorArg1, stage.ColorArg1);
    d.SetTextureStageState(0, TextureStageState::ColorArg2, stage.ColorArg2);
    d.SetTextureStageState(0, TextureStageState::AlphaOp, stage.AlphaOp);
    d.SetTextureStageState(0, TextureStageState::AlphaArg1, stage.AlphaArg1);
    d.SetTextureStageState(0, TextureStageState::AlphaArg2, stage.AlphaArg2);
}

class PixelStage : public ::testing::Test {
protected:
    PixelStage() : D(64, 64) {
        ApplyGameStates(D);
        D.Clear(ClearTarget | ClearZBuffer, Black, 1.0f, 0);
    }
    uint32_t DrawOver(uint32_t background, uint32_t src) {
        D.Clear(ClearTarget | ClearZBuffer, background, 1.0f, 0);
        Draw2D(D, Quad2D(0, 0, 8, 8, 0, src));
        return D.BackBuffer().At(3, 3);
    }
    Device D;
};

// Src (A 128, R 200, G 100, B 50) over Dst (A 100, R 40, G 80, B 160); products rounded to the nearest.
TEST_F(PixelStage, BlendFactorsApplyToEveryChannelIncludingAlpha) {
    struct Case {
        uint32_t Src, Dst, Expected;
    };
    const Case cases[] = {
        {BlendSrcAlpha, BlendOne, 0xA48C82B9u},          // additive
        {BlendSrcAlpha, BlendInvSrcAlpha, 0x72785A69u},  // ordinary transparency
        {BlendZero, BlendInvSrcAlpha, 0x32142850u},      // shadow
        {BlendOne, BlendInvSrcAlpha, 0xB2DC8C82u},       // premultiplied
        {BlendZero, BlendSrcColor, 0x321F1F1Fu},         // multiply
        {BlendInvDestColor, BlendZero, 0x4EA94513u},     // invert
        {BlendSrcAlpha, BlendInvSrcColor, 0x726D639Au},  // screen-like glow
        {BlendZero, BlendSrcAlpha, 0x32142850u},         // darken by alpha
        {BlendZero, BlendInvSrcColor, 0x32093181u},      // subtract brightness
        {BlendBlendFactor, BlendDestColor, 0xA7CE7D96u}, // default factor: opaque white
        {BlendZero, BlendZero, 0x00000000u},             // black
        {BlendSrcColor, BlendZero, 0x409D270Au},         // square
        {BlendOne, BlendZero, 0x80C86432u},              // the device's initial factors
    };
    for (const Case& c : cases) {
        SetBlend(D, c.Src, c.Dst);
        EXPECT_EQ(DrawOver(0x642850A0u, 0x80C86432u), c.Expected) << c.Src << " / " << c.Dst;
    }
    D.SetRenderState(RenderState::AlphaBlendEnable, 0);
    SetBlend(D, BlendZero, BlendZero);
    EXPECT_EQ(DrawOver(0x642850A0u, 0x80C86432u), 0x80C86432u); // blending off replaces
    D.SetRenderState(RenderState::AlphaBlendEnable, 1);
    SetBlend(D, BlendSrcAlpha, BlendOne);
    EXPECT_EQ(DrawOver(0xFFC8C8C8u, 0xFFC8C8C8u), 0xFFFFFFFFu); // the sum saturates
}

TEST_F(PixelStage, AlphaTestRejectsBeforeTheDepthWrite) {
    Texture keyed(2, 1);
    keyed.GetSurface().At(0, 0) = 0x00FFFFFFu; // colour-keyed
    keyed.GetSurface().At(1, 0) = 0xFFFFFFFFu;
    SetBlend(D, BlendSrcAlpha, BlendInvSrcAlpha);
    D.Clear(ClearTarget | ClearZBuffer, 0xFF102030u, 1.0f, 0);
    D.SetTexture(0, &keyed);
    Draw2D(D, Quad2D(0, 0, 8, 8, 0.25f, 0xFFFFFFFFu)); // left half transparent
    EXPECT_EQ(D.BackBuffer().At(1, 1), 0xFF102030u);
    EXPECT_EQ(D.AutoDepthSurface().At(1, 1), 65535); // rejected: no depth either
    EXPECT_EQ(D.BackBuffer().At(6, 1), 0xFFFFFFFFu);
    EXPECT_EQ(D.AutoDepthSurface().At(6, 1), uint16_t(16384));

    // With the test off the transparent half blends to nothing visible but writes depth, hiding what
    // is drawn behind it afterwards.
    D.Clear(ClearTarget | ClearZBuffer, 0xFF102030u, 1.0f, 0);
    D.SetRenderState(RenderState::AlphaTestEnable, 0);
    Draw2D(D, Quad2D(0, 0, 8, 8, 0.25f, 0xFFFFFFFFu));
    EXPECT_EQ(D.BackBuffer().At(1, 1), 0xFF102030u);
    EXPECT_EQ(D.AutoDepthSurface().At(1, 1), uint16_t(16384));
    D.SetTexture(0, nullptr);
    Draw2D(D, Quad2D(0, 0, 8, 8, 0.5f, 0xFFFF0000u));
    EXPECT_EQ(D.BackBuffer().At(1, 1), 0xFF102030u);

    // The reference and function are honoured on the 8-bit stage alpha.
    D.SetRenderState(RenderState::AlphaTestEnable, 1);
    D.SetRenderState(RenderState::AlphaRef, 0x80);
    D.SetRenderState(RenderState::AlphaFunc, CmpGreaterEqual);
    D.SetRenderState(RenderState::ZEnable, 0);
    EXPECT_EQ(DrawOver(Black, 0x7FFF0000u), Black);
    EXPECT_NE(DrawOver(Black, 0x80FF0000u), Black);
}

// Where the device says opaque textures replace what they pass, an opaque triangle leaves the same pixels and
// depths over any colours and depths it passes; the states that break that claim turn it off.
TEST_F(PixelStage, OpaqueTexturesReplaceWhatTheyPassWhereTheDeviceSaysSo) {
    Texture texture(4, 4);
    for (int32_t i = 0; i < 16; ++i)
        texture.FillRect(Rect{i % 4, i / 4, i % 4 + 1, i / 4 + 1}, 0xFF000000u | uint32_t(i) * 0x0F1D2Bu);
    ASSERT_TRUE(texture.Opaque());
    struct Case {
        const char* Name;
        void (*Apply)(Device& d);
        bool Replaces;
    };
    const Case cases[] = {
        {"the game's states", [](Device&) {}, true},
        {"no blending", [](Device& d) { d.SetRenderState(RenderState::AlphaBlendEnable, 0); }, true},
        {"depth less", [](Device& d) { d.SetRenderState(RenderState::ZFunc, CmpLess); }, true},
        {"alpha test of exactly 255",
         [](Device& d) {
             d.SetRenderState(RenderState::AlphaFunc, CmpEqual);
             d.SetRenderState(RenderState::AlphaRef, 255);
         },
         true},
        {"unlit under a clear material",
         [](Device& d) {
             d.SetRenderState(RenderState::Lighting, 0);
             SetMaterialColor(d, 0x00FFFFFFu);
         },
         true},
        {"no depth writes", [](Device& d) { d.SetRenderState(RenderState::ZWriteEnable, 0); }, false},
        {"no depth test", [](Device& d) { d.SetRenderState(RenderState::ZEnable, 0); }, false},
        {"depth greater-equal", [](Device& d) { d.SetRenderState(RenderState::ZFunc, CmpGreaterEqual); }, false},
        {"additive", [](Device& d) { SetBlend(d, BlendSrcAlpha, BlendOne); }, false},
        {"alpha test below 255",
         [](Device& d) {
             d.SetRenderState(RenderState::AlphaFunc, CmpLess);
             d.SetRenderState(RenderState::AlphaRef, 255);
         },
         false},
        {"a lit material below alpha 1", [](Device& d) { SetMaterialColor(d, 0xFEFFFFFFu); }, false},
        {"the texel times itself",
         [](Device& d) {
             SetStage(d, {TopModulate, TaTexture, TaTexture, TopModulate, TaTexture, TaTexture});
         },
         false},
    };
    const Vertex3D tri[3] = {{-40, 40, 0, 0, 16, 0, 0, 0}, {40, 40, 0, 0, 16, 0, 1, 0}, {-40, -40, 0, 0, 16, 0, 0, 1}};
    for (const Case& c : cases) {
        Device d(64, 64);
        ApplyGameStates(d);
        SetMaterialColor(d, 0xFFFFFFFFu);
        SetBlend(d, BlendSrcAlpha, BlendInvSrcAlpha);
        SetBilinear(d, AddressClamp, AddressClamp);
        d.SetTransform(TransformType::View, Translation(0, 0, 100));
        d.SetTexture(0, &texture);
        d.SetFVF(FvfVertex3D);
        c.Apply(d);
        EXPECT_EQ(d.OpaqueTexturesReplace(), c.Replaces) << c.Name;
        if (!c.Replaces) continue;
        const auto over = [&](uint32_t colour, float depth) {
            d.Clear(ClearTarget | ClearZBuffer, colour, depth, 0);
            d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, tri, sizeof(Vertex3D));
            return std::pair(d.BackBuffer().Pixels, d.AutoDepthSurface().Depth);
        };
        const auto first = over(0xFF000000u, 1.0f), second = over(0x80FF8040u, 0.9999f);
        int32_t covered = 0, same = 0;
        for (size_t i = 0; i < first.first.size(); ++i)
            if (first.second[i] != 0xFFFFu) {
                ++covered;
                same += first.first[i] == second.first[i] && first.second[i] == second.second[i];
            }
        EXPECT_GT(covered, 100) << c.Name;
        EXPECT_EQ(same, covered) << c.Name;
    }
}

TEST_F(PixelStage, DepthStatesCompareAndWrite) {
    SetBlend(D, BlendOne, BlendZero);
    struct Case {
        uint32_t ZEnable, ZWrite, Func;
        float First, Second;
        bool SecondShows;
        uint16_t DepthAfter;
    };
    const uint16_t a = 16384, b = 32768; // 0.25 and 0.5 of 65535, rounded
    const Case cases[] = {
        {1, 1, CmpLessEqual, 0.5f, 0.5f, true, b},      {1, 1, CmpLessEqual, 0.25f, 0.5f, false, a},
        {1, 1, CmpLess, 0.5f, 0.5f, false, b},          {1, 1, CmpGreaterEqual, 0.25f, 0.5f, true, b},
        {1, 0, CmpLessEqual, 0.5f, 0.25f, true, 65535}, {0, 1, CmpLessEqual, 0.25f, 0.5f, true, 65535},
        {1, 1, CmpNever, 0.5f, 0.5f, false, b},         {1, 1, CmpAlways, 0.25f, 0.5f, true, b},
    };
    for (const Case& c : cases) {
        D.SetRenderState(RenderState::ZEnable, c.ZEnable);
        D.SetRenderState(RenderState::ZWriteEnable, c.ZWrite);
        D.SetRenderState(RenderState::ZFunc, CmpLessEqual);
        D.Clear(ClearTarget | ClearZBuffer, Black, 1.0f, 0);
        Draw2D(D, Quad2D(0, 0, 8, 8, c.First, 0xFFFF0000u));
        D.SetRenderState(RenderState::ZFunc, c.Func);
        Draw2D(D, Quad2D(0, 0, 8, 8, c.Second, 0xFF00FF00u));
        SCOPED_TRACE(::testing::Message() << "z " << c.ZEnable << " write " << c.ZWrite << " func " << c.Func);
        EXPECT_EQ(D.BackBuffer().At(2, 2), c.SecondShows ? 0xFF00FF00u : 0xFFFF0000u);
        EXPECT_EQ(D.AutoDepthSurface().At(2, 2), c.DepthAfter);
    }
}

TEST_F(PixelStage, UnboundStageSamplesOpaqueWhite) {
    SetBlend(D, BlendOne, BlendZero);
    EXPECT_EQ(DrawOver(Black, 0x80336699u), 0x80336699u); // diffuse x white
    // The 3D path: the material colour alone.
    const SpriteQuad q = SetSpriteTransforms(D, 0, 0, 8, 8, 0);
    SetMaterialColor(D, 0xFF0A141Eu);
    D.Clear(ClearTarget | ClearZBuffer, Black, 1.0f, 0);
    Draw3D(D, q);
    // The sprite path maps 640 x 480 screen units onto this 64 x 64 target's viewport; only the first pixel is
    // certain to be inside the quad.
    EXPECT_EQ(D.BackBuffer().At(0, 0), 0xFF0A141Eu);
}

TEST_F(PixelStage, StageOperationsSelectAndModulate) {
    Texture t(1, 1);
    t.GetSurface().At(0, 0) = 0x80FF8040u;
    D.SetTexture(0, &t);
    SetBlend(D, BlendOne, BlendZero);
    const uint32_t diffuse = 0xC0808080u;
    struct Case {
        StageOps Stage;
        uint32_t Expected;
    };
    const Case cases[] = {
        {{TopModulate, TaTexture, TaCurrent, TopModulate, TaTexture, TaDiffuse}, 0x60804020u},
        {{TopModulate, TaTexture, TaCurrent, TopSelectArg1, TaTexture, TaDiffuse}, 0x80804020u}, // device default
        {{TopSelectArg1, TaTexture, TaCurrent, TopSelectArg2, TaTexture, TaDiffuse}, 0xC0FF8040u},
        {{TopSelectArg2, TaTexture, TaDiffuse, TopSelectArg1, TaDiffuse, TaTexture}, 0xC0808080u},
        {{TopModulate, TaTexture, TaTexture, TopModulate, TaTexture, TaTexture}, 0x40FF4010u},
        {{TopDisable, TaTexture, TaCurrent, TopDisable, TaTexture, TaDiffuse}, 0xC0808080u},
    };
    D.SetRenderState(RenderState::AlphaTestEnable, 0);
    for (const Case& c : cases) {
        SetStage(D, c.Stage);
        for (bool list : {false, true}) {
            D.Clear(ClearTarget | ClearZBuffer, Black, 1.0f, 0);
            const auto quad = Quad2D(0, 0, 8, 8, 0, diffuse);
            list ? Draw2DAsList(D, quad) : Draw2D(D, quad);
            EXPECT_EQ(D.BackBuffer().At(3, 3), c.Expected)
                << c.Stage.ColorOp << " " << c.Stage.AlphaOp << " list " << list;
        }
    }
}

// A 2 x 1 texture (black, white) stretched over 8 pixels: pixel i samples s = i / 4 texels.
TEST_F(PixelStage, PointAndBilinearSamplingWithWrapAndClamp) {
    Texture t(2, 1);
    t.GetSurface().At(0, 0) = 0xFF000000u;
    t.GetSurface().At(1, 0) = 0xFFFFFFFFu;
    D.SetTexture(0, &t);
    SetBlend(D, BlendOne, BlendZero);
    struct Case {
        uint32_t Filter, Address;
        float U1; // u runs 0 .. U1 over the 8 pixels
        uint8_t Expected[8];
    };
    const Case cases[] = {
        {FilterPoint, AddressClamp, 1, {0, 0, 0, 0, 255, 255, 255, 255}},
        {FilterPoint, AddressWrap, 2, {0, 0, 255, 255, 0, 0, 255, 255}},
        {FilterPoint, AddressClamp, 2, {0, 0, 255, 255, 255, 255, 255, 255}},
        {FilterLinear, AddressClamp, 1, {0, 0, 0, 64, 128, 191, 255, 255}},
        {FilterLinear, AddressWrap, 1, {128, 64, 0, 64, 128, 191, 255, 191}},
        {FilterPoint, AddressMirror, 2, {0, 0, 255, 255, 255, 255, 0, 0}},
    };
    for (const Case& c : cases) {
        D.SetSamplerState(0, SamplerState::MagFilter, c.Filter);
        D.SetSamplerState(0, SamplerState::MinFilter, c.Filter);
        D.SetSamplerState(0, SamplerState::AddressU, c.Address);
        D.SetSamplerState(0, SamplerState::AddressV, c.Address);
        for (bool list : {false, true}) {
            D.Clear(ClearTarget | ClearZBuffer, Black, 1.0f, 0);
            const auto quad = Quad2D(0, 0, 8, 2, 0, 0xFFFFFFFFu, 0, 0, c.U1, 1);
            list ? Draw2DAsList(D, quad) : Draw2D(D, quad);
            for (int32_t x = 0; x < 8; ++x)
                // Every channel filters alike: grey stays grey and the opaque alpha stays opaque.
                EXPECT_EQ(D.BackBuffer().At(x, 0), 0xFF000000u | 0x010101u * c.Expected[x])
                    << "filter " << c.Filter << " address " << c.Address << " x " << x << " list " << list;
        }
    }
}

TEST_F(PixelStage, ScreenAlignedFastPathMatchesTheTrianglePath) {
    // Odd sizes, fractional corners, a tiled and a stretched texture, both filters, several blend pairs:
    // the rectangle path and the two-triangle list must produce the same pixels.
    Texture t(5, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            t.GetSurface().At(x, y) = uint32_t((x * 53 + y * 97) & 255) << 24 | uint32_t(x * 40) << 16 |
                                      uint32_t(y * 90) << 8 | uint32_t(200 - x * 20);
    D.SetTexture(0, &t);
    const std::pair<uint32_t, uint32_t> blends[] = {
        {BlendSrcAlpha, BlendInvSrcAlpha}, {BlendSrcAlpha, BlendOne}, {BlendInvDestColor, BlendZero}};
    const std::array<float, 8> rects[] = {
        {3, 4, 40, 30, 0, 0, 1, 1}, {2.5f, 7.25f, 61.75f, 50.5f, -0.5f, 0.25f, 3, 2}, {10, 10, 17, 13, 0, 0, 1, 1}};
    for (uint32_t filter : {FilterPoint, FilterLinear})
        for (const auto& [src, dst] : blends)
            for (const auto& r : rects) {
                D.SetSamplerState(0, SamplerState::MagFilter, filter);
                D.SetSamplerState(0, SamplerState::MinFilter, filter);
                SetBlend(D, src, dst);
                Surface results[2];
                for (int list = 0; list < 2; ++list) {
                    D.Clear(ClearTarget | ClearZBuffer, 0x80406080u, 1.0f, 0);
                    const auto quad = Quad2D(r[0], r[1], r[2], r[3], 0.3f, 0xE0C0A0FFu, r[4], r[5], r[6], r[7]);
                    list ? Draw2DAsList(D, quad) : Draw2D(D, quad);
                    results[list] = D.BackBuffer();
                }
                ASSERT_EQ(results[0].Pixels, results[1].Pixels)
                    << "filter " << filter << " blend " << src << "/" << dst;
            }
}

TEST_F(PixelStage, PixelsHiddenByTheDepthBufferTakeNoTexelsAndTheRestDrawAsWithoutThem) {
    // A tilted (perspective-free) textured quad over a depth buffer whose rows hide the left end, the right end,
    // a run in the middle or everything: the pixels that pass draw what they draw over an empty buffer.
    Texture t(5, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            t.GetSurface().At(x, y) = 0xFF000000u | uint32_t(x * 50) << 16 | uint32_t(y * 120) << 8 | 77u;
    D.SetTexture(0, &t);
    SetBlend(D, BlendSrcAlpha, BlendInvSrcAlpha);
    const auto hide = [&](int32_t row, int32_t from, int32_t to) {
        for (int32_t x = from; x < to; ++x)
            D.AutoDepthSurface().At(x, row) = 0;
    };
    for (uint32_t filter : {FilterPoint, FilterLinear})
        for (bool list : {false, true}) {
            D.SetSamplerState(0, SamplerState::MagFilter, filter);
            D.SetSamplerState(0, SamplerState::MinFilter, filter);
            const auto quad = Quad2D(1.5f, 0.5f, 60.25f, 40, 0.4f, 0xC0FFFFFFu, 0.1f, 0, 2.5f, 1.5f);
            D.Clear(ClearTarget | ClearZBuffer, 0xFF204060u, 1.0f, 0);
            list ? Draw2DAsList(D, quad) : Draw2D(D, quad);
            const Surface open = D.BackBuffer();
            D.Clear(ClearTarget | ClearZBuffer, 0xFF204060u, 1.0f, 0);
            for (int32_t row = 0; row < 40; row += 4) {
                hide(row, 0, 20);
                hide(row + 1, 40, 64);
                hide(row + 2, 10, 50);
                hide(row + 3, 0, 64);
            }
            list ? Draw2DAsList(D, quad) : Draw2D(D, quad);
            for (int32_t y = 0; y < 40; ++y)
                for (int32_t x = 0; x < 64; ++x) {
                    const bool hidden = D.AutoDepthSurface().At(x, y) == 0;
                    ASSERT_EQ(D.BackBuffer().At(x, y), hidden ? 0xFF204060u : open.At(x, y))
                        << "filter " << filter << " list " << list << " at " << x << ", " << y;
                }
        }
}

// Lit terrain: material white (diffuse = ambient = 1), the start-up light, normals not normalised.
TEST_F(PixelStage, DirectionalLightWithUnnormalisedNormalsAndFlatShading) {
    Device d(640, 480);
    ApplyGameStates(d);
    Material m;
    m.Diffuse = m.Ambient = {1, 1, 1, 1};
    m.Power = 1;
    d.SetMaterial(m);
    d.SetTransform(TransformType::World, Matrix::Identity());
    d.SetTransform(TransformType::View, Translation(0, 0, 100));
    SetBlend(d, BlendOne, BlendZero);
    struct Case {
        Vector3 Normal;
        uint32_t Expected;
    };
    // 0.6 + 0.1 x max(0, N . -L/|L|), with -L/|L| = (-50, 10, -32) / sqrt(3624), saturated.
    const Case cases[] = {{{0, 16, 0}, 0xFFDDDDDDu},  // 0.866
                          {{0, -16, 0}, 0xFF999999u}, // 0.6
                          {{0, 450, 0}, 0xFFFFFFFFu}, // 1.0
                          {{0, 1, 0}, 0xFF9D9D9Du}};  // 0.617
    for (const Case& c : cases) {
        d.Clear(ClearTarget | ClearZBuffer, Black, 1.0f, 0);
        const Vector3 n = c.Normal;
        // Later vertices carry another normal: flat shading takes the first vertex's.
        const Vertex3D tri[3] = {
            {-10, 10, 0, n.x, n.y, n.z, 0, 0}, {10, 10, 0, 0, -99, 0, 0, 0}, {-10, -10, 0, 0, 99, 0, 0, 0}};
        d.SetFVF(FvfVertex3D);
        d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, tri, sizeof(Vertex3D));
        EXPECT_EQ(d.BackBuffer().At(300, 230), c.Expected) << c.Normal.y;
    }
    // Alpha is the material's diffuse alpha; without lighting an unlit vertex is white.
    m.Diffuse.a = 0.5f;
    d.SetMaterial(m);
    d.SetRenderState(RenderState::AlphaBlendEnable, 0);
    const Vertex3D tri[3] = {
        {-10, 10, 0, 0, -16, 0, 0, 0}, {10, 10, 0, 0, -16, 0, 0, 0}, {-10, -10, 0, 0, -16, 0, 0, 0}};
    d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, tri, sizeof(Vertex3D));
    EXPECT_EQ(d.BackBuffer().At(300, 230), 0x80999999u);
    d.SetRenderState(RenderState::Lighting, 0);
    d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, tri, sizeof(Vertex3D));
    EXPECT_EQ(d.BackBuffer().At(300, 230), 0xFFFFFFFFu);
}

Matrix QuarterTurnAboutZ() {
    Matrix m = Matrix::Identity();
    m.m[0][0] = m.m[1][1] = 0;
    m.m[0][1] = 1;
    m.m[1][0] = -1;
    return m;
}

// The device keeps its matrices and lighting terms between draws: any state they come from, changed between
// two draws, must reach the second one exactly as on a device that had it from the start.
TEST(DeviceLighting, EveryStateChangeBetweenDrawsReachesTheNextDraw) {
    auto setUp = [](Device& d) {
        ApplyGameStates(d);
        Material m;
        m.Diffuse = m.Ambient = {1, 1, 1, 1};
        d.SetMaterial(m);
        d.SetTransform(TransformType::World, Matrix::Identity());
        d.SetTransform(TransformType::View, Translation(0, 0, 100));
        SetBlend(d, BlendOne, BlendZero);
    };
    auto draw = [](Device& d) {
        d.Clear(ClearTarget | ClearZBuffer, Black, 1.0f, 0);
        const Vertex3D tri[3] = {
            {-40, 40, 0, 0, 16, 0, 0, 0}, {40, 40, 0, 0, 16, 0, 0, 0}, {-40, -40, 0, 0, 16, 0, 0, 0}};
        d.SetFVF(FvfVertex3D);
        d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, tri, sizeof(Vertex3D));
        return d.BackBuffer().Pixels;
    };
    struct Change {
        const char* Name;
        void (*Apply)(Device& d);
    };
    const Change changes[] = {
        {"material",
         [](Device& d) {
             Material m = d.GetMaterial();
             m.Diffuse = {0.2f, 1, 0.5f, 1};
             d.SetMaterial(m);
         }},
        {"light",
         [](Device& d) {
             Light l = d.GetLight(0);
             l.Direction = {0, -1, 0};
             d.SetLight(0, l);
         }},
        {"light off", [](Device& d) { d.LightEnable(0, false); }},
        {"ambient", [](Device& d) { d.SetRenderState(RenderState::Ambient, 0x00402010u); }},
        {"world", [](Device& d) { d.SetTransform(TransformType::World, QuarterTurnAboutZ()); }},
        {"view",
         [](Device& d) {
             Matrix v = QuarterTurnAboutZ();
             v.m[3][2] = 100;
             d.SetTransform(TransformType::View, v);
         }},
        {"projection",
         [](Device& d) {
             Matrix p = d.GetTransform(TransformType::Projection);
             p.m[0][0] = 2;
             d.SetTransform(TransformType::Projection, p);
         }},
    };
    Device unchanged(64, 64);
    setUp(unchanged);
    const auto before = draw(unchanged);
    for (const Change& c : changes) {
        Device used(64, 64), fresh(64, 64);
        setUp(used);
        draw(used);
        c.Apply(used);
        setUp(fresh);
        c.Apply(fresh);
        const auto expected = draw(fresh);
        EXPECT_NE(expected, before) << c.Name << " changes nothing here";
        EXPECT_EQ(draw(used), expected) << c.Name;
    }
}

} // namespace

namespace {

using namespace gfxtest;

// The depth states the widths are compared under: none, the sprites' less-or-equal with and without the
// write, and a function of the general form.
struct DepthState {
    bool Enable, Write;
    uint32_t Func;
};
constexpr DepthState DepthStates[] = {
    {false, false, CmpLessEqual}, {true, true, CmpLessEqual}, {true, false, CmpLessEqual}, {true, true, CmpGreater}};

// The stage operations behind the source forms: the game's modulation, colour or alpha from the diffuse
// alone (constant channels beside texel channels), and the texels as they are.
constexpr StageOps StageStates[] = {{TopModulate, TaTexture, TaCurrent, TopModulate, TaTexture, TaDiffuse},
                                    {TopSelectArg2, TaTexture, TaCurrent, TopModulate, TaTexture, TaDiffuse},
                                    {TopModulate, TaTexture, TaCurrent, TopSelectArg2, TaTexture, TaDiffuse},
                                    {TopSelectArg1, TaTexture, TaCurrent, TopSelectArg1, TaTexture, TaDiffuse}};

struct ComparisonState {
    uint32_t Src, Dst, Diffuse;
    const StageOps& Stage;
    const DepthState& Depth;
    bool AlphaTest;
};

std::ostream& operator<<(std::ostream& out, const ComparisonState& s) {
    return out << "factors " << s.Src << "/" << s.Dst << ", diffuse " << std::hex << s.Diffuse << std::dec << ", stage "
               << &s.Stage - StageStates << ", depth test " << s.Depth.Enable << " write " << s.Depth.Write
               << " function " << s.Depth.Func << ", alpha test " << s.AlphaTest;
}

// Every texel form the stage meets: a quarter fully transparent with any colour, some opaque, the rest
// mixed; rows 1 and 3 begin with 32 transparent texels and row 2 with 32 opaque ones among nearly opaque
// ones, whole groups at every width.
Texture ComparisonTexture() {
    Texture t(37, 5);
    uint32_t random = 12345;
    auto next = [&random] { return random = random * 1103515245u + 12345u, random >> 1; };
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 37; ++x) {
            uint32_t& p = t.GetSurface().At(x, y);
            p = next() % 4 == 0 ? 0x00FFFFFFu & next() : next() % 3 == 0 ? 0xFF000000u | next() : next();
            if (y % 2 == 1 && x < 32) p &= 0x00FFFFFFu;
            if (y == 2 && x < 32) p = (x % 5 == 0 ? 0xFE000000u : 0xFF000000u) | (p & 0x00FFFFFFu);
        }
    return t;
}

struct Frame {
    std::vector<uint32_t> Colours;
    std::vector<uint16_t> Depths;
};

// The game's states with alpha blending, bilinear filtering and the depth test, depth write as given.
void ApplyBlendedFilteredDepthStates(Device& d, bool write) {
    ApplyGameStates(d);
    SetBlend(d, BlendSrcAlpha, BlendInvSrcAlpha);
    d.SetSamplerState(0, SamplerState::MagFilter, FilterLinear);
    d.SetSamplerState(0, SamplerState::MinFilter, FilterLinear);
    d.SetRenderState(RenderState::ZEnable, 1);
    d.SetRenderState(RenderState::ZWriteEnable, write ? 1 : 0);
}

// A target and stored depths that differ at every pixel, the depths hiding a pixel in five.
void FillNoisyTargetAndDepths(Device& d, uint32_t noise) {
    for (uint32_t& p : d.BackBuffer().Pixels)
        p = noise = noise * 1103515245u + 12345u;
    for (uint16_t& z : d.AutoDepthSurface().Depth)
        z = uint16_t((noise = noise * 1103515245u + 12345u) >> 16 | 0x8000u);
    for (size_t i = 0; i < d.AutoDepthSurface().Depth.size(); i += 5)
        d.AutoDepthSurface().Depth[i] = 0;
}

// draw(write, textured) gives the same frame at `width` as with the single-pixel rules, with depth write on and
// off, textured and not.
template <class Draw> void ExpectSinglePixelFramesWithAndWithoutWritesAndTexels(ShadingWidth width, const Draw& draw) {
    for (bool write : {true, false})
        for (bool textured : {false, true}) {
            ASSERT_EQ(SelectShadingWidth("scalar"), ShadingWidth::One);
            const Frame one = draw(write, textured);
            ASSERT_EQ(SelectShadingWidth(ShadingWidthName(width)), width);
            const Frame wide = draw(write, textured);
            ASSERT_EQ(wide.Colours, one.Colours) << "depth write " << write << ", textured " << textured;
            ASSERT_EQ(wide.Depths, one.Depths) << "depth write " << write << ", textured " << textured;
        }
}

// One frame of everything a span can be: a rectangle straight from the texture, mirrored triangles behind
// it, a triangle whose depth varies along its span, and a constant colour at an equal depth.
Frame DrawComparisonFrame(Texture& texture, const Surface& background, const ComparisonState& s) {
    Device d(64, 16);
    ApplyGameStates(d);
    d.SetRenderState(RenderState::BlendFactor, 0x40C08020u);
    d.SetRenderState(RenderState::ZEnable, s.Depth.Enable ? 1 : 0);
    d.SetRenderState(RenderState::ZWriteEnable, s.Depth.Write ? 1 : 0);
    d.SetRenderState(RenderState::ZFunc, s.Depth.Func);
    d.SetRenderState(RenderState::AlphaTestEnable, s.AlphaTest ? 1 : 0);
    d.SetRenderState(RenderState::AlphaRef, 0x30);
    SetStage(d, s.Stage);
    d.BackBuffer() = background;
    d.Clear(ClearZBuffer, 0, 0.5f, 0);
    SetBlend(d, s.Src, s.Dst);
    d.SetTexture(0, &texture);
    const uint32_t diffuse = s.Diffuse;
    Draw2D(d, Quad2D(3, 2, 40, 7, 0.25f, diffuse));
    Draw2DAsList(d, Quad2D(5, 8, 42, 13, 0.75f, diffuse, 1, 0, 0, 1));
    const Vertex2D slope[3] = {{20, 1, 0.1f, 0.5f, diffuse, 0, 0, 0},
                               {60, 3, 0.9f, 0.5f, diffuse, 0, 1, 0},
                               {30, 15, 0.6f, 0.5f, diffuse, 0, 0, 1}};
    d.SetFVF(FvfVertex2D);
    d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, slope, sizeof(Vertex2D));
    d.SetTexture(0, nullptr);
    Draw2D(d, Quad2D(20, 0, 57, 16, 0.5f, diffuse));
    return Frame{d.BackBuffer().Pixels, d.AutoDepthSurface().Depth};
}

// Each wide stage must give exactly the single-pixel stage's colours and depths for every blend factor pair
// (so every blend kind), source form, depth state and alpha test. Spans of 37 pixels leave a remainder after
// the groups of every width.
class ShadingWidths : public ::testing::TestWithParam<ShadingWidth> {
protected:
    void SetUp() override {
        if (!ProcessorHasShadingWidth(GetParam()))
            GTEST_SKIP() << "this processor lacks " << ShadingWidthName(GetParam());
    }
    void TearDown() override { SelectShadingWidth(ShadingWidthName(Before)); }
    const ShadingWidth Before = CurrentShadingWidth();
};

TEST_P(ShadingWidths, DrawTheSamePixelsAsSinglePixels) {
    const uint32_t factors[] = {BlendZero,          BlendOne,          BlendSrcColor,    BlendInvSrcColor,
                                BlendSrcAlpha,      BlendInvSrcAlpha,  BlendDestAlpha,   BlendInvDestAlpha,
                                BlendDestColor,     BlendInvDestColor, BlendSrcAlphaSat, BlendBlendFactor,
                                BlendInvBlendFactor};
    Texture texture = ComparisonTexture();
    Surface background(64, 16);
    uint32_t random = 999;
    for (uint32_t& p : background.Pixels)
        p = random = random * 1103515245u + 12345u;
    const char* const name = ShadingWidthName(GetParam());
    for (uint32_t src : factors)
        for (uint32_t dst : factors)
            for (uint32_t diffuse : {0xFFFFFFFFu, 0x80C0FF40u})
                for (const StageOps& stage : StageStates)
                    for (const DepthState& depth : DepthStates)
                        for (bool alphaTest : {false, true}) {
                            const ComparisonState state{src, dst, diffuse, stage, depth, alphaTest};
                            ASSERT_EQ(SelectShadingWidth("scalar"), ShadingWidth::One);
                            const Frame one = DrawComparisonFrame(texture, background, state);
                            ASSERT_EQ(SelectShadingWidth(name), GetParam());
                            const Frame wide = DrawComparisonFrame(texture, background, state);
                            ASSERT_EQ(wide.Colours, one.Colours) << state;
                            ASSERT_EQ(wide.Depths, one.Depths) << state;
                        }
}

INSTANTIATE_TEST_SUITE_P(EveryWidth, ShadingWidths,
                         ::testing::Values(ShadingWidth::Four, ShadingWidth::Eight, ShadingWidth::Sixteen),
                         [](const auto& info) { return std::string(ShadingWidthName(info.param)); });

// Filtered spans with perspective (stepped and too bent for steps), every address mode over textures of power-of-two
// and other sizes, depths that vary along the span over a buffer hiding whole groups and single pixels, coordinates too
// large for groups, and stretched rectangles as wide as a group and narrower, magnified and near their own size:
// the wide widths' texels, colours and depths are the single-pixel ones.
TEST_P(ShadingWidths, FilteredSpansTakeTheSinglePixelTexels) {
    struct TextureSize {
        int32_t Width, Height;
    };
    // 32 and 64 texels wide: the sixteen-pixel groups read rows through windows of 32 texels (a whole row of
    // 32, or a part of a row of 64 that a wrap may split). 8 x 128: the wrapped blocks' row offsets take the
    // highest of the 16 coordinate bits that the eight-pixel groups place them by.
    const TextureSize sizes[] = {{32, 16}, {37, 5}, {1, 1}, {8, 64}, {32, 32}, {64, 8}, {8, 128}};
    const std::pair<uint32_t, uint32_t> addresses[] = {{AddressWrap, AddressWrap},
                                                       {AddressClamp, AddressClamp},
                                                       {AddressWrap, AddressClamp},
                                                       {AddressClamp, AddressWrap},
                                                       {AddressMirror, AddressWrap}};
    const DepthState depths[] = {{true, true, CmpLessEqual}, {true, false, CmpLessEqual}, {true, true, CmpGreater}};
    const auto draw = [](Texture& texture, uint32_t addressU, uint32_t addressV, const DepthState& depth) {
        Device d(96, 48);
        ApplyGameStates(d);
        SetBlend(d, BlendSrcAlpha, BlendInvSrcAlpha);
        SetBilinear(d, addressU, addressV);
        d.SetRenderState(RenderState::ZEnable, 1);
        d.SetRenderState(RenderState::ZWriteEnable, depth.Write ? 1 : 0);
        d.SetRenderState(RenderState::ZFunc, depth.Func);
        d.Clear(ClearTarget | ClearZBuffer, 0xFF304050u, 0.6f, 0);
        // Rows alternately hidden in runs of 16 (whole groups) and at single pixels.
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 96; ++x)
                if ((y % 2 == 0 && x / 16 % 2 == 1) || (y % 2 == 1 && x % 7 == 3)) d.AutoDepthSurface().At(x, y) = 0;
        d.SetTexture(0, &texture);
        const uint32_t diffuse = 0xE0FFC0A0u;
        const Vertex2D perspective[3] = {{-4, 1, 0.1f, 1.0f, diffuse, 0, -2.3f, -1.1f},
                                         {95, 6, 0.9f, 0.2f, diffuse, 0, 5.7f, 0.4f},
                                         {20, 47, 0.5f, 0.6f, diffuse, 0, 0.3f, 3.9f}};
        const Vertex2D far[3] = {{50, 2, 0.2f, 0.9f, diffuse, 0, 30000.0f, 0.5f},
                                 {94, 20, 0.3f, 0.3f, diffuse, 0, 30001.5f, 0.5f},
                                 {60, 30, 0.4f, 0.5f, diffuse, 0, 30000.2f, 2.0f}};
        const Vertex2D flat[3] = {{2, 30, 0.05f, 1.0f, diffuse, 0, 0.0f, 0.0f},
                                  {70, 44, 0.05f, 1.0f, diffuse, 0, 1.5f, 0.25f},
                                  {5, 47, 0.05f, 1.0f, diffuse, 0, -0.2f, 1.0f}};
        // 1/w falling to near nothing: the far groups of its spans are too bent for steps.
        const Vertex2D horizon[3] = {{2, 10, 0.3f, 1.0f, diffuse, 0, 0.0f, 0.0f},
                                     {93, 14, 0.4f, 0.015f, diffuse, 0, 9.0f, 2.0f},
                                     {40, 40, 0.2f, 0.8f, diffuse, 0, 1.0f, 3.0f}};
        // Nearly flat but with perspective: many texels a pixel, so that groups meet more columns and rows than
        // a window of texels holds.
        const Vertex2D minified[3] = {{2, 2, 0.35f, 1.0f, diffuse, 0, 0.0f, 0.0f},
                                      {94, 8, 0.35f, 0.9999f, diffuse, 0, 12.0f, 1.0f},
                                      {10, 46, 0.35f, 0.9998f, diffuse, 0, 1.0f, 10.0f}};
        // Under a texel a pixel across the texture's edge, where wrapping splits the columns of a group.
        const Vertex2D acrossTheEdge[3] = {{1, 20, 0.15f, 0.7f, diffuse, 0, -0.3f, -0.2f},
                                           {95, 24, 0.15f, 0.5f, diffuse, 0, 0.6f, 0.1f},
                                           {30, 47, 0.15f, 0.6f, diffuse, 0, -0.1f, 0.5f}};
        // One to three texels a pixel across the wrap: a group's columns reach either end of a window of texels.
        const Vertex2D acrossTwoWindows[3] = {{0, 26, 0.12f, 0.8f, diffuse, 0, -0.9f, 0.3f},
                                              {95, 30, 0.12f, 0.7f, diffuse, 0, 3.4f, 0.5f},
                                              {12, 46, 0.12f, 0.75f, diffuse, 0, -0.7f, 0.9f}};
        // Fixed-point coordinates beyond 32 bits on both axes, one of them negative.
        const Vertex2D beyond[3] = {{3, 34, 0.25f, 0.8f, diffuse, 0, 300000.0f, -200000.0f},
                                    {70, 38, 0.25f, 0.7f, diffuse, 0, 300002.0f, -200000.5f},
                                    {20, 47, 0.25f, 0.75f, diffuse, 0, 300000.5f, -199998.0f}};
        d.SetFVF(FvfVertex2D);
        for (const Vertex2D* t : {perspective, far, flat, horizon, minified, acrossTheEdge, acrossTwoWindows, beyond})
            d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, t, sizeof(Vertex2D));
        Draw2D(d, Quad2D(10.5f, 3, 67, 40, 0.3f, diffuse, 0.1f, 0, 0.9f, 1));
        Draw2D(d, Quad2D(80, 4, 85, 45, 0.0f, diffuse, 0, 0, 1, 1));
        // Near a texel a pixel: a group's columns need one window of texels or two.
        Draw2D(d, Quad2D(44, 20, 81, 47, 0.25f, diffuse, 0, 0.1f, 1, 0.8f));
        return Frame{d.BackBuffer().Pixels, d.AutoDepthSurface().Depth};
    };
    const char* const name = ShadingWidthName(GetParam());
    uint32_t random = 4321;
    for (const TextureSize& size : sizes) {
        Texture texture(size.Width, size.Height);
        for (uint32_t& p : texture.GetSurface().Pixels)
            p = random = random * 1103515245u + 12345u;
        for (const auto& [u, v] : addresses)
            for (const DepthState& depth : depths) {
                ASSERT_EQ(SelectShadingWidth("scalar"), ShadingWidth::One);
                const Frame one = draw(texture, u, v, depth);
                ASSERT_EQ(SelectShadingWidth(name), GetParam());
                const Frame wide = draw(texture, u, v, depth);
                ASSERT_EQ(wide.Colours, one.Colours) << size.Width << "x" << size.Height << " address " << u << "/" << v
                                                     << " depth function " << depth.Func;
                ASSERT_EQ(wide.Depths, one.Depths) << size.Width << "x" << size.Height << " address " << u << "/" << v;
            }
    }
}

// Magnified random texels give the filter's every weight with many texel pairs, among them the sums whose rounding
// carries only when exact (a sum of low product halves just under half a unit): the wide widths' colours are the
// single-pixel ones.
TEST_P(ShadingWidths, MagnifiedFilteringRoundsAsSinglePixels) {
    Texture texture(64, 64);
    uint32_t random = 77;
    for (uint32_t& p : texture.GetSurface().Pixels)
        p = random = random * 1103515245u + 12345u;
    const auto draw = [&] {
        Device d(512, 384);
        ApplyGameStates(d);
        d.SetSamplerState(0, SamplerState::MagFilter, FilterLinear);
        d.SetSamplerState(0, SamplerState::MinFilter, FilterLinear);
        d.SetTexture(0, &texture);
        d.SetFVF(FvfVertex2D);
        // A slight perspective: the groups step between their knots.
        const Vertex2D quad[6] = {{0, 0, 0.5f, 1.0f, 0xFFFFFFFFu, 0, 0.013f, 0.021f},
                                  {512, 0, 0.5f, 0.9f, 0xFFFFFFFFu, 0, 0.987f, 0.021f},
                                  {0, 384, 0.5f, 0.95f, 0xFFFFFFFFu, 0, 0.013f, 0.979f},
                                  {512, 0, 0.5f, 0.9f, 0xFFFFFFFFu, 0, 0.987f, 0.021f},
                                  {512, 384, 0.5f, 0.85f, 0xFFFFFFFFu, 0, 0.987f, 0.979f},
                                  {0, 384, 0.5f, 0.95f, 0xFFFFFFFFu, 0, 0.013f, 0.979f}};
        d.DrawPrimitiveUP(PrimitiveType::TriangleList, 2, quad, sizeof(Vertex2D));
        return d.BackBuffer().Pixels;
    };
    ASSERT_EQ(SelectShadingWidth("scalar"), ShadingWidth::One);
    const auto one = draw();
    ASSERT_EQ(SelectShadingWidth(ShadingWidthName(GetParam())), GetParam());
    EXPECT_EQ(draw(), one);
}

// Wrapped textures of one size drawn one after the other, and one whose texels change between two draws, each
// give their own filtered texels: the groups may keep what they made of the last texture's texels. The last has
// only channels of 0 and 255, whose neighbours give the filter's largest and smallest sums.
TEST_P(ShadingWidths, WrappedTexturesOfOneSizeFilterTheirOwnTexels) {
    Texture first(32, 32), second(32, 32), extremes(32, 32);
    uint32_t random = 515;
    for (Texture* texture : {&first, &second})
        for (uint32_t& p : texture->GetSurface().Pixels)
            p = random = random * 1103515245u + 12345u;
    for (uint32_t& p : extremes.GetSurface().Pixels) {
        random = random * 1103515245u + 12345u;
        p = 0;
        for (int channel = 0; channel < 4; ++channel)
            p |= (random >> (20 + channel) & 1) * 0xFFu << (8 * channel);
    }
    const auto draw = [](Texture& texture) {
        Device d(160, 64);
        ApplyGameStates(d);
        d.SetSamplerState(0, SamplerState::MagFilter, FilterLinear);
        d.SetSamplerState(0, SamplerState::MinFilter, FilterLinear);
        d.SetSamplerState(0, SamplerState::AddressU, AddressWrap);
        d.SetSamplerState(0, SamplerState::AddressV, AddressWrap);
        d.SetTexture(0, &texture);
        d.SetFVF(FvfVertex2D);
        // A sheet in perspective over the texture's edges, under a texel a pixel, in rows of up to twenty groups.
        const Vertex2D sheet[3] = {{0, 0, 0.5f, 1.0f, 0xFFFFFFFFu, 0, -1.3f, -0.4f},
                                   {160, 4, 0.5f, 0.7f, 0xFFFFFFFFu, 0, 2.2f, 0.1f},
                                   {10, 64, 0.5f, 0.9f, 0xFFFFFFFFu, 0, -0.8f, 1.6f}};
        d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, sheet, sizeof(Vertex2D));
        return d.BackBuffer().Pixels;
    };
    struct Step {
        Texture* Drawn;
        bool Changed; // its texels change just before the draw
    };
    const Step steps[] = {{&first, false}, {&second, false}, {&first, false}, {&first, true}, {&extremes, false}};
    for (const Step& step : steps) {
        if (step.Changed)
            for (uint32_t& p : step.Drawn->GetSurface().Pixels)
                p = p * 2654435761u + 1;
        ASSERT_EQ(SelectShadingWidth("scalar"), ShadingWidth::One);
        const auto one = draw(*step.Drawn);
        ASSERT_EQ(SelectShadingWidth(ShadingWidthName(GetParam())), GetParam());
        EXPECT_EQ(draw(*step.Drawn), one) << "step " << &step - steps;
    }
}

// Under one diffuse, texels of alpha 255 give every pixel of a group the same alpha (as do texels whose alpha the
// diffuse alone gives), and the wide stages then blend by rounding multiplies: every alpha, every multiplier of
// each channel and every texel and target value must still give the single-pixel colours, in whole and part
// groups, with the alpha test passing or failing the whole group.
TEST_P(ShadingWidths, TexelsOfOneAlphaBlendAsSinglePixels) {
    constexpr int32_t Width = 256, Height = 4;
    Texture texture(Width, Height);
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x)
            texture.GetSurface().At(x, y) =
                0xFF000000u | uint32_t(x) << 16 | uint32_t(255 - x) << 8 | uint32_t((x * 7 + 50 * y) & 255);
    Surface background(Width + 8, Height);
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width + 8; ++x)
            background.At(x, y) = uint32_t((x * 3 + y) & 255) << 24 | uint32_t((x * 5 + 31 * y) & 255) << 16 |
                                  uint32_t((x * 9 + 7 * y) & 255) << 8 | uint32_t((255 - x * 11) & 255);
    // Colour from the texel with the diffuse's alpha, besides the stage forms of the comparisons above.
    const StageOps texelColour{TopSelectArg1, TaTexture, TaCurrent, TopSelectArg2, TaTexture, TaDiffuse};
    const StageOps* const stages[] = {&StageStates[0], &StageStates[1], &StageStates[2], &texelColour};
    const auto draw = [&](const StageOps& stage, uint32_t diffuse, bool alphaTest) {
        Device d(Width + 8, Height);
        ApplyGameStates(d);
        SetBlend(d, BlendSrcAlpha, BlendInvSrcAlpha);
        d.SetSamplerState(0, SamplerState::MagFilter, FilterPoint);
        d.SetSamplerState(0, SamplerState::MinFilter, FilterPoint);
        d.SetRenderState(RenderState::ZEnable, 1);
        d.SetRenderState(RenderState::ZWriteEnable, 1);
        d.SetRenderState(RenderState::AlphaTestEnable, alphaTest ? 1 : 0);
        d.SetRenderState(RenderState::AlphaRef, 0x30);
        SetStage(d, stage);
        d.BackBuffer() = background;
        d.Clear(ClearZBuffer, 0, 0.5f, 0);
        d.SetTexture(0, &texture);
        // Three pixels in from the left: part groups at both ends.
        Draw2D(d, Quad2D(3, 0, 3 + Width, Height, 0.25f, diffuse));
        return Frame{d.BackBuffer().Pixels, d.AutoDepthSurface().Depth};
    };
    const char* const name = ShadingWidthName(GetParam());
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        const uint32_t diffuse = alpha << 24 | alpha << 16 | (255 - alpha) << 8 | (alpha * 89 & 255);
        for (const StageOps* stage : stages)
            for (bool alphaTest : {false, true}) {
                ASSERT_EQ(SelectShadingWidth("scalar"), ShadingWidth::One);
                const Frame one = draw(*stage, diffuse, alphaTest);
                ASSERT_EQ(SelectShadingWidth(name), GetParam());
                const Frame wide = draw(*stage, diffuse, alphaTest);
                ASSERT_EQ(wide.Colours, one.Colours) << "diffuse " << std::hex << diffuse << std::dec << ", stage "
                                                     << stage - stages[0] << ", alpha test " << alphaTest;
                ASSERT_EQ(wide.Depths, one.Depths) << "diffuse " << std::hex << diffuse;
            }
    }
}

// Rows whose depths change by less than a step of the 16-bit buffer, as a level camera sees the ground: a row
// crossing to the next depth only at its last pixel or its second, or rising or falling within one depth. Over
// stored depths that pass the whole row or only its pixels of the lower depth, every width's colours and depths
// are the single-pixel ones.
TEST_P(ShadingWidths, RowsOfNearlyOneDepthTakeTheSinglePixelDepths) {
    struct RowCase {
        int32_t Length;
        float Slope;    // depth steps a pixel
        int32_t Across; // the first pixel of the next depth (or beyond the row: none)
    };
    const RowCase cases[] = {{9, 0.2f, 8},      {40, 0.02f, 39}, {70, 0.01f, 69}, {9, -0.2f, 8}, {40, -0.02f, 39},
                             {70, -0.01f, 69},  {17, 0.3f, 1},   {33, -0.3f, 1},  {8, 0.1f, 12}, {64, 0.005f, 70},
                             {64, -0.005f, 70}, {1, 0.5f, 3},    {23, 0.0f, 30}};
    const uint16_t level = DepthToU16(0.3f);
    const float step = 1.0f / 65535.0f, across = (float(level) + 0.5f) * step;
    Texture texture(32, 32);
    uint32_t random = 2024;
    for (uint32_t& p : texture.GetSurface().Pixels)
        p = random = random * 1103515245u + 12345u;
    const auto draw = [&](bool write, bool textured) {
        Device d(80, 2 * int32_t(std::size(cases)));
        ApplyBlendedFilteredDepthStates(d, write);
        d.Clear(ClearTarget | ClearZBuffer, 0xFF304050u, 0.6f, 0);
        // Each case's second row passes only the pixels of the lower depth.
        for (int32_t y = 1; y < d.AutoDepthSurface().Height; y += 2)
            for (int32_t x = 0; x < 80; ++x)
                d.AutoDepthSurface().At(x, y) = level;
        d.SetTexture(0, textured ? &texture : nullptr);
        d.SetFVF(FvfVertex2D);
        for (size_t k = 0; k < std::size(cases); ++k) {
            const RowCase& c = cases[k];
            // The next depth begins halfway between the centres of pixels Across - 1 and Across.
            const auto depthAt = [&](float x) { return across + c.Slope * step * (x - float(c.Across)); };
            const float top = float(2 * k), right = float(c.Length), rising = c.Slope < 0 ? -1.0f : 1.0f;
            const uint32_t colour = 0xC000FF00u | uint32_t(k * 18) << 16 | uint32_t(255 - k * 18);
            const float z0 = depthAt(rising > 0 ? 0.0f : right), z1 = depthAt(rising > 0 ? right : 0.0f);
            const Vertex2D quad[6] = {{0, top, rising > 0 ? z0 : z1, 1.0f, colour, 0, 0.0f, 0.0f},
                                      {right, top, rising > 0 ? z1 : z0, 0.9f, colour, 0, 3.0f, 0.2f},
                                      {0, top + 2, rising > 0 ? z0 : z1, 0.8f, colour, 0, 0.1f, 2.0f},
                                      {right, top, rising > 0 ? z1 : z0, 0.9f, colour, 0, 3.0f, 0.2f},
                                      {right, top + 2, rising > 0 ? z1 : z0, 0.85f, colour, 0, 3.1f, 2.1f},
                                      {0, top + 2, rising > 0 ? z0 : z1, 0.8f, colour, 0, 0.1f, 2.0f}};
            d.DrawPrimitiveUP(PrimitiveType::TriangleList, 2, quad, sizeof(Vertex2D));
        }
        return Frame{d.BackBuffer().Pixels, d.AutoDepthSurface().Depth};
    };
    ExpectSinglePixelFramesWithAndWithoutWritesAndTexels(GetParam(), draw);
}

// A triangle of corners x, y, z in the diffuse colour, in perspective (1/w from 1 down to 0.6), with texture
// coordinates du x and dv y.
void DrawCorners(Device& d, const float (&x)[3], const float (&y)[3], const float (&z)[3], uint32_t diffuse, float du,
                 float dv) {
    Vertex2D v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = {x[k], y[k], z[k], 1.0f - 0.2f * float(k), diffuse, 0, du * x[k], dv * y[k]};
    d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, v, sizeof(Vertex2D));
}

// Small triangles, as the world map's terrain has them: rows of one to fifteen pixels at the target's left and
// right edges, inside it and in its last rows, down to the last pixel of the surfaces (where a group has no room past
// a row), with depths along the rows and one depth, over a target and stored depths that differ at every pixel. The
// wide stages' colours and depths are the single-pixel ones, and no pixel beside a row changes.
TEST_P(ShadingWidths, SmallTrianglesDrawAsSinglePixelsWhereverTheirRowsEnd) {
    constexpr int32_t Width = 48, Height = 16;
    struct Small {
        float X[3], Y[3], Z[3];
    };
    // Apart from one another, so that each shows all its rows.
    const Small triangles[] = {
        {{0, 15, 0}, {0, 0, 13}, {0.3f, 0.5f, 0.4f}},           // rows of 15 down to 1 from the left edge
        {{17, 24.5f, 17.5f}, {1, 5, 9}, {0.2f, 0.2f, 0.2f}},    // one depth, rows of up to 7 inside
        {{48, 48, 38}, {0, 8, 8}, {0.6f, 0.1f, 0.4f}},          // rows of 1 to 10 ending at the right edge
        {{48, 48, 41}, {9, 16, 16}, {0.3f, 0.35f, 0.32f}},      // the last rows' ends, each under a group
        {{21, 34, 34}, {16, 10, 16}, {0.7f, 0.2f, 0.1f}},       // the last rows of another width
        {{-3, 6, -3}, {12, 16, 16}, {0.1f, 0.9f, 0.5f}},        // the last rows' starts, cut at the left edge
        {{27, 40, 33}, {0.5f, 2, 8}, {0.4f, 0.45f, 0.5f}},      // rows of up to 12 inside
        {{41, 52, 44}, {9.5f, 9.5f, 8.2f}, {0.5f, 0.5f, 0.5f}}, // one row cut at the right edge
    };
    Texture texture(32, 32);
    uint32_t random = 31;
    for (uint32_t& p : texture.GetSurface().Pixels) {
        p = random = random * 1103515245u + 12345u;
        if (p % 3 != 0) p |= 0xFF000000u; // mostly opaque, as the terrain's chips
    }
    const auto draw = [&](bool write, bool textured) {
        Device d(Width, Height);
        ApplyBlendedFilteredDepthStates(d, write);
        d.SetRenderState(RenderState::CullMode, CullNone);
        FillNoisyTargetAndDepths(d, 5);
        d.SetTexture(0, textured ? &texture : nullptr);
        d.SetFVF(FvfVertex2D);
        for (const Small& t : triangles)
            DrawCorners(d, t.X, t.Y, t.Z, 0xFFE0C0A0u, 0.1f, 0.07f);
        return Frame{d.BackBuffer().Pixels, d.AutoDepthSurface().Depth};
    };
    ExpectSinglePixelFramesWithAndWithoutWritesAndTexels(GetParam(), draw);
}

// Triangles whose rows grow from one pixel to past two groups, with depths along the rows and one depth, under every
// blend kind, material alphas of 255 (opaque texels replace the target), 128 (the water's) and 0, and the alpha
// test on and off, over texels of alpha 0, 255 and others and a target and stored depths that differ at every
// pixel: the wide stages' colours and depths are the single-pixel ones, and no pixel beside a row changes.
TEST_P(ShadingWidths, ShortRowsOfEveryBlendKindDrawAsSinglePixels) {
    struct BlendPair {
        uint32_t Src, Dst;
    };
    const BlendPair blends[] = {
        {BlendOne, BlendZero},         {BlendSrcAlpha, BlendInvSrcAlpha}, {BlendSrcAlpha, BlendOne},
        {BlendZero, BlendInvSrcAlpha}, {BlendOne, BlendInvSrcAlpha},      {BlendZero, BlendSrcAlpha},
        {BlendZero, BlendSrcColor},    {BlendSrcAlpha, BlendInvSrcColor}, {BlendDestColor, BlendInvDestAlpha}};
    Texture texture(32, 32);
    uint32_t random = 77;
    for (uint32_t& p : texture.GetSurface().Pixels) {
        p = random = random * 1103515245u + 12345u;
        if (p % 4 == 0)
            p &= 0x00FFFFFFu; // clear
        else if (p % 4 != 1)
            p |= 0xFF000000u; // opaque, else any alpha
    }
    for (const BlendPair& blend : blends)
        for (uint32_t diffuse : {0xFFE0C0A0u, 0x80FFFFFFu, 0x00C0FFE0u})
            for (bool alphaTest : {false, true}) {
                const auto draw = [&](bool write, bool textured) {
                    Device d(40, 24);
                    ApplyBlendedFilteredDepthStates(d, write);
                    SetBlend(d, blend.Src, blend.Dst);
                    d.SetRenderState(RenderState::AlphaTestEnable, alphaTest ? 1 : 0);
                    d.SetRenderState(RenderState::AlphaRef, 0x30);
                    d.SetRenderState(RenderState::CullMode, CullNone);
                    FillNoisyTargetAndDepths(d, 9);
                    d.SetTexture(0, textured ? &texture : nullptr);
                    d.SetFVF(FvfVertex2D);
                    // Rows of 1 to 19 pixels along a slope in depth, and of 1 to 19 at one depth.
                    const float corners[2][3][3] = {{{1, 1, 20}, {0, 20, 20}, {0.2f, 0.6f, 0.4f}},
                                                    {{39, 39, 20}, {2, 21, 21}, {0.3f, 0.3f, 0.3f}}};
                    for (const auto& t : corners) {
                        Vertex2D v[3];
                        for (int k = 0; k < 3; ++k)
                            v[k] = {t[0][k], t[1][k], t[2][k],         1.0f - 0.2f * float(k),
                                    diffuse, 0,       0.09f * t[0][k], 0.05f * t[1][k]};
                        d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, v, sizeof(Vertex2D));
                    }
                    return Frame{d.BackBuffer().Pixels, d.AutoDepthSurface().Depth};
                };
                SCOPED_TRACE(testing::Message() << "blend " << blend.Src << "/" << blend.Dst << ", diffuse " << std::hex
                                                << diffuse << ", alpha test " << alphaTest);
                ExpectSinglePixelFramesWithAndWithoutWritesAndTexels(GetParam(), draw);
            }
}

// Opaque texels as the world map's chips and water have them, so that whole groups of texels of alpha 255 take
// the material's alpha: under material alphas that replace the target (255), blend with it (128, 1, 254) or keep it
// (0), white (the texels as they are) and coloured, with an alpha test that every one of them passes, one that
// rejects those under 0x30 and one that rejects 128. Triangles with rows of 1 to 19 pixels and long ones, at depths
// along the rows and at one depth, over a noisy target and stored depths; the texture all opaque, or with patches
// of clear and of half-transparent texels among the opaque ones. Every width's colours and depths are the
// single-pixel ones.
// A 32 x 32 texture of random colours, of alpha alpha(x, y) at texel x, y.
template <class Alpha> Texture TextureOfAlpha(const Alpha& alpha) {
    Texture t(32, 32);
    uint32_t random = 303;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            const uint32_t rgb = (random = random * 1103515245u + 12345u) >> 8;
            t.GetSurface().At(x, y) = alpha(x, y) << 24 | rgb;
        }
    return t;
}

uint32_t Opaque(int32_t, int32_t) {
    return 0xFFu;
}

struct Corners {
    float X[3], Y[3], Z[3];
};
// Rows of every length up to past two groups of the widest stage, and long ones.
constexpr Corners RowsOfEveryLength[] = {
    {{1, 1, 20}, {0, 20, 20}, {0.2f, 0.6f, 0.4f}},        // rows of 1 to 19 along a slope in depth
    {{39, 39, 20}, {2, 21, 21}, {0.3f, 0.3f, 0.3f}},      // rows of 1 to 19 at one depth
    {{2, 118, 60}, {24, 26, 47}, {0.1f, 0.7f, 0.4f}},     // long rows along a slope
    {{0, 120, 120}, {30, 30, 44}, {0.45f, 0.45f, 0.45f}}, // long rows at one depth, to the right edge
};

// RowsOfEveryLength drawn on d in the material, with the alpha test at ref alphaTest (0: off).
Frame DrawRowsOfEveryLength(Device& d, Texture* texture, uint32_t material, int32_t alphaTest) {
    d.SetRenderState(RenderState::AlphaTestEnable, alphaTest != 0 ? 1 : 0);
    d.SetRenderState(RenderState::AlphaRef, uint32_t(alphaTest));
    d.SetRenderState(RenderState::CullMode, CullNone);
    d.SetTexture(0, texture);
    d.SetFVF(FvfVertex2D);
    for (const Corners& t : RowsOfEveryLength)
        DrawCorners(d, t.X, t.Y, t.Z, material, 0.07f, 0.03f);
    return Frame{d.BackBuffer().Pixels, d.AutoDepthSurface().Depth};
}

TEST_P(ShadingWidths, OpaqueTexelsUnderEveryMaterialAlphaDrawAsSinglePixels) {
    std::vector<Texture> textures;
    textures.push_back(TextureOfAlpha(Opaque));
    textures.push_back(TextureOfAlpha([](int32_t x, int32_t y) -> uint32_t {
        return y < 20 ? 0xFFu : x < 10 ? 0x00u : x < 20 ? 0x80u : 0xFFu; // patches of clear and half-transparent
    }));
    for (Texture& texture : textures)
        for (uint32_t material :
             {0xFFE0C0A0u, 0xFFFFFFFFu, 0x80FFFFFFu, 0x80C0A0E0u, 0x01FFFFFFu, 0xFE80FF40u, 0x00FFFFFFu})
            for (int32_t alphaTest : {0, 0x30, 0x90}) {
                const auto draw = [&](bool write, bool textured) {
                    Device d(120, 48);
                    ApplyBlendedFilteredDepthStates(d, write);
                    FillNoisyTargetAndDepths(d, 21);
                    return DrawRowsOfEveryLength(d, textured ? &texture : nullptr, material, alphaTest);
                };
                SCOPED_TRACE(testing::Message() << "texture " << &texture - textures.data() << ", material " << std::hex
                                                << material << ", alpha test " << alphaTest);
                ExpectSinglePixelFramesWithAndWithoutWritesAndTexels(GetParam(), draw);
            }
}

// The world's opaque rows that pass whole: opaque texels under a material of alpha 255 replace the target (the
// terrain's and the first water sheet's), under alpha 128, 254 or 1 they blend with it (the other sheets'), and where
// every pixel of a group or row passes the depth test the stage writes it without masks or without reading the
// target. The texture is all opaque, or has a few clear and half-transparent texels apart, so that some rows meet one
// in any of their groups. Stored depths hide few pixels (a diagonal line, so rows of every length meet none or one at
// any place, first and last pixels included), so most rows pass whole; the depth functions give both depth forms and
// one where all pass. The rows are then drawn again over their own depths, one above them along another diagonal:
// equal depths pass less-or-equal, and those one above do not. Rows of 1 to 19 pixels and long ones, over a noisy
// target: every width's colours and depths are the single-pixel ones, and no pixel beside a row changes.
TEST_P(ShadingWidths, OpaqueRowsThatPassWholeDrawAsSinglePixels) {
    std::vector<Texture> textures;
    textures.push_back(TextureOfAlpha(Opaque));
    textures.push_back(TextureOfAlpha([](int32_t x, int32_t y) -> uint32_t {
        return (7 * x + 13 * y) % 61 == 0 ? 0x00u : (5 * x + 3 * y) % 53 == 0 ? 0x80u : 0xFFu; // a few, apart
    }));
    for (Texture& texture : textures)
        for (uint32_t material : {0xFFE0C0A0u, 0xFFFFFFFFu, 0x80FFFFFFu, 0x80C0A0E0u, 0xFE80FF40u, 0x01FFFFFFu})
            for (uint32_t function : {CmpLessEqual, CmpLess, CmpAlways})
                for (int32_t alphaTest : {0, 0x90}) {
                    const auto draw = [&](bool write, bool textured) {
                        Device d(120, 48);
                        ApplyBlendedFilteredDepthStates(d, write);
                        d.SetRenderState(RenderState::ZFunc, function);
                        FillNoisyTargetAndDepths(d, 41);
                        std::vector<uint16_t>& depths = d.AutoDepthSurface().Depth;
                        for (size_t i = 0; i < depths.size(); ++i)
                            depths[i] = (i % 120 + 3 * (i / 120)) % 17 == 0 ? 0 : 0xFFFF;
                        DrawRowsOfEveryLength(d, textured ? &texture : nullptr, material, alphaTest);
                        for (size_t i = 0; i < depths.size(); ++i)
                            if ((2 * (i % 120) + i / 120) % 13 == 0 && depths[i] != 0) --depths[i];
                        return DrawRowsOfEveryLength(d, textured ? &texture : nullptr, material, alphaTest);
                    };
                    SCOPED_TRACE(testing::Message()
                                 << "texture " << &texture - textures.data() << ", material " << std::hex << material
                                 << std::dec << ", depth function " << function << ", alpha test " << alphaTest);
                    ExpectSinglePixelFramesWithAndWithoutWritesAndTexels(GetParam(), draw);
                }
}

TEST(ShadingWidthChoice, UnknownOrEmptyNamesTakeTheWidestTheProcessorHas) {
    const ShadingWidth before = CurrentShadingWidth();
    ShadingWidth widest = ShadingWidth::One;
    for (ShadingWidth w : {ShadingWidth::Four, ShadingWidth::Eight, ShadingWidth::Sixteen})
        if (ProcessorHasShadingWidth(w)) widest = w;
    EXPECT_EQ(SelectShadingWidth(""), widest);
    EXPECT_EQ(SelectShadingWidth("avx1024"), widest);
    EXPECT_EQ(SelectShadingWidth("scalar"), ShadingWidth::One);
    EXPECT_EQ(CurrentShadingWidth(), ShadingWidth::One);
    SelectShadingWidth(ShadingWidthName(before));
}

} // namespace
