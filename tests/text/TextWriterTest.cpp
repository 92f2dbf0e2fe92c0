#include "platform/text/TextWriter.h"
#include "platform/gfx/GfxTypes.h"
#include "rtl/SjisText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using platform::gfx::Surface;
using namespace platform::text;

namespace {

const int32_t CellSizes[] = {12, 14, 16, 18, 24};

// Text written into a fresh transparent surface.
Surface Written(Font& font, int32_t x, int32_t y, std::string_view sjis, int32_t w = 160, int32_t h = 48) {
    Surface s(w, h);
    TextWriter writer;
    writer.SetFont(&font);
    writer.TextOut(s, x, y, sjis);
    return s;
}

struct InkBox {
    int32_t Left = INT32_MAX, Top = INT32_MAX, Right = INT32_MIN, Bottom = INT32_MIN; // inclusive
    bool Empty() const { return Left > Right; }
};

InkBox Ink(const Surface& s) {
    InkBox box;
    for (int32_t y = 0; y < s.Height; ++y)
        for (int32_t x = 0; x < s.Width; ++x)
            if (s.At(x, y) >> 24) {
                box.Left = std::min(box.Left, x), box.Right = std::max(box.Right, x);
                box.Top = std::min(box.Top, y), box.Bottom = std::max(box.Bottom, y);
            }
    return box;
}

} // namespace

TEST(TextDecode, CodePage932WithTheYenSign) {
    struct Case {
        uint16_t Code;
        char32_t Expected;
    };
    const Case cases[] = {
        {0x41, U'A'},        {0x5C, U'\u00A5'}, {0x7E, U'~'}, {0xB1, U'\uFF71'}, // half-width katakana
        {0x835C, U'\u30BD'},                                                     // "ソ": trail byte 0x5C
        {0x837C, U'\u30DD'},                                                     // "ポ": trail byte 0x7C
        {0x8160, U'\uFF5E'},                                                     // the code page's wave dash
        {0x8740, U'\u2460'},                                                     // a special of the code page
        {0x01, 0},           {0x7F, 0},         {0x80, 0},    {0xA0, 0},         {0x8120, 0}, // nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeSjisChar(c.Code), c.Expected) << std::hex << c.Code;
}

class TextLayout : public testing::TestWithParam<int32_t> {};

TEST_P(TextLayout, HalfACellPerByteAndAFullCellPerCharacter) {
    const int32_t cell = GetParam(), half = cell / 2;
    Font font(cell);
    ASSERT_TRUE(font.Usable());
    const Surface alone = Written(font, 10 + 3 * half, 4, "A");
    EXPECT_EQ(Written(font, 10, 4, "   A").Pixels, alone.Pixels);               // three single-byte spaces
    EXPECT_EQ(Written(font, 10, 4, rtl::SJ("　") + " A").Pixels, alone.Pixels); // one full-width space, one half
    // Half-width katakana advance half a cell as well: "ｱA" puts "A" half a cell on.
    Surface kana = Written(font, 10, 4,
                           "\xB1"
                           "A"),
            latin = Written(font, 10, 4, "\xB1");
    Surface expected = Written(font, 10 + half, 4, "A");
    for (size_t i = 0; i < kana.Pixels.size(); ++i)
        if (latin.Pixels[i] == 0) {
            EXPECT_EQ(kana.Pixels[i], expected.Pixels[i]) << i;
        }

    // The ink of a character stays inside its cell.
    const InkBox a = Ink(alone);
    ASSERT_FALSE(a.Empty());
    EXPECT_GE(a.Left, 10 + 3 * half);
    EXPECT_LT(a.Right, 10 + 4 * half);
    EXPECT_GE(a.Top, 4);
    EXPECT_LT(a.Bottom, 4 + cell);
    const InkBox kanji = Ink(Written(font, 10, 4, rtl::SJ("漢")));
    EXPECT_GE(kanji.Left, 10);
    EXPECT_LT(kanji.Right, 10 + cell);
    EXPECT_GT(kanji.Right - kanji.Left + 1, half); // a double-byte glyph is wider than half a cell
    EXPECT_LT(kanji.Bottom, 4 + cell);
}

INSTANTIATE_TEST_SUITE_P(EachFont, TextLayout, testing::ValuesIn(CellSizes));

TEST(TextWriter, GlyphsAreWhiteWithAntialiasedAlpha) {
    Font font(16);
    const Surface s = Written(font, 0, 0, rtl::SJ("あA"));
    bool partial = false, solid = false;
    for (uint32_t p : s.Pixels) {
        if (p == 0) continue;
        EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu);
        partial |= (p >> 24) < 255;
        solid |= (p >> 24) == 255;
    }
    EXPECT_TRUE(partial);
    EXPECT_TRUE(solid);
}

TEST(TextWriter, TrailByte5CIsPartOfItsCharacter) {
    Font font(12);
    const std::string so = "\x83\x5C"; // "ソ"
    // "A" after "ソ" lands a full cell on, not half a cell after a yen sign.
    const Surface both = Written(font, 0, 0, so + "A"), first = Written(font, 0, 0, so);
    const Surface a = Written(font, 12, 0, "A");
    for (size_t i = 0; i < both.Pixels.size(); ++i)
        if (first.Pixels[i] == 0) {
            EXPECT_EQ(both.Pixels[i], a.Pixels[i]) << i;
        }
    // The character is neither a yen sign nor a backslash.
    EXPECT_NE(first.Pixels, Written(font, 0, 0, "\x5C").Pixels);
    EXPECT_NE(first.Pixels, Written(font, 0, 0, rtl::SJ("＼")).Pixels);
    EXPECT_GT(Ink(first).Right, 6);
    // The single byte 0x5C is a half-width yen sign.
    const InkBox yen = Ink(Written(font, 0, 0, "\x5C"));
    ASSERT_FALSE(yen.Empty());
    EXPECT_LT(yen.Right, 6);
}

TEST(TextWriter, ClipsAtEveryEdge) {
    Font font(18);
    const std::string text = rtl::SJ("あA漢");
    const Surface whole = Written(font, 10, 8, text, 96, 48);
    // A window onto the whole picture, with the text reaching past all four of its edges.
    const int32_t ox = 19, oy = 12;
    const Surface window = Written(font, 10 - ox, 8 - oy, text, 20, 8);
    bool anyInk = false;
    for (int32_t y = 0; y < window.Height; ++y)
        for (int32_t x = 0; x < window.Width; ++x) {
            EXPECT_EQ(window.At(x, y), whole.At(ox + x, oy + y)) << x << "," << y;
            anyInk |= window.At(x, y) != 0;
        }
    EXPECT_TRUE(anyInk);
    // Entirely outside: nothing, and no fault.
    EXPECT_TRUE(Ink(Written(font, -400, 0, text, 20, 8)).Empty());
    EXPECT_TRUE(Ink(Written(font, 0, -40, text, 20, 8)).Empty());
    EXPECT_TRUE(Ink(Written(font, 30, 0, text, 20, 8)).Empty());
}

TEST(TextWriter, LoneLeadByteDrawsNothing) {
    Font font(16);
    EXPECT_EQ(Written(font, 4, 4, "AB\x83").Pixels, Written(font, 4, 4, "AB").Pixels);
    EXPECT_TRUE(Ink(Written(font, 4, 4, "\x83")).Empty());
}

TEST(TextWriter, WritesOverExistingPixels) {
    Font font(16);
    Surface s(32, 32);
    std::fill(s.Pixels.begin(), s.Pixels.end(), 0xFF000000u); // opaque black
    TextWriter writer;
    writer.SetFont(&font);
    writer.TextOut(s, 0, 0, "A");
    for (uint32_t p : s.Pixels) {
        EXPECT_EQ(p >> 24, 0xFFu);                    // stays opaque
        EXPECT_TRUE((p & 0xFF) == ((p >> 8) & 0xFF)); // grey between black and white
    }
}

TEST(TextWriter, MissingFontIsReportedOnceAndLeavesTextBlank) {
    testing::internal::CaptureStderr();
    const FontFiles missing{"/nonexistent/ipag.ttf", "/nonexistent/vlgothic.ttf"};
    Font first(16, missing), second(12, missing);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(first.Usable());
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
    EXPECT_NE(report.find("/nonexistent/ipag.ttf"), std::string::npos);
    EXPECT_TRUE(Ink(Written(first, 0, 0, rtl::SJ("あいうABC"))).Empty());
    TextWriter noFont;
    Surface s(8, 8);
    noFont.TextOut(s, 0, 0, "A"); // no font selected: nothing
    EXPECT_TRUE(Ink(s).Empty());
}

TEST(TextWriter, FallsBackForGlyphsThePrimaryFaceLacks) {
    const FontFiles& files = DefaultFontFiles();
    ASSERT_FALSE(files.Primary.empty());
    // With only the fallback present the writer still draws.
    Font fallbackOnly(16, FontFiles{"/nonexistent/ipag.ttf", files.Fallback});
    if (files.Fallback.empty()) GTEST_SKIP() << "no fallback face installed";
    EXPECT_TRUE(fallbackOnly.Usable());
    EXPECT_FALSE(Ink(Written(fallbackOnly, 0, 0, rtl::SJ("あ"))).Empty());
}
