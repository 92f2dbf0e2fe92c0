/*
 * Decodes a BMP file held in memory into a surface of opaque ARGB pixels. ReadHeader brings the
 * header variants into one Header, and DecodeBmp then checks size, depth and compression, fills in
 * default channel masks and loads the palette. From there the pixels take one of two paths:
 * run-length data goes through DecodeRunLength, while uncompressed rows are checked against the
 * file size once and then unpacked. Palette lookups in both paths share one colour function.
 * Malformed input ends in Fail, which throws.
 */
#include "platform/gfx/Bmp.h"

#include "rtl/BinaryIO.h"
#include "rtl/Exceptions.h"

#include <algorithm>
#include <bit>
#include <string>

namespace platform::gfx {

namespace {

constexpr uint32_t BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3, BiAlphaBitfields = 6;

[[noreturn]] void Fail(const std::string& why) {
    throw rtl::EDataError("BMP picture: " + why);
}

// One channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
    // Bits 0 stands for a channel with no mask, for which Extract gives 0.
    uint32_t Shift = 0, Bits = 0;
    static Channel FromMask(uint32_t mask) {
        if (mask == 0) return {};
        const uint32_t shift = uint32_t(std::countr_zero(mask));
        const uint32_t bits = uint32_t(std::popcount(mask));
        // Shifted down, a contiguous mask equals 2^bits - 1: 0x7C00 has shift 10 and 5 bits, and
        // both sides are 31. A full 32-bit mask is treated apart because shifting a 32-bit value
        // by 32 is undefined.
        if ((mask >> shift) != (bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u)) Fail("colour masks are not contiguous");
        return {shift, bits};
    }
    uint32_t Extract(uint32_t pixel) const {
        if (Bits == 0) return 0;
        const uint32_t v = (pixel >> Shift) & (Bits >= 32 ? 0xFFFFFFFFu : (1u << Bits) - 1u);
        // Wide channels keep their top eight bits.
        if (Bits >= 8) return v >> (Bits - 8);
        // Narrow channels are scaled with rounding so that the largest value reaches 255: at 5
        // bits, 31 gives 7920 / 31 = 255 and 16 gives 4095 / 31 = 132.
        return (v * 255u + ((1u << Bits) - 1u) / 2u) / ((1u << Bits) - 1u);
    }
};

// Once ReadHeader returns, Height is no longer negative and the row order is in TopDown alone.
// Zero sizes and a negative Width are still possible; DecodeBmp rejects them.
struct Header {
    int32_t Width = 0, Height = 0;
    bool TopDown = false;
    uint32_t BitCount = 0, Compression = 0, PaletteCount = 0, PaletteEntrySize = 4;
    size_t PaletteOffset = 0;
    uint32_t Masks[3] = {0, 0, 0};
};

Header ReadHeader(std::span<const uint8_t> bytes, uint32_t& pixelOffset) {
    rtl::TRecordReader r(bytes);
    // 26 bytes are the 14 of the file header plus the 12 of the smallest info header.
    if (bytes.size() < 26 || r.ReadU8() != 'B' || r.ReadU8() != 'M') Fail("not a BMP picture");
    r.Skip(8);
    pixelOffset = r.ReadU32();
    const uint32_t infoSize = r.ReadU32();
    Header h;
    // The small header has unsigned 16-bit sizes and no compression field, so such a picture is
    // bottom-up and uncompressed by the defaults of Header. Its palette entries have three bytes
    // instead of four.
    if (infoSize == 12) {
        h.Width = r.ReadU16();
        h.Height = r.ReadU16();
        r.ReadU16();
        h.BitCount = r.ReadU16();
        h.PaletteEntrySize = 3;
    } else if (infoSize >= 40 && infoSize <= 124) {
        if (bytes.size() < 14 + size_t(infoSize)) Fail("truncated header");
        h.Width = r.ReadI32();
        h.Height = r.ReadI32();
        if (r.ReadU16() != 1) Fail("plane count is not 1");
        h.BitCount = r.ReadU16();
        h.Compression = r.ReadU32();
        r.Skip(12);
        h.PaletteCount = r.ReadU32();
        r.Skip(4);
        const bool fields = h.Compression == BiBitfields || h.Compression == BiAlphaBitfields;
        if (fields) {
            // The masks follow a plain info header, or sit inside the larger ones.
            if (infoSize == 40 && bytes.size() < 14 + 40 + 12) Fail("truncated colour masks");
            // In either layout the masks begin at byte 54, right after the first 40 bytes of the
            // info header, so one sequential read serves both. The order is red, green, blue.
            for (uint32_t& mask : h.Masks)
                mask = r.ReadU32();
        }
    } else {
        Fail("unknown header size " + std::to_string(infoSize));
    }
    // The palette starts after the info header, whatever part of it was read above. Masks behind a
    // 40-byte header push it further: from 54 to 66 with three masks, or to 70 with the fourth one
    // for alpha.
    r.Seek(14 + size_t(infoSize));
    h.PaletteOffset = r.Position();
    if (infoSize == 40 && (h.Compression == BiBitfields || h.Compression == BiAlphaBitfields))
        h.PaletteOffset += h.Compression == BiAlphaBitfields ? 16 : 12;
    if (h.Height < 0) {
        // INT32_MIN has no positive counterpart, so negating it would overflow.
        if (h.Height == INT32_MIN) Fail("absurd height");
        h.Height = -h.Height;
        h.TopDown = true;
    }
    return h;
}

// Run-length pixels, bottom row first: runs of one index (two alternating ones at 4 bits), and escapes for
// the end of a row, the end of the picture, a jump ahead and a literal stretch. Pixels it skips stay black.
template <class Color>
Surface DecodeRunLength(std::span<const uint8_t> data, int32_t width, int32_t height, bool fourBits, Color color) {
    Surface out(width, height);
    std::fill(out.Pixels.begin(), out.Pixels.end(), 0xFF000000u);
    // The position is kept in 64 bits because runs and jumps may carry it far outside the picture;
    // it moves on with the data and is not held to the picture's size.
    int64_t x = 0, y = 0;
    auto put = [&](uint32_t index) {
        // Pixels outside the picture are dropped, but x still advances. Row y = 0 is the bottom
        // one, hence the flip.
        if (x < width && y < height) out.At(int32_t(x), int32_t(height - 1 - y)) = color(index);
        ++x;
    };
    size_t pos = 0;
    auto need = [&](size_t n) {
        // pos moves only past bytes that need has already checked, so it never exceeds the data
        // size and this subtraction cannot wrap.
        if (data.size() - pos < n) Fail("truncated run-length data");
    };
    for (;;) {
        need(2);
        const uint32_t count = data[pos], value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            // At 4 bits the two halves of the byte alternate, high half first: count 5 with value
            // 0x12 writes 1, 2, 1, 2, 1.
            for (uint32_t i = 0; i < count; ++i)
                put(fourBits ? (i % 2 == 0 ? value >> 4 : value & 15u) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            // The end-of-picture escape is the only normal way out; data that stops without it
            // fails in need.
            return out;
        } else if (value == 2) {
            need(2);
            x += data[pos];
            y += data[pos + 1];
            pos += 2;
        } else {
            // Literal stretches are padded to an even number of bytes: 5 pixels at 4 bits take 3
            // bytes and occupy 4, so pos must skip the pad byte too.
            const size_t bytes = fourBits ? (value + 1) / 2 : value;
            need(bytes + bytes % 2);
            for (uint32_t i = 0; i < value; ++i)
                put(fourBits ? (i % 2 == 0 ? data[pos + i / 2] >> 4 : data[pos + i / 2] & 15u) : data[pos + i]);
            pos += bytes + bytes % 2;
        }
    }
}

} // namespace

Surface DecodeBmp(std::span<const uint8_t> bytes, int32_t maxSide) {
    uint32_t pixelOffset = 0;
    Header h;
    try {
        h = ReadHeader(bytes, pixelOffset);
    } catch (const rtl::EInOutError&) {
        Fail("truncated header");
    }
    if (h.Width <= 0 || h.Height <= 0) Fail("empty or negative size");
    // Checked before any surface is allocated, so the header's claims alone cannot demand a
    // picture larger than maxSide on either side.
    if (h.Width > maxSide || h.Height > maxSide)
        Fail("size " + std::to_string(h.Width) + " x " + std::to_string(h.Height) + " is too large");
    const bool runLength = (h.BitCount == 8 && h.Compression == BiRle8) || (h.BitCount == 4 && h.Compression == BiRle4);
    // DecodeRunLength writes from the bottom row up and takes no row order.
    if (runLength && h.TopDown) Fail("run-length pictures cannot be top-down");
    switch (h.BitCount) {
    case 1:
    case 4:
    case 8:
        if (h.Compression != BiRgb && !runLength)
            Fail("compression " + std::to_string(h.Compression) + " is not supported");
        break;
    case 16:
    case 24:
    case 32:
        // Uncompressed pixels bring no masks, so the usual layouts are filled in (5-5-5 at 16
        // bits, 8-8-8 above), and the pixel loop needs only one way to extract channels.
        if (h.Compression == BiRgb) {
            if (h.BitCount == 16)
                h.Masks[0] = 0x7C00, h.Masks[1] = 0x03E0, h.Masks[2] = 0x001F;
            else
                h.Masks[0] = 0xFF0000, h.Masks[1] = 0x00FF00, h.Masks[2] = 0x0000FF;
        } else if ((h.Compression != BiBitfields && h.Compression != BiAlphaBitfields) || h.BitCount == 24) {
            Fail("compression " + std::to_string(h.Compression) + " is not supported");
        }
        break;
    default:
        Fail("unsupported bit depth " + std::to_string(h.BitCount));
    }

    // The palette: as many entries as the header says, at most 2^bits, all inside the file.
    uint32_t palette[256] = {};
    uint32_t paletteCount = 0;
    if (h.BitCount <= 8) {
        const uint32_t maxEntries = 1u << h.BitCount;
        // A count of 0 means the full palette of the depth, 2^bits entries. The cap below keeps
        // larger claims within the 256 entries of the array.
        paletteCount = h.PaletteCount == 0 ? maxEntries : h.PaletteCount;
        if (paletteCount > maxEntries) paletteCount = maxEntries;
        // Writers of the small header often store fewer entries than the depth implies: take what lies
        // before the pixels.
        if (pixelOffset > h.PaletteOffset && pixelOffset <= bytes.size())
            paletteCount =
                std::min<uint32_t>(paletteCount, uint32_t((pixelOffset - h.PaletteOffset) / h.PaletteEntrySize));
        // Still needed after the narrowing above, which is skipped when the pixel offset does not
        // lie between the palette's start and the file's end.
        if (h.PaletteOffset + size_t(paletteCount) * h.PaletteEntrySize > bytes.size()) Fail("truncated palette");
        for (uint32_t i = 0; i < paletteCount; ++i) {
            const uint8_t* e = bytes.data() + h.PaletteOffset + size_t(i) * h.PaletteEntrySize;
            // Entries are stored blue, green, red; a fourth byte, where there is one, is ignored.
            palette[i] = 0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
        }
    }
    const Channel red = Channel::FromMask(h.Masks[0]), green = Channel::FromMask(h.Masks[1]),
                  blue = Channel::FromMask(h.Masks[2]);

    // Both the subspan for run-length data and the size subtraction further down rely on the
    // offset lying inside the file.
    if (pixelOffset < h.PaletteOffset || pixelOffset > bytes.size()) Fail("pixel data offset outside the file");
    auto color = [&](uint32_t index) {
        return index < paletteCount ? palette[index] : 0xFF000000u; // as the system shows such indices
    };
    if (runLength) return DecodeRunLength(bytes.subspan(pixelOffset), h.Width, h.Height, h.BitCount == 4, color);

    // Rows are padded to whole groups of four bytes: 5 pixels at 24 bits are 120 bits, so a row
    // takes 16 bytes, of which the last row needs only 15.
    const size_t rowBytes = (size_t(h.Width) * h.BitCount + 31) / 32 * 4;
    // The last row need not carry its padding.
    const size_t lastRow = (size_t(h.Width) * h.BitCount + 7) / 8;
    // This one check covers every read in the loop below. With three such rows, 2 * 16 + 15 = 47
    // bytes must be present.
    if (bytes.size() - pixelOffset < rowBytes * size_t(h.Height - 1) + lastRow) Fail("truncated pixel data");

    Surface out(h.Width, h.Height);
    for (int32_t row = 0; row < h.Height; ++row) {
        const uint8_t* src = bytes.data() + pixelOffset + rowBytes * size_t(row);
        uint32_t* dst = &out.At(0, h.TopDown ? row : h.Height - 1 - row);
        for (int32_t x = 0; x < h.Width; ++x) {
            uint32_t argb;
            if (h.BitCount <= 8) {
                const uint32_t bit = uint32_t(x) * h.BitCount;
                // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 2 starts
                // at bit 8 and takes byte 1 shifted by 4; x = 3 starts at bit 12 and takes the
                // same byte unshifted.
                const uint32_t index = (src[bit / 8] >> (8 - h.BitCount - bit % 8)) & ((1u << h.BitCount) - 1u);
                argb = color(index);
            } else {
                const uint8_t* p = src + size_t(x) * (h.BitCount / 8);
                uint32_t v = p[0] | uint32_t(p[1]) << 8;
                // The higher bytes are read only at depths that have them; otherwise the last
                // pixel of an unpadded last row would read past the checked size.
                if (h.BitCount >= 24) v |= uint32_t(p[2]) << 16;
                if (h.BitCount == 32) v |= uint32_t(p[3]) << 24;
                // Extract returns at most 255, so the channels cannot spill into each other. Alpha
                // is set to 255 whatever the file's fourth byte holds.
                argb = 0xFF000000u | red.Extract(v) << 16 | green.Extract(v) << 8 | blue.Extract(v);
            }
            dst[x] = argb;
        }
    }
    return out;
}

} // namespace platform::gfx
