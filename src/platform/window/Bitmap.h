// Saving a frame as a 24-bit BMP picture (the screenshots).
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <string_view>

namespace platform {

// Writes the surface bottom-up, 24 bits per pixel; false when the file cannot be written.
bool SaveBitmap24(const gfx::Surface& surface, std::string_view path);

} // namespace platform
