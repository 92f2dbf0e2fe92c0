/*
 * Changes texels in a fixed order: the mutating methods call TexelsChanging first, so a reader
 * holding the texture finishes with the old texels and the cached blocks and opacity are
 * discarded, and only then touch Pixels. Once the writable surface is handed out, HandedOut stays
 * set, even through assignment or SetSize, because that reference still names this Pixels member.
 */
#include "platform/gfx/Texture.h"

#include "platform/gfx/Bmp.h"
#include "rtl/Exceptions.h"

#include <algorithm>
#include <string>
#include <utility>

namespace platform::gfx {

namespace {

// The part of rect that lies on the surface; empty rectangles come back with Left >= Right.
Rect ClipToSurface(const Rect& rect, const Surface& s) {
    return Rect{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, s.Width),
                std::min(rect.Bottom, s.Height)};
}

} // namespace

Texture::Texture(Texture&& other) noexcept : ImageW(other.ImageW), ImageH(other.ImageH) {
    other.TexelsChanging();
    Pixels = std::move(other.Pixels);
}

Texture& Texture::operator=(const Texture& other) {
    if (this == &other) return *this;
    TexelsChanging();
    ImageW = other.ImageW;
    ImageH = other.ImageH;
    Pixels = other.Pixels;
    return *this;
}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this == &other) return *this;
    TexelsChanging();
    // Both textures lose their texels here, so the readers of both must finish before the move.
    other.TexelsChanging();
    ImageW = other.ImageW;
    ImageH = other.ImageH;
    Pixels = std::move(other.Pixels);
    return *this;
}

bool Texture::Hold(TextureReader* reader) {
    if (HandedOut || (Reader && Reader != reader)) return false;
    Reader = reader;
    return true;
}

// Reader is cleared before the callback, so a reader is told once per Hold and must call Hold
// again for the new texels.
void Texture::TexelsChanging() {
    // The reader draws what it holds first, which may make the blocks of the texels as they still are.
    if (TextureReader* reader = std::exchange(Reader, nullptr)) reader->TexelsChanging();
    Clamped.Drop();
    KnownOpacity = Opacity::Unknown;
}

bool Texture::Opaque() const {
    if (HandedOut || Pixels.Pixels.empty()) return false;
    // Alpha is the top byte, so one unsigned comparison tests it: 0xFF000000 passes, 0xFEFFFFFF
    // does not.
    if (KnownOpacity == Opacity::Unknown)
        KnownOpacity =
            std::all_of(Pixels.Pixels.begin(), Pixels.Pixels.end(), [](uint32_t texel) { return texel >= 0xFF000000u; })
                ? Opacity::Opaque
                : Opacity::NotOpaque;
    return KnownOpacity == Opacity::Opaque;
}

void Texture::SetSize(int32_t width, int32_t height) {
    // Checked before TexelsChanging, so a rejected size such as 8193 leaves texels and reader
    // untouched.
    if (width < 0 || height < 0 || width > MaxSize || height > MaxSize)
        throw rtl::ERangeError("texture size " + std::to_string(width) + " x " + std::to_string(height) +
                               " is out of range");
    TexelsChanging();
    ImageW = width;
    ImageH = height;
    Pixels = Surface(width, height);
}

void Texture::FillRect(const Rect& rect, uint32_t argb) {
    TexelsChanging();
    // Right and Bottom are exclusive: on an 8 x 8 surface, {-5, 0, 10, 4} becomes {0, 0, 8, 4}.
    const Rect r = ClipToSurface(rect, Pixels);
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        if (r.Left < r.Right) std::fill(&Pixels.At(r.Left, y), &Pixels.At(r.Left, y) + (r.Right - r.Left), argb);
}

void Texture::SetColorKey(const Rect& rect, uint32_t rgb) {
    TexelsChanging();
    const Rect r = ClipToSurface(rect, Pixels);
    const uint32_t key = rgb & 0x00FFFFFFu;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x) {
            uint32_t& texel = Pixels.At(x, y);
            // key has a zero top byte, so storing it clears alpha and keeps the colour: 0xFF00FF00
            // becomes 0x0000FF00.
            if ((texel & 0x00FFFFFFu) == key) texel = key;
        }
}

void Texture::LoadBmp(std::span<const uint8_t> bytes) {
    // Decoded into a local, so an exception comes before the reader is told.
    Surface picture = DecodeBmp(bytes, MaxSize);
    TexelsChanging();
    ImageW = picture.Width;
    ImageH = picture.Height;
    Pixels = std::move(picture);
}

} // namespace platform::gfx
