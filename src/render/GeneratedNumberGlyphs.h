// Number glyphs drawn in code (seven-segment digits, plus, minus and a dot), one set per number font, for the
// number routines while no sprite archive provides the real ones: tests, benchmarks and stand-in scenes.
#pragma once

#include "render/uSurface.h"

#include <array>
#include <memory>

namespace render {

class TGeneratedNumberGlyphs : public INumberGlyphs {
public:
    TGeneratedNumberGlyphs();
    ~TGeneratedNumberGlyphs() override;

    Texture* NumberGlyph(int32_t set, int32_t glyph) const override;

    // Width and height of the glyphs of a set (one pixel narrower than the font's advance).
    static int32_t GlyphWidth(int32_t set);
    static int32_t GlyphHeight(int32_t set);

private:
    std::array<std::array<std::unique_ptr<Texture>, 13>, 6> Glyphs;
};

} // namespace render
