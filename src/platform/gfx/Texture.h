// A 32-bit ARGB texture of the software device: an image size inside an allocated surface, filled,
// colour-keyed or loaded from a BMP picture, and usable as a render target through its surface.
#pragma once

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/TexelBlocks.h"

#include <cstdint>
#include <span>

namespace platform::gfx {

// Told before the texels of a texture it holds change or go away (a device's pending draws, which read them later).
class TextureReader {
public:
    virtual void TexelsChanging() = 0;

protected:
    ~TextureReader() = default;
};

class Texture {
public:
    Texture() = default;
    Texture(int32_t width, int32_t height) { SetSize(width, height); }
    ~Texture() { TexelsChanging(); }
    // A copy is a texture of its own: no reader holds it and its surface has not been handed out.
    Texture(const Texture& other) : ImageW(other.ImageW), ImageH(other.ImageH), Pixels(other.Pixels) {}
    Texture(Texture&& other) noexcept;
    Texture& operator=(const Texture& other);
    Texture& operator=(Texture&& other) noexcept;

    // Image and allocated size become width x height; every texel is cleared to transparent black.
    // Sizes outside 0..MaxSize raise rtl::ERangeError.
    void SetSize(int32_t width, int32_t height);
    // Both rectangles are clipped to the allocated surface.
    void FillRect(const Rect& rect, uint32_t argb);
    // Texels whose RGB equals rgb (the low 24 bits) get alpha 0; the others keep their alpha.
    void SetColorKey(const Rect& rect, uint32_t rgb);
    // Decodes a BMP picture (1, 4, 8, 16, 24 or 32 bits, either row order, run-length coded at 4 and 8 bits)
    // with alpha 255 everywhere; the texture takes the picture's size. A malformed picture raises
    // rtl::EDataError and leaves the texture as it was.
    void LoadBmp(std::span<const uint8_t> bytes);

    int32_t ImageWidth() const { return ImageW; }
    int32_t ImageHeight() const { return ImageH; }
    int32_t AllocatedWidth() const { return Pixels.Width; }
    int32_t AllocatedHeight() const { return Pixels.Height; }
    Rect Bounds() const { return Rect{0, 0, Pixels.Width, Pixels.Height}; }

    // The allocated surface; bind it with Device::SetRenderTarget to draw into the texture. The writable one
    // may be kept and written at any time after, so from then on no reader may hold the texture.
    Surface& GetSurface() {
        TexelsChanging();
        HandedOut = true;
        return Pixels;
    }
    const Surface& GetSurface() const { return Pixels; }
    // The texels' blocks for draws clamped on both axes, dropped whenever the texels change; null once the
    // writable surface was handed out, as the texels may then change unseen.
    ClampedTexelBlocks* ClampedBlocks() { return HandedOut ? nullptr : &Clamped; }
    // Whether every texel of the allocated surface has alpha 255, looked at once until the texels change; false
    // for an empty surface and once the writable surface was handed out, as the texels may then change unseen.
    bool Opaque() const;

    // Lets reader keep the texels until it is told they change: false when the writable surface was handed out
    // or another reader holds them.
    bool Hold(TextureReader* reader);
    // The reader no longer needs the texels.
    void Release(const TextureReader* reader) {
        if (Reader == reader) Reader = nullptr;
    }

    static constexpr int32_t MaxSize = 8192;

private:
    void TexelsChanging();

    int32_t ImageW = 0, ImageH = 0;
    Surface Pixels;
    TextureReader* Reader = nullptr;
    bool HandedOut = false;
    ClampedTexelBlocks Clamped; // a copy or move makes its own
    enum class Opacity : uint8_t { Unknown, Opaque, NotOpaque };
    mutable Opacity KnownOpacity = Opacity::Unknown; // a copy or move looks again
};

} // namespace platform::gfx
