// Pixels the drawing layer puts on the software device: placement on both paths, depth order, blend modes,
// labels, numbers, terrain lighting and perspective.
#include "render/RenderFixture.h"

#include <climits>
#include <cmath>
#include <vector>

using namespace render;
using namespace platform::gfx;
using kvtest::RenderTest;

namespace {

// Drops the alpha byte, so that comparisons between frame and texture look at colour alone.
uint32_t Rgb(uint32_t argb) {
    return argb & 0xFFFFFFu;
}
int32_t Red(uint32_t argb) {
    return int32_t(argb >> 16 & 0xFF);
}
int32_t Green(uint32_t argb) {
    return int32_t(argb >> 8 & 0xFF);
}
int32_t Blue(uint32_t argb) {
    return int32_t(argb & 0xFF);
}

// The columns and rows of the frame that differ from the clear colour.
struct Covered {
    // The extremes are swapped, so the first differing pixel sets all four edges. If nothing
    // differs they stay that way and mean nothing, so Count has to be looked at first.
    int32_t Left = INT32_MAX, Top = INT32_MAX, Right = INT32_MIN, Bottom = INT32_MIN; // inclusive
    int64_t Count = 0;
};

Covered CoveredArea(const Surface& s, uint32_t background = 0xFF000000u) {
    Covered c;
    // Pixels drawn in the background's own colour can't be told apart from untouched ones and are
    // not counted.
    for (int32_t y = 0; y < s.Height; ++y)
        for (int32_t x = 0; x < s.Width; ++x)
            if (Rgb(s.At(x, y)) != Rgb(background)) {
                c.Left = std::min(c.Left, x), c.Right = std::max(c.Right, x);
                c.Top = std::min(c.Top, y), c.Bottom = std::max(c.Bottom, y);
                ++c.Count;
            }
    return c;
}

// Glyph g of set s is a solid block in red 20g + 10, green 40s + 1, one pixel narrower than the advance.
class BlockGlyphs : public INumberGlyphs {
public:
    // The advance of each glyph set in pixels. NumberLayouts expects offsets that are multiples of
    // these.
    static constexpr int32_t Advances[6] = {5, 9, 9, 10, 20, 12};
    BlockGlyphs() {
        // Thirteen glyphs fit the colour code: the highest red is 20 x 12 + 10 = 250 and the
        // highest green 40 x 5 + 1 = 201, so neither overflows its byte.
        for (int32_t s = 0; s < 6; ++s)
            for (int32_t g = 0; g < 13; ++g)
                Glyphs[s][g] = kvtest::SolidTexture(
                    Advances[s] - 1, 4, 0xFF000000u | uint32_t(20 * g + 10) << 16 | uint32_t(40 * s + 1) << 8);
    }
    // The texture stays owned by this object, so the drawing layer must not use it after the
    // object is gone.
    Texture* NumberGlyph(int32_t set, int32_t glyph) const override { return Glyphs[set][glyph].get(); }

private:
    std::unique_ptr<Texture> Glyphs[6][13];
};

struct PlacedGlyph {
    int32_t Offset, Glyph;
    bool operator==(const PlacedGlyph&) const = default;
};

// The glyphs along row y, by their left edge relative to x0.
std::vector<PlacedGlyph> GlyphsOnRow(const Surface& s, int32_t y, int32_t x0) {
    std::vector<PlacedGlyph> found;
    for (int32_t x = 0; x < s.Width; ++x) {
        const uint32_t p = s.At(x, y);
        // A glyph begins where a pixel is not black and differs from its left neighbour. The
        // one-pixel gap between blocks keeps two equal digits in a row apart.
        if (Rgb(p) == 0 || (x > 0 && s.At(x - 1, y) == p)) continue;
        // Undoes the red code of BlockGlyphs: red 150 gives (150 - 10) / 20 = 7.
        found.push_back(PlacedGlyph{x - x0, (Red(p) - 10) / 20});
    }
    return found;
}

} // namespace

// The parameter is the depth at which the sprite is drawn.
class SpriteDepth : public RenderTest, public testing::WithParamInterface<float> {};

// DrawTexture has to make up for perspective: whatever the depth, the image keeps its place and
// its size, one texel to a pixel. The edges are inclusive, so 32 columns from 100 end at 131 and
// 16 rows from 50 end at 65.
TEST_P(SpriteDepth, DrawTextureCoversItsImageExactly) {
    auto t = kvtest::PatternTexture(32, 16);
    DrawTexture(100, 50, t.get(), GetParam(), ColorWhite);
    const Covered c = CoveredArea(Frame());
    EXPECT_EQ(c.Left, 100);
    EXPECT_EQ(c.Right, 131);
    EXPECT_EQ(c.Top, 50);
    EXPECT_EQ(c.Bottom, 65);
    EXPECT_EQ(c.Count, 32 * 16);
    for (int32_t j = 0; j < 16; ++j)
        for (int32_t i = 0; i < 32; ++i)
            ASSERT_EQ(Rgb(Pixel(100 + i, 50 + j)), Rgb(t->GetSurface().At(i, j))) << i << "," << j;
}

// The values run from close in front of the eye to far away. Together with the next test they
// bracket the range of depths that can be drawn.
INSTANTIATE_TEST_SUITE_P(Depths, SpriteDepth, testing::Values(0.0f, 480.0f, -50.0f, 9000.0f, -98.0f + 0.5f));

TEST_F(RenderTest, DepthsOutsideTheViewDrawNothing) {
    auto t = kvtest::SolidTexture(32, 16, 0xFFFFFFFFu);
    // The eye stands 100 in front of depth 0, so these two sprites are 10001 and 1 away from it,
    // and both are cut off.
    DrawTexture(100, 50, t.get(), 9901.0f, ColorWhite);
    DrawTexture(100, 50, t.get(), -99.0f, ColorWhite);
    EXPECT_EQ(CoveredArea(Frame()).Count, 0);
}

TEST_F(RenderTest, DepthOrdersSpritesAndEqualDepthLetsTheLaterShow) {
    auto red = kvtest::SolidTexture(20, 20, 0xFFFF0000u), green = kvtest::SolidTexture(20, 20, 0xFF00FF00u);
    DrawTexture(100, 100, red.get(), 300.0f, ColorWhite);
    DrawTexture(110, 110, green.get(), 300.0f, ColorWhite);
    // This pixel lies in the overlap of the two squares, where the later one wins at equal depth.
    EXPECT_EQ(Rgb(Pixel(115, 115)), 0x00FF00u);
    // Nearer first, farther later: the nearer stays.
    DrawTexture(200, 100, red.get(), 100.0f, ColorWhite);
    DrawTexture(210, 110, green.get(), 200.0f, ColorWhite);
    EXPECT_EQ(Rgb(Pixel(215, 115)), 0xFF0000u);
    // Outside the nearer square, which ends at column 219, the farther one shows, so it was drawn
    // and merely hidden in the overlap.
    EXPECT_EQ(Rgb(Pixel(225, 125)), 0x00FF00u);
}

TEST_F(RenderTest, TwoDimensionalDrawsCoverTheirRectangle) {
    auto t = kvtest::PatternTexture(32, 16);
    DrawTexture2D(100, 50, t.get(), 0.0f, ColorWhite);
    Covered c = CoveredArea(Frame());
    EXPECT_EQ(std::tuple(c.Left, c.Top, c.Right, c.Bottom, c.Count), std::tuple(100, 50, 131, 65, int64_t(512)));
    EXPECT_EQ(Rgb(Pixel(100, 50)), Rgb(t->GetSurface().At(0, 0)));
    EXPECT_EQ(Rgb(Pixel(131, 65)), Rgb(t->GetSurface().At(31, 15)));

    ClearFrame();
    // Mirroring also changes the side of the anchor: the image now extends to the left of x = 100,
    // over columns 68 to 99.
    DrawTexture2D(100, 50, t.get(), 0.0f, ColorWhite, true);
    c = CoveredArea(Frame());
    EXPECT_EQ(std::tuple(c.Left, c.Top, c.Right, c.Bottom, c.Count), std::tuple(68, 50, 99, 65, int64_t(512)));
    // Mirrored: the image's left column ends up at the right, give or take the one column that u = 1 moves.
    for (int32_t i = 1; i < 31; ++i) {
        // Column i of the pattern has red 8i, so a tolerance of 8 allows a shift of exactly one
        // column. The two outermost columns are left out.
        const int32_t red = Red(Pixel(99 - i, 52)), expected = 8 * i;
        EXPECT_LE(std::abs(red - expected), 8) << i;
    }

    ClearFrame();
    // The right and bottom edges of a TRect are exclusive: 10 to 30 covers 20 columns and 20 to 25
    // covers 5 rows, 100 pixels in all.
    FillRect(TRect{10, 20, 30, 25}, ColorWhite, 0.0f);
    c = CoveredArea(Frame());
    EXPECT_EQ(std::tuple(c.Left, c.Top, c.Right, c.Bottom, c.Count), std::tuple(10, 20, 29, 24, int64_t(100)));
    ClearFrame();
    FillRect3D(TRect{10, 20, 30, 25}, ColorWhite, 50.0f);
    c = CoveredArea(Frame());
    EXPECT_EQ(std::tuple(c.Left, c.Top, c.Right, c.Bottom, c.Count), std::tuple(10, 20, 29, 24, int64_t(100)));
    ClearFrame();
    // The rectangle is 64 x 32, twice the image in both directions, and the image is scaled to
    // fill it.
    DrawTextureStretch2D(TRect{10, 20, 74, 52}, t.get(), ColorWhite, 0.0f);
    c = CoveredArea(Frame());
    EXPECT_EQ(std::tuple(c.Left, c.Top, c.Right, c.Bottom), std::tuple(10, 20, 73, 51));
    ClearFrame();
    DrawTextureRect(TRect{10, 20, 74, 52}, t.get(), ColorWhite, 10.0f);
    c = CoveredArea(Frame());
    EXPECT_EQ(std::tuple(c.Left, c.Top, c.Right, c.Bottom), std::tuple(10, 20, 73, 51));
    EXPECT_EQ(Rgb(Pixel(73, 51)), Rgb(t->GetSurface().At(31, 15)));
    ClearFrame();
    // In contrast to the stretching draws, the rectangle cuts out the top left 8 x 4 texels at
    // their own size.
    DrawTextureCropped(TRect{10, 20, 18, 24}, t.get(), ColorWhite, 10.0f);
    c = CoveredArea(Frame());
    EXPECT_EQ(std::tuple(c.Left, c.Top, c.Right, c.Bottom), std::tuple(10, 20, 17, 23));
    EXPECT_EQ(Rgb(Pixel(17, 23)), Rgb(t->GetSurface().At(7, 3))); // one texel per pixel
}

TEST_F(RenderTest, QuadCornersGoRoundAndTrianglesFill) {
    FillQuad(TPoint{10, 10}, TPoint{40, 10}, TPoint{40, 30}, TPoint{10, 30}, 0.0f, ColorWhite);
    // The far edges are exclusive here as well, giving 30 columns by 20 rows.
    EXPECT_EQ(CoveredArea(Frame()).Count, 30 * 20);
    ClearFrame();
    // Corners counter-clockwise on screen: culled, as on the device.
    FillQuad(TPoint{10, 10}, TPoint{10, 30}, TPoint{40, 30}, TPoint{40, 10}, 0.0f, ColorWhite);
    EXPECT_EQ(CoveredArea(Frame()).Count, 0);
    FillTriangle(TPoint{100, 100}, TPoint{140, 100}, TPoint{100, 140}, 0.0f, ColorRed);
    EXPECT_EQ(Rgb(Pixel(105, 105)), 0xFF0000u);
    FillTriangle3D(TPoint{200, 100}, TPoint{240, 100}, TPoint{200, 140}, 20.0f, ColorYellow);
    EXPECT_EQ(Rgb(Pixel(205, 105)), 0xFFFF00u);
    // Inside the triangle's bounding box but beyond its slanted side: the offsets 35 + 35 exceed
    // the leg of 40.
    EXPECT_EQ(Rgb(Pixel(235, 135)), 0u);
}

TEST_F(RenderTest, TwoDimensionalOverlaysAtDepthZeroHideLaterSprites) {
    auto t = kvtest::SolidTexture(16, 16, 0xFF0000FFu);
    auto clear = kvtest::SolidTexture(16, 16, 0x000000FFu); // every texel transparent
    DrawTexture2D(100, 100, t.get(), 0.0f, ColorWhite);
    DrawTexture2D(200, 100, clear.get(), 0.0f, ColorWhite);
    auto red = kvtest::SolidTexture(16, 16, 0xFFFF0000u);
    // Even a sprite at depth 0 loses here. On the perspective path it lies some way in front of
    // the eye, while the 2D draw left the nearest possible value in the depth buffer.
    DrawTexture(100, 100, red.get(), 0.0f, ColorWhite);
    DrawTexture(200, 100, red.get(), 100.0f, ColorWhite);
    EXPECT_EQ(Rgb(Pixel(105, 105)), 0x0000FFu) << "the 2D draw wrote depth 0";
    EXPECT_EQ(Rgb(Pixel(205, 105)), 0xFF0000u) << "transparent texels write no depth";
}

// The expected values are worked out in the range 0 to 1 and compared with both drawing paths, so
// the modes have to act alike in 2D and 3D.
TEST_F(RenderTest, BlendModesFollowTheirEquations) {
    // Source (255, 128, 64) at alpha 128 over (200, 100, 50).
    const double s[3] = {1.0, 128 / 255.0, 64 / 255.0}, d[3] = {200 / 255.0, 100 / 255.0, 50 / 255.0};
    const double a = 128 / 255.0;
    // s is the source, d the frame and a the source's alpha. Mode -1 copies the source without
    // blending, and the default branch stands for mode 11, the last one in the loop.
    auto equation = [&](int mode, int c) {
        switch (mode) {
        case -1:
            return s[c];
        case 0:
            return s[c] * a + d[c];
        case 1:
            return s[c] * a + d[c] * (1 - a);
        case 2:
            return d[c] * (1 - a);
        case 3:
            return s[c] + d[c] * (1 - a);
        case 4:
            return d[c] * s[c];
        case 5:
            return s[c] * (1 - d[c]);
        case 6:
            return s[c] * a + d[c] * (1 - s[c]);
        case 7:
            return d[c] * a;
        case 8:
            return d[c] * (1 - s[c]);
        case 9:
            return s[c] + d[c] * d[c];
        case 10:
            return 0.0;
        default:
            return s[c] * s[c];
        }
    };
    // This is the source colour from above, with its alpha in the top byte. The draw colour is 255
    // throughout, so the texture goes through unchanged.
    auto t = kvtest::SolidTexture(8, 8, 0x80FF8040u);
    for (int mode = -1; mode <= 11; ++mode) {
        for (bool flat : {false, true}) {
            ClearFrame(0xFFC86432u);
            const TBlendColor colour{int8_t(mode), 255, 255, 255, 255};
            if (flat)
                DrawTexture2D(10, 10, t.get(), 0.0f, colour);
            else
                DrawTexture(10, 10, t.get(), 0.0f, colour);
            const uint32_t p = Pixel(12, 12);
            const int32_t got[3] = {Red(p), Green(p), Blue(p)};
            for (int c = 0; c < 3; ++c) {
                // Sums above 1 are held at 1, as in the frame: in mode 0 red comes to 0.50 + 0.78
                // and ends at 255. In mode 1 blue is 64 x 0.502 + 50 x 0.498, about 57.
                const double expected = std::min(1.0, equation(mode, c)) * 255.0;
                EXPECT_NEAR(got[c], expected, 1.5) << "mode " << mode << " channel " << c << (flat ? " 2D" : " 3D");
            }
            EXPECT_EQ(Pixel(20, 20), 0xFFC86432u) << "mode " << mode << ": outside the quad";
        }
        // A colour of alpha 0 fails the alpha test in every mode.
        ClearFrame(0xFFC86432u);
        // This includes mode -1, whose equation doesn't use alpha at all, because the test comes
        // before the blending.
        DrawTexture(10, 10, t.get(), 0.0f, TBlendColor{int8_t(mode), 0, 255, 255, 255});
        EXPECT_EQ(Pixel(12, 12), 0xFFC86432u) << "mode " << mode;
    }
}

// The texture is a single pixel, so each of the seven draws marks one spot: five draws of the
// outline around the text and two of the text itself. The outline reaches two pixels to the right
// but one to the left.
TEST_F(RenderTest, LabelIsSevenDrawsLeaningRightWithTheTextTwice) {
    auto dot = kvtest::SolidTexture(1, 1, 0xFFFFFFFFu);
    const TBlendColor halfWhite{1, 128, 255, 255, 255};
    for (bool threeD : {false, true}) {
        ClearFrame(0xFF808080u);
        // The counter keeps running from one draw to the next, so the difference is what counts.
        const uint64_t before = Dev.DrawCallCount();
        if (threeD)
            DrawLabel(100, 100, dot.get(), halfWhite, ColorBlack);
        else
            DrawLabel2D(100, 100, dot.get(), halfWhite, ColorBlack);
        EXPECT_EQ(Dev.DrawCallCount() - before, 7u);
        for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {2, 0}, {0, 1}, {0, -1}})
            EXPECT_EQ(Rgb(Pixel(100 + dx, 100 + dy)), 0u) << dx << "," << dy;
        // The neighbours just outside the outline keep the grey, which rules out further offsets.
        for (auto [dx, dy] : {std::pair{-2, 0}, {3, 0}, {1, 1}, {0, 2}, {0, -2}})
            EXPECT_EQ(Rgb(Pixel(100 + dx, 100 + dy)), 0x808080u) << dx << "," << dy;
        // Grey under half white twice: about 224, where one draw would give 192.
        EXPECT_NEAR(Red(Pixel(100, 100)), 224, 2) << (threeD ? "3D" : "2D");
    }
}

// Numbers are aligned to the right of a field of Digits cells. With an advance of 9 and three
// digits, a lone 7 lands at 2 x 9 = 18, and 12345 spills out on the left, starting at -18.
// DrawSignedNumber puts its last digit one cell further right, at 27, with glyph 10 for plus or 11
// for minus directly before the first digit. Zero gets no sign. A negative value in DrawNumber, or
// a font that the function doesn't have, draws nothing.
TEST_F(RenderTest, NumberLayouts) {
    BlockGlyphs glyphs;
    SetNumberGlyphs(&glyphs);
    struct Case {
        const char* Name;
        bool Signed;
        int32_t Value, Digits, Font;
        bool ZeroPad;
        std::vector<PlacedGlyph> Expected;
    };
    // The lowest value is the edge case for the minus sign, because its magnitude 2147483648
    // doesn't fit in an int32_t. Its ten digits fill the field and the sign stands at offset 0.
    const Case cases[] = {
        {"7 padded", false, 7, 3, 14, true, {{0, 0}, {9, 0}, {18, 7}}},
        {"7 alone", false, 7, 3, 14, false, {{18, 7}}},
        {"wider than the field", false, 12345, 3, 14, false, {{-18, 1}, {-9, 2}, {0, 3}, {9, 4}, {18, 5}}},
        {"zero", false, 0, 2, 16, false, {{10, 0}}},
        {"negative", false, -1, 3, 14, true, {}},
        {"unknown font", false, 5, 3, 13, false, {}},
        {"font 5", false, 905, 4, 5, true, {{0, 0}, {5, 9}, {10, 0}, {15, 5}}},
        {"font 24", false, 42, 2, 24, false, {{0, 4}, {20, 2}}},
        {"font 16i", false, 42, 3, -16, false, {{12, 4}, {24, 2}}},
        {"signed -25", true, -25, 3, 14, false, {{9, 11}, {18, 2}, {27, 5}}},
        {"signed 0", true, 0, 3, 14, false, {{27, 0}}},
        {"signed 25", true, 25, 3, 14, false, {{9, 10}, {18, 2}, {27, 5}}},
        {"signed 16i", true, -3, 2, -16, false, {{12, 11}, {24, 3}}},
        {"signed font 12", true, 25, 3, 12, false, {}},
        {"lowest value",
         true,
         INT32_MIN,
         10,
         5,
         false,
         {{0, 11}, {5, 2}, {10, 1}, {15, 4}, {20, 7}, {25, 4}, {30, 8}, {35, 3}, {40, 6}, {45, 4}, {50, 8}}},
    };
    for (const Case& c : cases) {
        ClearFrame();
        if (c.Signed)
            DrawSignedNumber(200, 40, c.Value, c.Digits, c.Font, ColorWhite);
        else
            DrawNumber(200, 40, c.Value, c.Digits, c.Font, ColorWhite, c.ZeroPad);
        // Glyphs are four rows high from y = 40, so row 41 runs through all of them.
        EXPECT_EQ(GlyphsOnRow(Frame(), 41, 200), c.Expected) << c.Name;
    }
    // The glyph set is a local of this test, so it has to be unregistered before it goes out of
    // scope.
    SetNumberGlyphs(nullptr);
    ClearFrame();
    DrawNumber(200, 40, 123, 3, 14, ColorWhite);
    EXPECT_EQ(CoveredArea(Frame()).Count, 0) << "no glyphs, nothing drawn";
}

TEST_F(RenderTest, RotationAboutXShowsPerspective) {
    auto t = kvtest::SolidTexture(64, 64, 0xFFFFFFFFu);
    // The pivot is the middle of the image. Tilted by 60 degrees, its height of 64 shrinks to
    // about 64 x cos 60 = 32, which the limits of 16 and 48 below enclose.
    DrawTextureRotated(320, 240, t.get(), 200.0f, ColorWhite, TVec3{60.0f, 0, 0}, TPoint{32, 32});
    const Covered c = CoveredArea(Frame());
    ASSERT_GT(c.Count, 0);
    auto rowWidth = [&](int32_t y) {
        int32_t n = 0;
        for (int32_t x = 0; x < 640; ++x)
            n += Rgb(Pixel(x, y)) != 0;
        return n;
    };
    // Tilted away at the top: the near edge is wider than the far one, and the quad is foreshortened.
    EXPECT_GT(std::abs(rowWidth(c.Top) - rowWidth(c.Bottom)), 4);
    EXPECT_LT(c.Bottom - c.Top + 1, 48);
    EXPECT_GT(c.Bottom - c.Top + 1, 16);
    // About Z only, the quad turns in its plane and keeps its size.
    ClearFrame();
    DrawTextureRotated(320, 240, t.get(), 200.0f, ColorWhite, TVec3{0, 0, 90.0f}, TPoint{0, 0});
    const Covered z = CoveredArea(Frame());
    // The tolerance is about two edges of 64 pixels, for the rounding at the borders of the turned
    // quad.
    EXPECT_NEAR(z.Count, 64 * 64, 130);
    EXPECT_NEAR(z.Bottom, 240, 1); // the top row now runs upwards from the anchor
    EXPECT_NEAR(z.Top, 240 - 63, 1);
    EXPECT_NEAR(z.Left, 320, 1);
    // The image's top row runs up the column at the anchor: texel (i, 0) lands near (320, 240 - i).
    auto pattern = kvtest::PatternTexture(32, 32);
    ClearFrame();
    DrawTextureRotated(320, 240, pattern.get(), 200.0f, ColorWhite, TVec3{0, 0, 90.0f}, TPoint{0, 0});
    // Column 321 is one inside the edge, away from its rounding. A shift of one texel changes red
    // by 8, and one more is allowed for rounding.
    for (int32_t i = 2; i < 30; i += 3)
        EXPECT_NEAR(Red(Pixel(321, 239 - i)), 8 * i, 8 + 1) << i;
}

TEST_F(RenderTest, TiledTextureRepeats) {
    auto t = kvtest::PatternTexture(8, 8);
    // Three tiles across and two down. The same texel (2, 3) is looked for in each tile of the
    // first row, and at row 111 = 100 + 8 + 3 in the second.
    DrawTextureTiled(100, 100, t.get(), 3.0f, 2.0f, 0.0f, 0.0f, 0.0f, ColorWhite, TVec3{}, TPoint{0, 0});
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(Rgb(Pixel(100 + 8 * k + 2, 103)), Rgb(t->GetSurface().At(2, 3))) << k;
    EXPECT_EQ(Rgb(Pixel(102, 111)), Rgb(t->GetSurface().At(2, 3)));
}

TEST_F(RenderTest, LitTerrainColour) {
    // Looking straight down on the plane: the view turns the plane's depth axis into screen rows.
    Matrix view;
    RotateMatrixX(Matrix::Identity(), view, -90.0f);
    // Puts the eye 100 from the plane, the distance at which one unit covers one pixel.
    view.m[3][2] = 100.0f;
    Dev.SetTransform(TransformType::View, view);
    SetWorldTranslation(0, 0, 0);
    Dev.SetFVF(FvfVertex3D);
    SetBlendMode(1);
    SetLitMaterialColor(TBlendColor{1, 255, 200, 100, 50});
    auto white = kvtest::SolidTexture(32, 32, 0xFFFFFFFFu);
    ResetTextureCache();

    struct Case {
        TVec3 Normal;
        bool Fixed;
        double Factor; // 0.6 ambient + 0.1 diffuse x N.L; each channel is then held at 255
    };
    // The height component of the unit vector towards the light, 10 / 60.2 or about 0.166.
    const double lightY = 10.0 / std::sqrt(50.0 * 50 + 10 * 10 + 32 * 32);
    // Normals are used at the length they have, so a longer one gives more light: length 16 gives
    // 0.6 + 1.6 x 0.166 = 0.866, and red 200 becomes about 173. A normal facing away leaves the
    // ambient 0.6 alone, as the diffuse part doesn't go below zero.
    const Case cases[] = {{{0, 16, 0}, false, 0.6 + 1.6 * lightY},
                          {{0, -16, 0}, false, 0.6},
                          {{0, 1, 0}, true, 0.6 + 45.0 * lightY}, // the fixed normal (0, 450, 0): white
                          {{0, 1, 0}, false, 0.6 + 0.1 * lightY}};
    for (const Case& c : cases) {
        ClearFrame();
        TTerrainCell cell;
        for (TVec3& n : cell.Normals)
            n = c.Normal;
        DrawTerrainCell(-16, -16, cell, cell, cell, cell, 0.0f, white.get(), ColorWhite, 1.0f, c.Fixed);
        const uint32_t p = Pixel(320, 240);
        EXPECT_NEAR(Red(p), std::min(255.0, 200 * c.Factor), 1.0);
        EXPECT_NEAR(Green(p), std::min(255.0, 100 * c.Factor), 1.0);
        EXPECT_NEAR(Blue(p), std::min(255.0, 50 * c.Factor), 1.0);
        const Covered area = CoveredArea(Frame());
        // The cell is 32 units wide and centred on the eye's axis, so it covers 16 pixels on
        // either side of (320, 240).
        EXPECT_EQ(std::tuple(area.Left, area.Top, area.Right, area.Bottom), std::tuple(304, 224, 335, 255));
    }
    // Heights lift the cell towards the eye, so it grows; below the base the slope is steeper.
    ClearFrame();
    TTerrainCell high;
    high.Height = 5; // y = 5 x 4 + base
    DrawTerrainCell(-16, -16, high, high, high, high, 0.0f, white.get(), ColorWhite, 1.0f, true);
    const Covered raised = CoveredArea(Frame());
    // A height of 5 raises the cell by 20, leaving 80 to the eye, so it appears 32 x 100 / 80 = 40
    // pixels wide.
    EXPECT_NEAR(raised.Right - raised.Left + 1, 32 * 100.0 / (100 - 20), 1.0);
    ClearFrame();
    TTerrainCell low;
    low.Height = -2; // y = -2 x 5 + 10 = 0 with base 10
    DrawTerrainCell(-16, -16, low, low, low, low, 10.0f, white.get(), ColorWhite, 1.0f, true);
    const Covered level = CoveredArea(Frame());
    // The slope of 5 below the base brings the cell back to exactly y = 0, where it has its plain
    // width.
    EXPECT_EQ(level.Right - level.Left + 1, 32);
}

TEST_F(RenderTest, SpriteInTheCallersTransformsShowsPerspectiveAwayFromDepthZero) {
    auto t = kvtest::PatternTexture(32, 16);
    SetWorldTranslation(0, 0, 0);
    // DrawSprite relies on the world and view transforms that are already set, so the test sets
    // them itself.
    SetDefaultView();
    SetMaterialColor(ColorWhite);
    DrawSprite(100, 50, t.get(), 0.0f, 1.0f, 1.0f, ColorWhite);
    Covered c = CoveredArea(Frame());
    EXPECT_EQ(std::tuple(c.Left, c.Top, c.Right, c.Bottom, c.Count), std::tuple(100, 50, 131, 65, int64_t(512)));
    EXPECT_EQ(Rgb(Pixel(131, 65)), Rgb(t->GetSurface().At(31, 15)));
    // Twice as far: half the size, drawn towards the screen's centre.
    ClearFrame();
    // At depth 100 the eye is 200 away, which halves everything about the screen's centre (320,
    // 240). The scale of 2 makes up for the size, so the image is 32 x 16 pixels again, but its
    // corner moves to 320 - 220 / 2 = 210 and 240 - 190 / 2 = 145.
    DrawSprite(100, 50, t.get(), 100.0f, 2.0f, 2.0f, ColorWhite);
    c = CoveredArea(Frame());
    EXPECT_EQ(std::tuple(c.Left, c.Top, c.Right, c.Bottom), std::tuple(210, 145, 241, 160));
}
