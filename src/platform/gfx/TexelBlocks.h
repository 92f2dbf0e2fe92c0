// A texture's texels in blocks of four for the eight-pixel rows kernel (TexelFetchAvx2.cpp), so that a filtered
// pixel's four texels are one 16-byte load. Kept by the texture, made on first need and remade after its texels
// change, so that the many small textures of a frame each make theirs once.
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <cstdint>
#include <vector>

namespace platform::gfx {

// Blocks of a texture clamped on both axes. For a pixel whose upper left filter texel is (x0, y0), x0 in
// -1 .. width - 1 and y0 in -1 .. height - 1, block (x0 + 1) + (y0 + 1) (width + 1) holds the texels at
// (x0, y0), (x0 + 1, y0), (x0, y0 + 1) and (x0 + 1, y0 + 1), each clamped into the texture. Beyond that range
// both texels of an axis are its edge texel, as in the nearest block, so a pixel clamps x0 and y0 into it.
class ClampedTexelBlocks {
public:
    // The largest texture that takes blocks: 64 x 64 texels make 67 KB of them.
    static constexpr int32_t MaxTexels = 4096;
    static bool Takes(int32_t width, int32_t height) {
        return width > 0 && height > 0 && width * height <= MaxTexels;
    }

    ClampedTexelBlocks() = default;
    ClampedTexelBlocks(const ClampedTexelBlocks&) = delete;
    ClampedTexelBlocks& operator=(const ClampedTexelBlocks&) = delete;

    // The blocks of `texels` (of a size that Takes), made unless they are already: four texels a block, 16-byte
    // aligned. They stay valid until Drop.
    const uint32_t* Of(const Surface& texels);
    // The texels changed: the next Of makes the blocks again (into the same storage where the size allows).
    void Drop() { Made = false; }

private:
    struct alignas(16) Block {
        uint32_t Texels[4];
    };
    std::vector<Block> Blocks;
    bool Made = false;
};

} // namespace platform::gfx
