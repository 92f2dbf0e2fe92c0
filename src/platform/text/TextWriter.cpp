// Layout of Shift-JIS text in fixed cells and the compositing of white glyphs into 32-bit ARGB pixels.
#include "platform/text/TextWriter.h"

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Texture.h"
#include "rtl/SjisText.h"

#include <algorithm>

namespace platform::text {

namespace {

// The first code point of a UTF-8 text that holds exactly one character; 0 when it is anything else.
char32_t SingleCodePoint(const std::string& utf8) {
    if (utf8.empty()) return 0;
    const auto b0 = uint8_t(utf8[0]);
    size_t length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || utf8.size() != length) return 0;
    char32_t cp = length == 1 ? b0 : length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (uint8_t(utf8[i]) & 0x3F);
    return cp;
}

// Puts white at the given coverage over a non-premultiplied ARGB pixel.
uint32_t CompositeWhite(uint32_t dst, uint32_t coverage) {
    const uint32_t dstA = dst >> 24;
    if (coverage >= 255 || dstA == 0) return (coverage << 24) | 0x00FFFFFFu;
    const uint32_t keep = dstA * (255 - coverage);  // dst weight, scaled by 255
    const uint32_t outA255 = coverage * 255 + keep; // out alpha, scaled by 255
    auto channel = [&](int shift) {
        const uint32_t c = (dst >> shift) & 0xFF;
        return (255 * coverage * 255 + c * keep + outA255 / 2) / outA255;
    };
    const uint32_t outA = (outA255 + 127) / 255;
    return (outA << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

} // namespace

char32_t DecodeSjisChar(uint16_t code) {
    if (code < 0x20 || code == 0x7F) return 0;
    if (code == 0x5C) return U'\u00A5'; // the yen sign of the Japanese code page, as the game's font drew it
    if (code < 0x80) return char32_t(code);
    std::string bytes;
    if (code >= 0x100) bytes.push_back(char(code >> 8));
    bytes.push_back(char(code & 0xFF));
    const std::string utf8 = rtl::SjisToUtf8(bytes);
    // The converter shows what it cannot read as "?": such a character stays blank.
    return utf8 == "?" ? 0 : SingleCodePoint(utf8);
}

void TextWriter::TextOut(gfx::Surface& target, int32_t x, int32_t y, std::string_view sjis) {
    if (!Current || !Current->Usable()) return;
    const int32_t half = Current->CellHeight() / 2, full = Current->CellHeight();
    const int32_t baseline = y + Current->Baseline();
    int32_t pen = x;
    for (size_t pos = 0; pos < sjis.size();) {
        const auto lead = uint8_t(sjis[pos]);
        uint16_t code = lead;
        int32_t advance = half;
        if (rtl::IsLeadByte(lead)) {
            if (pos + 1 >= sjis.size()) break; // a text cut after a lead byte: the half character is not drawn
            code = uint16_t((lead << 8) | uint8_t(sjis[pos + 1]));
            advance = full;
            pos += 2;
        } else {
            pos += 1;
        }
        if (pen >= target.Width) break;
        if (pen + 2 * full > 0) {
            if (const Glyph* glyph = Current->GetGlyph(code)) {
                const int32_t left = pen + glyph->Left, top = baseline - glyph->Top;
                const int32_t c0 = std::max(0, -left), c1 = std::min(glyph->Width, target.Width - left);
                const int32_t r0 = std::max(0, -top), r1 = std::min(glyph->Height, target.Height - top);
                for (int32_t r = r0; r < r1; ++r) {
                    const uint8_t* cov = glyph->Coverage.data() + ptrdiff_t(r) * glyph->Width;
                    uint32_t* row = &target.At(0, top + r);
                    for (int32_t c = c0; c < c1; ++c)
                        if (cov[c]) row[left + c] = CompositeWhite(row[left + c], cov[c]);
                }
            }
        }
        pen += advance;
    }
}

void TextWriter::TextOut(gfx::Texture& target, int32_t x, int32_t y, std::string_view sjis) {
    TextOut(target.GetSurface(), x, y, sjis);
}

} // namespace platform::text
