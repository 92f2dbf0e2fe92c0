// The text writer: Shift-JIS text drawn as white, anti-aliased glyphs into a texture's pixels, with the
// monospaced layout the game relies on (half a cell per single byte, a full cell per double-byte character).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::gfx {
class Surface;
class Texture;
} // namespace platform::gfx

namespace platform::text {

// The face files of the writer: the primary Japanese gothic and the face for glyphs it lacks.
struct FontFiles {
    std::string Primary;
    std::string Fallback;
};

// IPA Gothic and VL Gothic wherever the system keeps them; empty strings for faces that are not installed.
const FontFiles& DefaultFontFiles();

// The Unicode character a Shift-JIS code stands for (a byte, or lead byte << 8 | trail byte), as code page
// 932 reads it with 0x5C shown as the yen sign; 0 for control codes and bytes that stand for nothing.
char32_t DecodeSjisChar(uint16_t code);

// One rendered glyph: coverage rows, placed relative to the pen position on the baseline.
struct Glyph {
    int32_t Left = 0; // from the pen to the first column
    int32_t Top = 0;  // rows above the baseline
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Coverage; // Width x Height, 0..255
};

// A face at one cell height (positive height = cell height), with its glyph cache.
class Font {
public:
    explicit Font(int32_t cellHeight, const FontFiles& files = DefaultFontFiles());
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int32_t CellHeight() const { return Cell; }
    // Rows from the cell's top to the baseline.
    int32_t Baseline() const { return BaselineRow; }
    // False when no face could be opened; text in this font then stays blank.
    bool Usable() const;
    // The glyph of a Shift-JIS code, rendered on first use; nullptr for a blank character.
    const Glyph* GetGlyph(uint16_t code);

private:
    struct Faces;
    const Glyph* Render(uint16_t code);

    int32_t Cell;
    int32_t BaselineRow = 0;
    std::unique_ptr<Faces> FacesOwned;
    std::unordered_map<uint16_t, std::unique_ptr<Glyph>> Cache; // nullptr entries are cached blanks
};

// Creates a font of the given cell height from the default faces (12, 14, 16, 18 and 24 in the game).
std::unique_ptr<Font> CreateFont(int32_t cellHeight);

// Writes text in its selected font. The text's cell top-left is (x, y); anything outside the target is cut.
class TextWriter {
public:
    void SetFont(Font* font) { Current = font; }
    Font* GetFont() const { return Current; }

    void TextOut(gfx::Surface& target, int32_t x, int32_t y, std::string_view sjis);
    void TextOut(gfx::Texture& target, int32_t x, int32_t y, std::string_view sjis);

private:
    Font* Current = nullptr;
};

} // namespace platform::text
