// Textures: size, fill, colour key, BMP pictures of every supported kind and the rejection of bad ones;
// PNG pictures written and read back.
#include "BmpWriter.h"
#include "platform/gfx/Png.h"
#include "platform/gfx/Texture.h"
#include "rtl/Exceptions.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::gfx;
using gfxtest::Bmp;

// Rectangles are half-open: the right and bottom edges are outside, so a fill reaching past the
// surface is cut to it and writes nothing beyond. The steps build on one another, as the colour
// key checks read the texels that the fills left behind.
TEST(Texture, SetSizeClearsAndFillAndColourKeyStayInsideTheSurface) {
    Texture t;
    EXPECT_EQ(t.ImageWidth(), 0);
    t.SetSize(5, 3);
    EXPECT_EQ(t.ImageWidth(), 5);
    EXPECT_EQ(t.ImageHeight(), 3);
    EXPECT_EQ(t.AllocatedWidth(), 5);
    EXPECT_EQ(t.AllocatedHeight(), 3);
    for (uint32_t p : t.GetSurface().Pixels)
        EXPECT_EQ(p, 0u);

    t.FillRect({-2, -2, 3, 2}, 0xFF000000u); // clipped to 0..2 x 0..1
    t.FillRect({3, 0, 99, 99}, 0xFFFF00FFu); // clipped to 3..4 x 0..2
    EXPECT_EQ(t.GetSurface().At(0, 0), 0xFF000000u);
    EXPECT_EQ(t.GetSurface().At(2, 1), 0xFF000000u);
    EXPECT_EQ(t.GetSurface().At(2, 2), 0u);
    EXPECT_EQ(t.GetSurface().At(4, 2), 0xFFFF00FFu);

    // The rectangle covers columns 1 to 3. Column 4 holds the key colour too but lies outside and
    // keeps its alpha, while column 3 loses only its alpha: 0xFFFF00FF becomes 0x00FF00FF, with
    // the colour bits kept.
    t.SetColorKey({1, 0, 4, 3}, 0xFF00FF); // only inside the rectangle, only an exact RGB match
    EXPECT_EQ(t.GetSurface().At(4, 0), 0xFFFF00FFu);
    EXPECT_EQ(t.GetSurface().At(3, 0), 0x00FF00FFu);
    EXPECT_EQ(t.GetSurface().At(1, 0), 0xFF000000u);
    // The key is compared with the lower 24 bits alone, so opaque black 0xFF000000 matches key 0
    // and ends as 0. The magenta texel keyed earlier does not match and stays as it was.
    t.SetColorKey(t.Bounds(), 0);
    EXPECT_EQ(t.GetSurface().At(1, 0), 0x00000000u);
    EXPECT_EQ(t.GetSurface().At(3, 0), 0x00FF00FFu);

    t.SetSize(2, 2);
    EXPECT_EQ(t.GetSurface().At(1, 1), 0u);
    // A refused size has to throw before anything is changed; the width of 2 read afterwards shows
    // that the old surface survived.
    EXPECT_THROW(t.SetSize(-1, 4), rtl::ERangeError);
    EXPECT_THROW(t.SetSize(4, Texture::MaxSize + 1), rtl::ERangeError);
    EXPECT_EQ(t.ImageWidth(), 2);
}

// Opacity is looked at once and again after every change of the texels; a handed-out surface may change unseen.
TEST(Texture, OpaqueFollowsEveryChangeOfTheTexels) {
    Texture t;
    EXPECT_FALSE(t.Opaque()) << "empty";
    t.SetSize(4, 3);
    EXPECT_FALSE(t.Opaque()) << "cleared to transparent black";
    t.FillRect(t.Bounds(), 0xFF102030u);
    EXPECT_TRUE(t.Opaque());
    // With half-open edges this is the single texel (2, 1): one alpha below 255 is enough to make
    // the whole texture not opaque.
    t.FillRect({2, 1, 3, 2}, 0xFE102030u);
    EXPECT_FALSE(t.Opaque()) << "one texel of alpha 254";
    // The answer has to return to true as well, so a remembered "not opaque" may not outlive a
    // later fill. The new colour differs from the rest, as only alpha counts.
    t.FillRect({2, 1, 3, 2}, 0xFF405060u);
    EXPECT_TRUE(t.Opaque());
    t.SetColorKey({0, 0, 1, 1}, 0x102030u);
    EXPECT_FALSE(t.Opaque()) << "a colour-keyed texel";
    Texture copy = t;
    EXPECT_FALSE(copy.Opaque());
    t.SetSize(2, 2);
    t.FillRect(t.Bounds(), 0xFF000000u);
    // Opacity has not been asked of t since its last fill, so the copy must reach the right answer
    // without one already worked out for these texels.
    copy = t;
    EXPECT_TRUE(copy.Opaque()) << "a copy of an opaque texture";
    Texture moved = std::move(copy);
    EXPECT_TRUE(moved.Opaque());
    // Called for its effect alone: no texel changes and all are still opaque, yet the answer turns
    // false, because the holder of the surface could write to it without the texture noticing.
    moved.GetSurface();
    EXPECT_FALSE(moved.Opaque()) << "a handed-out surface";
}

// The expected picture: a distinct colour per pixel of a 3 x 2 image.
uint32_t Expected(int32_t x, int32_t y) {
    // Every channel stays below 256, so none carries into its neighbour: pixel (2, 1) has red 170,
    // green 220 and blue 160, giving 0xFFAADCA0. The channels differ in how they depend on x and
    // y, so swapped channels or flipped rows show up.
    return 0xFF000000u | uint32_t(x * 80 + 10) << 16 | uint32_t(y * 200 + 20) << 8 | uint32_t(x * 30 + y * 100);
}

TEST(BmpPicture, DecodesEveryBitDepthInBothRowOrders) {
    // Palette pictures index a palette holding the six expected colours (BGRA with a junk reserved byte).
    std::vector<uint32_t> palette;
    // Entry i belongs to pixel (i % 3, i / 3), the inverse of the index function below: pixel (2,
    // 1) has index 5, and entry 5 is its colour. The two must stay in step.
    for (int32_t i = 0; i < 6; ++i)
        palette.push_back((Expected(i % 3, i / 3) & 0x00FFFFFFu) | 0x55000000u);
    auto index = [](int32_t x, int32_t y) { return uint32_t(y * 3 + x); };
    // The alpha byte is left at zero, so the 255 expected after loading has to come from the
    // decoder.
    auto rgb = [](int32_t x, int32_t y) { return Expected(x, y) & 0x00FFFFFFu; };
    std::vector<std::pair<std::string, Bmp>> cases;
    for (bool topDown : {false, true}) {
        const std::string order = topDown ? " top-down" : " bottom-up";
        Bmp b;
        b.TopDown = topDown;
        for (uint16_t bits : {4, 8}) {
            Bmp p = b;
            p.Bits = bits, p.Palette = palette, p.Value = index;
            cases.push_back({std::to_string(bits) + " bits" + order, p});
        }
        Bmp p24 = b;
        p24.Value = rgb;
        cases.push_back({"24 bits" + order, p24});
        Bmp p32 = b;
        p32.Bits = 32, p32.Value = [&](int32_t x, int32_t y) { return rgb(x, y) | 0x12000000u; }; // alpha byte ignored
        cases.push_back({"32 bits" + order, p32});
        Bmp fields = b;
        // Compression 3 means that masks say where the channels lie. Here red sits in bits 8 to
        // 15, green in 16 to 23 and blue in 24 to 31, unlike the plain 32-bit order, so a decoder
        // that ignored the masks would fail.
        fields.Bits = 32, fields.Compression = 3, fields.Masks = {0x0000FF00u, 0x00FF0000u, 0xFF000000u};
        fields.Value = [&](int32_t x, int32_t y) {
            const uint32_t c = Expected(x, y);
            // Moves each channel under its mask: 0xFFAADCA0 is stored as 0xA0DCAA00.
            return ((c >> 16) & 255u) << 8 | ((c >> 8) & 255u) << 16 | (c & 255u) << 24;
        };
        cases.push_back({"32-bit fields" + order, fields});
        Bmp v5 = p24;
        v5.InfoSize = 124;
        cases.push_back({"24 bits, large header" + order, v5});
    }
    // The 12-byte core header has an unsigned height and so cannot mark a top-down picture, which
    // is why this case stands outside the loop over row orders.
    Bmp core;
    core.InfoSize = 12, core.Bits = 8, core.Palette = palette, core.Value = index;
    cases.push_back({"8 bits, core header", core});

    for (const auto& [name, bmp] : cases) {
        Texture t;
        t.LoadBmp(bmp.Bytes());
        ASSERT_EQ(t.ImageWidth(), 3) << name;
        ASSERT_EQ(t.ImageHeight(), 2) << name;
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                EXPECT_EQ(t.GetSurface().At(x, y), Expected(x, y)) << name << " " << x << "," << y;
    }
}

TEST(BmpPicture, OneAndSixteenBitPictures) {
    Bmp mono;
    // Ten pixels at one bit need two bytes, so each row crosses a byte boundary and ends in unused
    // bits and padding.
    mono.Width = 10, mono.Height = 3, mono.Bits = 1, mono.Palette = {0x00000000u, 0x00FFFFFFu};
    mono.Value = [](int32_t x, int32_t y) { return uint32_t((x + y) % 2); };
    Texture t;
    t.LoadBmp(mono.Bytes());
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(t.GetSurface().At(x, y), (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);

    Bmp hi;
    hi.Width = 2, hi.Height = 1, hi.Bits = 16;
    // The second pixel is 0x021F: blue 31 and green 16. Widened to eight bits, green 16 of 31
    // becomes 132, or 0x84.
    hi.Value = [](int32_t x, int32_t) { return x == 0 ? 0x7C00u : 0x001Fu | 0x0200u; }; // 5-5-5
    t.LoadBmp(hi.Bytes());
    EXPECT_EQ(t.GetSurface().At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(t.GetSurface().At(1, 0), 0xFF0084FFu); // green 16 of 31
}

// Run-length pictures: a 6 x 3 picture whose rows hold runs, a literal stretch, a jump and an early row end.
TEST(BmpPicture, RunLengthPicturesAtEightAndFourBits) {
    const std::vector<uint32_t> palette = {0x000000u, 0x0000FFu, 0x00FF00u, 0xFF0000u};
    auto picture = [&](uint16_t bits, uint32_t compression, std::vector<uint8_t> data) {
        Bmp b;
        b.Width = 6, b.Height = 3, b.Bits = bits, b.Compression = compression, b.Palette = palette;
        b.Value = [](int32_t, int32_t) { return 0u; };
        std::vector<uint8_t> bytes = b.Bytes();
        // The writer's own pixels are cut off after 14 bytes of file header, 40 of picture header
        // and 16 of palette, and the coded bytes take their place.
        bytes.resize(14 + 40 + palette.size() * 4); // the header and palette, then the coded pixels
        bytes.insert(bytes.end(), data.begin(), data.end());
        return bytes;
    };
    const uint32_t B = 0xFF000000u, Bl = 0xFF0000FFu, G = 0xFF00FF00u, R = 0xFFFF0000u;
    // Bottom row: 3 x index 1, literal 2 3 2; middle row: jump 2 right, 2 x index 3, end of row; top row: 6 x 2.
    const std::vector<uint8_t> rle8 = {3, 1, 0, 3, 2, 3, 2, 0, 0, 0, 0, 2, 2, 0, 2, 3, 0, 0, 6, 2, 0, 1};
    // The same at four bits: runs alternate the two nibbles of their value.
    const std::vector<uint8_t> rle4 = {3, 0x11, 0, 3, 0x23, 0x20, 0, 0, 0, 2, 2, 0, 2, 0x33, 0, 0, 6, 0x22, 0, 1};
    // Rows are listed from the top, while the coded data starts at the bottom. Pixels that the
    // jump or the early row end passes over come out as palette entry 0, opaque black.
    const uint32_t expected[3][6] = {{G, G, G, G, G, G}, {B, B, R, R, B, B}, {Bl, Bl, Bl, G, R, G}};
    for (const auto& [name, bytes] :
         {std::pair{"8 bits", picture(8, 1, rle8)}, std::pair{"4 bits", picture(4, 2, rle4)}}) {
        Texture t;
        t.LoadBmp(bytes);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 6; ++x)
                EXPECT_EQ(t.GetSurface().At(x, y), expected[y][x]) << name << " " << x << "," << y;
        std::vector<uint8_t> cut = bytes;
        // By then every row has been coded in full, but the picture is still refused without its
        // closing 0, 1.
        cut.resize(cut.size() - 2); // no end-of-picture mark
        EXPECT_THROW(t.LoadBmp(cut), rtl::EDataError) << name;
    }
    // Runs past the right edge or the top are dropped, not written outside the picture.
    Texture t;
    // The run of 255 fills the six pixels of the bottom row and loses the rest; the jump by 200,
    // 200 leaves the picture, so the next run draws nothing.
    t.LoadBmp(picture(8, 1, {255, 1, 0, 2, 200, 200, 255, 3, 0, 1}));
    EXPECT_EQ(t.GetSurface().At(5, 2), Bl);
}

TEST(BmpPicture, MalformedPicturesAreRejectedAndLeaveTheTexture) {
    Bmp good;
    good.Value = [](int32_t x, int32_t y) { return Expected(x, y); };
    const std::vector<uint8_t> valid = good.Bytes();
    // Overwrites bytes of the valid picture in place, low byte first as the format stores numbers,
    // so that each patched case breaks one field and leaves the others good.
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::vector<uint8_t> b = valid;
        std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
        return b;
    };
    // The order matters: the message check at the end of the test picks "absurd width" by its
    // index, 4.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"not a picture", patched(0, {'P', 'K'})},
        {"truncated header", std::vector<uint8_t>(valid.begin(), valid.begin() + 30)},
        {"truncated pixels", std::vector<uint8_t>(valid.begin(), valid.end() - 4)},
        {"absurd width", patched(18, {0x00, 0x00, 0x00, 0x40})},
        {"absurd height", patched(22, {0x00, 0x00, 0x00, 0x80})},
        {"zero width", patched(18, {0, 0, 0, 0})},
        {"negative width", patched(18, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"pixel offset past the end", patched(10, {0xFF, 0xFF, 0x00, 0x00})},
        {"pixel offset inside the header", patched(10, {20, 0, 0, 0})},
        {"unknown header size", patched(14, {41, 0, 0, 0})},
        {"bit depth 7", patched(28, {7, 0})},
        {"run-length compression at 24 bits", patched(30, {1, 0, 0, 0})},
        {"two planes", patched(26, {2, 0})},
    };
    Bmp shortPalette;
    shortPalette.Bits = 8, shortPalette.Palette = std::vector<uint32_t>(256, 0),
    shortPalette.Value = [](int32_t, int32_t) { return 0u; };
    std::vector<uint8_t> cut = shortPalette.Bytes();
    // Leaves 100 bytes of palette, 25 entries of the 256.
    cut.resize(14 + 40 + 100);
    cases.push_back({"truncated palette", cut});
    Bmp badMasks;
    // The red mask has bits 12 to 15 and 20 to 23 with a gap between them, so it describes no
    // single channel value.
    badMasks.Bits = 32, badMasks.Compression = 3, badMasks.Masks = {0x00F0F000u, 0x0000FF00u, 0x000000FFu};
    badMasks.Value = [](int32_t, int32_t) { return 0u; };
    cases.push_back({"scattered colour mask", badMasks.Bytes()});

    for (const auto& [name, bytes] : cases) {
        Texture t(1, 1);
        // The marker texel shows that a failed load keeps both the old size and the old contents.
        t.FillRect(t.Bounds(), 0x12345678u);
        EXPECT_THROW(t.LoadBmp(bytes), rtl::EDataError) << name;
        EXPECT_EQ(t.ImageWidth(), 1) << name;
        EXPECT_EQ(t.GetSurface().At(0, 0), 0x12345678u) << name;
    }
    // The message says what is wrong.
    try {
        Texture().LoadBmp(cases[4].second);
        FAIL();
    } catch (const rtl::EDataError& e) {
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
}

TEST(PngPicture, WritesAndReadsBackRgbaAndRgb) {
    Surface s(7, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            s.At(x, y) = uint32_t(x * 36) << 24 | uint32_t(y * 60) << 16 | uint32_t(x * y) << 8 | 0x5Au;
    const Surface rgba = DecodePng(EncodePng(s, true));
    EXPECT_EQ(rgba.Width, 7);
    EXPECT_EQ(rgba.Pixels, s.Pixels);
    // Without an alpha channel in the file, reading gives 255 everywhere and the colours
    // unchanged.
    const Surface rgb = DecodePng(EncodePng(s, false));
    for (size_t i = 0; i < s.Pixels.size(); ++i)
        EXPECT_EQ(rgb.Pixels[i], s.Pixels[i] | 0xFF000000u);

    kvtest::TempDir dir;
    const std::string path = (dir.Path() / "frame.png").string();
    WritePng(path, s, true);
    EXPECT_EQ(ReadPng(path).Pixels, s.Pixels);
    // A file that cannot be opened raises a different exception from one whose contents are bad.
    EXPECT_THROW(ReadPng((dir.Path() / "missing.png").string()), rtl::EInOutError);

    std::vector<uint8_t> damaged = EncodePng(s, true);
    // One flipped bit is enough, since PNG chunks carry checksums.
    damaged[damaged.size() / 2] ^= 0x40;
    EXPECT_THROW(DecodePng(damaged), rtl::EDataError);
    damaged = EncodePng(s, true);
    // The closing chunk of a PNG takes 12 bytes, so cutting 20 also reaches into the chunk before
    // it.
    damaged.resize(damaged.size() - 20);
    EXPECT_THROW(DecodePng(damaged), rtl::EDataError);
}

} // namespace
