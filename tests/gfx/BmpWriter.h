// Writes BMP pictures of the kinds Texture::LoadBmp reads, for the tests.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace gfxtest {

// A little-endian BMP picture writer for the tests that load pictures.
struct Bmp {
    // Both stay positive: the row loop counts up to Height, and TopDown alone turns the sign in
    // the header.
    int32_t Width = 3, Height = 2;
    uint16_t Bits = 24;
    bool TopDown = false;
    uint32_t Compression = 0;
    // 12 selects the short header with 16-bit sizes and three-byte palette entries; a larger value
    // is 40 plus a multiple of 4, the excess written as zeros.
    uint32_t InfoSize = 40;
    std::vector<uint32_t> Palette;                   // BGRA order as stored
    std::vector<uint32_t> Masks;                     // after a 40-byte header with bit fields
    // Must be set before Bytes() is called on a picture with pixels, since an empty function
    // throws.
    std::function<uint32_t(int32_t, int32_t)> Value; // pixel value at (x, y), y from the top

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        auto u16 = [&](uint32_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
        auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
        // Rows are padded to four bytes: 3 pixels of 24 bits give (72 + 31) / 32 * 4 = 12, nine of
        // them used.
        const size_t rowBytes = (size_t(Width) * Bits + 31) / 32 * 4;
        // Must count exactly what is written before the rows; the defaults give 14 + 40 = 54.
        const uint32_t offset =
            14 + InfoSize + uint32_t(Masks.size() * 4) + uint32_t(Palette.size()) * (InfoSize == 12 ? 3 : 4);
        out.push_back('B'), out.push_back('M');
        u32(offset + uint32_t(rowBytes) * uint32_t(Height));
        u32(0);
        u32(offset);
        u32(InfoSize);
        if (InfoSize == 12) {
            u16(uint32_t(Width)), u16(uint32_t(Height)), u16(1), u16(Bits);
        } else {
            u32(uint32_t(Width)), u32(uint32_t(TopDown ? -Height : Height)), u16(1), u16(Bits), u32(Compression);
            u32(0), u32(2835), u32(2835), u32(uint32_t(Palette.size())), u32(0);
            for (uint32_t i = 40; i < InfoSize; i += 4)
                u32(0);
        }
        for (uint32_t m : Masks)
            u32(m);
        for (uint32_t p : Palette) {
            if (InfoSize == 12)
                out.push_back(uint8_t(p)), out.push_back(uint8_t(p >> 8)), out.push_back(uint8_t(p >> 16));
            else
                u32(p);
        }
        for (int32_t row = 0; row < Height; ++row) {
            // Bottom-up pictures store their last row first.
            const int32_t y = TopDown ? row : Height - 1 - row;
            std::vector<uint8_t> line(rowBytes, 0);
            for (int32_t x = 0; x < Width; ++x) {
                const uint32_t v = Value(x, y);
                if (Bits < 8) {
                    const size_t bit = size_t(x) * Bits;
                    // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and
                    // x = 1 by 0. A value wider than Bits would spill into its left neighbour.
                    line[bit / 8] |= uint8_t(v << (8 - Bits - bit % 8));
                } else {
                    for (int k = 0; k < Bits / 8; ++k)
                        line[size_t(x) * (Bits / 8) + size_t(k)] = uint8_t(v >> (8 * k));
                }
            }
            out.insert(out.end(), line.begin(), line.end());
        }
        return out;
    }
};

} // namespace gfxtest
