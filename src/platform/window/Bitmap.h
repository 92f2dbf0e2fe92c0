// Saving a frame as a 24-bit BMP picture (the screenshots).
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// The surface as a BMP picture, bottom-up, 24 bits per pixel.
std::vector<uint8_t> EncodeBitmap24(const gfx::Surface& surface);
// Writes EncodeBitmap24 of the surface; false when the file cannot be written.
bool SaveBitmap24(const gfx::Surface& surface, std::string_view path);

} // namespace platform
