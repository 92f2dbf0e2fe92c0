/*
 * Builds a complete BMP picture in memory and hands it to WriteFileAtomic, so the sizes in the
 * header must be known before the pixels are written.
 */
#include "platform/window/Bitmap.h"

#include "platform/system/Files.h"
#include "rtl/BinaryIO.h"

namespace platform {

std::vector<uint8_t> EncodeBitmap24(const gfx::Surface& surface) {
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16, so
    // one zero follows each row.
    const uint32_t rowBytes = (uint32_t(surface.Width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * uint32_t(surface.Height);
    rtl::TRecordWriter w;
    w.Bytes.reserve(54 + imageBytes);
    w.WriteU8('B');
    w.WriteU8('M');
    w.WriteU32(54 + imageBytes);
    w.WriteU32(0);
    w.WriteU32(54);
    w.WriteU32(40);
    w.WriteI32(surface.Width);
    w.WriteI32(surface.Height);
    w.WriteU16(1);
    w.WriteU16(24);
    w.WriteU32(0);
    w.WriteU32(imageBytes);
    w.WriteI32(2835);
    w.WriteI32(2835);
    w.WriteU32(0);
    w.WriteU32(0);
    // A positive height in the header means the bottom row comes first.
    for (int32_t y = surface.Height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < surface.Width; ++x) {
            uint32_t p = surface.At(x, y);
            // The low byte goes first, giving blue, green, red; alpha is dropped.
            w.WriteU8(uint8_t(p));
            w.WriteU8(uint8_t(p >> 8));
            w.WriteU8(uint8_t(p >> 16));
        }
        w.WriteZeros(rowBytes - uint32_t(surface.Width) * 3);
    }
    return w.Bytes;
}

bool SaveBitmap24(const gfx::Surface& surface, std::string_view path) {
    return WriteFileAtomic(path, EncodeBitmap24(surface));
}

} // namespace platform
