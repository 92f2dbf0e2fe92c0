/*
 * Fills a clamped texture's blocks row by row on the first request after a Drop; until the next
 * Drop, later requests get the same storage without looking at the texels passed.
 */
#include "platform/gfx/TexelBlocks.h"

#include <algorithm>

namespace platform::gfx {

const uint32_t* ClampedTexelBlocks::Of(const Surface& texels) {
    if (!Made) {
        const int32_t w = texels.Width, h = texels.Height;
        Blocks.resize(size_t(w + 1) * size_t(h + 1));
        Block* to = Blocks.data();
        for (int32_t y0 = -1; y0 < h; ++y0) {
            // At y0 = -1 both rows are row 0.
            const int32_t ya = std::max(y0, 0), yb = std::min(y0 + 1, h - 1);
            for (int32_t x0 = -1; x0 < w; ++x0) {
                const int32_t xa = std::max(x0, 0), xb = std::min(x0 + 1, w - 1);
                *to++ = Block{{texels.At(xa, ya), texels.At(xb, ya), texels.At(xa, yb), texels.At(xb, yb)}};
            }
        }
        Made = true;
    }
    return Blocks.front().Texels;
}

} // namespace platform::gfx
