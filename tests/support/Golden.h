// Golden-image comparison for drawing tests: a surface must equal tests/golden/<name>.png exactly.
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <string>

namespace kvtest {

// Compares every RGBA pixel with the golden picture. With KV_UPDATE_GOLDEN=1 in the environment the golden
// is (re)written instead. On a mismatch the actual picture is written to <build>/golden-actual/<name>.png and
// the failure names the first differing pixel and the number of differing pixels.
void ExpectMatchesGolden(const platform::gfx::Surface& actual, const std::string& name);

// A frame as the screen shows it (the back buffer's alpha plays no part there): every pixel made opaque.
platform::gfx::Surface OpaquePicture(const platform::gfx::Surface& frame);

} // namespace kvtest
