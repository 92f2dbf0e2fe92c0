// The drawing layer's arithmetic and device state: colours, units, rotations, transforms, blend-mode filter.
#include "render/RenderFixture.h"

#include "rtl/Exceptions.h"

#include <cmath>

using namespace render;
using namespace platform::gfx;
using kvtest::RenderTest;

namespace {

// X and Y are pixels with Y growing downwards, and Z is the depth after the division by w.
struct Projected {
    float X, Y, Z;
};

// A local vertex through world, view, projection and the 640 x 480 viewport, as the device places it.
Projected Project(const platform::gfx::Device& d, float x, float y, float z) {
    float v[4] = {x, y, z, 1.0f};
    // Vertices are rows multiplied from the left, so the matrices apply in this order and a
    // translation sits in row 3.
    for (TransformType t : {TransformType::World, TransformType::View, TransformType::Projection}) {
        const Matrix& m = d.GetTransform(t);
        // Each component of the result reads all four of v, so the sum needs its own array and is
        // copied back only when complete.
        float r[4];
        for (int j = 0; j < 4; ++j)
            r[j] = v[0] * m.m[0][j] + v[1] * m.m[1][j] + v[2] * m.m[2][j] + v[3] * m.m[3][j];
        std::copy(r, r + 4, v);
    }
    // Division by w gives -1 to 1 across the screen, which maps to 0 to 640 in x. Y is flipped, so
    // +1 is the top row and (0, 0) lands on pixel (320, 240).
    return Projected{(v[0] / v[3] + 1.0f) * 320.0f, (1.0f - v[1] / v[3]) * 240.0f, v[2] / v[3]};
}

} // namespace

TEST(SurfaceColours, ConversionsAndScaling) {
    // After the mode come alpha, red, green and blue. The mode has no place in the packed value
    // and is dropped.
    EXPECT_EQ(ColorToARGB(TBlendColor{-1, 0x12, 0x34, 0x56, 0x78}), 0x12345678u);
    EXPECT_EQ(MakeColor(3, 1, 2, 3, 4), (TBlendColor{3, 1, 2, 3, 4}));
    // The factor touches the three colours and leaves mode and alpha alone. Here 250 * 1.5 = 375
    // is held to 255; a negative factor is held to 0 further down.
    EXPECT_EQ(ScaleColor(TBlendColor{1, 200, 100, 250, 10}, 1.5f), (TBlendColor{1, 200, 150, 255, 15}));
    // Halves go to the even neighbour.
    EXPECT_EQ(ScaleColor(TBlendColor{2, 9, 5, 3, 7}, 0.5f), (TBlendColor{2, 9, 2, 2, 4}));
    EXPECT_EQ(ScaleColor(ColorWhite, -1.0f), (TBlendColor{1, 255, 0, 0, 0}));
    EXPECT_EQ(GaugeLevelColor(0), GaugeLevelColors[0]);
    // Each entry spans 20 points and the division drops the rest: 59 / 20 gives 2, where rounding
    // would give 3.
    EXPECT_EQ(GaugeLevelColor(59), GaugeLevelColors[2]);
    EXPECT_EQ(GaugeLevelColor(100), GaugeLevelColors[5]);
    EXPECT_EQ(GaugeLevelColor(250), GaugeLevelColors[5]); // held to the table
    EXPECT_EQ(GaugeLevelColor(-30), GaugeLevelColors[0]);
}

TEST(SurfaceUnits, ScreenAndCameraUnits) {
    // Half a screen is 100 units on both axes, 320 pixels across but 240 down, and y changes sign
    // because screen y grows downwards.
    EXPECT_FLOAT_EQ(ScreenXTo3D(320), 100.0f);
    EXPECT_FLOAT_EQ(ScreenYTo3D(240), -100.0f);
    EXPECT_EQ(ScreenZTo3D(12345), 0.0f);
    // The camera forms differ from the screen forms: x changes sign, y keeps its sign, and both
    // divide by 320.
    EXPECT_FLOAT_EQ(CameraXTo3D(320), -100.0f);
    EXPECT_FLOAT_EQ(CameraYTo3D(-320), -100.0f);
    // The comparison is exact on purpose, since EXPECT_FLOAT_EQ would let a last-bit difference
    // from single-precision arithmetic pass.
    EXPECT_EQ(ScreenXTo3D(1), float(1.0 / 320.0 * 100.0)); // worked in double, rounded once
}

TEST(SurfaceUnits, PointRotation) {
    TPoint p;
    // A positive angle takes +x to +y, which looks clockwise on a screen whose y grows downwards.
    RotatePoint(TPoint{10, 0}, p, 90.0f);
    EXPECT_EQ(p, (TPoint{0, 10}));
    RotatePoint(TPoint{10, 5}, p, 180.0f);
    EXPECT_EQ(p, (TPoint{-10, -5}));
    RotatePoint(TPoint{3, 0}, p, 30.0f); // 2.598, 1.5: the half goes to the even neighbour
    EXPECT_EQ(p, (TPoint{3, 2}));
    TPointF f;
    // With x' = x cos - y sin, the point (0, 100) at -30 degrees gives 100 * 0.5 = 50 in x and 100
    // * 0.866 in y.
    RotatePointF(TPointF{0.0f, 100.0f}, f, -30.0f);
    EXPECT_NEAR(f.X, 50.0f, 1e-4);
    EXPECT_NEAR(f.Y, 86.60254f, 1e-4);
}

TEST(SurfaceUnits, RotationMatricesForRowVectors) {
    Matrix m;
    RotateMatrixZ(Matrix::Identity(), m, 90.0f);
    // (1, 0, 0) x Rz(90) = (0, 1, 0)
    EXPECT_NEAR(m.m[0][1], 1.0f, 1e-6);
    EXPECT_NEAR(m.m[1][0], -1.0f, 1e-6);
    RotateMatrixX(Matrix::Identity(), m, 90.0f);
    EXPECT_NEAR(m.m[1][2], 1.0f, 1e-6);
    EXPECT_NEAR(m.m[2][1], -1.0f, 1e-6);
    // About Y the signs are the other way round: x turns to -z and z turns to +x.
    RotateMatrixY(Matrix::Identity(), m, 90.0f);
    EXPECT_NEAR(m.m[0][2], -1.0f, 1e-6);
    EXPECT_NEAR(m.m[2][0], 1.0f, 1e-6);
    Matrix a = Matrix::Identity(), b = Matrix::Identity(), out;
    // Here a moves by (1, 2, 3) and b doubles x. Taking a first doubles the moved x to 2; the
    // reverse order would leave 1, so this fixes the order of the factors.
    a.m[3] = {1, 2, 3, 1};
    b.m[0][0] = 2.0f;
    MultiplyMatrix(a, b, out);
    EXPECT_EQ(out.m[3][0], 2.0f);
    EXPECT_EQ(out.m[3][1], 2.0f);
}

TEST_F(RenderTest, SpritePathKeepsPixelsAtEveryDepth) {
    // This is far / (far - near) for planes at 2 and 10000, the factor in the projected depth
    // checked below.
    const float q = 10000.0f / 9998.0f;
    for (float depth : {0.0f, 480.0f, -50.0f, 9000.0f}) {
        // The sprite's corner is pixel (100, 50), given as its offset from the screen centre over
        // half the screen size: -0.6875 in x, and 0.7917 * 0.75 = 0.59375 in y.
        SetWorldTransform(0, 0, 0, 1, 1, 1, float(100 - 320) / 320.0f, float(240 - 50) / 240.0f * 0.75f, depth, 320.0f,
                          240.0f, 100.0f);
        SetViewTransform(float(100 - 320) / 320.0f, float(240 - 50) / 240.0f * 0.75f, 1.0f, 100.0f);
        // The eye is 100 units from depth 0, so d is the distance relative to that plane, 5.8 for
        // depth 480. Enlarging the vertex by d cancels the shrinking by perspective, which is why
        // the pixels stay put.
        const float d = depth / 100.0f + 1.0f;
        for (auto [px, py] : {std::pair{0.0f, 0.0f}, {31.5f, 15.5f}, {-7.0f, 3.0f}}) {
            const Projected p = Project(Dev, ScreenXTo3D(d * px), ScreenYTo3D(0.75f * d * py), 0.0f);
            EXPECT_NEAR(p.X, 100.0f + px, 2e-3) << depth;
            EXPECT_NEAR(p.Y, 50.0f + py, 2e-3) << depth;
            // At depth 0 the distance is 100, so the value is q * 0.98, about 0.9802. It still
            // grows with depth although the size on screen does not.
            EXPECT_NEAR(p.Z, q * (1.0f - 2.0f / (depth + 100.0f)), 1e-5) << depth;
        }
    }
}

TEST_F(RenderTest, WorldSettersBuildTheirMatrices) {
    SetWorldTransform(0, 0, 0, 1, 1, 1, 0.25f, 0.5f, 30.0f, 640.0f, 480.0f, 100.0f);
    const Matrix& w = Dev.GetTransform(TransformType::World);
    // The offsets are shifted before the scale of 100: 0.25 - 1 gives -75 and 0.75 + 0.5 gives
    // 125. The depth of 30 goes in unscaled.
    EXPECT_FLOAT_EQ(w.m[3][0], (0.25f - 1.0f) * 100.0f); // the battle camera moves the translation
    EXPECT_FLOAT_EQ(w.m[3][1], (0.75f + 0.5f) * 100.0f);
    EXPECT_FLOAT_EQ(w.m[3][2], 30.0f);

    SetWorldTransformHalfHeight(0, 0, 0, 0, 0, 5.0f, 320.0f, 240.0f, 100.0f);
    EXPECT_FLOAT_EQ(Dev.GetTransform(TransformType::World).m[1][1], 0.5f);
    EXPECT_FLOAT_EQ(Dev.GetTransform(TransformType::World).m[3][2], 5.0f);

    // Rotation comes first, so the translation row keeps 7, 8, 9. Translating first would let the
    // 90 degree turn swing it to -8, 7, 9.
    SetWorldRotationTranslation(TVec3{0, 0, 90.0f}, 7, 8, 9);
    const Matrix& r = Dev.GetTransform(TransformType::World);
    EXPECT_NEAR(r.m[0][1], 1.0f, 1e-6);
    EXPECT_EQ(r.m[3][0], 7.0f);
    EXPECT_EQ(r.m[3][2], 9.0f);

    SetWorldTranslation(1, 2, 3);
    // Comparing whole matrices also proves that the setter clears the rotation left by the call
    // before it.
    Matrix t = Matrix::Identity();
    t.m[3] = {1, 2, 3, 1};
    EXPECT_EQ(Dev.GetTransform(TransformType::World), t);

    SetDefaultView();
    t.m[3] = {0, 0, 100, 1};
    EXPECT_EQ(Dev.GetTransform(TransformType::View), t);
}

TEST_F(RenderTest, CameraOrbitsItsFocus) {
    // Unturned: the eye sits distance behind the focus, lifted by the height.
    SetCameraTransform(TVec3{0, 0, 0}, 320.0f, 640.0f, 50.0f, 200.0f);
    const Matrix& v = Dev.GetTransform(TransformType::View);
    // A view matrix moves the world against the eye, hence the negative height.
    EXPECT_FLOAT_EQ(v.m[3][0], CameraXTo3D(320.0f));
    EXPECT_FLOAT_EQ(v.m[3][1], -50.0f);
    EXPECT_FLOAT_EQ(v.m[3][2], CameraYTo3D(640.0f) - 200.0f);
    EXPECT_FLOAT_EQ(v.m[0][0], 1.0f);
    // Turned about Y by 90 degrees: the rotation part follows and the eye stays on the orbit.
    SetCameraTransform(TVec3{0, 90.0f, 0}, 0.0f, 0.0f, 0.0f, 200.0f);
    const Matrix& t = Dev.GetTransform(TransformType::View);
    EXPECT_NEAR(t.m[0][2], -1.0f, 1e-6);
    // Focus and height are zero here, so the length of the translation is the orbit radius alone,
    // whichever way the eye has swung.
    EXPECT_NEAR(std::hypot(t.m[3][0], t.m[3][2]), 200.0f, 1e-3);
}

TEST_F(RenderTest, MaterialsForSpritesAndTerrain) {
    // Sprites put their colour in the emissive part, which needs no light. Alpha is repeated in
    // the diffuse part, where fixed-function lighting takes it from. 51 / 255 is 0.2 and 102 / 255
    // is 0.4.
    SetMaterialColor(TBlendColor{1, 51, 255, 102, 0});
    Material m = Dev.GetMaterial();
    EXPECT_EQ(m.Emissive, (ColorValue{1.0f, 0.4f, 0.0f, 0.2f}));
    EXPECT_EQ(m.Diffuse, (ColorValue{0.0f, 0.0f, 0.0f, 0.2f}));
    EXPECT_EQ(m.Ambient, ColorValue{});
    EXPECT_EQ(m.Power, 1.0f);
    // Terrain reverses this: diffuse and ambient carry the colour so that lights shade it, and the
    // emissive part left by the sprite material must be cleared or the ground would glow.
    SetLitMaterialColor(TBlendColor{1, 255, 255, 102, 0});
    m = Dev.GetMaterial();
    EXPECT_EQ(m.Diffuse, (ColorValue{1.0f, 0.4f, 0.0f, 1.0f}));
    EXPECT_EQ(m.Ambient, m.Diffuse);
    EXPECT_EQ(m.Emissive, ColorValue{});
}

TEST_F(RenderTest, BlendModesSetTheirFactors) {
    struct Case {
        int8_t Mode;
        uint32_t Src, Dest;
    };
    // Modes 0 to 11 have their own rows. Values outside the table, up to both ends of int8_t, use
    // the factors of mode 11; -1 is absent because it switches blending off.
    const Case cases[] = {
        {0, BlendSrcAlpha, BlendOne},          {1, BlendSrcAlpha, BlendInvSrcAlpha}, {2, BlendZero, BlendInvSrcAlpha},
        {3, BlendOne, BlendInvSrcAlpha},       {4, BlendZero, BlendSrcColor},        {5, BlendInvDestColor, BlendZero},
        {6, BlendSrcAlpha, BlendInvSrcColor},  {7, BlendZero, BlendSrcAlpha},        {8, BlendZero, BlendInvSrcColor},
        {9, BlendBlendFactor, BlendDestColor}, {10, BlendZero, BlendZero},           {11, BlendSrcColor, BlendZero},
        {127, BlendSrcColor, BlendZero},       {-2, BlendSrcColor, BlendZero},       {-128, BlendSrcColor, BlendZero}};
    for (const Case& c : cases) {
        SetBlendMode(c.Mode);
        EXPECT_EQ(CurrentBlendMode, c.Mode);
        // The cast is for the message: int8_t would be streamed as a character instead of a
        // number.
        EXPECT_EQ(Dev.GetRenderState(RenderState::AlphaBlendEnable), 1u) << int(c.Mode);
        EXPECT_EQ(Dev.GetRenderState(RenderState::SrcBlend), c.Src) << int(c.Mode);
        EXPECT_EQ(Dev.GetRenderState(RenderState::DestBlend), c.Dest) << int(c.Mode);
        // Going through -1 after each case also means the next mode has to switch blending on
        // again.
        SetBlendMode(-1);
        EXPECT_EQ(Dev.GetRenderState(RenderState::AlphaBlendEnable), 0u);
        EXPECT_EQ(Dev.GetRenderState(RenderState::SrcBlend), c.Src) << "mode -1 leaves the factors";
    }
}

TEST_F(RenderTest, RepeatedBlendModeIsFilteredUntilTheDeviceRestarts) {
    SetBlendMode(1);
    const uint64_t calls = Dev.RenderStateCallCount();
    SetBlendMode(1);
    EXPECT_EQ(Dev.RenderStateCallCount(), calls);
    // A restart puts the device's defaults back; the main form then forgets the remembered mode.
    Dev.Reset();
    ApplyFixedStates(Dev);
    // Without this the remembered mode would still be 1, the next call would be filtered out, and
    // the device would keep its default factors.
    CurrentBlendMode = -1;
    SetBlendMode(1);
    EXPECT_GT(Dev.RenderStateCallCount(), calls);
    EXPECT_EQ(Dev.GetRenderState(RenderState::SrcBlend), uint32_t(BlendSrcAlpha));
    EXPECT_EQ(Dev.GetRenderState(RenderState::DestBlend), uint32_t(BlendInvSrcAlpha));
    // A new device counts as a start as well.
    SetDevice(&Dev);
    EXPECT_EQ(CurrentBlendMode, -1);
}

TEST_F(RenderTest, BlendingOffReachesTheDeviceAfterTheFixedStatesSwitchedItOn) {
    SetBlendMode(4);
    SetBlendMode(-1);
    ApplyFixedStates(Dev); // after a map change or a battle: blending on, remembered mode still -1
    ASSERT_EQ(Dev.GetRenderState(RenderState::AlphaBlendEnable), 1u);
    // Comparing with the remembered mode alone would drop this call, as both are -1. It has to
    // reach the device because blending is really on.
    SetBlendMode(-1);
    EXPECT_EQ(Dev.GetRenderState(RenderState::AlphaBlendEnable), 0u);
    const uint64_t calls = Dev.RenderStateCallCount();
    // Now blending is off on the device as well, so a repeat costs no state call.
    SetBlendMode(-1);
    EXPECT_EQ(Dev.RenderStateCallCount(), calls);
}

TEST_F(RenderTest, MissingTexturesTouchNothing) {
    const uint64_t draws = Dev.DrawCallCount(), states = Dev.RenderStateCallCount();
    // The matrix is copied, so a later change on the device cannot alter the value compared at the
    // end.
    const Matrix world = Dev.GetTransform(TransformType::World);
    // A default-built texture is not null but has no picture, so the draws must turn it away as
    // they do a null pointer, before touching blend mode or transform.
    Texture empty;
    DrawTexture2D(0, 0, nullptr, 0, ColorWhite);
    DrawTextureStretch2D(TRect{0, 0, 4, 4}, nullptr, ColorWhite, 0);
    DrawTexture(0, 0, nullptr, 0, ColorWhite);
    DrawTexture(0, 0, &empty, 0, ColorGlow);
    DrawTextureRotated(0, 0, &empty, 0, ColorGlow, TVec3{}, TPoint{});
    DrawTextureTiled(0, 0, &empty, 1, 1, 0, 0, 0, ColorGlow, TVec3{}, TPoint{});
    DrawTextureRect(TRect{0, 0, 4, 4}, &empty, ColorGlow, 0);
    DrawTextureCropped(TRect{0, 0, 4, 4}, &empty, ColorGlow, 0);
    DrawSprite(0, 0, &empty, 0, 1, 1, ColorGlow);
    DrawLabel(0, 0, nullptr, ColorWhite, ColorBlack);
    DrawTerrainCell(0, 0, TTerrainCell{}, TTerrainCell{}, TTerrainCell{}, TTerrainCell{}, 0, nullptr, ColorWhite, 1,
                    false);
    DrawTerrainTile(nullptr, 0, 0, 0, 0, 1, false);
    EXPECT_EQ(Dev.DrawCallCount(), draws);
    EXPECT_EQ(Dev.RenderStateCallCount(), states);
    EXPECT_EQ(Dev.GetTransform(TransformType::World), world);
}

TEST_F(RenderTest, TexturedDrawsLeaveStageZeroEmptyAndPointSampling) {
    auto t = kvtest::SolidTexture(8, 8, 0xFFFFFFFFu);
    DrawTexture(10, 10, t.get(), 0, ColorWhite, false, true);
    // The texture is unbound after the draw, so the device keeps no pointer to one that its owner
    // may destroy.
    EXPECT_EQ(Dev.GetTexture(0), nullptr);
    EXPECT_EQ(Dev.GetSamplerState(0, SamplerState::MagFilter), uint32_t(FilterPoint));
    EXPECT_EQ(Dev.GetSamplerState(0, SamplerState::MinFilter), uint32_t(FilterPoint));
    DrawTexture2D(10, 10, t.get(), 0, ColorWhite, true, true);
    EXPECT_EQ(Dev.GetTexture(0), nullptr);
    EXPECT_EQ(Dev.GetSamplerState(0, SamplerState::MagFilter), uint32_t(FilterPoint));
    // The vertex format is left as the last draw set it, 2D here and 3D after the tiled draw, so
    // code that draws on the device directly must set its own.
    EXPECT_EQ(Dev.GetFVF(), FvfVertex2D);
    // Tiling wraps for its own draw and leaves clamping behind.
    EXPECT_EQ(Dev.GetSamplerState(0, SamplerState::AddressU), uint32_t(AddressWrap));
    DrawTextureTiled(0, 0, t.get(), 2, 2, 0, 0, 0, ColorWhite, TVec3{}, TPoint{});
    EXPECT_EQ(Dev.GetSamplerState(0, SamplerState::AddressU), uint32_t(AddressClamp));
    EXPECT_EQ(Dev.GetSamplerState(0, SamplerState::AddressV), uint32_t(AddressClamp));
    EXPECT_EQ(Dev.GetFVF(), FvfVertex3D);
}

TEST_F(RenderTest, TerrainBindsEachTextureOnceUntilTheCacheIsReset) {
    auto a = kvtest::SolidTexture(32, 32, 0xFF00FF00u);
    TTerrainCell cell;
    DrawTerrainCell(0, 0, cell, cell, cell, cell, 0, a.get(), ColorWhite, 1, true);
    // Unlike the sprite draws, a terrain cell leaves its texture bound, so that neighbouring cells
    // can share it.
    EXPECT_EQ(Dev.GetTexture(0), a.get());
    EXPECT_EQ(CurrentTerrainTexture, a.get());
    Dev.SetTexture(0, nullptr); // someone else unbinds behind the cache's back
    // The check looks at CurrentTerrainTexture and not at the device. Code that changes stage 0
    // between terrain draws must therefore call ResetTextureCache first.
    DrawTerrainCell(32, 0, cell, cell, cell, cell, 0, a.get(), ColorWhite, 1, true);
    EXPECT_EQ(Dev.GetTexture(0), nullptr) << "the same texture is not bound again";
    ResetTextureCache();
    EXPECT_EQ(CurrentTerrainTexture, nullptr);
    DrawTerrainTile(a.get(), 0, 0, 0, 0, 1, true);
    EXPECT_EQ(Dev.GetTexture(0), a.get());
}

TEST(SurfaceTerrain, CentreHeights) {
    struct Case {
        int32_t H0, H1, H2, H3;
        float Centre;
    };
    // Equal corners 0 and 3 give the centre, then equal corners 1 and 2, and otherwise the mean,
    // as in 7 / 4 = 1.75. Three alike always leave one of these pairs equal, so the shared height
    // wins.
    const Case cases[] = {
        {2, 2, 2, 5, 2.0f},  {2, 2, 5, 2, 2.0f},    {2, 5, 2, 2, 2.0f},      {5, 2, 2, 2, 2.0f}, // three alike
        {1, 3, 3, 1, 1.0f},                                                                      // h0 = h3 first
        {1, 3, 3, 2, 3.0f},                                                                      // then h1 = h2
        {0, 1, 2, 4, 1.75f}, {-4, 0, 0, -4, -4.0f}, {-1, -2, -3, -4, -2.5f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerrainCentreHeight(c.H0, c.H1, c.H2, c.H3), c.Centre) << c.H0 << c.H1 << c.H2 << c.H3;
}

TEST_F(RenderTest, NoDeviceIsAnError) {
    SetDevice(nullptr);
    EXPECT_FALSE(HasDevice());
    // Without a device the call ends in an exception that can be caught, not in a crash.
    EXPECT_THROW(SetBlendMode(1), rtl::EAccessViolation);
    // The fixture's device is put back before the test ends, which also shows that the layer
    // recovers.
    SetDevice(&Dev);
    EXPECT_TRUE(HasDevice());
}
