/*
 * Compares a drawn surface with a stored PNG, all 32 bits of each pixel, and reports a difference
 * as a non-fatal failure, so the calling test goes on. With KV_UPDATE_GOLDEN set to exactly 1 it
 * writes the picture as the new golden and compares nothing. On a mismatch the actual picture is
 * saved under the binary folder and the failure names its path. OpaquePicture prepares a frame
 * whose alpha should not count.
 */
#include "support/Golden.h"

#include "platform/gfx/Png.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kvtest {

namespace {

std::string Hex(uint32_t argb) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", argb);
    return text;
}

} // namespace

void ExpectMatchesGolden(const platform::gfx::Surface& actual, const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path golden = fs::path(KV_TEST_SOURCE_DIR) / "golden" / (name + ".png");
    const char* update = std::getenv("KV_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        fs::create_directories(golden.parent_path());
        platform::gfx::WritePng(golden.string(), actual, true);
        return;
    }
    if (!fs::exists(golden)) {
        ADD_FAILURE() << "golden " << golden << " is missing (run with KV_UPDATE_GOLDEN=1 to create it)";
        return;
    }
    const platform::gfx::Surface expected = platform::gfx::ReadPng(golden.string());
    bool same = expected.Width == actual.Width && expected.Height == actual.Height;
    size_t differing = 0;
    std::string first;
    if (same) {
        // The increment runs only for a pixel that differs, so differing counts them all while
        // first keeps the topmost, and leftmost in its row. The sizes are compared beforehand
        // because the same coordinates must be valid in both pictures.
        for (int32_t y = 0; y < actual.Height; ++y)
            for (int32_t x = 0; x < actual.Width; ++x)
                if (actual.At(x, y) != expected.At(x, y) && differing++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + Hex(actual.At(x, y)) +
                            ", expected " + Hex(expected.At(x, y));
        same = differing == 0;
    }
    if (same) return;
    const fs::path written = fs::path(KV_BINARY_DIR) / "golden-actual" / (name + ".png");
    fs::create_directories(written.parent_path());
    platform::gfx::WritePng(written.string(), actual, true);
    if (expected.Width != actual.Width || expected.Height != actual.Height)
        ADD_FAILURE() << "golden " << name << ": size " << actual.Width << " x " << actual.Height << ", expected "
                      << expected.Width << " x " << expected.Height << "; actual picture written to " << written;
    else
        ADD_FAILURE() << "golden " << name << ": " << differing << " pixels differ, first at " << first
                      << "; actual picture written to " << written;
}

// Returns a copy with alpha forced to 255 and the colours kept: 0x003A4A66 becomes 0xFF3A4A66.
platform::gfx::Surface OpaquePicture(const platform::gfx::Surface& frame) {
    platform::gfx::Surface shown = frame;
    for (uint32_t& p : shown.Pixels)
        p |= 0xFF000000u;
    return shown;
}

} // namespace kvtest
