// BMP pictures decoded into an ARGB surface with alpha 255 (the pictures of the sprite archives).
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <cstdint>
#include <span>

namespace platform::gfx {

// Pictures of 1, 4, 8, 16, 24 or 32 bits per pixel, bottom-up or top-down: uncompressed (BI_RGB, or
// BI_BITFIELDS with contiguous masks) or run-length coded at 4 and 8 bits. Raises rtl::EDataError for
// anything malformed or larger than maxSide.
Surface DecodeBmp(std::span<const uint8_t> bytes, int32_t maxSide);

} // namespace platform::gfx
