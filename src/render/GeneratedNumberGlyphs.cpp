/*
 * Paints number glyphs as opaque white bars on small textures. The constructor makes one texture
 * for each of the 78 set and glyph pairs, so a lookup is just a checked table access. MakeGlyph
 * takes its sizes from the same static functions that callers can ask.
 */
#include "render/GeneratedNumberGlyphs.h"

#include "platform/gfx/Texture.h"

#include <algorithm>

namespace render {

namespace {

// Same order and values as the advances in NumberFont, which spaces the digits; change both
// together.
constexpr int32_t Advances[6] = {5, 9, 9, 10, 20, 12};
constexpr int32_t Heights[6] = {7, 12, 14, 16, 24, 16};

// Segments a (top), b (upper right), c (lower right), d (bottom), e (lower left), f (upper left), g (middle).
constexpr uint8_t DigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void Fill(Texture& t, int32_t l, int32_t tp, int32_t r, int32_t b) {
    t.FillRect(platform::gfx::Rect{l, tp, r, b}, 0xFFFFFFFFu);
}

// Vertical bars run through the full middle stroke, so corners join: with h = 16 and k = 2, mid is
// 7, the upper bars cover rows 0..8 and the lower ones 7..15.
void DrawSegments(Texture& t, uint8_t segments, int32_t w, int32_t h, int32_t k) {
    const int32_t mid = (h - k) / 2;
    if (segments & 0x01) Fill(t, 0, 0, w, k);
    if (segments & 0x02) Fill(t, w - k, 0, w, mid + k);
    if (segments & 0x04) Fill(t, w - k, mid, w, h);
    if (segments & 0x08) Fill(t, 0, h - k, w, h);
    if (segments & 0x10) Fill(t, 0, mid, k, h);
    if (segments & 0x20) Fill(t, 0, 0, k, mid + k);
    if (segments & 0x40) Fill(t, 0, mid, w, mid + k);
}

std::unique_ptr<Texture> MakeGlyph(int32_t set, int32_t glyph) {
    const int32_t w = TGeneratedNumberGlyphs::GlyphWidth(set), h = TGeneratedNumberGlyphs::GlyphHeight(set);
    // The floor of 1 matters for set 0, where 7 / 8 is 0.
    const int32_t k = std::max(1, h / 8); // stroke
    auto t = std::make_unique<Texture>(w, h);
    if (glyph < 10) {
        DrawSegments(*t, DigitSegments[glyph], w, h, k);
    } else if (glyph == 10) { // plus
        Fill(*t, 0, (h - k) / 2, w, (h - k) / 2 + k);
        Fill(*t, (w - k) / 2, h / 4, (w - k) / 2 + k, h - h / 4);
    } else if (glyph == 11) { // minus
        Fill(*t, 0, (h - k) / 2, w, (h - k) / 2 + k);
    } else { // dot
        Fill(*t, (w - k) / 2, h - k, (w - k) / 2 + k, h);
    }
    return t;
}

} // namespace

TGeneratedNumberGlyphs::TGeneratedNumberGlyphs() {
    for (int32_t set = 0; set < 6; ++set)
        for (int32_t glyph = 0; glyph < 13; ++glyph)
            Glyphs[size_t(set)][size_t(glyph)] = MakeGlyph(set, glyph);
}

TGeneratedNumberGlyphs::~TGeneratedNumberGlyphs() = default;

// The texture stays owned by this object; an index outside the table gives null.
Texture* TGeneratedNumberGlyphs::NumberGlyph(int32_t set, int32_t glyph) const {
    if (set < 0 || set >= 6 || glyph < 0 || glyph >= 13) return nullptr;
    return Glyphs[size_t(set)][size_t(glyph)].get();
}

int32_t TGeneratedNumberGlyphs::GlyphWidth(int32_t set) {
    // Unlike NumberGlyph, a set outside 0..5 is held to the nearest one.
    return Advances[std::clamp(set, 0, 5)] - 1;
}
int32_t TGeneratedNumberGlyphs::GlyphHeight(int32_t set) {
    return Heights[std::clamp(set, 0, 5)];
}

} // namespace render
