// Which pixels a primitive covers: fill rule, sprite path at every depth, clipping, culling and strips.
#include "GfxTestUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace gfxtest;

constexpr uint32_t Black = 0xFF000000u, Red = 0xFFFF0000u, Green = 0xFF00FF00u;

class Coverage2D : public ::testing::Test {
protected:
    Coverage2D() : D(640, 480) { D.Clear(ClearTarget | ClearZBuffer, Black, 1.0f, 0); }
    Device D;
};

struct RectCase {
    float Left, Top, Right, Bottom;
    int32_t X0, Y0, X1, Y1; // covered pixels, inclusive
};

TEST_F(Coverage2D, RectangleCoversLeftToRightMinusOneOnBothPaths) {
    const RectCase cases[] = {
        {10, 20, 42, 36, 10, 20, 41, 35},             // whole pixels: L..R-1, T..B-1
        {10.5f, 20.5f, 12.5f, 22.5f, 11, 21, 12, 22}, // half pixels: centres strictly inside or on the top-left
        {9.99f, 19.99f, 11.01f, 21.01f, 10, 20, 11, 21},
        {-5, -5, 3, 2, 0, 0, 2, 1}, // clipped at the target's edge
        {630, 470, 700, 500, 630, 470, 639, 479},
    };
    for (bool list : {false, true})
        for (const RectCase& c : cases) {
            D.Clear(ClearTarget, Black, 1.0f, 0);
            const auto quad = Quad2D(c.Left, c.Top, c.Right, c.Bottom, 0, Red);
            list ? Draw2DAsList(D, quad) : Draw2D(D, quad);
            const Coverage cov = CoverageOf(D.BackBuffer(), Black);
            SCOPED_TRACE(::testing::Message() << "rect " << c.Left << "," << c.Top << " list " << list);
            EXPECT_EQ(cov.Left, c.X0);
            EXPECT_EQ(cov.Top, c.Y0);
            EXPECT_EQ(cov.Right, c.X1);
            EXPECT_EQ(cov.Bottom, c.Y1);
            EXPECT_EQ(cov.Count, int64_t(c.X1 - c.X0 + 1) * (c.Y1 - c.Y0 + 1)); // no holes, no double cover
        }
}

TEST_F(Coverage2D, AdjacentTrianglesShareTheirEdgeWithoutGapOrOverlap) {
    // Fans of triangles with slanted shared edges, drawn additively: overlap would show as brighter pixels. The
    // second fan's edges run through pixel centres at slopes such as 2:3, so that rows meet them exactly.
    D.SetRenderState(RenderState::AlphaBlendEnable, 1);
    SetBlend(D, BlendOne, BlendOne);
    D.SetRenderState(RenderState::CullMode, CullNone);
    const uint32_t c = 0xFF101010u;
    Vertex2D round[8];
    for (int i = 0; i < 8; ++i) {
        const double a = i * 3.14159265358979 / 4 + 0.1;
        round[i] = Vertex2D{float(100.3 + 40.13 * std::cos(a)), float(100.7 + 37.9 * std::sin(a)), 0, 0.5f, c, 0, 0, 0};
    }
    const int32_t offsets[8][2] = {{30, 20},   {10, 33},   {-20, 30}, {-33, 10},
                                   {-30, -20}, {-10, -33}, {20, -30}, {33, -10}};
    Vertex2D onCentres[8];
    for (int i = 0; i < 8; ++i)
        onCentres[i] = Vertex2D{float(100 + offsets[i][0]), float(100 + offsets[i][1]), 0, 0.5f, c, 0, 0, 0};
    const struct {
        Vertex2D Centre;
        const Vertex2D* Ring;
    } fans[] = {{{100.3f, 100.7f, 0, 0.5f, c, 0, 0, 0}, round}, {{100, 100, 0, 0.5f, c, 0, 0, 0}, onCentres}};
    for (const auto& fan : fans) {
        D.Clear(ClearTarget, Black, 1.0f, 0);
        Vertex2D list[24];
        for (int i = 0; i < 8; ++i)
            list[3 * i] = fan.Centre, list[3 * i + 1] = fan.Ring[i], list[3 * i + 2] = fan.Ring[(i + 1) % 8];
        D.SetFVF(FvfVertex2D);
        D.DrawPrimitiveUP(PrimitiveType::TriangleList, 8, list, sizeof(Vertex2D));
        for (int32_t y = 50; y < 150; ++y)
            for (int32_t x = 50; x < 150; ++x) {
                const uint32_t p = D.BackBuffer().At(x, y);
                ASSERT_TRUE(p == Black || p == (Black | 0x101010u)) << x << "," << y;
            }
        // The octagon's inside is solid.
        for (int32_t y = 80; y < 120; ++y)
            for (int32_t x = 80; x < 120; ++x)
                ASSERT_EQ(D.BackBuffer().At(x, y), Black | 0x101010u) << x << "," << y;
    }
}

// Each pixel centre a triangle covers, against the fill rule stated directly: positions snapped to 1/256 pixel,
// a centre inside when it lies on the inner side of every edge, or exactly on a left or top edge. The triangles
// take either winding and have level edges at their tops and bottoms, vertical edges, corners and edges on pixel
// centres, two edges on either side, slivers, and sizes from a pixel to far over one batch of rows; some reach
// past the viewport.
TEST_F(Coverage2D, TrianglesCoverTheCentresTheirEdgesTake) {
    const ViewportRect viewport{7, 5, 150, 110, 0, 1};
    uint32_t random = 31;
    auto next = [&random](uint32_t n) { return ((random = random * 1664525u + 1013904223u) >> 8) % n; };
    auto coordinate = [&](float extent) {
        switch (next(4)) {
        case 0:
            return float(next(uint32_t(extent))) - 10.0f; // on pixel centres
        case 1:
            return float(next(uint32_t(extent) * 2)) * 0.5f - 10.0f; // on centres and halfway
        default:
            return float(next(uint32_t(extent) * 256)) / 256.0f - 10.0f;
        }
    };
    const auto snap = [](float v) { return int64_t(std::floor(double(v) * 256.0 + 0.5)); };
    for (int round = 0; round < 600; ++round) {
        const float extent = round % 5 == 0 ? 190.0f : round % 5 == 1 ? 8.0f : 40.0f;
        const float ox = float(next(120)), oy = float(next(90));
        float x[3], y[3];
        for (int i = 0; i < 3; ++i)
            x[i] = ox + coordinate(extent), y[i] = oy + coordinate(extent);
        switch (round % 4) {
        case 1: // a level edge, at the top or the bottom
            y[1] = y[0];
            break;
        case 2: // a vertical edge
            x[2] = x[1];
            break;
        default:
            break;
        }
        const bool clipped = round % 3 == 0;
        D.SetViewport(ViewportRect{0, 0, 640, 480, 0, 1});
        D.Clear(ClearTarget, Black, 1.0f, 0);
        if (clipped) D.SetViewport(viewport);
        D.SetRenderState(RenderState::CullMode, CullNone);
        const Vertex2D list[3] = {{x[0], y[0], 0, 0.5f, Red, 0, 0, 0},
                                  {x[1], y[1], 0, 0.5f, Red, 0, 0, 0},
                                  {x[2], y[2], 0, 0.5f, Red, 0, 0, 0}};
        D.SetFVF(FvfVertex2D);
        D.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, list, sizeof(Vertex2D));

        int64_t X[3], Y[3];
        for (int i = 0; i < 3; ++i)
            X[i] = snap(x[i]), Y[i] = snap(y[i]);
        if ((X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]) < 0)
            std::swap(X[1], X[2]), std::swap(Y[1], Y[2]);
        const auto covered = [&](int64_t px, int64_t py) {
            bool inside = (X[1] - X[0]) * (Y[2] - Y[0]) != (X[2] - X[0]) * (Y[1] - Y[0]);
            for (int k = 0; k < 3; ++k) {
                const int n = (k + 1) % 3;
                const int64_t dx = X[n] - X[k], dy = Y[n] - Y[k];
                const int64_t side = dx * (py * 256 - Y[k]) - dy * (px * 256 - X[k]);
                inside = inside && (side > 0 || (side == 0 && (dy < 0 || (dy == 0 && dx > 0))));
            }
            return inside;
        };
        // Every centre of the bounds and a pixel round them; nothing drawn beyond.
        const auto low = [](const int64_t* v) {
            return int32_t(std::max<int64_t>(0, (*std::min_element(v, v + 3) >> 8) - 1));
        };
        const auto high = [](const int64_t* v, int32_t n) {
            return int32_t(std::min<int64_t>(n - 1, (*std::max_element(v, v + 3) >> 8) + 2));
        };
        int64_t count = 0;
        for (int32_t py = low(Y); py <= high(Y, 480); ++py)
            for (int32_t px = low(X); px <= high(X, 640); ++px) {
                const bool inView = !clipped || (px >= viewport.X && px < viewport.X + viewport.Width &&
                                                 py >= viewport.Y && py < viewport.Y + viewport.Height);
                const bool drawn = D.BackBuffer().At(px, py) == Red;
                ASSERT_EQ(drawn, inView && covered(px, py)) << "round " << round << " at " << px << "," << py;
                count += drawn;
            }
        const auto& pixels = D.BackBuffer().Pixels;
        ASSERT_EQ(std::count(pixels.begin(), pixels.end(), Red), count) << "round " << round;
    }
}

TEST_F(Coverage2D, MirroredQuadSpansLeftOfItsAnchorWithReversedTexels) {
    Texture t(32, 4);
    for (int32_t x = 0; x < 32; ++x)
        t.FillRect({x, 0, x + 1, 4}, 0xFF100000u | uint32_t(x * 8));
    D.SetTexture(0, &t);
    const auto quad = Quad2D(100 - 32, 10, 100, 14, 0, 0xFFFFFFFFu, 1, 0, 0, 1);
    Draw2D(D, quad);
    const Coverage cov = CoverageOf(D.BackBuffer(), Black);
    EXPECT_EQ(cov.Left, 68);
    EXPECT_EQ(cov.Right, 99);
    // Pixel 68 + k samples u = 1 - k / 32, texel 32 - k: the first pixel sits on the texture's right border and
    // wraps to texel 0, as on the original device.
    for (int32_t x = 68; x <= 99; ++x)
        EXPECT_EQ(D.BackBuffer().At(x, 11), 0xFF100000u | uint32_t((32 - (x - 68)) % 32 * 8)) << x;
}

TEST_F(Coverage2D, StripWindingAndCulling) {
    struct Case {
        uint32_t CullMode;
        bool Reversed; // TR, TL, BR, BL: counter-clockwise on the screen
        bool Visible;
    };
    const Case cases[] = {{CullCounterClockwise, false, true},
                          {CullCounterClockwise, true, false},
                          {CullClockwise, false, false},
                          {CullClockwise, true, true},
                          {CullNone, false, true},
                          {CullNone, true, true}};
    for (const Case& c : cases) {
        D.Clear(ClearTarget, Black, 1.0f, 0);
        D.SetRenderState(RenderState::CullMode, c.CullMode);
        auto quad = Quad2D(10, 10, 30, 20, 0, Red);
        if (c.Reversed) std::swap(quad[0], quad[1]), std::swap(quad[2], quad[3]);
        for (bool list : {false, true}) {
            D.Clear(ClearTarget, Black, 1.0f, 0);
            list ? Draw2DAsList(D, quad) : Draw2D(D, quad);
            EXPECT_EQ(CoverageOf(D.BackBuffer(), Black).Count, c.Visible ? 200 : 0)
                << "cull " << c.CullMode << " reversed " << c.Reversed << " list " << list;
        }
    }
    // A strip of four triangles (two quads side by side): every odd triangle is mirrored and still drawn.
    D.Clear(ClearTarget, Black, 1.0f, 0);
    D.SetRenderState(RenderState::CullMode, CullCounterClockwise);
    const Vertex2D strip[6] = {{0, 0, 0, 0.5f, Red, 0, 0, 0},  {10, 0, 0, 0.5f, Red, 0, 0, 0},
                               {0, 10, 0, 0.5f, Red, 0, 0, 0}, {10, 10, 0, 0.5f, Red, 0, 0, 0},
                               {0, 20, 0, 0.5f, Red, 0, 0, 0}, {10, 20, 0, 0.5f, Red, 0, 0, 0}};
    D.SetFVF(FvfVertex2D);
    D.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 4, strip, sizeof(Vertex2D));
    EXPECT_EQ(CoverageOf(D.BackBuffer(), Black).Count, 200);
}

TEST_F(Coverage2D, ViewportScissorsTheDraw) {
    D.SetViewport(ViewportRect{20, 30, 10, 5, 0, 1});
    Draw2D(D, Quad2D(0, 0, 640, 480, 0, Red));
    const Coverage cov = CoverageOf(D.BackBuffer(), Black);
    EXPECT_EQ(cov.Left, 20);
    EXPECT_EQ(cov.Top, 30);
    EXPECT_EQ(cov.Right, 29);
    EXPECT_EQ(cov.Bottom, 34);
    EXPECT_EQ(cov.Count, 50);
}

TEST_F(Coverage2D, MalformedDrawsDrawNothingAndDoNotCrash) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const auto quad = Quad2D(0, 0, 100, 100, 0, Red);
    D.SetFVF(FvfVertex2D);
    D.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, nullptr, sizeof(Vertex2D));
    D.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad.data(), 8); // stride too small
    D.SetFVF(12345);
    D.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad.data(), sizeof(Vertex2D));
    D.SetFVF(FvfVertex2D);
    for (float bad : {nan, inf, -inf}) {
        auto q = Quad2D(0, 0, 100, 100, 0, Red);
        q[1].X = bad;
        Draw2D(D, q);
    }
    EXPECT_EQ(CoverageOf(D.BackBuffer(), Black).Count, 0);
    // Huge coordinates are clipped, not overflowed: the whole screen is covered exactly once.
    Draw2D(D, Quad2D(-1e9f, -1e9f, 1e9f, 1e9f, 0, Red));
    EXPECT_EQ(CoverageOf(D.BackBuffer(), Black).Count, 640 * 480);
}

class SpritePath : public ::testing::Test {
protected:
    SpritePath() : D(640, 480) {
        ApplyGameStates(D);
        D.Clear(ClearTarget | ClearZBuffer, Black, 1.0f, 0);
    }
    void DrawSprite(int x, int y, float w, float h, float depth, uint32_t color, double rotationX = 0) {
        const SpriteQuad q = SetSpriteTransforms(D, x, y, w, h, depth, 1, 1, rotationX);
        SetMaterialColor(D, color);
        D.SetRenderState(RenderState::AlphaBlendEnable, 1);
        SetBlend(D, BlendSrcAlpha, BlendInvSrcAlpha);
        Draw3D(D, q);
    }
    Device D;
};

TEST_F(SpritePath, QuadLandsOnItsPixelsAtEveryDepth) {
    for (float depth : {0.0f, 480.0f, -50.0f, -97.0f, 9899.0f}) {
        D.Clear(ClearTarget | ClearZBuffer, Black, 1.0f, 0);
        DrawSprite(100, 50, 32, 16, depth, Red);
        const Coverage cov = CoverageOf(D.BackBuffer(), Black);
        EXPECT_EQ(cov.Left, 100) << depth;
        EXPECT_EQ(cov.Top, 50) << depth;
        EXPECT_EQ(cov.Right, 131) << depth;
        EXPECT_EQ(cov.Bottom, 65) << depth;
        EXPECT_EQ(cov.Count, 32 * 16) << depth;
    }
}

TEST_F(SpritePath, DepthsOutsideNearAndFarAreClipped) {
    for (float depth : {9901.0f, -99.0f, 20000.0f, -500.0f}) {
        DrawSprite(100, 50, 32, 16, depth, Red);
        EXPECT_EQ(CoverageOf(D.BackBuffer(), Black).Count, 0) << depth;
    }
}

TEST_F(SpritePath, DepthBufferHoldsTheSixteenBitValueOfTheDepth) {
    DrawSprite(100, 50, 32, 16, 480, Red);
    const double q = 10000.0 / 9998.0;
    EXPECT_NEAR(D.AutoDepthSurface().At(110, 55), q * (1 - 2.0 / 580) * 65535, 1.0);
    DrawSprite(200, 50, 32, 16, 0, Red);
    EXPECT_NEAR(D.AutoDepthSurface().At(210, 55), q * (1 - 2.0 / 100) * 65535, 1.0);
}

TEST_F(SpritePath, EqualDepthsLetTheLaterDrawWinAndNearerHides) {
    DrawSprite(100, 50, 32, 16, 480, Red);
    DrawSprite(110, 55, 32, 16, 480, Green);
    EXPECT_EQ(D.BackBuffer().At(120, 60), Green);
    // Depths closer than one step of the 16-bit buffer compare equal as well.
    DrawSprite(110, 55, 32, 16, 480.2f, Red);
    EXPECT_EQ(D.AutoDepthSurface().At(120, 60), D.AutoDepthSurface().At(105, 52));
    EXPECT_EQ(D.BackBuffer().At(120, 60), Red);
    // A nearer sprite drawn first hides a farther one drawn later.
    DrawSprite(300, 50, 32, 16, 0, Green);
    DrawSprite(300, 50, 32, 16, 480, Red);
    EXPECT_EQ(D.BackBuffer().At(310, 55), Green);
}

TEST_F(SpritePath, NearPlaneCutsAFloorReachingBehindTheCamera) {
    // A floor in view space at y = -1 from z = 0.5 to z = 20: only the part beyond the near plane (z >= 2)
    // shows, ending at the screen row of z = 2 (row 400); unclipped it would reach the bottom of the screen.
    D.SetTransform(TransformType::World, Matrix::Identity());
    D.SetTransform(TransformType::View, Matrix::Identity());
    SetMaterialColor(D, Red);
    D.SetRenderState(RenderState::CullMode, CullNone);
    const Vertex3D floor[4] = {{-1, -1, 20, 0, 1, 0, 0, 0},
                               {1, -1, 20, 0, 1, 0, 0, 0},
                               {-1, -1, 0.5f, 0, 1, 0, 0, 0},
                               {1, -1, 0.5f, 0, 1, 0, 0, 0}};
    D.SetFVF(FvfVertex3D);
    D.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, floor, sizeof(Vertex3D));
    const Coverage cov = CoverageOf(D.BackBuffer(), Black);
    EXPECT_EQ(cov.Top, 256);    // 240 + 240 * (4/3) / 20
    EXPECT_EQ(cov.Bottom, 399); // 240 + 240 * (4/3) / 2 = 400, exclusive
    EXPECT_EQ(D.BackBuffer().At(320, 399), Red);
    EXPECT_EQ(D.BackBuffer().At(320, 400), Black);
}

TEST_F(SpritePath, TextureCoordinatesArePerspectiveCorrect) {
    // A floor at view y = -1 from z = 10 (v = 1) to z = 30 (v = 0): screen row 240 + 320 / z shows depth z, so
    // row 260 (z = 16) must show v = 0.7 and row 265 (z = 12.8) v = 0.86; straight screen interpolation would
    // give 0.44 and 0.67.
    Texture rows(1, 16);
    for (int32_t y = 0; y < 16; ++y)
        rows.GetSurface().At(0, y) = 0xFF000000u | uint32_t(y * 16);
    D.SetTexture(0, &rows);
    D.SetTransform(TransformType::World, Matrix::Identity());
    D.SetTransform(TransformType::View, Matrix::Identity());
    SetMaterialColor(D, 0xFFFFFFFFu);
    D.SetRenderState(RenderState::CullMode, CullNone);
    const Vertex3D floor[4] = {{-1, -1, 30, 0, 1, 0, 0, 0},
                               {1, -1, 30, 0, 1, 0, 1, 0},
                               {-1, -1, 10, 0, 1, 0, 0, 1},
                               {1, -1, 10, 0, 1, 0, 1, 1}};
    D.SetFVF(FvfVertex3D);
    D.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, floor, sizeof(Vertex3D));
    EXPECT_EQ(D.BackBuffer().At(320, 260), 0xFF000000u | 11 * 16); // v 0.7: texel 11
    EXPECT_EQ(D.BackBuffer().At(320, 265), 0xFF000000u | 13 * 16); // v 0.86: texel 13
}

TEST_F(SpritePath, RotationAboutXShowsPerspective) {
    Texture checker(8, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            checker.GetSurface().At(x, y) = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF2040C0u;
    D.SetTexture(0, &checker);
    DrawSprite(320, 240, 256, 128, 100, 0xFFFFFFFFu, 50);
    D.SetTexture(0, nullptr);
    // The far edge (top) is narrower than the near edge (bottom).
    const Coverage cov = CoverageOf(D.BackBuffer(), Black);
    auto rowWidth = [&](int32_t y) {
        int32_t n = 0;
        for (int32_t x = 0; x < 640; ++x)
            n += D.BackBuffer().At(x, y) != Black;
        return n;
    };
    EXPECT_LT(rowWidth(cov.Top + 1), rowWidth(cov.Bottom - 1));
    EXPECT_EQ(cov.Top, 240); // the anchor stays on its pixel
}

} // namespace

namespace {

using namespace gfxtest;

// Random primitives, states, viewports and transforms on a small target with a depth surface that may be
// larger: every pixel written lies on the surfaces (the sanitiser build checks the memory), and the pixels
// outside the viewport keep their colour.
TEST(RasterRobustness, RandomDrawsStayInsideTheViewport) {
    uint32_t random = 2024;
    auto next = [&random] { return random = random * 1664525u + 1013904223u; };
    auto coordinate = [&]() -> float {
        switch (next() % 8) {
        case 0:
            return float(int32_t(next() % 2000000) - 1000000);
        case 1:
            return std::numeric_limits<float>::quiet_NaN();
        case 2:
            return 0.0f;
        default:
            return float(int32_t(next() % 200) - 70) + float(next() % 256) / 256.0f;
        }
    };
    Device d(37, 23);
    ApplyGameStates(d);
    Texture t(5, 7), target(29, 31);
    for (uint32_t& p : t.GetSurface().Pixels)
        p = next();
    const std::unique_ptr<DepthSurface> depth = d.CreateDepthStencilSurface(40, 40);
    for (int round = 0; round < 400; ++round) {
        const bool toTexture = round % 3 == 0;
        d.SetRenderTarget(toTexture ? &target.GetSurface() : nullptr);
        d.SetDepthStencilSurface(toTexture ? depth.get() : &d.AutoDepthSurface());
        Surface& s = *d.GetRenderTarget();
        const ViewportRect vp{
            int32_t(next() % 20) - 5, int32_t(next() % 20) - 5, int32_t(next() % 30), int32_t(next() % 30), 0, 1};
        d.SetViewport(vp);
        std::fill(s.Pixels.begin(), s.Pixels.end(), 0x12345678u);
        d.SetRenderState(RenderState::CullMode, 1 + next() % 3);
        d.SetRenderState(RenderState::AlphaBlendEnable, next() % 2);
        SetBlend(d, 1 + next() % 15, 1 + next() % 15);
        d.SetRenderState(RenderState::ZFunc, 1 + next() % 8);
        d.SetRenderState(RenderState::AlphaFunc, 1 + next() % 8);
        d.SetSamplerState(0, SamplerState::MagFilter, next() % 3);
        d.SetSamplerState(0, SamplerState::AddressU, 1 + next() % 3);
        d.SetTexture(0, next() % 4 ? &t : nullptr);
        if (next() % 2) {
            Vertex2D v[6];
            for (Vertex2D& x : v)
                x = Vertex2D{coordinate(),
                             coordinate(),
                             float(next() % 100) / 50.0f - 0.5f,
                             next() % 5 ? 0.5f : coordinate(),
                             next(),
                             0,
                             coordinate() / 10,
                             coordinate() / 10};
            d.SetFVF(FvfVertex2D);
            d.DrawPrimitiveUP(next() % 2 ? PrimitiveType::TriangleStrip : PrimitiveType::TriangleList,
                              next() % 2 ? 2 : 4, v, sizeof(Vertex2D));
        } else {
            Vertex3D v[6];
            for (Vertex3D& x : v)
                x = Vertex3D{coordinate(),      coordinate(),     coordinate(), coordinate(), coordinate(), 1,
                             coordinate() / 10, coordinate() / 10};
            d.SetTransform(TransformType::View, Translation(coordinate() / 10, coordinate() / 10, coordinate()));
            d.SetFVF(FvfVertex3D);
            d.DrawPrimitiveUP(next() % 2 ? PrimitiveType::TriangleStrip : PrimitiveType::TriangleList,
                              next() % 2 ? 2 : 4, v, sizeof(Vertex3D));
        }
        for (int32_t y = 0; y < s.Height; ++y)
            for (int32_t x = 0; x < s.Width; ++x) {
                const bool outside = x < vp.X || y < vp.Y || x >= vp.X + vp.Width || y >= vp.Y + vp.Height;
                ASSERT_TRUE(!outside || s.At(x, y) == 0x12345678u) << "round " << round << " at " << x << "," << y;
            }
    }
}

} // namespace

namespace {

// A lit material blended by its alpha over a cleared target, the texture filtered, 3D transforms the identity.
void SetLitFilteredScene(Device& d, Texture& texture) {
    ApplyGameStates(d);
    d.SetTransform(TransformType::World, Matrix::Identity());
    d.SetTransform(TransformType::View, Matrix::Identity());
    Material m;
    m.Diffuse = {0.9f, 0.7f, 0.5f, 0.8f};
    m.Ambient = {0.3f, 0.3f, 0.3f, 1};
    m.Power = 1;
    d.SetMaterial(m);
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    SetBlend(d, BlendSrcAlpha, BlendInvSrcAlpha);
    d.SetSamplerState(0, SamplerState::MagFilter, FilterLinear);
    d.SetSamplerState(0, SamplerState::MinFilter, FilterLinear);
    d.SetTexture(0, &texture);
    d.Clear(ClearTarget | ClearZBuffer, 0xFF203040u, 1.0f, 0);
}

// A strip of two triangles must draw exactly what its two triangles draw as lists of one each, the second one
// the other way round (so with the mirrored culling): whether the strip's corners go straight to the triangles
// or through clipping, and over both windings and every cull mode.
TEST(StripOfTwo, DrawsWhatItsTrianglesDrawAlone) {
    const float far = 1.0e6f;
    struct Case {
        const char* Name;
        bool Pretransformed;
        float Corners[4][4]; // x, y, z, w (rhw when pretransformed)
    };
    const Case cases[] = {
        {"floor in view", false, {{-12, -3, 30, 0}, {12, -3, 30, 0}, {-3, -3, 5, 0}, {3, -3, 5, 0}}},
        {"floor through the near plane",
         false,
         {{-12, -3, 30, 0}, {12, -3, 30, 0}, {-3, -3, 0.5f, 0}, {3, -3, 0.5f, 0}}},
        {"floor beyond the far plane", false, {{-12, -3, 30, 0}, {12, -3, 20000, 0}, {-3, -3, 5, 0}, {3, -3, 5, 0}}},
        {"wall past the guard band", false, {{-far, 1, 3, 0}, {3, 1, 3, 0}, {-far, -1, 3, 0}, {3, -1, 4, 0}}},
        {"screen quad in perspective",
         true,
         {{10.5f, 3, 0.2f, 1.0f}, {90, 7.25f, 0.7f, 0.1f}, {4, 45, 0.3f, 0.8f}, {77, 40, 0.9f, 0.2f}}},
        {"screen quad past the guard band",
         true,
         {{-40000, 3, 0.2f, 1.0f}, {90, 7, 0.7f, 0.1f}, {4, 45, 0.3f, 0.8f}, {77, 40, 0.9f, 0.2f}}},
    };
    Texture texture(8, 8);
    uint32_t random = 77;
    for (uint32_t& p : texture.GetSurface().Pixels)
        p = random = random * 1103515245u + 12345u;
    const auto draw = [&](const Case& c, bool reversed, uint32_t cullMode, bool asStrip) {
        Device d(96, 48);
        SetLitFilteredScene(d, texture);
        const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        int order[4] = {0, 1, 2, 3};
        if (reversed) std::swap(order[0], order[1]), std::swap(order[2], order[3]);
        Vertex2D screen[4];
        Vertex3D world[4];
        for (int i = 0; i < 4; ++i) {
            const float* p = c.Corners[order[i]];
            const float u = uv[order[i]][0], v = uv[order[i]][1];
            screen[i] = Vertex2D{p[0], p[1], p[2], p[3], 0xC0FF8040u, 0, u, v};
            // Each triangle lit by its own first vertex's normal: the second one's faces the light.
            world[i] = Vertex3D{p[0], p[1], p[2], i == 1 ? -8.0f : 0.0f, 2, i == 1 ? -6.0f : 0.0f, u, v};
        }
        d.SetFVF(c.Pretransformed ? FvfVertex2D : FvfVertex3D);
        const void* vertices = c.Pretransformed ? static_cast<const void*>(screen) : world;
        const auto* bytes = static_cast<const uint8_t*>(vertices);
        d.SetRenderState(RenderState::CullMode, cullMode);
        if (asStrip) {
            d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, vertices, 32);
        } else {
            d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, bytes, 32);
            const uint32_t mirrored = cullMode == CullClockwise          ? CullCounterClockwise
                                      : cullMode == CullCounterClockwise ? CullClockwise
                                                                         : cullMode;
            d.SetRenderState(RenderState::CullMode, mirrored);
            d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, bytes + 32, 32);
        }
        return std::pair{d.BackBuffer().Pixels, d.AutoDepthSurface().Depth};
    };
    for (const Case& c : cases)
        for (bool reversed : {false, true})
            for (uint32_t cullMode : {CullNone, CullClockwise, CullCounterClockwise}) {
                const auto strip = draw(c, reversed, cullMode, true);
                const auto alone = draw(c, reversed, cullMode, false);
                EXPECT_EQ(strip.first, alone.first) << c.Name << " reversed " << reversed << " cull " << cullMode;
                EXPECT_EQ(strip.second, alone.second) << c.Name << " reversed " << reversed << " cull " << cullMode;
                if (cullMode == CullNone) {
                    EXPECT_LT(std::count(strip.second.begin(), strip.second.end(), uint16_t(0xFFFF)) + 200,
                              ptrdiff_t(strip.second.size()))
                        << c.Name << " draws next to nothing";
                }
            }
}

// Strips next to each side of a viewport, from one and a half pixels beyond it to half a pixel inside, their outer
// corners near the places where snapping to 1/256 pixel tips a pixel centre in or out: as a strip they draw what
// their two triangles draw as lists.
TEST(StripOfTwo, BesideTheClipDrawsWhatItsTrianglesDraw) {
    const ViewportRect viewport{5, 4, 60, 30, 0, 1};
    const int32_t x0 = viewport.X, y0 = viewport.Y, x1 = x0 + viewport.Width, y1 = y0 + viewport.Height;
    const float offsets[] = {-1.5f, -1 - 1 / 1024.0f, -1, -1 + 1 / 1024.0f, -1 / 1024.0f, 0, 1 / 1024.0f, 0.5f};
    const auto draw = [&](const Vertex2D* strip, bool asStrip) {
        Device d(96, 48);
        d.Clear(ClearTarget | ClearZBuffer, Black, 1.0f, 0);
        d.SetViewport(viewport);
        d.SetRenderState(RenderState::CullMode, CullNone);
        d.SetFVF(FvfVertex2D);
        if (asStrip) {
            d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, strip, sizeof(Vertex2D));
        } else {
            d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, strip, sizeof(Vertex2D));
            d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, strip + 1, sizeof(Vertex2D));
        }
        return d.BackBuffer().Pixels;
    };
    int drawing = 0;
    for (int side = 0; side < 4; ++side)
        for (const float offset : offsets) {
            // Beside the left side: a slanted quad whose right edge stands at x0 + offset; the other sides by
            // mirroring it across the viewport and swapping x and y.
            const bool mirrored = side % 2 == 1, vertical = side >= 2;
            const int32_t low = vertical ? y0 : x0, high = vertical ? y1 : x1;
            float along[4] = {float(low) + offset - 4, float(low) + offset, float(low) + offset - 4,
                              float(low) + offset};
            const float across[4] = {14, 13.5f, 20, 19.5f};
            if (mirrored)
                for (float& a : along)
                    a = float(low + high - 1) - a;
            Vertex2D strip[4];
            for (int i = 0; i < 4; ++i) {
                const float x = vertical ? across[i] : along[i], y = vertical ? along[i] : across[i];
                strip[i] = Vertex2D{x, y, 0.1f * float(i + 1), 0.5f + 0.1f * float(i), Green, 0, 0, 0};
            }
            const auto asStrip = draw(strip, true), asLists = draw(strip, false);
            EXPECT_EQ(asStrip, asLists) << "side " << side << " offset " << offset;
            drawing += std::count(asLists.begin(), asLists.end(), Green) > 0;
        }
    EXPECT_GE(drawing, 4) << "the strips inside the viewport draw";
}

// A call whose vertices all lie in front of the eye, inside the depth range and the guard band takes its triangles
// straight to the rasteriser; it draws what each of its triangles draws through the clipping path, which a second
// triangle in the same call, behind the eye or beyond the guard band (and so drawing nothing), makes it take.
// Strips of two and more, lists and a fan, lit in 3D and pre-transformed, with every cull mode.
TEST(UnclippedCalls, DrawWhatTheClippingPathDraws) {
    struct Case {
        const char* Name;
        bool Pretransformed, Strip;
        std::vector<std::array<float, 5>> Vertices; // x, y, z, w (rhw when pre-transformed), and u = v
    };
    const Case cases[] = {
        {"floor strip",
         false,
         true,
         {{-12, -3, 30, 0, 0}, {12, -3, 30, 0, 1}, {-3, -3, 5, 0, 0.3f}, {3, -3, 5, 0, 0.8f}}},
        {"ribbon strip",
         false,
         true,
         {{-9, -3, 30, 0, 0},
          {-9, -1, 20, 0, 1},
          {-3, -3, 12, 0, 0.2f},
          {-2, 2, 14, 0, 0.6f},
          {4, -3, 9, 0, 0.4f},
          {5, 1, 25, 0, 0.9f}}},
        {"fan",
         false,
         false,
         {{0, -2, 15, 0, 0.5f},
          {-6, -3, 25, 0, 0},
          {6, -3, 25, 0, 1},
          {0, -2, 15, 0, 0.5f},
          {6, -3, 25, 0, 1},
          {5, -3, 8, 0, 0.7f},
          {0, -2, 15, 0, 0.5f},
          {5, -3, 8, 0, 0.7f},
          {-5, -3, 8, 0, 0.2f},
          {0, -2, 15, 0, 0.5f},
          {-5, -3, 8, 0, 0.2f},
          {-6, -3, 25, 0, 0}}},
        {"screen strip",
         true,
         true,
         {{10.5f, 3, 0.2f, 1.0f, 0},
          {90, 7.25f, 0.7f, 0.1f, 1},
          {4, 45, 0.3f, 0.8f, 0.4f},
          {77, 40, 0.9f, 0.2f, 0.6f},
          {20, 47, 0.5f, 0.5f, 0.1f}}},
        {"screen list",
         true,
         false,
         {{10.5f, 3, 0.2f, 1.0f, 0},
          {90, 7.25f, 0.7f, 0.1f, 1},
          {4, 45, 0.3f, 0.8f, 0.4f},
          {77, 40, 0.9f, 0.2f, 0.6f},
          {20, 47, 0.5f, 0.5f, 0.1f},
          {60, 2, 0.1f, 0.3f, 0.9f}}},
    };
    Texture texture(8, 8);
    uint32_t random = 91;
    for (uint32_t& p : texture.GetSurface().Pixels)
        p = random = random * 1103515245u + 12345u;
    // The vertices of triangles first .. first + count - 1 in their own format: 32 bytes each.
    std::vector<Vertex2D> screen;
    std::vector<Vertex3D> world;
    const auto draw = [&](const Case& c, uint32_t cullMode, bool alone) {
        Device d(96, 48);
        SetLitFilteredScene(d, texture);
        d.SetFVF(c.Pretransformed ? FvfVertex2D : FvfVertex3D);
        const auto vertex = [&](const std::array<float, 5>& p, size_t i) {
            screen.push_back(Vertex2D{p[0], p[1], p[2], p[3], 0xC0FF8040u + uint32_t(i) * 0x10u, 0, p[4], p[4]});
            // Each triangle lit by its own first vertex's normal.
            world.push_back(Vertex3D{p[0], p[1], p[2], float(i % 3) - 1, 2, float(i % 2), p[4], 1 - p[4]});
        };
        const auto call = [&](PrimitiveType type, uint32_t triangles) {
            d.DrawPrimitiveUP(type, triangles,
                              c.Pretransformed ? static_cast<const void*>(screen.data()) : world.data(), 32);
        };
        const size_t count = c.Vertices.size(), triangles = c.Strip ? count - 2 : count / 3;
        d.SetRenderState(RenderState::CullMode, cullMode);
        if (!alone) {
            screen.clear(), world.clear();
            for (size_t i = 0; i < count; ++i)
                vertex(c.Vertices[i], i);
            call(c.Strip ? PrimitiveType::TriangleStrip : PrimitiveType::TriangleList, uint32_t(triangles));
        } else {
            for (size_t t = 0; t < triangles; ++t) {
                screen.clear(), world.clear();
                const size_t first = c.Strip ? t : 3 * t;
                for (size_t i = first; i < first + 3; ++i)
                    vertex(c.Vertices[i], i);
                for (int i = 0; i < 3; ++i) // behind the eye, or far beyond the guard band
                    vertex({-1.0e5f, float(i), c.Pretransformed ? 0.5f : -5.0f, 0.5f, 0}, 0);
                const bool mirrored = c.Strip && t % 2 == 1;
                d.SetRenderState(RenderState::CullMode, !mirrored || cullMode == CullNone ? cullMode
                                                        : cullMode == CullClockwise       ? CullCounterClockwise
                                                                                          : CullClockwise);
                call(PrimitiveType::TriangleList, 2);
            }
        }
        return std::pair{d.BackBuffer().Pixels, d.AutoDepthSurface().Depth};
    };
    for (const Case& c : cases)
        for (uint32_t cullMode : {CullNone, CullClockwise, CullCounterClockwise}) {
            const auto call = draw(c, cullMode, false), alone = draw(c, cullMode, true);
            EXPECT_EQ(call.first, alone.first) << c.Name << " cull " << cullMode;
            EXPECT_EQ(call.second, alone.second) << c.Name << " cull " << cullMode;
            if (cullMode == CullNone) {
                EXPECT_LT(std::count(call.second.begin(), call.second.end(), uint16_t(0xFFFF)) + 200,
                          ptrdiff_t(call.second.size()))
                    << c.Name << " draws next to nothing";
            }
        }
}

} // namespace
