// Drawing layer: device access, colours, units, rotations, matrices, transform setters, material and blending.
#include "render/uSurface.h"

#include "platform/gfx/Device.h"
#include "rtl/Exceptions.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <cmath>

namespace render {

using namespace platform::gfx;

int8_t CurrentBlendMode = -1;
Texture* CurrentTerrainTexture = nullptr;

namespace {
// Not owned: whoever calls SetDevice keeps the device alive until it is replaced or cleared.
platform::gfx::Device* TheDevice = nullptr;
const INumberGlyphs* TheNumberGlyphs = nullptr;

// The rotation for row vectors that turns axis a towards axis b: about X (1, 2), about Y (2, 0), about Z (0, 1).
TMatrix4 AxisRotation(int a, int b, float degrees) {
    // Worked case: about Z by 90 degrees, the row vector (1, 0, 0) becomes (c, s, 0), which is (0,
    // 1, 0) but for rounding.
    float s, c;
    SinCosDegrees(degrees, s, c);
    TMatrix4 r = TMatrix4::Identity();
    r.m[a][a] = c, r.m[a][b] = s;
    r.m[b][a] = -s, r.m[b][b] = c;
    return r;
}
TMatrix4 RotationX(float degrees) {
    return AxisRotation(1, 2, degrees);
}
TMatrix4 RotationY(float degrees) {
    return AxisRotation(2, 0, degrees);
}
TMatrix4 RotationZ(float degrees) {
    return AxisRotation(0, 1, degrees);
}

// The translation row the world setters share: the battle camera shifts it, scale turns it into world units.
void SetWorldTranslationRow(TMatrix4& m, float x3, float y3, float depth, float camX, float camY, float scale) {
    // A camera at (320, 240) adds no shift. With camX = 480 the row moves left by 0.5, or 50 units
    // at scale 100; camY = 360 adds 0.5 * 0.75 = 0.375 to y before scaling. The signs differ
    // because screen y runs down and world y runs up.
    m.m[3][0] = (x3 - (camX - 320.0f) / 320.0f) * scale;
    m.m[3][1] = ((camY - 240.0f) / 240.0f * 0.75f + y3) * scale;
    m.m[3][2] = depth;
    m.m[3][3] = 1.0f;
}

ColorValue Scaled(const TBlendColor& c) {
    return ColorValue{float(c.R) / 255.0f, float(c.G) / 255.0f, float(c.B) / 255.0f, float(c.A) / 255.0f};
}
} // namespace

// What was remembered describes the previous device, so both values are dropped; otherwise
// SetBlendMode could skip states that the new device has not received.
void SetDevice(platform::gfx::Device* device) {
    TheDevice = device;
    CurrentBlendMode = -1;
    CurrentTerrainTexture = nullptr;
}

platform::gfx::Device& Device() {
    if (!TheDevice) throw rtl::EAccessViolation("drawing without a device");
    return *TheDevice;
}

bool HasDevice() {
    return TheDevice != nullptr;
}

// Works on the device passed in, so it does not need SetDevice to have run.
void ApplyFixedStates(platform::gfx::Device& d) {
    d.SetViewport(ViewportRect{0, 0, d.Width(), d.Height(), 0.0f, 1.0f});
    const float nearZ = 2.0f, farZ = 10000.0f;
    // With w taken from z, depth becomes q * (z - near) / z: 0 at z = 2 and 1 at z = 10000.
    const float q = farZ / (farZ - nearZ);
    TMatrix4 projection;
    projection.m[0][0] = 1.0f;
    // World y is kept in the same unit as x, so half the screen height is 0.75 of half its width;
    // 4/3 brings that back to 1.
    projection.m[1][1] = 4.0f / 3.0f;
    projection.m[2][2] = q;
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -q * nearZ;
    d.SetTransform(TransformType::Projection, projection);
    Material material;
    material.Power = 1.0f;
    d.SetMaterial(material);
    Light light;
    light.Type = LightType::Directional;
    light.Diffuse = ColorValue{0.1f, 0.1f, 0.1f, 0.0f};
    light.Ambient = ColorValue{0.6f, 0.6f, 0.6f, 0.0f};
    light.Direction = Vector3{50.0f, -10.0f, 32.0f};
    light.Range = 0.0f;
    d.SetLight(0, light);
    d.LightEnable(0, true);
    d.SetTexture(0, nullptr);
    d.SetRenderState(RenderState::ZEnable, 1);
    d.SetRenderState(RenderState::ZWriteEnable, 1);
    d.SetRenderState(RenderState::ZFunc, CmpLessEqual);
    d.SetRenderState(RenderState::AlphaTestEnable, 1);
    // Together with the greater-than test this drops pixels of alpha 0, so the clear parts of a
    // sprite leave no depth behind to hide later draws.
    d.SetRenderState(RenderState::AlphaRef, 0);
    d.SetRenderState(RenderState::AlphaFunc, CmpGreater);
    d.SetRenderState(RenderState::ShadeMode, ShadeFlat);
    d.SetRenderState(RenderState::AntialiasedLineEnable, 0);
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    d.SetTextureStageState(0, TextureStageState::AlphaArg1, TaTexture);
    d.SetTextureStageState(0, TextureStageState::AlphaArg2, TaDiffuse);
    d.SetTextureStageState(0, TextureStageState::AlphaOp, TopModulate);
}

void SetNumberGlyphs(const INumberGlyphs* glyphs) {
    TheNumberGlyphs = glyphs;
}
const INumberGlyphs* NumberGlyphs() {
    return TheNumberGlyphs;
}

const TBlendColor& GaugeLevelColor(int32_t percent) {
    // Integer division makes steps of 20: 59 gives entry 2, 100 gives entry 5, and 120 would give
    // 6 but is held to 5.
    return GaugeLevelColors[std::clamp(percent / 20, 0, 5)];
}

uint32_t ColorToARGB(const TBlendColor& colour) {
    // Alpha goes in the top byte and Mode is left out: ColorCompareUp packs to 0xFF80C0FF.
    return uint32_t(colour.A) << 24 | uint32_t(colour.R) << 16 | uint32_t(colour.G) << 8 | uint32_t(colour.B);
}

TBlendColor MakeColor(int8_t mode, uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return TBlendColor{mode, a, r, g, b};
}

TBlendColor ScaleColor(const TBlendColor& colour, float factor) {
    // Clamping comes before the narrowing to a byte: 200 * 1.5 = 300 gives 255, where a bare cast
    // would wrap to 44. A negative factor gives 0. Mode and alpha pass through unscaled.
    auto scale = [factor](uint8_t c) { return uint8_t(std::clamp<int64_t>(rtl::Round(float(c) * factor), 0, 255)); };
    return TBlendColor{colour.Mode, colour.A, scale(colour.R), scale(colour.G), scale(colour.B)};
}

TVertex2D MakeVertex2D(float x, float y, float z, float rhw, uint32_t diffuse, uint32_t specular, float u, float v) {
    return TVertex2D{x, y, z, rhw, diffuse, specular, u, v};
}

TVertex3D MakeVertex3D(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    return TVertex3D{x, y, z, nx, ny, nz, u, v};
}

void SinCosDegrees(float degrees, float& sine, float& cosine) {
    constexpr long double degToRad = 3.14159265358979323846264338327950288L / 180.0L;
    // The angle is rounded to float before the sine is taken, so the cosine of 90 degrees is a
    // tiny non-zero value. Keeping more precision here would change the last bits of every matrix
    // built from it.
    const float radians = float(degrees * degToRad);
    sine = float(std::sin(static_cast<long double>(radians)));
    cosine = float(std::cos(static_cast<long double>(radians)));
}

// Both coordinates are read before dst is written, so src and dst may be the same point. (10, 0)
// by 90 degrees gives (0, 10), which is clockwise on a screen whose y runs down.
void RotatePoint(const TPoint& src, TPoint& dst, float degrees) {
    float s, c;
    SinCosDegrees(degrees, s, c);
    const float x = float(src.X), y = float(src.Y);
    const auto rx = int32_t(rtl::Round(x * c - y * s));
    const auto ry = int32_t(rtl::Round(x * s + y * c));
    dst = TPoint{rx, ry};
}

// As RotatePoint but without rounding, so chained turns such as those in SetCameraTransform do not
// gather whole-pixel errors.
void RotatePointF(const TPointF& src, TPointF& dst, float degrees) {
    float s, c;
    SinCosDegrees(degrees, s, c);
    const float rx = src.X * c - src.Y * s;
    const float ry = src.X * s + src.Y * c;
    dst = TPointF{rx, ry};
}

// The product is built in a local because the setters below pass the same matrix as input and
// output; writing straight to out would spoil elements still to be read.
void MultiplyMatrix(const TMatrix4& a, const TMatrix4& b, TMatrix4& out) {
    TMatrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    out = r;
}

void RotateMatrixX(const TMatrix4& m, TMatrix4& out, float degrees) {
    MultiplyMatrix(m, RotationX(degrees), out);
}
void RotateMatrixY(const TMatrix4& m, TMatrix4& out, float degrees) {
    MultiplyMatrix(m, RotationY(degrees), out);
}
void RotateMatrixZ(const TMatrix4& m, TMatrix4& out, float degrees) {
    MultiplyMatrix(m, RotationZ(degrees), out);
}

void SetWorldTransform(float sinX, float sinY, float sinZ, float cosX, float cosY, float cosZ, float x3, float y3,
                       float depth, float camX, float camY, float scale) {
    // Rows 0..2 are the product X, then Y, then Z for row vectors, written out from sines and
    // cosines the caller has already computed. The other setters turn in other orders, so the same
    // angles do not give the same matrix there.
    TMatrix4 w;
    w.m[0] = {cosY * cosZ, cosY * sinZ, -sinY, 0.0f};
    w.m[1] = {sinX * sinY * cosZ - cosX * sinZ, sinX * sinY * sinZ + cosX * cosZ, sinX * cosY, 0.0f};
    w.m[2] = {cosX * sinY * cosZ + sinX * sinZ, cosX * sinY * sinZ - sinX * cosZ, cosX * cosY, 0.0f};
    SetWorldTranslationRow(w, x3, y3, depth, camX, camY, scale);
    Device().SetTransform(TransformType::World, w);
}

void SetWorldTranslation(float x, float y, float z) {
    TMatrix4 w = TMatrix4::Identity();
    w.m[3] = {x, y, z, 1.0f};
    Device().SetTransform(TransformType::World, w);
}

void SetWorldRotationTranslation(const TVec3& angles, float x, float y, float z) {
    // Turns about Z first, then X, then Y; with row vectors each later factor acts on the result
    // of the earlier ones.
    TMatrix4 w = RotationZ(angles.Z);
    RotateMatrixX(w, w, angles.X);
    RotateMatrixY(w, w, angles.Y);
    w.m[3] = {x, y, z, 1.0f}; // times a translation: only the last row changes
    Device().SetTransform(TransformType::World, w);
}

void SetWorldTransformHalfHeight(float angleX, float angleY, float angleZ, float x3, float y3, float depth, float camX,
                                 float camY, float scale) {
    // The order here is Y, Z, X. Halving column 1 comes after the turns, so it squashes the
    // already rotated shape along world y; the translation row is written after that and keeps its
    // full height.
    TMatrix4 w = RotationY(angleY);
    RotateMatrixZ(w, w, angleZ);
    RotateMatrixX(w, w, angleX);
    for (int i = 0; i < 3; ++i)
        w.m[i][1] *= 0.5f; // times the scaling (1, 0.5, 1)
    SetWorldTranslationRow(w, x3, y3, depth, camX, camY, scale);
    Device().SetTransform(TransformType::World, w);
}

void SetViewTransform(float shearX, float shearY, float /*spare*/, float distance) {
    TMatrix4 v = TMatrix4::Identity();
    // The shear adds z * shearX to x and z * shearY to y, sliding points sideways in proportion to
    // their depth. SetSpriteState uses this to hold a sprite on its pixel at any depth.
    v.m[2] = {shearX, shearY, 1.0f, 0.0f};
    v.m[3] = {0.0f, 0.0f, distance, 1.0f};
    Device().SetTransform(TransformType::View, v);
}

void SetDefaultView() {
    TMatrix4 v = TMatrix4::Identity();
    // Puts z = 0 at view depth 100, where 100 units reach the screen's side edge, matching
    // ScreenXTo3D(320) = 100.
    v.m[3][2] = 100.0f;
    Device().SetTransform(TransformType::View, v);
}

void SetCameraTransform(const TVec3& angles, float focusX, float focusY, float height, float distance) {
    // The distance is turned by -Y here and again with the focus below; the two turns cancel, so
    // it ends as a plain -distance in e.Y whatever the Y angle.
    TPointF q;
    RotatePointF(TPointF{0.0f, distance}, q, -angles.Y);
    TPointF e;
    RotatePointF(TPointF{CameraXTo3D(focusX) + q.X, CameraYTo3D(focusY) - q.Y}, e, -angles.Y);
    TPointF f;
    // This is the X turn on the (depth, height) pair, hence e.Y as first coordinate. With zero
    // angles the last row comes out as (CameraXTo3D(focusX), -height, CameraYTo3D(focusY) -
    // distance).
    RotatePointF(TPointF{e.Y, -height}, f, -angles.X);
    TMatrix4 v = RotationY(angles.Y);
    RotateMatrixX(v, v, angles.X);
    RotateMatrixZ(v, v, angles.Z);
    // Written after the rotations because e and f already hold the offset turned by Y and X;
    // angles.Z turns the scene but leaves this offset alone.
    v.m[3] = {e.X, f.Y, f.X, 1.0f};
    Device().SetTransform(TransformType::View, v);
}

void SetMaterialColor(const TBlendColor& colour) {
    Material m;
    // Emissive colour does not depend on lights, so the sprite keeps the exact colour asked for.
    // Diffuse carries just the alpha, which stage 0 multiplies with the texture's alpha.
    m.Emissive = Scaled(colour);
    m.Diffuse = ColorValue{0.0f, 0.0f, 0.0f, m.Emissive.a};
    m.Power = 1.0f;
    Device().SetMaterial(m);
}

void SetLitMaterialColor(const TBlendColor& colour) {
    Material m;
    // Here the colour goes through diffuse and ambient, so the light set in ApplyFixedStates
    // shades it.
    m.Diffuse = m.Ambient = Scaled(colour);
    m.Power = 1.0f;
    Device().SetMaterial(m);
}

void SetBlendMode(int8_t mode) {
    // Fetched before the comparison, so a call without a device raises even when the mode would
    // not change.
    platform::gfx::Device& device = Device();
    // Re-applying the fixed states switches blending on behind the remembered -1; "off" must then reach the
    // device again, or the next draws blend with stale factors.
    if (mode == CurrentBlendMode && (mode != -1 || device.GetRenderState(RenderState::AlphaBlendEnable) == 0)) return;
    CurrentBlendMode = mode;
    if (mode == -1) {
        device.SetRenderState(RenderState::AlphaBlendEnable, 0);
        return;
    }
    struct Factors {
        uint32_t Src, Dest;
    };
    // Indexed by mode. Mode 1 is the usual mix: alpha 64 gives about 25% source and 75% of what is
    // there. Mode 0 adds the source times its alpha, and mode 2 ignores the source colour and
    // darkens: ColorShadow with an opaque texture leaves about 75%.
    static constexpr Factors Table[11] = {{BlendSrcAlpha, BlendOne},
                                          {BlendSrcAlpha, BlendInvSrcAlpha},
                                          {BlendZero, BlendInvSrcAlpha},
                                          {BlendOne, BlendInvSrcAlpha},
                                          {BlendZero, BlendSrcColor},
                                          {BlendInvDestColor, BlendZero},
                                          {BlendSrcAlpha, BlendInvSrcColor},
                                          {BlendZero, BlendSrcAlpha},
                                          {BlendZero, BlendInvSrcColor},
                                          {BlendBlendFactor, BlendDestColor},
                                          {BlendZero, BlendZero}};
    // Values below -1 or above 10 do not index the table; they take a fallback pair that drops the
    // destination.
    const Factors f = mode >= 0 && mode <= 10 ? Table[mode] : Factors{BlendSrcColor, BlendZero};
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::SrcBlend, f.Src);
    device.SetRenderState(RenderState::DestBlend, f.Dest);
}

} // namespace render
