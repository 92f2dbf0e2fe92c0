// Drawing layer: the 2D path, the 3D sprite path, outlined labels and numbers.
#include "render/uSurface.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"

#include <algorithm>

namespace render {

using namespace platform::gfx;

namespace {

// Equal on every corner, so texture coordinates run linearly across a 2D quad with no perspective.
constexpr float Rhw2D = 0.5f;
constexpr uint32_t FillSpecular = 0xFFFFFFFFu;

// Linear filtering for one draw; point sampling is put back afterwards.
class FilterScope {
public:
    // With filter false the scope touches nothing. Otherwise the destructor sets point sampling
    // outright rather than the earlier value, so draws outside a scope can count on point
    // sampling.
    FilterScope(platform::gfx::Device& device, bool filter) : D(device), On(filter) {
        if (On) Set(FilterLinear);
    }
    ~FilterScope() {
        if (On) Set(FilterPoint);
    }
    FilterScope(const FilterScope&) = delete;
    FilterScope& operator=(const FilterScope&) = delete;

private:
    void Set(uint32_t value) {
        D.SetSamplerState(0, SamplerState::MagFilter, value);
        D.SetSamplerState(0, SamplerState::MinFilter, value);
    }
    platform::gfx::Device& D;
    bool On;
};

// 32 is the byte size of either vertex record, eight 4-byte values each; a change to TVertex2D or
// TVertex3D must change it too. A strip of two triangles reads four vertices.
void DrawStrip(platform::gfx::Device& device, const void* vertices, uint32_t triangles = 2) {
    device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, triangles, vertices, 32);
}

// A textured 2D quad: corners top-left, top-right, bottom-left, bottom-right.
void DrawTexturedQuad2D(Texture* texture, float left, float top, float right, float bottom, float u0, float u1, float z,
                        const TBlendColor& colour, bool filter) {
    platform::gfx::Device& device = Device();
    const uint32_t diffuse = ColorToARGB(colour);
    const TVertex2D v[4] = {{left, top, z, Rhw2D, diffuse, 0, u0, 0.0f},
                            {right, top, z, Rhw2D, diffuse, 0, u1, 0.0f},
                            {left, bottom, z, Rhw2D, diffuse, 0, u0, 1.0f},
                            {right, bottom, z, Rhw2D, diffuse, 0, u1, 1.0f}};
    device.SetTexture(0, texture);
    SetBlendMode(colour.Mode);
    FilterScope scope(device, filter);
    device.SetFVF(FvfVertex2D);
    DrawStrip(device, v);
    // Stage 0 is left empty because FillRect3D and FillTriangle3D bind nothing themselves and
    // would pick up a leftover texture.
    device.SetTexture(0, nullptr);
}

// Callers fill in just x and y; the rest is written here, into their array. count must fit the
// primitive: 3 for one listed triangle, 4 for a strip of two.
void DrawUntextured2D(PrimitiveType type, uint32_t triangles, TVertex2D* v, uint32_t count, float z,
                      const TBlendColor& colour) {
    platform::gfx::Device& device = Device();
    const uint32_t diffuse = ColorToARGB(colour);
    for (uint32_t i = 0; i < count; ++i) {
        v[i].Z = z;
        v[i].Rhw = Rhw2D;
        v[i].Diffuse = diffuse;
        v[i].Specular = FillSpecular;
    }
    device.SetTexture(0, nullptr);
    SetBlendMode(colour.Mode);
    device.SetFVF(FvfVertex2D);
    device.DrawPrimitiveUP(type, triangles, v, 32);
}

// The extents of a 3D sprite quad in pixel offsets from its anchor, and its texture coordinates.
struct QuadExtent {
    float Px0, Px1, Py0, Py1;
    float U0, U1, V0, V1;
};

// The defaults are the zero angles, so Rotation{} gives an upright sprite without computing any
// sine.
struct Rotation {
    float SinX = 0, SinY = 0, SinZ = 0, CosX = 1, CosY = 1, CosZ = 1;
};

Rotation RotationOf(const TVec3& angles) {
    Rotation r;
    SinCosDegrees(angles.X, r.SinX, r.CosX);
    SinCosDegrees(angles.Y, r.SinY, r.CosY);
    SinCosDegrees(angles.Z, r.SinZ, r.CosZ);
    return r;
}

// Sets the world, view, material and blend state of a 3D sprite anchored at screen pixel (x, y); gives d, the
// factor that keeps pixel offsets the same size at every depth.
float SetSpriteState(int32_t x, int32_t y, float depth, const TBlendColor& colour, const Rotation& r) {
    // Example: pixel (480, 120) gives x3 = 0.5 and y3 = 0.375. At depth 100 the world position is
    // (50, 37.5, 100), the view's shear and distance make it (100, 75, 200), and the projection
    // gives 0.5 and 0.5, which is pixel (480, 120) again.
    const float x3 = float(x - 320) / 320.0f;
    const float y3 = float(240 - y) / 240.0f * 0.75f;
    // Camera (320, 240) is the neutral one, so no battle shift enters; 100 matches the view
    // distance below and the unit of ScreenXTo3D.
    SetWorldTransform(r.SinX, r.SinY, r.SinZ, r.CosX, r.CosY, r.CosZ, x3, y3, depth, 320.0f, 240.0f, 100.0f);
    SetViewTransform(x3, y3, 1.0f, 100.0f);
    SetMaterialColor(colour);
    SetBlendMode(colour.Mode);
    // View depth is depth + 100, so depth 100 needs a quad twice as large to look the same. The
    // ends of the range follow from this: -98 lands on the near plane at 2, and 9900 on the far
    // plane at 10000.
    return depth / 100.0f + 1.0f;
}

TVertex3D SpriteVertex(float d, float px, float py, float u, float v) {
    // The 0.75 makes both axes agree: 32 pixels are 10 units across and, at d = 1, also 10 units
    // down. ScreenYTo3D turns the sign, since pixel rows count downwards.
    return TVertex3D{ScreenXTo3D(1.0f * d * px), ScreenYTo3D(0.75f * d * py), 0.0f, 0.5f, 0.0f, -1.0f, u, v};
}

// One quad of the sprite path; with no texture it draws with whatever stage 0 holds.
void DrawSpriteQuad(int32_t x, int32_t y, Texture* texture, float depth, const TBlendColor& colour, const Rotation& r,
                    const QuadExtent& q, bool filter) {
    platform::gfx::Device& device = Device();
    // Must come before the vertices, which need d; it also sets transforms, material and blending
    // for the draw.
    const float d = SetSpriteState(x, y, depth, colour, r);
    const TVertex3D v[4] = {SpriteVertex(d, q.Px0, q.Py0, q.U0, q.V0), SpriteVertex(d, q.Px1, q.Py0, q.U1, q.V0),
                            SpriteVertex(d, q.Px0, q.Py1, q.U0, q.V1), SpriteVertex(d, q.Px1, q.Py1, q.U1, q.V1)};
    if (texture) device.SetTexture(0, texture);
    FilterScope scope(device, filter);
    device.SetFVF(FvfVertex3D);
    DrawStrip(device, v);
    if (texture) device.SetTexture(0, nullptr);
}

// Lets callers pass null, such as a glyph that was not found, and simply draw nothing.
bool HasImage(const Texture* texture) {
    return texture && texture->ImageWidth() != 0;
}
// Both allocated sides are checked because DrawTextureRect and DrawTextureCropped divide by them.
bool HasSurface(const Texture* texture) {
    return texture && texture->AllocatedWidth() != 0 && texture->AllocatedHeight() != 0;
}

// Texture coordinates of the image inside its allocated surface.
float ImageU(const Texture& t) {
    // A 100-pixel image in a 128-pixel surface ends at 0.78125; going on to 1 would show the
    // unused margin.
    return float(t.ImageWidth()) / float(t.AllocatedWidth());
}
float ImageV(const Texture& t) {
    return float(t.ImageHeight()) / float(t.AllocatedHeight());
}

struct NumberFontInfo {
    int32_t Set = -1; // -1: no glyph set for that code
    int32_t Advance = 0;
};

// The sets follow the order INumberGlyphs expects. An unknown code keeps Set at -1, which
// DrawMagnitude takes as nothing to draw.
NumberFontInfo NumberFont(int32_t font) {
    switch (font) {
    case 5:
        return {0, 5};
    case 12:
        return {1, 9};
    case 14:
        return {2, 9};
    case 16:
        return {3, 10};
    case 24:
        return {4, 20};
    case -16:
        return {5, 12};
    default:
        return {};
    }
}

// Zero counts as one digit, so it is still drawn; 2147483648 gives 10. Meant for values of 0 and
// up, as a negative one would also give 1.
int32_t DecimalDigits(int64_t value) {
    int32_t count = 1;
    for (; value >= 10; value /= 10)
        ++count;
    return count;
}

void DrawGlyph(int32_t x, int32_t y, int32_t set, int32_t glyph, const TBlendColor& colour, bool filter) {
    // Without a glyph source the number is silently left out.
    if (const INumberGlyphs* glyphs = NumberGlyphs())
        DrawTexture(x, y, glyphs->NumberGlyph(set, glyph), 0.0f, colour, false, filter);
}

// Magnitudes up to 2^31 (the magnitude of the lowest 32-bit value) in a field of 1..10 cells.
void DrawMagnitude(int32_t x, int32_t y, int64_t value, int32_t digits, int32_t font, const TBlendColor& colour,
                   bool zeroPad, bool filter) {
    const NumberFontInfo f = NumberFont(font);
    if (f.Set < 0 || value < 0) return;
    digits = std::clamp(digits, 1, 10);
    const int32_t count = DecimalDigits(value);
    // Fills the cells before the first digit: 42 in 5 cells puts zeros in cells 0, 1 and 2. When
    // the value fills the field the loop does not run.
    if (zeroPad)
        for (int32_t k = 0; k < digits - count; ++k)
            DrawGlyph(x + k * f.Advance, y, f.Set, 0, colour, filter);
    // Goes from the last cell leftwards, taking the lowest digit each time, so numbers are
    // right-aligned: 42 in 5 cells puts 2 in cell 4 and 4 in cell 3. A number too long for its
    // field is not cut: 1234 in 2 cells runs on into cells -1 and -2, left of x.
    for (int32_t k = digits - 1; k >= digits - count; --k, value /= 10)
        DrawGlyph(x + k * f.Advance, y, f.Set, int32_t(value % 10), colour, filter);
}

// The outline leans right (+1 and +2, no -2); the text then goes twice on top, doubling its soft edges.
constexpr TPoint LabelOutline[5] = {{-1, 0}, {1, 0}, {2, 0}, {0, 1}, {0, -1}};

} // namespace

void FillTriangle(const TPoint& p1, const TPoint& p2, const TPoint& p3, float z, const TBlendColor& colour) {
    TVertex2D v[3] = {{float(p1.X), float(p1.Y)}, {float(p2.X), float(p2.Y)}, {float(p3.X), float(p3.Y)}};
    DrawUntextured2D(PrimitiveType::TriangleList, 1, v, 3, z, colour);
}

void FillQuad(const TPoint& p1, const TPoint& p2, const TPoint& p3, const TPoint& p4, float z,
              const TBlendColor& colour) {
    // Callers give the corners in order around the outline, while a strip needs them in zigzag; p4
    // therefore goes before p3. In outline order the two triangles would overlap and leave part of
    // the quad empty.
    TVertex2D v[4] = {
        {float(p1.X), float(p1.Y)}, {float(p2.X), float(p2.Y)}, {float(p4.X), float(p4.Y)}, {float(p3.X), float(p3.Y)}};
    DrawUntextured2D(PrimitiveType::TriangleStrip, 2, v, 4, z, colour);
}

void FillRect(const TRect& rect, const TBlendColor& colour, float z) {
    const float l = float(rect.Left), t = float(rect.Top), r = float(rect.Right), b = float(rect.Bottom);
    TVertex2D v[4] = {{l, t}, {r, t}, {l, b}, {r, b}};
    DrawUntextured2D(PrimitiveType::TriangleStrip, 2, v, 4, z, colour);
}

void DrawTexture2D(int32_t x, int32_t y, Texture* texture, float z, const TBlendColor& colour, bool mirror,
                   bool filter) {
    if (!texture) return;
    const int32_t w = texture->ImageWidth(), h = texture->ImageHeight();
    // Mirrored, x becomes the right edge: x = 100 with a 32-pixel image covers 68 to 100, and the
    // swapped U values flip the picture.
    const float left = float(mirror ? x - w : x), right = float(mirror ? x : x + w);
    DrawTexturedQuad2D(texture, left, float(y), right, float(y + h), mirror ? 1.0f : 0.0f, mirror ? 0.0f : 1.0f, z,
                       colour, filter);
}

void DrawTextureStretch2D(const TRect& rect, Texture* texture, const TBlendColor& colour, float z, bool mirror,
                          bool filter) {
    if (!texture) return;
    // Mirroring flips the picture inside the rectangle; the rectangle itself stays in place,
    // unlike in DrawTexture2D.
    DrawTexturedQuad2D(texture, float(rect.Left), float(rect.Top), float(rect.Right), float(rect.Bottom),
                       mirror ? 1.0f : 0.0f, mirror ? 0.0f : 1.0f, z, colour, filter);
}

void DrawLabel2D(int32_t x, int32_t y, Texture* texture, const TBlendColor& textColour,
                 const TBlendColor& outlineColour, bool filter) {
    // The outline goes first so that the text covers it. All seven draws share one depth, and the
    // less-or-equal depth test is what lets the later ones show over the earlier.
    for (const TPoint& o : LabelOutline)
        DrawTexture2D(x + o.X, y + o.Y, texture, 0.0f, outlineColour, false, filter);
    DrawTexture2D(x, y, texture, 0.0f, textColour, false, filter);
    DrawTexture2D(x, y, texture, 0.0f, textColour, false, filter);
}

void FillTriangle3D(const TPoint& p1, const TPoint& p2, const TPoint& p3, float depth, const TBlendColor& colour) {
    platform::gfx::Device& device = Device();
    // Anchored at pixel (0, 0), so the points can be used directly as offsets from the screen's
    // corner.
    const float d = SetSpriteState(0, 0, depth, colour, Rotation{});
    const TVertex3D v[3] = {SpriteVertex(d, float(p1.X) - 0.5f, float(p1.Y) - 0.5f, 0.0f, 0.0f),
                            SpriteVertex(d, float(p2.X) - 0.5f, float(p2.Y) - 0.5f, 0.0f, 0.0f),
                            SpriteVertex(d, float(p3.X) - 0.5f, float(p3.Y) - 0.5f, 0.0f, 0.0f)};
    device.SetFVF(FvfVertex3D);
    device.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, v, 32);
}

void FillRect3D(const TRect& rect, const TBlendColor& colour, float depth) {
    // The far edges stop half a pixel short: a rectangle 10 pixels wide spans offsets 0 to 9.5.
    // The textured sprite quads below do the same, apart from DrawTextureTiled and DrawSprite,
    // which work out their own size.
    const QuadExtent q{
        0.0f, float(rect.Right - rect.Left) - 0.5f, 0.0f, float(rect.Bottom - rect.Top) - 0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
    DrawSpriteQuad(rect.Left, rect.Top, nullptr, depth, colour, Rotation{}, q, false);
}

void DrawTexture(int32_t x, int32_t y, Texture* texture, float depth, const TBlendColor& colour, bool /*mirror*/,
                 bool filter) {
    if (!HasImage(texture)) return;
    const float w = float(texture->ImageWidth()), h = float(texture->ImageHeight());
    const QuadExtent q{0.0f, w - 0.5f, 0.0f, h - 0.5f, 0.0f, ImageU(*texture), 0.0f, ImageV(*texture)};
    DrawSpriteQuad(x, y, texture, depth, colour, Rotation{}, q, filter);
}

void DrawTextureRotated(int32_t x, int32_t y, Texture* texture, float depth, const TBlendColor& colour,
                        const TVec3& angles, const TPoint& anchor, bool /*mirror*/, bool filter) {
    if (!HasImage(texture)) return;
    const float w = float(texture->ImageWidth()), h = float(texture->ImageHeight());
    const float ax = float(anchor.X), ay = float(anchor.Y);
    // The anchor is the image pixel that lands on (x, y) and the point the sprite turns about,
    // because the vertices are offsets from it: a 32-pixel image anchored at 16 spans -16 to 15.5.
    const QuadExtent q{-ax, w - ax - 0.5f, -ay, h - ay - 0.5f, 0.0f, ImageU(*texture), 0.0f, ImageV(*texture)};
    DrawSpriteQuad(x, y, texture, depth, colour, RotationOf(angles), q, filter);
}

void DrawTextureTiled(int32_t x, int32_t y, Texture* texture, float scaleX, float scaleY, float offsetU, float offsetV,
                      float depth, const TBlendColor& colour, const TVec3& angles, const TPoint& anchor,
                      bool /*mirror*/, bool filter) {
    if (!HasImage(texture)) return;
    const float w = float(texture->ImageWidth()), h = float(texture->ImageHeight());
    const float ax = float(anchor.X), ay = float(anchor.Y);
    // Both offsets shift the pattern: added at both ends of the quad.
    const QuadExtent q{-ax * scaleX, (w - ax) * scaleX,
                       -ay * scaleY, (h - ay) * scaleY,
                       offsetU,      scaleX * w / float(texture->AllocatedWidth()) + offsetU,
                       offsetV,      scaleY * h / float(texture->AllocatedHeight()) + offsetV};
    platform::gfx::Device& device = Device();
    // U and V beyond 1 repeat only while wrapping is on. Clamping is put back after the draw so
    // that later sprites do not bleed in texels from their opposite edge.
    device.SetSamplerState(0, SamplerState::AddressU, AddressWrap);
    device.SetSamplerState(0, SamplerState::AddressV, AddressWrap);
    DrawSpriteQuad(x, y, texture, depth, colour, RotationOf(angles), q, filter);
    device.SetSamplerState(0, SamplerState::AddressU, AddressClamp);
    device.SetSamplerState(0, SamplerState::AddressV, AddressClamp);
}

void DrawSprite(int32_t x, int32_t y, Texture* texture, float z, float scaleX, float scaleY,
                const TBlendColor& /*colour*/, bool /*mirror*/, bool filter) {
    if (!HasSurface(texture)) return;
    platform::gfx::Device& device = Device();
    // Sets no transform, material or blend mode, so those in force at the call apply. Positions
    // are absolute: with an identity world matrix, the default view and z = 0, x = 480 becomes 50
    // units and lands on pixel 480. Nothing makes up for depth here, so a larger z looks smaller.
    const float x0 = ScreenXTo3D(x - 320);
    const float x1 = x0 + ScreenXTo3D((float(texture->AllocatedWidth()) - 0.5f) * scaleX);
    const float y0 = ScreenYTo3D(0.75f * float(y - 240));
    const float y1 = y0 + ScreenYTo3D(0.75f * (float(texture->AllocatedHeight()) - 0.5f) * scaleY);
    const TVertex3D v[4] = {{x0, y0, z, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f},
                            {x1, y0, z, 0.0f, 0.0f, -1.0f, 1.0f, 0.0f},
                            {x0, y1, z, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f},
                            {x1, y1, z, 0.0f, 0.0f, -1.0f, 1.0f, 1.0f}};
    device.SetTexture(0, texture);
    FilterScope scope(device, filter);
    device.SetFVF(FvfVertex3D);
    DrawStrip(device, v);
    device.SetTexture(0, nullptr);
}

void DrawTextureRect(const TRect& rect, Texture* texture, const TBlendColor& colour, float depth, bool /*mirror*/,
                     bool filter) {
    if (!HasSurface(texture)) return;
    // Stretches the image proper, without the surface's margin, to the rectangle whatever its
    // size.
    const QuadExtent q{0.0f, float(rect.Right - rect.Left) - 0.5f,
                       0.0f, float(rect.Bottom - rect.Top) - 0.5f,
                       0.0f, ImageU(*texture),
                       0.0f, ImageV(*texture)};
    DrawSpriteQuad(rect.Left, rect.Top, texture, depth, colour, Rotation{}, q, filter);
}

void DrawTextureCropped(const TRect& rect, Texture* texture, const TBlendColor& colour, float depth, bool /*mirror*/,
                        bool filter) {
    if (!HasSurface(texture)) return;
    const float w = float(rect.Right - rect.Left), h = float(rect.Bottom - rect.Top);
    // Keeps one texel per pixel and shows the top-left part: a rectangle 50 wide on a 128-pixel
    // surface ends at U = 0.390625. A rectangle larger than the surface goes past 1, where the
    // addressing mode decides what appears.
    const QuadExtent q{0.0f, w - 0.5f,
                       0.0f, h - 0.5f,
                       0.0f, w / float(texture->AllocatedWidth()),
                       0.0f, h / float(texture->AllocatedHeight())};
    DrawSpriteQuad(rect.Left, rect.Top, texture, depth, colour, Rotation{}, q, filter);
}

void DrawLabel(int32_t x, int32_t y, Texture* texture, const TBlendColor& textColour, const TBlendColor& outlineColour,
               bool filter) {
    // Same layering as DrawLabel2D, at depth 0 of the sprite path; the text must stay last.
    for (const TPoint& o : LabelOutline)
        DrawTexture(x + o.X, y + o.Y, texture, 0.0f, outlineColour, false, filter);
    DrawTexture(x, y, texture, 0.0f, textColour, false, filter);
    DrawTexture(x, y, texture, 0.0f, textColour, false, filter);
}

void DrawNumber(int32_t x, int32_t y, int32_t value, int32_t digits, int32_t font, const TBlendColor& colour,
                bool zeroPad, bool filter) {
    // A negative value draws nothing, not even padding; DrawSignedNumber is the one that takes it.
    DrawMagnitude(x, y, value, digits, font, colour, zeroPad, filter);
}

void DrawSignedNumber(int32_t x, int32_t y, int32_t value, int32_t digits, int32_t font, const TBlendColor& colour,
                      bool filter) {
    if (font != 5 && font != 14 && font != -16) return;
    const NumberFontInfo f = NumberFont(font);
    // Widened before the sign is turned, because the magnitude of -2147483648 does not fit in 32
    // bits.
    const int64_t magnitude = value < 0 ? -int64_t(value) : int64_t(value);
    const int32_t count = DecimalDigits(magnitude);
    if (value != 0)
        DrawGlyph(x + (std::clamp(digits, 1, 10) - count) * f.Advance, y, f.Set, value < 0 ? 11 : 10, colour, filter);
    DrawMagnitude(x + f.Advance, y, magnitude, digits, font, colour, false, filter);
}

} // namespace render
