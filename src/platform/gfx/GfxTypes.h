// Value types and state names of the software graphics device: a fixed-function subset modelled on the
// device the game was written for (row-vector matrices, ARGB colours, the same render and stage states).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gfx {

using std::size_t;

// Row-major 4x4 matrix for row vectors (v' = v * M), as the game's formulas are written.
struct Matrix {
    std::array<std::array<float, 4>, 4> m{};
    static Matrix Identity() {
        Matrix r;
        for (int i = 0; i < 4; ++i)
            r.m[i][i] = 1.0f;
        return r;
    }
    bool operator==(const Matrix&) const = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3&) const = default;
};

struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ColorValue&) const = default;
};

struct Material {
    ColorValue Diffuse, Ambient, Specular, Emissive;
    float Power = 0;
    bool operator==(const Material&) const = default;
};

enum class LightType : uint32_t { Point = 1, Spot = 2, Directional = 3 };

struct Light {
    LightType Type = LightType::Directional;
    ColorValue Diffuse, Specular, Ambient;
    Vector3 Position, Direction{0, 0, 1};
    float Range = 0, Falloff = 0, Attenuation0 = 0, Attenuation1 = 0, Attenuation2 = 0, Theta = 0, Phi = 0;
    bool operator==(const Light&) const = default;
};

struct ViewportRect {
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    float MinZ = 0.0f, MaxZ = 1.0f;
    bool operator==(const ViewportRect&) const = default;
};

enum class TransformType { World, View, Projection, Count };

enum class RenderState {
    ZEnable,
    ZWriteEnable,
    ZFunc,
    AlphaTestEnable,
    AlphaRef,
    AlphaFunc,
    ShadeMode,
    AntialiasedLineEnable,
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    BlendOp,
    BlendFactor,
    CullMode,
    Lighting,
    Ambient,
    SpecularEnable,
    NormalizeNormals,
    ColorVertex,
    StencilEnable,
    Count
};

enum class TextureStageState { ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2, Count };
enum class SamplerState { MagFilter, MinFilter, MipFilter, AddressU, AddressV, Count };

// Values of the states above.
enum CompareFunc : uint32_t {
    CmpNever = 1,
    CmpLess,
    CmpEqual,
    CmpLessEqual,
    CmpGreater,
    CmpNotEqual,
    CmpGreaterEqual,
    CmpAlways
};
enum BlendFactorValue : uint32_t {
    BlendZero = 1,
    BlendOne,
    BlendSrcColor,
    BlendInvSrcColor,
    BlendSrcAlpha,
    BlendInvSrcAlpha,
    BlendDestAlpha,
    BlendInvDestAlpha,
    BlendDestColor,
    BlendInvDestColor,
    BlendSrcAlphaSat,
    BlendBlendFactor = 14,
    BlendInvBlendFactor
};
enum BlendOpValue : uint32_t { BlendOpAdd = 1 };
enum CullValue : uint32_t { CullNone = 1, CullClockwise, CullCounterClockwise };
enum ShadeValue : uint32_t { ShadeFlat = 1, ShadeGouraud };
enum TextureOpValue : uint32_t { TopDisable = 1, TopSelectArg1, TopSelectArg2, TopModulate };
enum TextureArgValue : uint32_t { TaDiffuse = 0, TaCurrent = 1, TaTexture = 2 };
enum FilterValue : uint32_t { FilterNone = 0, FilterPoint = 1, FilterLinear = 2 };
enum AddressValue : uint32_t { AddressWrap = 1, AddressMirror, AddressClamp };

// A rectangle from (Left, Top) to (Right, Bottom), the right and bottom edges exclusive.
struct Rect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const Rect&) const = default;
};

enum class PrimitiveType : uint32_t { TriangleList = 4, TriangleStrip = 5 };

// Memory layouts of the two vertex formats (callers may use their own records with the same layout).
struct Vertex2D {
    float X = 0, Y = 0, Z = 0, Rhw = 0;
    uint32_t Diffuse = 0, Specular = 0;
    float U = 0, V = 0;
};
struct Vertex3D {
    float X = 0, Y = 0, Z = 0, NX = 0, NY = 0, NZ = 0, U = 0, V = 0;
};
static_assert(sizeof(Vertex2D) == 32 && sizeof(Vertex3D) == 32);

// Flags of Device::Clear.
enum ClearFlags : uint32_t { ClearTarget = 1, ClearZBuffer = 2, ClearStencil = 4 };

// Vertex formats the game sends (flexible-vertex-format codes as the game passes them).
constexpr uint32_t FvfVertex2D = 452; // pre-transformed x, y, z, rhw, diffuse, specular, u, v
constexpr uint32_t FvfVertex3D = 274; // x, y, z, normal, u, v

// A colour buffer: 32-bit ARGB pixels, rows top to bottom.
class Surface {
public:
    Surface() = default;
    Surface(int32_t width, int32_t height) : Width(width), Height(height), Pixels(size_t(width) * size_t(height)) {}
    uint32_t& At(int32_t x, int32_t y) { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
    uint32_t At(int32_t x, int32_t y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }

    int32_t Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
};

// A 16-bit depth buffer; 0 is nearest, 65535 farthest.
class DepthSurface {
public:
    DepthSurface() = default;
    DepthSurface(int32_t width, int32_t height)
        : Width(width), Height(height), Depth(size_t(width) * size_t(height), 0xFFFF) {}
    uint16_t& At(int32_t x, int32_t y) { return Depth[size_t(y) * size_t(Width) + size_t(x)]; }
    uint16_t At(int32_t x, int32_t y) const { return Depth[size_t(y) * size_t(Width) + size_t(x)]; }

    int32_t Width = 0, Height = 0;
    std::vector<uint16_t> Depth;
};

} // namespace platform::gfx
