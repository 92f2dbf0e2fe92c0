// PNG pictures of a surface: the headless runner's frames and the golden images of the tests.
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::gfx {

// An 8-bit RGBA (withAlpha) or RGB picture of the surface.
std::vector<uint8_t> EncodePng(const Surface& surface, bool withAlpha);
// Raises rtl::EInOutError when the file cannot be written.
void WritePng(const std::string& path, const Surface& surface, bool withAlpha);

// Reads 8-bit RGB or RGBA pictures without interlacing (what EncodePng writes); RGB pixels get alpha 255.
// Anything else, or a damaged picture, raises rtl::EDataError.
Surface DecodePng(std::span<const uint8_t> bytes);
// Raises rtl::EInOutError when the file cannot be read.
Surface ReadPng(const std::string& path);

} // namespace platform::gfx
