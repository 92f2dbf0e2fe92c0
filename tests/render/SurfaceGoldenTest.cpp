// Whole pictures of the drawing layer on the software device, compared with the golden images.
#include "platform/text/TextWriter.h"
#include "render/GeneratedNumberGlyphs.h"
#include "render/RenderFixture.h"
#include "rtl/SjisText.h"
#include "support/Golden.h"

#include <cmath>

using namespace render;
using namespace platform::gfx;
using kvtest::RenderTest;

namespace {

// A disc whose alpha falls from 255 at the centre to 0 at the rim, in the given colour.
std::unique_ptr<Texture> SoftDisc(int32_t size, uint32_t rgb) {
    auto t = std::make_unique<Texture>(size, size);
    const float r = float(size) / 2.0f;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            // Distance is measured from the texel's middle and divided by the radius, so the rim
            // is 1. With size 72 the four texels around the centre lie about 0.02 out and get
            // alpha 249, since the cast drops the fraction.
            const float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r) / r;
            // The shift binds tighter than the bitwise or, so alpha lands in the top byte and rgb
            // must keep that byte clear. Texels at or past the rim are not written.
            if (d < 1.0f) t->GetSurface().At(x, y) = uint32_t((1.0f - d) * 255.0f) << 24 | rgb;
        }
    return t;
}

// A background with something for every blend mode to work on: a colour ramp crossed by light and dark bars.
void DrawBackdrop() {
    // Sixteen strips of 40 pixels cover the 640 width. Mode -1 turns blending off, so they replace
    // what was there; the last strip, i = 15, comes out as 255, 75, 184.
    for (int32_t i = 0; i < 16; ++i)
        FillRect(TRect{i * 40, 0, i * 40 + 40, 480},
                 TBlendColor{-1, 255, uint8_t(i * 17), uint8_t(255 - i * 12), uint8_t(64 + i * 8)}, 1.0f);
    // The bars start at y 30 and repeat every 80 pixels down to 430. They must follow the ramp,
    // whose opaque strips would otherwise cover them.
    for (int32_t j = 0; j < 6; ++j)
        FillRect(TRect{0, j * 80 + 30, 640, j * 80 + 50}, j % 2 ? ColorWhiteA128 : TBlendColor{1, 160, 0, 0, 0}, 1.0f);
}

} // namespace

TEST_F(RenderTest, GoldenBlendModes) {
    DrawBackdrop();
    auto disc = SoftDisc(72, 0xFF8040u);
    auto solid = kvtest::SolidTexture(40, 40, 0xC04080FFu);
    // Mode -1 becomes k = 0 and the modes fill rows of seven: mode 6 has k = 7 and starts the
    // second row at x 12, y 260, and mode 11 ends it at x 452.
    for (int32_t mode = -1; mode <= 11; ++mode) {
        const int32_t k = mode + 1, x = 12 + (k % 7) * 88, y = 40 + (k / 7) * 220;
        DrawTexture(x, y, disc.get(), 100.0f, TBlendColor{int8_t(mode), 255, 255, 255, 255});
        DrawTexture(x + 16, y + 100, solid.get(), 100.0f, TBlendColor{int8_t(mode), 200, 255, 255, 255});
        DrawTexture2D(x + 16, y + 150, solid.get(), 0.5f, TBlendColor{int8_t(mode), 128, 255, 200, 100});
    }
    kvtest::ExpectMatchesGolden(Frame(), "render_blend_modes");
}

TEST_F(RenderTest, GoldenSprites) {
    DrawBackdrop();
    auto pattern = kvtest::PatternTexture(32, 16);
    auto face = kvtest::PatternTexture(64, 64);
    auto disc = SoftDisc(48, 0x60FF60u);
    DrawTexture(20, 20, pattern.get(), 0.0f, ColorWhite);
    DrawTexture(60, 20, pattern.get(), 480.0f, ColorGrey);
    DrawTexture2D(140, 20, pattern.get(), 0.5f, ColorWhite, true);
    DrawTextureStretch2D(TRect{150, 20, 230, 60}, pattern.get(), ColorWhite, 0.5f, true, true);
    DrawTextureRect(TRect{240, 20, 320, 80}, pattern.get(), ColorPink, 50.0f, false, true);
    DrawTextureCropped(TRect{330, 20, 350, 30}, pattern.get(), ColorWhite, 50.0f);
    DrawTextureTiled(370, 20, pattern.get(), 3.0f, 2.5f, 0.0f, 0.25f, 50.0f, ColorWhite, TVec3{}, TPoint{0, 0});
    for (int32_t i = 0; i < 4; ++i)
        DrawTextureRotated(80 + i * 150, 200, face.get(), 200.0f, ColorWhite, TVec3{i * 25.0f, 0, 0}, TPoint{32, 32});
    for (int32_t i = 0; i < 4; ++i)
        DrawTextureRotated(80 + i * 150, 320, face.get(), 200.0f, ColorWhite, TVec3{0, i * 30.0f, i * 15.0f},
                           TPoint{32, 32}, false, i % 2 == 1);
    FillTriangle(TPoint{20, 400}, TPoint{120, 380}, TPoint{60, 470}, 0.5f, TBlendColor{1, 128, 255, 0, 255});
    FillQuad(TPoint{140, 390}, TPoint{240, 400}, TPoint{230, 470}, TPoint{150, 460}, 0.5f, ColorShadow);
    FillTriangle3D(TPoint{260, 400}, TPoint{360, 380}, TPoint{300, 470}, 30.0f, TBlendColor{0, 200, 80, 80, 255});
    FillRect3D(TRect{380, 390, 460, 470}, TBlendColor{1, 128, 255, 255, 0}, 30.0f);
    // Each disc is 48 wide but moves on by 24, so neighbours share half their width. Depth grows
    // from 40 to 80, which puts each later disc farther from the camera.
    for (int32_t i = 0; i < 5; ++i)
        DrawTexture(470 + i * 24, 400 - i * 6, disc.get(), 40.0f + 10.0f * i, ColorGlow); // overlapping glow
    kvtest::ExpectMatchesGolden(Frame(), "render_sprites");
}

TEST_F(RenderTest, GoldenLabelsAndNumbers) {
    DrawBackdrop();
    TGeneratedNumberGlyphs glyphs;
    // The glyph source is a local whose address goes to the drawing layer, so it has to be
    // withdrawn again before this test returns and the object dies.
    SetNumberGlyphs(&glyphs);
    const int32_t cells[5] = {12, 14, 16, 18, 24};
    for (int32_t i = 0; i < 5; ++i) {
        platform::text::Font font(cells[i]);
        platform::text::TextWriter writer;
        writer.SetFont(&font);
        Texture label(256, 32);
        // The escape and the digits are separate literals because a hex escape takes in as many
        // hex digits as follow, so "\x5C100" would be read as one character. The byte is added
        // after SJ has done its conversion.
        writer.TextOut(label, 0, 0, rtl::SJ("ラベル Label ｶﾅ ") + "\x5C" + "100");
        DrawLabel2D(20, 20 + i * 40, &label, ColorWhite, ColorBlack);
        DrawLabel(330, 20 + i * 40, &label, ColorYellow, TBlendColor{1, 255, 0, 0, 128}, true);
    }
    const int32_t fonts[6] = {5, 12, 14, 16, 24, -16};
    for (int32_t i = 0; i < 6; ++i) {
        DrawNumber(20, 240 + i * 36, 1234567890, 10, fonts[i], ColorWhite);
        DrawNumber(260, 240 + i * 36, 42, 6, fonts[i], GaugeLevelColor(i * 20), true);
        // The sign alternates by row, giving 0, -111, 222, -333, 444 and -555, so both signs are
        // pictured in different fonts.
        DrawSignedNumber(420, 240 + i * 36, i % 2 ? -i * 111 : i * 111, 5, fonts[i], ColorRed);
    }
    SetNumberGlyphs(nullptr);
    kvtest::ExpectMatchesGolden(Frame(), "render_labels_numbers");
}

TEST_F(RenderTest, GoldenTerrain) {
    // The world map's camera over a patch of hills, the lit material white, then two sheets of water.
    const float scrollX = 160.0f, scrollY = 160.0f;
    SetCameraTransform(TVec3{-40.0f, 0.0f, 0.0f}, 1.5f * scrollX, 1.5f * scrollY, 80.0f, -60.0f);
    SetWorldTranslation(0, 0, 0);
    Dev.SetFVF(FvfVertex3D);
    SetLitMaterialColor(ColorWhite);
    SetBlendMode(1);
    auto grass = kvtest::PatternTexture(32, 32);
    auto water = SoftDisc(32, 0x4080FFu);

    // Cells are drawn N by N, but each one also reads its right, lower and diagonal neighbours, so
    // the array needs one more row and column.
    constexpr int32_t N = 14;
    TTerrainCell cells[N + 1][N + 1];
    for (int32_t j = 0; j <= N; ++j)
        for (int32_t i = 0; i <= N; ++i) {
            TTerrainCell& c = cells[j][i];
            // The rounded wave lies within -6 and 6, so heights run from -7 to 5 at most and fit
            // int8_t. For i = 2, j = 0 it is 5.91, rounded to 6, less 1 is 5.
            c.Height = int8_t(std::lround(6.0 * std::sin(i * 0.7) * std::cos(j * 0.5)) - 1);
            c.ShiftX = int8_t((i * 7 + j * 3) % 5 - 2);
            c.ShiftY = int8_t((i * 3 + j * 5) % 5 - 2);
            c.Flat = (i + j) % 7 == 0;
        }
    // Slopes look one cell ahead in both directions, so this needs its own pass after the heights
    // are filled in.
    for (int32_t j = 0; j < N; ++j)
        for (int32_t i = 0; i < N; ++i) {
            TTerrainCell& c = cells[j][i];
            const float dx = float(cells[j][i + 1].Height - c.Height), dy = float(cells[j + 1][i].Height - c.Height);
            // A rise to the right gives a negative x, tilting the normal away from the slope. The
            // y part differs by t, from 24 to 36, so mixing up the four normals would change the
            // shading.
            for (int32_t t = 0; t < 4; ++t)
                c.Normals[t] = TVec3{-dx * 8.0f, 24.0f + 4.0f * t, dy * 8.0f};
        }
    // Forgetting the remembered texture makes the first cell bind the grass; the cells after it
    // find the same texture and skip the bind.
    ResetTextureCache();
    for (int32_t j = 0; j < N; ++j)
        for (int32_t i = 0; i < N; ++i)
            DrawTerrainCell(i * 32 - 64, j * 32 - 64, cells[j][i], cells[j][i + 1], cells[j + 1][i],
                            cells[j + 1][i + 1], 0.0f, grass.get(), ColorWhite, 1.5f, i == 0);
    Dev.SetSamplerState(0, SamplerState::AddressU, AddressWrap);
    Dev.SetSamplerState(0, SamplerState::AddressV, AddressWrap);
    // The lit material changes after the ground is drawn, so it applies to the two water sheets
    // alone.
    SetLitMaterialColor(ColorWhiteA128);
    DrawTerrainTile(water.get(), -1600, -1600, -1, 0.0f, 1.5f, false);
    DrawTerrainTile(water.get(), -1600, -1600, 0, -2.0f, 1.5f, true);
    // The cache remembers a texture by its address. The water dies with this test, so the pointer
    // must not stay behind as the current one.
    ResetTextureCache();
    kvtest::ExpectMatchesGolden(Frame(), "render_terrain");
}
