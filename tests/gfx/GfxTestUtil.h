// Helpers of the device tests: the game's fixed start-up state (as the drawing layer sets it), quads in both
// vertex formats, and the screen-pixel sprite transforms, built here directly on the device.
#pragma once

#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

namespace gfxtest {

using namespace platform::gfx;

// The fixed state the game sets once the device exists.
inline void ApplyGameStates(Device& d) {
    render::ApplyFixedStates(d);
}

inline void SetBlend(Device& d, uint32_t src, uint32_t dst) {
    d.SetRenderState(RenderState::SrcBlend, src);
    d.SetRenderState(RenderState::DestBlend, dst);
}

// Strip TL, TR, BL, BR of a pre-transformed rectangle (left, top)-(right, bottom).
inline std::array<Vertex2D, 4> Quad2D(float left, float top, float right, float bottom, float z, uint32_t diffuse,
                                      float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    return {Vertex2D{left, top, z, 0.5f, diffuse, 0, u0, v0}, Vertex2D{right, top, z, 0.5f, diffuse, 0, u1, v0},
            Vertex2D{left, bottom, z, 0.5f, diffuse, 0, u0, v1}, Vertex2D{right, bottom, z, 0.5f, diffuse, 0, u1, v1}};
}

inline void Draw2D(Device& d, const std::array<Vertex2D, 4>& quad) {
    d.SetFVF(FvfVertex2D);
    d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad.data(), sizeof(Vertex2D));
}

// The same quad as a list of the strip's two triangles, which takes the general triangle path.
inline void Draw2DAsList(Device& d, const std::array<Vertex2D, 4>& q) {
    const Vertex2D list[6] = {q[0], q[1], q[2], q[2], q[1], q[3]};
    d.SetFVF(FvfVertex2D);
    d.DrawPrimitiveUP(PrimitiveType::TriangleList, 2, list, sizeof(Vertex2D));
}

inline Matrix Translation(float x, float y, float z) {
    Matrix m = Matrix::Identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// Emissive colour and diffuse alpha: the drawn colour is exactly argb whatever the light.
inline void SetMaterialColor(Device& d, uint32_t argb) {
    Material m;
    m.Emissive = {float((argb >> 16) & 255) / 255, float((argb >> 8) & 255) / 255, float(argb & 255) / 255,
                  float(argb >> 24) / 255};
    m.Diffuse = {0, 0, 0, float(argb >> 24) / 255};
    m.Power = 1;
    d.SetMaterial(m);
}

// A quad of w x h screen pixels anchored at (x, y) with the given depth, through world, view and projection
// so that it lands on the same pixels at every depth. Pixel offsets run 0 .. w - 0.5 (and h - 0.5);
// rotationX tilts it about its anchor (degrees).
struct SpriteQuad {
    std::array<Vertex3D, 4> Vertices;
};

inline SpriteQuad SetSpriteTransforms(Device& d, int x, int y, float w, float h, float depth, float u1 = 1,
                                      float v1 = 1, double rotationX = 0) {
    const float x3 = float((x - 320) / 320.0), y3 = float((240 - y) / 240.0 * 0.75), s = depth / 100 + 1;
    auto local = [&](double px, double py, float u, float v) {
        return Vertex3D{float(s * px / 320 * 100), float(0.75 * s * py / -240 * 100), 0, 0.5f, 0, -1, u, v};
    };
    const float c = float(std::cos(rotationX * 3.14159265358979 / 180)),
                sn = float(std::sin(rotationX * 3.14159265358979 / 180));
    Matrix world = Matrix::Identity();
    world.m[1][1] = c;
    world.m[1][2] = sn;
    world.m[2][1] = -sn;
    world.m[2][2] = c;
    world.m[3][0] = x3 * 100;
    world.m[3][1] = y3 * 100;
    world.m[3][2] = depth;
    d.SetTransform(TransformType::World, world);
    Matrix view = Matrix::Identity();
    view.m[2][0] = x3;
    view.m[2][1] = y3;
    view.m[3][2] = 100;
    d.SetTransform(TransformType::View, view);
    return SpriteQuad{
        {local(0, 0, 0, 0), local(w - 0.5, 0, u1, 0), local(0, h - 0.5, 0, v1), local(w - 0.5, h - 0.5, u1, v1)}};
}

inline void Draw3D(Device& d, const SpriteQuad& q) {
    d.SetFVF(FvfVertex3D);
    d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, q.Vertices.data(), sizeof(Vertex3D));
}

// The bounding box and count of the pixels that differ from background.
struct Coverage {
    int32_t Left = INT32_MAX, Top = INT32_MAX, Right = -1, Bottom = -1;
    int64_t Count = 0;
};

inline Coverage CoverageOf(const Surface& s, uint32_t background) {
    Coverage c;
    for (int32_t y = 0; y < s.Height; ++y)
        for (int32_t x = 0; x < s.Width; ++x)
            if (s.At(x, y) != background) {
                c.Left = std::min(c.Left, x), c.Right = std::max(c.Right, x);
                c.Top = std::min(c.Top, y), c.Bottom = std::max(c.Bottom, y);
                ++c.Count;
            }
    return c;
}

} // namespace gfxtest
