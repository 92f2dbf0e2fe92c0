// Render targets with their depth surfaces, clears limited to the viewport, restart to the defaults, and
// golden pictures of composite scenes.
#include "GfxTestUtil.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

namespace {

using namespace gfxtest;

constexpr uint32_t Black = 0xFF000000u;

// The main depth surface stays bound while the target changes, so both clears write the same
// depths. The first, over 640 x 480, leaves 32768 everywhere. The second is bounded by the
// viewport that SetRenderTarget shrank to 256 x 256, so columns and rows 0 to 255 become 65535 and
// those from 256 on keep 32768.
TEST(RenderTarget, TextureTargetResetsTheViewportAndClearsOnlyItsCornerOfTheMainDepth) {
    Device d(640, 480);
    ApplyGameStates(d);
    d.Clear(ClearTarget | ClearZBuffer, Black, 0.5f, 0);
    Texture rt(256, 256);
    d.SetRenderTarget(&rt.GetSurface());
    EXPECT_EQ(d.GetViewport(), (ViewportRect{0, 0, 256, 256, 0, 1}));
    d.Clear(ClearTarget | ClearZBuffer, 0x00000000u, 1.0f, 0);
    EXPECT_EQ(d.AutoDepthSurface().At(255, 255), 65535);
    EXPECT_EQ(d.AutoDepthSurface().At(256, 10), 32768);
    EXPECT_EQ(d.AutoDepthSurface().At(10, 256), 32768);

    // The 3D path maps the 640 x 480 screen onto the target: a full-screen quad fills it exactly.
    const SpriteQuad q = SetSpriteTransforms(d, 0, 0, 640, 480, 0);
    // Over the cleared target, red becomes 255 * 128 / 255 = 128 (0x80) and alpha 128 * 128 / 255
    // = 64 (0x40), which gives the 0x40800000 expected of every pixel.
    SetMaterialColor(d, 0x80FF0000u);
    SetBlend(d, BlendSrcAlpha, BlendInvSrcAlpha);
    Draw3D(d, q);
    for (uint32_t p : rt.GetSurface().Pixels)
        ASSERT_EQ(p, 0x40800000u); // alpha blended like the colour
    // The texture target took the draw, so the back buffer still holds the first clear.
    EXPECT_EQ(d.BackBuffer().At(10, 10), Black);

    d.SetRenderTarget(&d.BackBuffer());
    EXPECT_EQ(d.GetViewport(), (ViewportRect{0, 0, 640, 480, 0, 1}));
    // A null target selects the back buffer instead of leaving the device without one.
    d.SetRenderTarget(nullptr);
    EXPECT_EQ(d.GetRenderTarget(), &d.BackBuffer());
}

TEST(RenderTarget, OwnDepthSurfaceLargerThanTheTargetUsesItsTopLeft) {
    Device d(640, 480);
    ApplyGameStates(d);
    Texture rt(256, 128);
    const std::unique_ptr<DepthSurface> depth = d.CreateDepthStencilSurface(512, 256);
    ASSERT_EQ(depth->Width, 512);
    // Zero is a value the clear to 1.0 cannot leave behind, so the checks below can tell cleared
    // depths from those outside the 256 x 128 viewport.
    std::fill(depth->Depth.begin(), depth->Depth.end(), uint16_t(0));
    // Fetched before the swap below, while the device still returns its own surface, so that the
    // test can later check that surface stayed at 65535.
    DepthSurface* mainDepth = d.GetDepthStencilSurface();
    d.SetRenderTarget(&rt.GetSurface());
    d.SetDepthStencilSurface(depth.get());
    d.Clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
    EXPECT_EQ(depth->At(255, 127), 65535);
    EXPECT_EQ(depth->At(256, 0), 0);
    EXPECT_EQ(depth->At(0, 128), 0);
    // One and zero replace the destination, so each colour check shows directly which quad was
    // drawn last. The first quad stores 0.25 * 65535 = 16383.75, rounded to 16384, and that depth
    // then hides the quad at 0.5.
    SetBlend(d, BlendOne, BlendZero);
    Draw2D(d, Quad2D(0, 0, 100, 100, 0.25f, 0xFFFFFFFFu));
    EXPECT_EQ(rt.GetSurface().At(99, 99), 0xFFFFFFFFu);
    EXPECT_EQ(depth->At(99, 99), 16384);
    Draw2D(d, Quad2D(0, 0, 100, 100, 0.5f, 0xFF00FF00u)); // behind: hidden
    EXPECT_EQ(rt.GetSurface().At(50, 50), 0xFFFFFFFFu);
    EXPECT_EQ(mainDepth->At(50, 50), 65535); // the main depth surface is not touched

    // A depth surface smaller than the target cannot be used: the draw goes on without depth.
    const std::unique_ptr<DepthSurface> small = d.CreateDepthStencilSurface(16, 16);
    d.SetDepthStencilSurface(small.get());
    Draw2D(d, Quad2D(0, 0, 100, 100, 0.5f, 0xFF00FF00u));
    // This is the quad that was hidden a moment ago at the same depth. It shows now because 16 x
    // 16 depths cannot cover a 256 x 128 target, so no depth test takes place.
    EXPECT_EQ(rt.GetSurface().At(50, 50), 0xFF00FF00u);
}

// A target or depth surface made over at another width and drawn to again in the same states and viewport takes
// its new rows: the device keeps nothing of its old width. Compared with the same draw on surfaces of the new
// width from the start.
TEST(RenderTarget, SurfacesMadeOverAtAnotherWidthTakeTheirNewRows) {
    struct Case {
        const char* Name;
        int32_t TargetWidth, DepthWidth, NewTargetWidth, NewDepthWidth;
    };
    // Each case changes one width and keeps the other, so a failure names the surface whose old
    // width was kept.
    const Case cases[] = {{"target", 64, 128, 96, 128}, {"depth surface", 64, 64, 64, 128}};
    const auto clearAndDraw = [](Device& d) {
        d.Clear(ClearTarget | ClearZBuffer, Black, 1.0f, 0);
        Draw2D(d, Quad2D(3, 2, 40, 20, 0.25f, 0xFF40C080u));               // a rectangle's rows at once
        Draw2DAsList(d, Quad2D(10, 6, 47, 23, 0.125f, 0xFF8040C0u)); // and row by row
    };
    const auto draw = [&](Device& d, Surface& target, DepthSurface& depth) {
        d.SetRenderTarget(&target);
        d.SetDepthStencilSurface(&depth);
        // The viewport comes after the target because SetRenderTarget resets it. 48 x 24 fits
        // every surface used here, so the same viewport stays valid after the widths change.
        d.SetViewport(ViewportRect{0, 0, 48, 24, 0, 1});
        clearAndDraw(d);
    };
    for (const Case& c : cases) {
        Device d(64, 32);
        ApplyGameStates(d);
        Surface target(c.TargetWidth, 32);
        DepthSurface depth(c.DepthWidth, 32);
        draw(d, target, depth);
        // Assignment keeps the objects at the addresses the device already holds. Nothing is bound
        // again on purpose: a second SetRenderTarget or SetDepthStencilSurface could refresh a
        // remembered width and hide the error this test looks for.
        target = Surface(c.NewTargetWidth, 32);
        depth = DepthSurface(c.NewDepthWidth, 32);
        clearAndDraw(d);

        Device fresh(64, 32);
        ApplyGameStates(fresh);
        Surface freshTarget(c.NewTargetWidth, 32);
        DepthSurface freshDepth(c.NewDepthWidth, 32);
        draw(fresh, freshTarget, freshDepth);
        EXPECT_EQ(target.Pixels, freshTarget.Pixels) << c.Name;
        EXPECT_EQ(depth.Depth, freshDepth.Depth) << c.Name;
        // Only the first quad covers (5, 4), as the second starts at x = 10. With the old width of
        // 64, the pixel would go to index 4 * 64 + 5 = 261, which in rows of 96 is (69, 2). At
        // (40, 20) both quads overlap and the nearer one, at 0.125, wins.
        EXPECT_EQ(target.At(5, 4), 0xFF40C080u) << c.Name;
        EXPECT_EQ(target.At(40, 20), 0xFF8040C0u) << c.Name;
    }
}

// The untouched device supplies the expected values, so the loops cover every state below Count
// without a table of defaults. Only stage and sampler 0 are compared.
TEST(DeviceRestart, ResetPutsEveryStateBackToTheDefaults) {
    Device fresh(64, 48), d(64, 48);
    ApplyGameStates(d);
    SetBlend(d, BlendZero, BlendSrcColor);
    d.SetRenderState(RenderState::CullMode, CullNone);
    d.SetSamplerState(0, SamplerState::AddressU, AddressClamp);
    d.SetSamplerState(0, SamplerState::MagFilter, FilterLinear);
    d.SetTextureStageState(0, TextureStageState::ColorOp, TopSelectArg2);
    d.SetViewport(ViewportRect{1, 2, 3, 4, 0.5f, 0.75f});
    d.SetTransform(TransformType::World, Translation(1, 2, 3));
    Texture t(2, 2);
    d.SetTexture(0, &t);
    d.SetFVF(FvfVertex3D);
    // The same texture is now both bound and drawn to, and the target brings its own 2 x 2
    // viewport. Reset has to drop both pointers and return the viewport to 64 x 48.
    d.SetRenderTarget(&t.GetSurface());
    d.Reset();
    for (size_t s = 0; s < size_t(RenderState::Count); ++s)
        EXPECT_EQ(d.GetRenderState(RenderState(s)), fresh.GetRenderState(RenderState(s))) << "render state " << s;
    for (size_t s = 0; s < size_t(TextureStageState::Count); ++s)
        EXPECT_EQ(d.GetTextureStageState(0, TextureStageState(s)), fresh.GetTextureStageState(0, TextureStageState(s)));
    for (size_t s = 0; s < size_t(SamplerState::Count); ++s)
        EXPECT_EQ(d.GetSamplerState(0, SamplerState(s)), fresh.GetSamplerState(0, SamplerState(s)));
    for (size_t s = 0; s < size_t(TransformType::Count); ++s)
        EXPECT_EQ(d.GetTransform(TransformType(s)), Matrix::Identity());
    EXPECT_EQ(d.GetMaterial(), Material{});
    EXPECT_FALSE(d.IsLightEnabled(0));
    EXPECT_EQ(d.GetTexture(0), nullptr);
    EXPECT_EQ(d.GetRenderTarget(), &d.BackBuffer());
    EXPECT_EQ(d.GetDepthStencilSurface(), &d.AutoDepthSurface());
    EXPECT_EQ(d.GetViewport(), (ViewportRect{0, 0, 64, 48, 0, 1}));
    // The defaults the game relies on.
    EXPECT_EQ(d.GetRenderState(RenderState::AlphaBlendEnable), 0u);
    // Literal values are needed here because a wrong default shared by both devices would pass the
    // comparison above.
    EXPECT_EQ(d.GetRenderState(RenderState::SrcBlend), uint32_t(BlendOne));
    EXPECT_EQ(d.GetRenderState(RenderState::DestBlend), uint32_t(BlendZero));
    EXPECT_EQ(d.GetRenderState(RenderState::BlendFactor), 0xFFFFFFFFu);
    EXPECT_EQ(d.GetRenderState(RenderState::CullMode), uint32_t(CullCounterClockwise));
    EXPECT_EQ(d.GetSamplerState(0, SamplerState::AddressU), uint32_t(AddressWrap));
}

// A composite picture: a bilinear gradient background, sprites in several blend factor pairs at several
// depths, a tilted textured quad in perspective and a lit fan.
TEST(GoldenScene, SpritesBlendsPerspectiveAndLight) {
    Device d(320, 240);
    ApplyGameStates(d);
    d.Clear(ClearTarget | ClearZBuffer, Black, 1.0f, 0);
    Texture gradient(2, 2);
    gradient.GetSurface().Pixels = {0xFF2040A0u, 0xFFA04020u, 0xFF20A040u, 0xFFE0E0E0u};
    Texture sprite(16, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            // A disc around (8, 8) whose alpha falls from 255 at the centre. The largest squared
            // distance below 49 is 36 + 9 = 45, which gives 255 - 225 = 30, so the subtraction
            // never goes below zero. Texels outside are fully clear.
            const int32_t dx = x - 8, dy = y - 8;
            sprite.GetSurface().At(x, y) =
                dx * dx + dy * dy < 49 ? (uint32_t(255 - (dx * dx + dy * dy) * 5) << 24 | 0xFFD080u) : 0;
        }

    d.SetTexture(0, &gradient);
    d.SetSamplerState(0, SamplerState::MagFilter, FilterLinear);
    d.SetSamplerState(0, SamplerState::MinFilter, FilterLinear);
    d.SetSamplerState(0, SamplerState::AddressU, AddressClamp);
    d.SetSamplerState(0, SamplerState::AddressV, AddressClamp);
    // The background leaves the cleared depth of 1.0 in place, so it cannot hide anything drawn
    // later. Writing is turned on again for the sprites, which do hide one another.
    d.SetRenderState(RenderState::ZWriteEnable, 0);
    Draw2D(d, Quad2D(0, 0, 320, 240, 0.999f, 0xFFFFFFFFu));
    d.SetRenderState(RenderState::ZWriteEnable, 1);
    d.SetSamplerState(0, SamplerState::MagFilter, FilterPoint);
    d.SetSamplerState(0, SamplerState::MinFilter, FilterPoint);

    const std::pair<uint32_t, uint32_t> blends[] = {
        {BlendSrcAlpha, BlendInvSrcAlpha}, {BlendSrcAlpha, BlendOne},         {BlendZero, BlendInvSrcAlpha},
        {BlendOne, BlendInvSrcAlpha},      {BlendZero, BlendSrcColor},        {BlendInvDestColor, BlendZero},
        {BlendSrcAlpha, BlendInvSrcColor}, {BlendBlendFactor, BlendDestColor}};
    d.SetTexture(0, &sprite);
    for (int i = 0; i < 8; ++i) {
        SetBlend(d, blends[i].first, blends[i].second);
        // SetSpriteTransforms sets the device's matrices as well as returning the vertices, so
        // each quad must be drawn before the next call. Positions are in 640 x 480 units and land
        // on this 320 x 240 device at half size. Depths run from -40 to 380, and the view adds
        // 100, so all lie in front of the eye.
        const SpriteQuad q = SetSpriteTransforms(d, 40 + i * 70, 40 + (i % 2) * 40, 32, 32, float(i * 60 - 40));
        // Red and green drop by 16 a step while blue and alpha stay full; the last sprite gets
        // 0xFF8F8FFF. Seven steps take off only 112, so no channel borrows from its neighbour.
        SetMaterialColor(d, 0xFFFFFFFFu - uint32_t(i) * 0x00101000u);
        Draw3D(d, q);
        // A second sprite overlapping at a nearer depth in half of the cases.
        const SpriteQuad back =
            SetSpriteTransforms(d, 56 + i * 70, 56 + (i % 2) * 40, 32, 32, float(i * 60 - 40 + (i % 2 ? 10 : -10)));
        Draw3D(d, back);
    }

    SetBlend(d, BlendSrcAlpha, BlendInvSrcAlpha);
    d.SetTexture(0, &gradient);
    // The tilted quad's coordinates run to 4 and 3, so the gradient has to repeat; the clamping
    // set for the background would smear its edge texels.
    d.SetSamplerState(0, SamplerState::AddressU, AddressWrap);
    d.SetSamplerState(0, SamplerState::AddressV, AddressWrap);
    // The 60 degree tilt brings the lower edge nearer: its distance from the eye is about 69
    // against 150 at the anchor, enough to show whether texture coordinates are corrected for
    // perspective.
    const SpriteQuad tilted = SetSpriteTransforms(d, 320, 300, 400, 200, 50, 4, 3, 60);
    SetMaterialColor(d, 0xFFFFFFFFu);
    Draw3D(d, tilted);

    d.SetTexture(0, nullptr);
    Material m;
    // SetMaterialColor puts its colour in Emissive, which light does not change. Diffuse and
    // ambient are used here so that the normals shade the fan.
    m.Diffuse = m.Ambient = {1.0f, 0.8f, 0.5f, 1};
    d.SetMaterial(m);
    // The tilted quad left its rotation and sheared view on the device; the fan's vertices need
    // plain matrices, with the view placing them 100 units away.
    d.SetTransform(TransformType::World, Matrix::Identity());
    d.SetTransform(TransformType::View, Translation(0, 0, 100));
    Vertex3D fan[12];
    // One normal for each triangle, none of unit length: 16, 16, about 32 and 450. The first and
    // last point the same way, so the picture also records how length affects the light.
    const float normals[4][3] = {{0, 16, 0}, {0, -16, 0}, {-30, 5, -10}, {0, 450, 0}};
    // The fifth corner repeats the first, so that triangle k = 3 can read corners[k + 1] and close
    // the square.
    const float corners[5][2] = {{-60, 40}, {-20, 40}, {-20, 0}, {-60, 0}, {-60, 40}};
    for (int k = 0; k < 4; ++k) {
        const float* n = normals[k];
        fan[3 * k] = {-40, 20, 0, n[0], n[1], n[2], 0, 0};
        fan[3 * k + 1] = {corners[k][0], corners[k][1], 0, n[0], n[1], n[2], 0, 0};
        fan[3 * k + 2] = {corners[k + 1][0], corners[k + 1][1], 0, n[0], n[1], n[2], 0, 0};
    }
    d.SetRenderState(RenderState::CullMode, CullNone);
    d.SetFVF(FvfVertex3D);
    d.DrawPrimitiveUP(PrimitiveType::TriangleList, 4, fan, sizeof(Vertex3D));
    // All the draws end up in this one picture, so changing any state, position or order above can
    // call for a new golden image.
    kvtest::ExpectMatchesGolden(d.BackBuffer(), "gfx_scene");
}

} // namespace
