// The drawing layer: colours and blend modes, the two vertex records, matrices and transform setters, and one
// routine per kind of primitive on the main form's device, in a 2D path (screen pixels) and a 3D sprite path
// (screen pixels at a depth), plus numbers from glyph textures and the world map's terrain.
#pragma once

#include "core/uObject.h"
#include "platform/gfx/GfxTypes.h"

#include <cstdint>

namespace platform::gfx {
class Device;
class Texture;
} // namespace platform::gfx

namespace render {

using core::TBlendColor;
using core::TPoint;
using core::TPointF;
using core::TRect;
using core::TVec3;
using platform::gfx::Texture;

// Vertex formats 452 (screen x, y, raw depth z, rhw, diffuse, specular, u, v) and 274 (x, y, z, normal, u, v).
using TVertex2D = platform::gfx::Vertex2D;
using TVertex3D = platform::gfx::Vertex3D;
// Row-major, for row vectors (v x M).
using TMatrix4 = platform::gfx::Matrix;

// The device every routine draws on; the main form sets it once the device exists (and clears it at the end).
// Setting a device counts as a device start: the remembered blend mode goes back to -1.
void SetDevice(platform::gfx::Device* device);
platform::gfx::Device& Device(); // raises rtl::EAccessViolation while no device is set
bool HasDevice();

// The fixed states every routine relies on, as the main form sets them when the device starts and after map
// changes and battles: viewport, projection (near 2, far 10000), a black material, the directional light, depth
// test and writes, the alpha test, flat shading, blending on, stage 0 alpha = texture x diffuse. The blend
// factors and CurrentBlendMode are left as they are.
void ApplyFixedStates(platform::gfx::Device& device);

// The last mode SetBlendMode sent; the main form sets it to -1 after a device restart.
extern int8_t CurrentBlendMode;
// The texture last bound by the terrain routines.
extern Texture* CurrentTerrainTexture;

inline constexpr TBlendColor ColorWhite{1, 255, 255, 255, 255};
inline constexpr TBlendColor ColorBlack{1, 255, 0, 0, 0};
inline constexpr TBlendColor ColorGrey{1, 255, 160, 160, 160};
inline constexpr TBlendColor ColorDimGrey{1, 255, 128, 128, 128};
inline constexpr TBlendColor ColorYellow{1, 255, 255, 255, 0};
inline constexpr TBlendColor ColorRed{1, 255, 255, 0, 0};
inline constexpr TBlendColor ColorPink{1, 255, 255, 128, 128};
inline constexpr TBlendColor ColorCompareUp{1, 255, 128, 192, 255};
inline constexpr TBlendColor ColorWhiteA64{1, 64, 255, 255, 255};
inline constexpr TBlendColor ColorWhiteA128{1, 128, 255, 255, 255};
inline constexpr TBlendColor ColorWhiteA170{1, 170, 255, 255, 255};
inline constexpr TBlendColor ColorWhiteA192{1, 192, 255, 255, 255};
inline constexpr TBlendColor ColorShadow{2, 64, 255, 255, 255};
inline constexpr TBlendColor ColorGlow{6, 240, 255, 255, 255};

// Colours of the battle status gauge, indexed by percentage div 20.
inline constexpr TBlendColor GaugeLevelColors[6] = {{1, 255, 160, 160, 160}, {1, 255, 160, 160, 255},
                                                    {1, 255, 255, 128, 128}, {1, 255, 255, 255, 128},
                                                    {1, 255, 128, 255, 128}, {1, 255, 255, 255, 255}};
// GaugeLevelColors[percent div 20] with the index held to the table (percentages above 119 or below 0).
const TBlendColor& GaugeLevelColor(int32_t percent);

// A world-map terrain cell (one per cell and plane). Normals[0..3] belong to the triangles (centre, top-left,
// top-right), (centre, top-right, bottom-right), (centre, bottom-right, bottom-left), (centre, bottom-left,
// top-left); components (x, height, y).
struct TTerrainCell {
    int8_t Height = 0;
    int8_t ShiftX = 0, ShiftY = 0; // pixels, of the cell's top-left vertex
    uint8_t Chip = 0;
    TVec3 Normals[4] = {};
    bool Flat = false; // drawn as two triangles without the centre vertex
};

// Where the number routines take their glyphs: 13 glyphs (0..9 the digits, 10 plus, 11 minus, 12 spare) of
// the glyph sets 0..5 (fonts 5, 12, 14, 16, 24 and 16i). The sprite cache provides them.
class INumberGlyphs {
public:
    virtual ~INumberGlyphs() = default;
    virtual Texture* NumberGlyph(int32_t set, int32_t glyph) const = 0;
};
void SetNumberGlyphs(const INumberGlyphs* glyphs);
const INumberGlyphs* NumberGlyphs();

// Colours and vertices.
uint32_t ColorToARGB(const TBlendColor& colour);
TBlendColor MakeColor(int8_t mode, uint8_t a, uint8_t r, uint8_t g, uint8_t b);
TBlendColor ScaleColor(const TBlendColor& colour, float factor);
TVertex2D MakeVertex2D(float x, float y, float z, float rhw, uint32_t diffuse, uint32_t specular, float u, float v);
TVertex3D MakeVertex3D(float x, float y, float z, float nx, float ny, float nz, float u, float v);

// Units of the 3D path (inline: the terrain takes five corners a cell through them).
inline float ScreenXTo3D(double v) {
    return float(v / 320.0 * 100.0);
}
inline float ScreenYTo3D(double v) {
    return float(v / -240.0 * 100.0);
}
inline float ScreenZTo3D(double) {
    return 0.0f;
}
inline float CameraXTo3D(double v) {
    return float(v / -320.0 * 100.0);
}
inline float CameraYTo3D(double v) {
    return float(v / 320.0 * 100.0);
}

// Sine and cosine of an angle in degrees, each rounded to a Single, as the rotations and SetWorldTransform take them.
void SinCosDegrees(float degrees, float& sine, float& cosine);

void RotatePoint(const TPoint& src, TPoint& dst, float degrees);
void RotatePointF(const TPointF& src, TPointF& dst, float degrees);

// out = a x b; out may be a or b.
void MultiplyMatrix(const TMatrix4& a, const TMatrix4& b, TMatrix4& out);
// out = m x the rotation about that axis.
void RotateMatrixX(const TMatrix4& m, TMatrix4& out, float degrees);
void RotateMatrixY(const TMatrix4& m, TMatrix4& out, float degrees);
void RotateMatrixZ(const TMatrix4& m, TMatrix4& out, float degrees);

// Transform setters.
void SetWorldTransform(float sinX, float sinY, float sinZ, float cosX, float cosY, float cosZ, float x3, float y3,
                       float depth, float camX, float camY, float scale);
void SetWorldTranslation(float x, float y, float z);
void SetWorldRotationTranslation(const TVec3& angles, float x, float y, float z);
void SetWorldTransformHalfHeight(float angleX, float angleY, float angleZ, float x3, float y3, float depth, float camX,
                                 float camY, float scale);
void SetViewTransform(float shearX, float shearY, float spare, float distance);
void SetDefaultView();
void SetCameraTransform(const TVec3& angles, float focusX, float focusY, float height, float distance);

void SetMaterialColor(const TBlendColor& colour);
void SetLitMaterialColor(const TBlendColor& colour);
void SetBlendMode(int8_t mode);

// 2D path: z is the raw depth-buffer value.
void FillTriangle(const TPoint& p1, const TPoint& p2, const TPoint& p3, float z, const TBlendColor& colour);
void FillQuad(const TPoint& p1, const TPoint& p2, const TPoint& p3, const TPoint& p4, float z,
              const TBlendColor& colour);
void FillRect(const TRect& rect, const TBlendColor& colour, float z);
void DrawTexture2D(int32_t x, int32_t y, Texture* texture, float z, const TBlendColor& colour, bool mirror = false,
                   bool filter = false);
void DrawTextureStretch2D(const TRect& rect, Texture* texture, const TBlendColor& colour, float z, bool mirror = false,
                          bool filter = false);
void DrawLabel2D(int32_t x, int32_t y, Texture* texture, const TBlendColor& textColour,
                 const TBlendColor& outlineColour, bool filter = false);

// 3D sprite path: a quad given in screen pixels lands on those pixels at any depth (-98..9900).
void FillTriangle3D(const TPoint& p1, const TPoint& p2, const TPoint& p3, float depth, const TBlendColor& colour);
void FillRect3D(const TRect& rect, const TBlendColor& colour, float depth);
void DrawTexture(int32_t x, int32_t y, Texture* texture, float depth, const TBlendColor& colour, bool mirror = false,
                 bool filter = false);
void DrawTextureRotated(int32_t x, int32_t y, Texture* texture, float depth, const TBlendColor& colour,
                        const TVec3& angles, const TPoint& anchor, bool mirror = false, bool filter = false);
void DrawTextureTiled(int32_t x, int32_t y, Texture* texture, float scaleX, float scaleY, float offsetU, float offsetV,
                      float depth, const TBlendColor& colour, const TVec3& angles, const TPoint& anchor,
                      bool mirror = false, bool filter = false);
void DrawSprite(int32_t x, int32_t y, Texture* texture, float z, float scaleX, float scaleY, const TBlendColor& colour,
                bool mirror = false, bool filter = false);
void DrawTextureRect(const TRect& rect, Texture* texture, const TBlendColor& colour, float depth, bool mirror = false,
                     bool filter = false);
void DrawTextureCropped(const TRect& rect, Texture* texture, const TBlendColor& colour, float depth,
                        bool mirror = false, bool filter = false);
void DrawLabel(int32_t x, int32_t y, Texture* texture, const TBlendColor& textColour, const TBlendColor& outlineColour,
               bool filter = false);

// Numbers from the glyph sets; font codes 5, 12, 14, 16, 24 and -16 (the 16i set).
void DrawNumber(int32_t x, int32_t y, int32_t value, int32_t digits, int32_t font, const TBlendColor& colour,
                bool zeroPad = false, bool filter = false);
// Font codes 5, 14 and -16 only.
void DrawSignedNumber(int32_t x, int32_t y, int32_t value, int32_t digits, int32_t font, const TBlendColor& colour,
                      bool filter = false);

// World-map terrain; the caller sets vertex format 274, the transforms, the lit material and the blend mode.
void DrawTerrainCell(int32_t x, int32_t y, const TTerrainCell& cell, const TTerrainCell& right,
                     const TTerrainCell& below, const TTerrainCell& belowRight, float base, Texture* texture,
                     const TBlendColor& colour, float scale, bool fixedNormal);
void DrawTerrainTile(Texture* texture, int32_t x, int32_t y, int32_t height, float base, float scale, bool fixedNormal);
void ResetTextureCache();

// The centre height of a terrain cell from its corner heights (top-left, top-right, bottom-left, bottom-right).
float TerrainCentreHeight(int32_t h0, int32_t h1, int32_t h2, int32_t h3);

} // namespace render
