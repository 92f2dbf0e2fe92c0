// Layers of one screen rectangle held back and drawn together: the pixels and depths of the fused drawing are
// those of drawing each call at once, whatever comes between the layers, and nothing can see a held layer.
#include "GfxTestUtil.h"
#include "platform/gfx/PixelOps.h"
#include "platform/gfx/RasterWide.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace gfxtest;

constexpr int32_t ScreenW = 61, ScreenH = 45;

// Texels of every alpha class (clear, half, opaque), all opaque left of column opaqueBelow and from column
// opaqueFrom on, in a pattern that differs from texel to texel, written through FillRect so that the texture is
// never handed out.
void FillPattern(Texture& t, uint32_t seed, int32_t opaqueBelow, int32_t opaqueFrom) {
    uint32_t r = seed;
    for (int32_t y = 0; y < t.AllocatedHeight(); ++y)
        for (int32_t x = 0; x < t.AllocatedWidth(); ++x) {
            r = r * 1103515245u + 12345u;
            const uint32_t alphas[] = {0u, 0x80u, 0xFFu, 0xFFu, 0x30u};
            const uint32_t argb = (x < opaqueBelow || x >= opaqueFrom ? 0xFFu : alphas[(r >> 13) % 5]) << 24 | (r >> 8 & 0x00FFFFFFu);
            t.FillRect(Rect{x, y, x + 1, y + 1}, argb);
        }
}

// What a script does between two layers.
enum class Between {
    Nothing,
    IdleStates,   // what the sprite path sets around every call: states set again, the texture unbound and bound
    AlphaRef,     // a state the pixel stage reads
    OtherDraw,    // a triangle list over part of the rectangle
    TextureWrite, // FillRect on the bound texture
    TextureSwap,  // the bound texture freed, another bound
    ReadBack,     // BackBuffer() read
    Viewport,     // the viewport narrowed
};

struct Case {
    const char* Name = "";
    int32_t Layers = 1;
    int32_t TexW = 16, TexH = 16;
    uint32_t Address = AddressClamp, Filter = FilterLinear;
    uint32_t Src = BlendSrcAlpha, Dst = BlendInvSrcAlpha;
    bool AlphaTest = false;
    uint32_t DepthFunc = CmpLessEqual;
    bool ZEnable = true, ZWrite = false, ThreeD = false;
    float Left = 0, Top = 0, Right = ScreenW, Bottom = ScreenH;
    float U1 = 1, V1 = 1;
    Between Step = Between::Nothing;
    int32_t StepAfter = 0; // the layer after which Step comes
    uint32_t Rgb = 0xFFFFFF;
    bool OpaqueTexels = false; // every texel of alpha 255, as the haze's background has them
    bool OpaqueLast = false;   // the last layer of alpha 255, as the haze's last is
    // Texels of alpha 255 only in the three left and six right columns: over the whole screen's width, the row's
    // first group is opaque and the second is not, its fifth is not and its sixth is.
    bool OpaqueEnds = false;
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.Name;
}

const Case Cases[] = {
    {.Name = "OneLayer", .Layers = 1},
    {.Name = "TwoLayers", .Layers = 2},
    {.Name = "HazeOfTwentyTwo", .Layers = 22},
    {.Name = "HazeThroughTheSpritePath", .Layers = 22, .TexW = 32, .TexH = 32, .ThreeD = true},
    {.Name = "WrappedAndShrunk",
     .Layers = 9,
     .TexW = 64,
     .TexH = 8,
     .Address = AddressWrap,
     .Left = -3.5f,
     .Top = 2.25f,
     .Right = 70,
     .Bottom = 40.75f,
     .U1 = 2.5f,
     .V1 = 3.0f},
    {.Name = "OddTextureMirrored",
     .Layers = 7,
     .TexW = 13,
     .TexH = 7,
     .Address = AddressMirror,
     .Left = 3.3f,
     .Top = -6,
     .Right = 58.6f,
     .Bottom = 51,
     .U1 = -1.5f,
     .V1 = 2},
    {.Name = "NarrowerThanAGroup", .Layers = 20, .Left = 20.5f, .Right = 33},
    {.Name = "NarrowerThanTwoGroups", .Layers = 20, .Left = 7, .Right = 35.5f},
    {.Name = "AlphaTested", .Layers = 12, .AlphaTest = true},
    {.Name = "OpaqueTexels", .Layers = 22, .OpaqueTexels = true},
    {.Name = "OpaqueTexelsAlphaTested", .Layers = 12, .AlphaTest = true, .OpaqueTexels = true},
    {.Name = "OpaqueTexelsTinted", .Layers = 9, .Rgb = 0x40C080, .OpaqueTexels = true},
    {.Name = "OpaqueTexelsEndingOpaque", .Layers = 21, .OpaqueTexels = true, .OpaqueLast = true},
    {.Name = "OpaqueEndsEndingOpaque", .Layers = 21, .OpaqueLast = true, .OpaqueEnds = true},
    {.Name = "OpaqueTexelsTintedEndingOpaque", .Layers = 7, .Rgb = 0xC08040, .OpaqueTexels = true, .OpaqueLast = true},
    {.Name = "Additive", .Layers = 8, .Dst = BlendOne, .Rgb = 0x4080C0},
    {.Name = "GeneralBlend", .Layers = 6, .Src = BlendDestColor, .Dst = BlendSrcAlphaSat},
    {.Name = "Opaque", .Layers = 4, .Src = BlendOne, .Dst = BlendZero},
    {.Name = "DepthGreater", .Layers = 10, .DepthFunc = CmpGreater},
    {.Name = "NoDepthTest", .Layers = 5, .ZEnable = false},
    {.Name = "DepthWrittenIsNotHeld", .Layers = 6, .ZWrite = true},
    {.Name = "PointSampled", .Layers = 6, .Address = AddressWrap, .Filter = FilterPoint},
    {.Name = "IdleStatesBetween", .Layers = 8, .ThreeD = true, .Step = Between::IdleStates, .StepAfter = 3},
    {.Name = "AlphaRefBetween", .Layers = 8, .AlphaTest = true, .Step = Between::AlphaRef, .StepAfter = 3},
    {.Name = "OtherDrawBetween", .Layers = 8, .Step = Between::OtherDraw, .StepAfter = 2},
    {.Name = "TextureWrittenBetween", .Layers = 8, .Step = Between::TextureWrite, .StepAfter = 4},
    {.Name = "TextureFreedBetween", .Layers = 8, .ThreeD = true, .Step = Between::TextureSwap, .StepAfter = 4},
    {.Name = "ReadBackBetween", .Layers = 8, .Step = Between::ReadBack, .StepAfter = 5},
    {.Name = "ClippedByTheViewportBetween",
     .Layers = 8,
     .Left = -2,
     .Top = -2,
     .Right = 66,
     .Bottom = 50,
     .Step = Between::Viewport,
     .StepAfter = 1},
};

// The stored depths: whole rows nearer than every layer, whole rows farther, rows farther up to a column and
// nearer from it (a group behind every layer beside one that is not), rows farther for their first group and
// mixed after it, rows nearer but for one pixel, and rows that mix from pixel to pixel, so that a row sees all
// layers, none, or each pixel its own.
void FillDepths(DepthSurface& depth) {
    for (int32_t y = 0; y < depth.Height; ++y)
        for (int32_t x = 0; x < depth.Width; ++x) {
            uint16_t& z = depth.At(x, y);
            if (y % 9 == 0)
                z = 0;
            else if (y % 9 == 1)
                z = 0xFFFF;
            else if (y % 9 == 2)
                z = DepthToU16(0.5f); // exactly the depth of one layer: equal passes less-or-equal
            else if (y % 9 == 3)
                z = x < 21 ? 0xFFFF : 0;
            else if (y % 9 == 4 && x < 8)
                z = 0xFFFF;
            else if (y % 9 == 5)
                z = x == 8 * (y / 9) + 3 ? 0xFFFF : 0; // one pixel behind every layer, in another group each time
            else
                z = uint16_t((x * 2654435761u + uint32_t(y) * 40503u) >> 16);
        }
}

struct Result {
    std::vector<uint32_t> Initial, Colours, Held;
    std::vector<uint16_t> Depths;
    uint64_t Calls = 0, Observed = 0;
};

// Runs the case's script; readEach reads the back buffer after every call, which draws each layer at once.
Result RunScript(const Case& c, bool readEach) {
    Device d(ScreenW, ScreenH);
    ApplyGameStates(d);
    Result result;
    Surface& back = d.BackBuffer();
    uint32_t r = 77;
    for (uint32_t& p : back.Pixels)
        p = r = r * 22695477u + 1u;
    result.Initial = back.Pixels;
    FillDepths(d.AutoDepthSurface());
    d.BeginScene();
    d.DrawObserver = [&](const Device&, const DrawCall&) { ++result.Observed; };

    auto texture = std::make_unique<Texture>(c.TexW, c.TexH);
    const int32_t opaqueBelow = c.OpaqueTexels ? c.TexW : c.OpaqueEnds ? 3 : 0;
    const int32_t opaqueFrom = c.OpaqueEnds ? c.TexW - 6 : c.TexW;
    FillPattern(*texture, 5, opaqueBelow, opaqueFrom);
    Texture other(c.TexW, c.TexH);
    FillPattern(other, 9, opaqueBelow, opaqueFrom);
    Texture* bound = texture.get();

    d.SetRenderState(RenderState::ZEnable, c.ZEnable);
    d.SetRenderState(RenderState::ZWriteEnable, c.ZWrite);
    d.SetRenderState(RenderState::ZFunc, c.DepthFunc);
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    SetBlend(d, c.Src, c.Dst);
    d.SetRenderState(RenderState::AlphaTestEnable, c.AlphaTest);
    d.SetRenderState(RenderState::AlphaRef, 0x14);
    d.SetRenderState(RenderState::AlphaFunc, CmpGreaterEqual);
    d.SetRenderState(RenderState::CullMode, CullNone);
    d.SetRenderState(RenderState::Lighting, 1);
    d.SetSamplerState(0, SamplerState::MagFilter, c.Filter);
    d.SetSamplerState(0, SamplerState::MinFilter, c.Filter);
    d.SetSamplerState(0, SamplerState::AddressU, c.Address);
    d.SetSamplerState(0, SamplerState::AddressV, c.Address);
    d.SetTexture(0, bound);

    for (int32_t k = 0; k < c.Layers; ++k) {
        // Depths from near to far, two layers sharing one, the middle one at exactly 0.5.
        const float z = 0.5f + 0.4f * float((k + 1) / 2 * 2 - c.Layers / 2) / float(c.Layers + 1);
        const uint32_t argb = uint32_t(c.OpaqueLast && k == c.Layers - 1 ? 255 : 3 * k + 16) << 24 | c.Rgb;
        if (c.ThreeD) {
            const SpriteQuad q = SetSpriteTransforms(d, int(c.Left), int(c.Top), c.Right - c.Left, c.Bottom - c.Top,
                                                     z * 100, c.U1, c.V1);
            SetMaterialColor(d, argb);
            Draw3D(d, q);
        } else {
            Draw2D(d, Quad2D(c.Left, c.Top, c.Right, c.Bottom, z, argb, 0, 0, c.U1, c.V1));
        }
        if (readEach) d.BackBuffer();
        if (k != c.StepAfter) continue;
        switch (c.Step) {
        case Between::Nothing:
            break;
        case Between::IdleStates:
            d.SetTexture(0, nullptr);
            d.SetRenderState(RenderState::ZFunc, c.DepthFunc);
            SetBlend(d, c.Src, c.Dst);
            d.SetSamplerState(0, SamplerState::MagFilter, c.Filter);
            d.SetTexture(0, bound);
            break;
        case Between::AlphaRef:
            d.SetRenderState(RenderState::AlphaRef, 0x0C);
            break;
        case Between::OtherDraw: {
            d.SetTexture(0, nullptr);
            const Vertex2D list[3] = {{5, 5, 0.45f, 0.5f, 0x80FF0000u, 0, 0, 0},
                                      {40, 9, 0.45f, 0.5f, 0x80FF0000u, 0, 1, 0},
                                      {12, 38, 0.45f, 0.5f, 0x80FF0000u, 0, 0, 1}};
            d.SetFVF(FvfVertex2D);
            d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, list, sizeof(Vertex2D));
            d.SetTexture(0, bound);
            break;
        }
        case Between::TextureWrite:
            bound->FillRect(Rect{2, 3, 11, 9}, 0xC0FF8000u);
            break;
        case Between::TextureSwap:
            texture.reset();
            bound = &other;
            d.SetTexture(0, bound);
            break;
        case Between::ReadBack:
            result.Colours = d.BackBuffer().Pixels;
            break;
        case Between::Viewport:
            d.SetViewport(ViewportRect{3, 4, 50, 33, 0, 1});
            break;
        }
        if (readEach) d.BackBuffer();
    }
    // What a caller keeping the surface (wrongly) would see before asking the device for it.
    result.Held = back.Pixels;
    result.Calls = d.DrawCallCount();
    const std::vector<uint32_t> midway = result.Colours;
    d.EndScene();
    result.Colours = d.BackBuffer().Pixels;
    result.Colours.insert(result.Colours.end(), midway.begin(), midway.end());
    result.Depths = d.GetDepthStencilSurface()->Depth;
    return result;
}

// The first pixel (or depth) where two frames differ, for the failure message.
template <class T> std::string FirstDifference(const std::vector<T>& got, const std::vector<T>& want) {
    if (got.size() != want.size()) return "sizes differ";
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i])
            return "at (" + std::to_string(i % ScreenW) + ", " + std::to_string(i / ScreenW % ScreenH) +
                   "): " + std::to_string(got[i]) + " instead of " + std::to_string(want[i]);
    return "none";
}

class LayerFusion : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { SelectShadingWidth(ShadingWidthName(Before)); }
    const ShadingWidth Before = CurrentShadingWidth();
};

TEST_P(LayerFusion, DrawsWhatEachCallDrawnAtOnceGives) {
    const Case& c = GetParam();
    for (ShadingWidth width : {ShadingWidth::One, ShadingWidth::Four, ShadingWidth::Eight, ShadingWidth::Sixteen}) {
        if (!ProcessorHasShadingWidth(width)) continue;
        SelectShadingWidth(ShadingWidthName(width));
        const Result once = RunScript(c, true), fused = RunScript(c, false);
        ASSERT_TRUE(fused.Colours == once.Colours)
            << ShadingWidthName(width) << " " << FirstDifference(fused.Colours, once.Colours);
        ASSERT_TRUE(fused.Depths == once.Depths)
            << ShadingWidthName(width) << " " << FirstDifference(fused.Depths, once.Depths);
        EXPECT_EQ(fused.Calls, once.Calls);
        EXPECT_EQ(fused.Observed, fused.Calls) << "the observer sees every call as it is made";
        // Rectangles that write depth are drawn at once; the others stay held until the device is asked, all
        // in one group where nothing but the sprite path's own state setting comes between them.
        const std::vector<uint32_t> finalColours(fused.Colours.begin(), fused.Colours.begin() + ScreenW * ScreenH);
        if (c.ZWrite)
            EXPECT_TRUE(fused.Held == finalColours) << ShadingWidthName(width);
        else if (c.Step == Between::Nothing || c.Step == Between::IdleStates)
            EXPECT_TRUE(fused.Held == fused.Initial) << ShadingWidthName(width);
        else
            EXPECT_TRUE(fused.Held != finalColours) << ShadingWidthName(width);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerFusion, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A texture whose writable surface was handed out may be written through it at any time: it is never held.
TEST(LayerFusionHazards, ATextureHandedOutIsDrawnAtOnce) {
    Device d(32, 32);
    ApplyGameStates(d);
    d.SetRenderState(RenderState::ZWriteEnable, 0);
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    SetBlend(d, BlendSrcAlpha, BlendInvSrcAlpha);
    Surface& back = d.BackBuffer();
    Texture t(8, 8);
    t.GetSurface().Pixels.assign(64, 0xFF3060C0u);
    d.SetTexture(0, &t);
    d.BeginScene();
    Draw2D(d, Quad2D(0, 0, 32, 32, 0.5f, 0x80FFFFFFu));
    Draw2D(d, Quad2D(0, 0, 32, 32, 0.6f, 0x80FFFFFFu));
    const std::vector<uint32_t> seen = back.Pixels;
    EXPECT_NE(seen[0], 0u);
    EXPECT_EQ(seen, d.BackBuffer().Pixels);
}

// Outside a scene every call is drawn at once: a caller keeping the back buffer sees each.
TEST(LayerFusionHazards, OutsideASceneEachCallIsDrawnAtOnce) {
    Device d(32, 32);
    ApplyGameStates(d);
    d.SetRenderState(RenderState::ZWriteEnable, 0);
    const Surface& back = d.BackBuffer();
    Draw2D(d, Quad2D(0, 0, 32, 32, 0.5f, 0xFF804020u));
    EXPECT_EQ(back.At(7, 7), 0xFF804020u);
    Draw2D(d, Quad2D(0, 0, 32, 32, 0.6f, 0xFF204080u));
    EXPECT_EQ(back.At(7, 7), 0xFF204080u);
}

// Held layers are drawn when the device goes, and a texture outliving the device is not told of it later; a
// texture going first has the layers drawn while it still exists (both checked under the address sanitiser).
TEST(LayerFusionHazards, TheDeviceAndTheTextureMayGoInEitherOrder) {
    Texture kept(8, 8);
    kept.FillRect(kept.Bounds(), 0xFF102030u);
    for (bool textureFirst : {false, true}) {
        auto texture = std::make_unique<Texture>(8, 8);
        texture->FillRect(texture->Bounds(), 0xFF405060u);
        auto d = std::make_unique<Device>(16, 16);
        ApplyGameStates(*d);
        d->SetRenderState(RenderState::ZWriteEnable, 0);
        d->SetTexture(0, textureFirst ? texture.get() : &kept);
        d->BeginScene();
        Draw2D(*d, Quad2D(0, 0, 16, 16, 0.5f, 0xFFFFFFFFu));
        Draw2D(*d, Quad2D(0, 0, 16, 16, 0.6f, 0xFFFFFFFFu));
        if (textureFirst) {
            texture.reset();
            EXPECT_EQ(d->BackBuffer().At(5, 5), 0xFF405060u);
        }
        d.reset();
        kept.FillRect(kept.Bounds(), 0xFF000000u);
    }
}

} // namespace
