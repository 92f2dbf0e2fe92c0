// The number fonts: white digits with a dark rim, so the draw colour tints them and they read on any
// background. Font 5 is a hand-set 3 x 5 pixel font; the others are strokes scaled to each font's cell.
#include "DemoPaint.h"
#include "DemoSprites.h"

#include "render/uSurfaceSets.h"

#include <array>

namespace mkdemo::sprites {

namespace {

constexpr uint32_t GlyphFill = 0xFFFFFF;
constexpr uint32_t GlyphEdge = 0x1C1C28;

// Glyphs 0..9, plus, minus, slash of font 5: five rows of three bits, the high bit the left column.
constexpr uint8_t TinyGlyphs[13][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
    {0, 2, 7, 2, 0}, {0, 0, 7, 0, 0}, {1, 1, 2, 4, 4},
};

Surface TinyGlyph(int32_t glyph) {
    Surface c = NewCanvas(5, 7);
    for (int32_t row = 0; row < 5; ++row)
        for (int32_t col = 0; col < 3; ++col)
            if (TinyGlyphs[glyph][row] & (4 >> col)) c.At(1 + col, 1 + row) = GlyphFill;
    AddOutline(c, GlyphEdge);
    return c;
}

// The glyph's strokes in a unit box, y downwards.
std::vector<TPath> GlyphStrokes(int32_t glyph) {
    switch (glyph) {
    case 0:
        return {Arc(0.5f, 0.5f, 0.5f, 0.5f, 0, 360, 40)};
    case 1:
        return {{{0.18f, 0.22f}, {0.56f, 0.0f}, {0.56f, 1.0f}}};
    case 2:
        return {Join(Arc(0.5f, 0.27f, 0.48f, 0.27f, 165, -35), {{0.0f, 1.0f}, {1.0f, 1.0f}})};
    case 3:
        return {Join(Arc(0.47f, 0.25f, 0.43f, 0.25f, 155, -90), Arc(0.47f, 0.75f, 0.5f, 0.25f, 90, -155))};
    case 4:
        return {{{0.78f, 1.0f}, {0.78f, 0.0f}, {0.0f, 0.68f}, {1.0f, 0.68f}}};
    case 5:
        return {Join({{0.95f, 0.0f}, {0.14f, 0.0f}, {0.07f, 0.46f}}, Arc(0.5f, 0.68f, 0.5f, 0.32f, 145, -150))};
    case 6:
        return {Arc(0.5f, 0.68f, 0.5f, 0.32f, 0, 360, 32), Arc(0.64f, 0.68f, 0.64f, 0.68f, 72, 180, 16)};
    case 7:
        return {{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.38f, 1.0f}}};
    case 8:
        return {Arc(0.5f, 0.24f, 0.42f, 0.24f, 0, 360, 32), Arc(0.5f, 0.73f, 0.5f, 0.27f, 0, 360, 32)};
    case 9:
        return {Arc(0.5f, 0.32f, 0.5f, 0.32f, 0, 360, 32), Arc(0.36f, 0.32f, 0.64f, 0.68f, 0, -108, 16)};
    case 10:
        return {{{0.5f, 0.2f}, {0.5f, 0.8f}}, {{0.06f, 0.5f}, {0.94f, 0.5f}}};
    case 11:
        return {{{0.06f, 0.5f}, {0.94f, 0.5f}}};
    default:
        return {{{0.95f, 0.0f}, {0.05f, 1.0f}}};
    }
}

// Cell of a stroked font: picture size, stroke half width, rim width and the italic lean in pixels.
struct TStrokeFont {
    int32_t Width, Height;
    float HalfWidth, Rim, Lean;
};

Surface StrokedGlyph(const TStrokeFont& f, int32_t glyph) {
    const float pad = f.HalfWidth + f.Rim + 0.3f;
    const float boxW = float(f.Width) - 2 * pad - f.Lean, boxH = float(f.Height) - 2 * pad;
    std::vector<TPath> strokes = GlyphStrokes(glyph);
    for (TPath& path : strokes)
        for (TPt& p : path)
            p = {pad + p.X * boxW + f.Lean * (1.0f - p.Y), pad + p.Y * boxH};
    Surface c = NewCanvas(f.Width, f.Height);
    Stroke(c, strokes, f.HalfWidth, f.Rim, GlyphFill, GlyphEdge);
    return c;
}

} // namespace

TMembers NumberFontMembers() {
    // Fonts 12, 14, 16, 24 and 16i; each picture is about one advance wide (9, 9, 10, 20, 12).
    const std::array<TStrokeFont, 5> fonts = {{
        {10, 13, 0.75f, 1.0f, 0.0f},
        {10, 15, 0.8f, 1.0f, 0.0f},
        {11, 17, 0.9f, 1.0f, 0.0f},
        {20, 26, 1.6f, 1.2f, 0.0f},
        {13, 17, 0.9f, 1.0f, 3.0f},
    }};
    TMembers members;
    for (size_t f = 0; f < render::NumberFontNames.size(); ++f)
        for (int32_t g = 0; g < render::NumberGlyphCount; ++g) {
            const Surface picture = f == 0 ? TinyGlyph(g) : StrokedGlyph(fonts[f - 1], g);
            members.push_back(
                {std::string(render::NumberFontNames[f]) + "-" + std::to_string(g), EncodeBmp24(picture)});
        }
    return members;
}

} // namespace mkdemo::sprites
