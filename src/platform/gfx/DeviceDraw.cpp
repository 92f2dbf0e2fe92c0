// The vertex half of DrawPrimitiveUP: fetch, transform, lighting, clipping and triangle assembly.
#include "platform/gfx/DeviceDraw.h"

#include "platform/gfx/PixelOps.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexQuads.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform::gfx {

namespace {

constexpr uint32_t MaxPrimitives = 1u << 20;

Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = a.m[i][0] * b.m[0][j];
            for (int k = 1; k < 4; ++k)
                sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Screen-space clipping keeps perspective: 1/w, u/w and v/w are the quantities linear on the screen.
ScreenVertex LerpScreen(const ScreenVertex& a, const ScreenVertex& b, float t) {
    auto mix = [t](float p, float q) { return p + (q - p) * t; };
    ScreenVertex r{mix(a.X, b.X), mix(a.Y, b.Y), mix(a.Z, b.Z), mix(a.Rhw, b.Rhw), 0, 0};
    if (a.Rhw == b.Rhw) {
        r.U = mix(a.U, b.U);
        r.V = mix(a.V, b.V);
    } else {
        r.U = mix(a.U * a.Rhw, b.U * b.Rhw) / r.Rhw;
        r.V = mix(a.V * a.Rhw, b.V * b.Rhw) / r.Rhw;
    }
    return r;
}

// Sutherland-Hodgman against one plane; distance() >= 0 is inside.
template <class Vertex, class Distance, class Lerp>
int ClipPolygon(const Vertex* in, int count, Vertex* out, Distance distance, Lerp lerp) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Vertex& a = in[i];
        const Vertex& b = in[(i + 1) % count];
        const float da = distance(a), db = distance(b);
        if (da >= 0) out[n++] = a;
        if ((da >= 0) != (db >= 0)) out[n++] = lerp(a, b, da / (da - db));
    }
    return n;
}

} // namespace

void Device::MakeLighting(const Matrix& worldView, Lighting& out) const {
    const Material& m = CurrentMaterial;
    const uint32_t g = RenderStates[size_t(RenderState::Ambient)];
    float ambient[3] = {float((g >> 16) & 255u) / 255.0f, float((g >> 8) & 255u) / 255.0f, float(g & 255u) / 255.0f};
    const Matrix& view = Transforms[size_t(TransformType::View)];
    out.Count = 0;
    for (int i = 0; i < MaxLights; ++i) {
        if (!LightsEnabled[size_t(i)]) continue;
        const Light& l = Lights[size_t(i)];
        ambient[0] += l.Ambient.r;
        ambient[1] += l.Ambient.g;
        ambient[2] += l.Ambient.b;
        if (l.Type != LightType::Directional) continue;
        // The direction in view space, normalised, pointing towards the light.
        const Vector3& d = l.Direction;
        float v[3];
        for (int j = 0; j < 3; ++j)
            v[j] = d.x * view.m[0][j] + d.y * view.m[1][j] + d.z * view.m[2][j];
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (!(length > 0)) continue;
        for (int j = 0; j < 3; ++j)
            out.ToLight[out.Count][j] = -v[j] / length;
        out.Diffuse[out.Count][0] = m.Diffuse.r * l.Diffuse.r;
        out.Diffuse[out.Count][1] = m.Diffuse.g * l.Diffuse.g;
        out.Diffuse[out.Count][2] = m.Diffuse.b * l.Diffuse.b;
        ++out.Count;
    }
    out.Base[0] = m.Emissive.r + m.Ambient.r * ambient[0];
    out.Base[1] = m.Emissive.g + m.Ambient.g * ambient[1];
    out.Base[2] = m.Emissive.b + m.Ambient.b * ambient[2];
    out.Alpha = m.Diffuse.a;

    // Normals go to view space by the inverse transpose of world x view, and are not normalised.
    const auto& a = worldView.m;
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1], c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2],
                c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (det == 0 || !std::isfinite(det)) {
        std::memset(out.NormalMatrix, 0, sizeof out.NormalMatrix);
        return;
    }
    // (A^-1)^T is the cofactor matrix over the determinant; a row vector n goes to n x (A^-1)^T.
    const float cof[3][3] = {{c00, c01, c02},
                             {a[0][2] * a[2][1] - a[0][1] * a[2][2], a[0][0] * a[2][2] - a[0][2] * a[2][0],
                              a[0][1] * a[2][0] - a[0][0] * a[2][1]},
                             {a[0][1] * a[1][2] - a[0][2] * a[1][1], a[0][2] * a[1][0] - a[0][0] * a[1][2],
                              a[0][0] * a[1][1] - a[0][1] * a[1][0]}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.NormalMatrix[i][j] = cof[i][j] / det;
}

void Device::MakeDrawClip(int32_t (&clip)[4]) const {
    const ViewportRect& vp = CurrentViewport;
    clip[0] = std::max(vp.X, 0);
    clip[1] = std::max(vp.Y, 0);
    clip[2] = int32_t(std::min<int64_t>(int64_t(vp.X) + vp.Width, RenderTarget->Width));
    clip[3] = int32_t(std::min<int64_t>(int64_t(vp.Y) + vp.Height, RenderTarget->Height));
}

// Every field named, so that the set-up is made in place without first being cleared.
DrawSetup Device::MakeDrawSetup(const int32_t (&clip)[4]) const {
    const bool zEnabled = RenderStates[size_t(RenderState::ZEnable)] != 0 && DepthTarget &&
                          DepthTarget->Width >= RenderTarget->Width && DepthTarget->Height >= RenderTarget->Height;
    return DrawSetup{
        .Target = RenderTarget,
        .Depth = zEnabled ? DepthTarget : nullptr,
        .ClipX0 = clip[0],
        .ClipY0 = clip[1],
        .ClipX1 = clip[2],
        .ClipY1 = clip[3],
        .DepthTest = zEnabled,
        .DepthWrite = zEnabled && RenderStates[size_t(RenderState::ZWriteEnable)] != 0,
        .DepthFunc = RenderStates[size_t(RenderState::ZFunc)],
        .AlphaTest = RenderStates[size_t(RenderState::AlphaTestEnable)] != 0,
        .AlphaRef = RenderStates[size_t(RenderState::AlphaRef)],
        .AlphaFunc = RenderStates[size_t(RenderState::AlphaFunc)],
        .Blend = RenderStates[size_t(RenderState::AlphaBlendEnable)] != 0,
        .SrcBlend = RenderStates[size_t(RenderState::SrcBlend)],
        .DestBlend = RenderStates[size_t(RenderState::DestBlend)],
        .BlendFactor = RenderStates[size_t(RenderState::BlendFactor)],
        .Texture = StageTexture ? &std::as_const(*StageTexture).GetSurface() : nullptr,
        .Blocks = StageTexture ? StageTexture->ClampedBlocks() : nullptr,
        .MagFilter = SamplerStates[size_t(SamplerState::MagFilter)],
        .MinFilter = SamplerStates[size_t(SamplerState::MinFilter)],
        .AddressU = SamplerStates[size_t(SamplerState::AddressU)],
        .AddressV = SamplerStates[size_t(SamplerState::AddressV)],
        .ColorOp = StageStates[size_t(TextureStageState::ColorOp)],
        .ColorArg1 = StageStates[size_t(TextureStageState::ColorArg1)],
        .ColorArg2 = StageStates[size_t(TextureStageState::ColorArg2)],
        .AlphaOp = StageStates[size_t(TextureStageState::AlphaOp)],
        .AlphaArg1 = StageStates[size_t(TextureStageState::AlphaArg1)],
        .AlphaArg2 = StageStates[size_t(TextureStageState::AlphaArg2)],
    };
}

void Device::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) {
    ++DrawCalls;
    if (DrawObserver) DrawObserver(*this, DrawCall{type, primitiveCount, vertices, stride});
    const bool pretransformed = CurrentFVF == FvfVertex2D;
    const bool strip = type == PrimitiveType::TriangleStrip;
    const bool drawable = vertices && primitiveCount != 0 && primitiveCount <= MaxPrimitives &&
                          stride >= sizeof(Vertex2D) && (pretransformed || CurrentFVF == FvfVertex3D) &&
                          (strip || type == PrimitiveType::TriangleList);
    int32_t clip[4] = {};
    if (drawable) MakeDrawClip(clip);
    if (clip[0] >= clip[2] || clip[1] >= clip[3]) {
        DrawHeldLayers();
        return;
    }
    const size_t count = strip ? size_t(primitiveCount) + 2 : size_t(primitiveCount) * 3;
    const ViewportRect& vp = CurrentViewport;

    if (Work->Vertices.size() < count) Work->Vertices.resize(count);
    ClipVertex* out = Work->Vertices.data();
    if (Work->Screen.size() < count) Work->Screen.resize(count);
    ScreenVertex* screen = Work->Screen.data();
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    const ScreenMapping mapping(vp);
    // 3D vertices none of which needs clipping (the common draw) go to the screen four at a time, and only the
    // colours of the triangles' first vertices are kept of their clip vertices.
    ScreenedVertices quads;
    if (pretransformed) {
        // Screen pixels as they stand; W carries the rhw.
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = bytes + i * stride;
            out[i] = ClipVertex{ReadFloat(p),      ReadFloat(p + 4),  ReadFloat(p + 8), ReadFloat(p + 12),
                                ReadFloat(p + 24), ReadFloat(p + 28), ReadU32(p + 16)};
        }
    } else {
        DrawWork& w = *Work;
        if (TransformsChanged) {
            w.WorldView = Multiply(Transforms[size_t(TransformType::World)], Transforms[size_t(TransformType::View)]);
            w.WorldViewProjection = Multiply(w.WorldView, Transforms[size_t(TransformType::Projection)]);
            w.ScreenTransform = QuadTransform(w.WorldViewProjection);
            TransformsChanged = false;
        }
        const Matrix& m = w.WorldViewProjection;
        const bool lit = RenderStates[size_t(RenderState::Lighting)] != 0;
        if (lit && LightingChanged) {
            MakeLighting(w.WorldView, w.Light);
            w.LightLanes = QuadLighting(w.Light);
            LightingChanged = false;
        }
        const Lighting& light = w.Light;
        quads = ScreenVerticesInQuads(bytes, count, stride, w.ScreenTransform, mapping, clip, screen);
        // Vertices all a pixel or more beyond one side of the clip leave every pixel centre of the triangles outside
        // it: their snapped bounds hold none of the clip's rows or columns. A third of the world's terrain cells
        // are such: they need no light and no set-up.
        if (quads.Beyond) {
            DrawHeldLayers();
            return;
        }
        if (quads.Simple && lit)
            LightVerticesInQuads(bytes, primitiveCount, strip ? 1 : 3, stride, w.LightLanes, out);
        else if (quads.Simple)
            for (size_t t = 0; t < size_t(primitiveCount); ++t)
                out[strip ? t : 3 * t].Color = 0xFFFFFFFFu; // unlit vertices without a colour are white
        for (size_t i = 0; i < count && !quads.Simple; ++i) {
            const uint8_t* p = bytes + i * stride;
            // Triangles are flat: only the first vertex of each one needs its light.
            const bool first = strip ? i < size_t(primitiveCount) : i % 3 == 0;
            // Unlit vertices without a colour are white.
            out[i] = ClipVertexOf(p, m, lit && first ? LitColorOf(p, light) : 0xFFFFFFFFu);
        }
    }

    const DrawSetup setup = MakeDrawSetup(clip);
    const uint32_t cullState = RenderStates[size_t(RenderState::CullMode)];
    const int cull = cullState == CullClockwise ? 1 : cullState == CullCounterClockwise ? 2 : 0;
    // Odd triangles of a strip run the other way round; their culling is mirrored.
    const auto triangleCull = [&](size_t t) { return strip && (t & 1) && cull != 0 ? 3 - cull : cull; };

    // Vertices in front of the eye, inside the depth range and the guard band need no clipping: the triangles take
    // them as they are.
    bool simple = quads.Simple || pretransformed;
    for (size_t i = 0; i < count && pretransformed && simple; ++i) {
        const ClipVertex& v = out[i];
        screen[i] = ScreenVertex{v.X, v.Y, v.Z, v.W, v.U, v.V};
        simple = Finite(screen[i]) && InsideGuardBand(screen[i]);
    }
    // The common case, a screen-aligned rectangle of one depth, skips the triangle set-up.
    if (simple && strip && primitiveCount == 2) {
        // A rectangle has one depth and one 1/w: corners in perspective are none, and need no snapping to tell.
        const bool level = screen[0].Z == screen[1].Z && screen[0].Z == screen[2].Z && screen[0].Z == screen[3].Z &&
                           screen[0].Rhw == screen[1].Rhw && screen[0].Rhw == screen[2].Rhw &&
                           screen[0].Rhw == screen[3].Rhw;
        const RectangleShape shape = level ? Rasterizer::ShapeOf(screen, Cull(cull), setup) : RectangleShape{};
        if (shape.IsRectangle) {
            if (HoldLayer(setup, shape, screen, out[0].Color)) return;
            DrawHeldLayers();
            Work->Raster.Begin(setup);
            Work->Raster.Rectangle(screen, out[0].Color, Cull(cull));
            return;
        }
    }
    if (simple) {
        DrawHeldLayers();
        // Screen vertices all a pixel or more beyond one side of the clip draw nothing either (see the 3D draws').
        const auto beyond = [&](auto side) { return std::all_of(screen, screen + count, side); };
        if (pretransformed && (beyond([&](const ScreenVertex& c) { return c.X < float(setup.ClipX0 - 1); }) ||
                               beyond([&](const ScreenVertex& c) { return c.X > float(setup.ClipX1); }) ||
                               beyond([&](const ScreenVertex& c) { return c.Y < float(setup.ClipY0 - 1); }) ||
                               beyond([&](const ScreenVertex& c) { return c.Y > float(setup.ClipY1); })))
            return;
        Work->Raster.Begin(setup);
        for (size_t t = 0; t < size_t(primitiveCount); ++t) {
            const size_t first = strip ? t : 3 * t;
            Work->Raster.Triangle(screen[first], screen[first + 1], screen[first + 2], out[first].Color,
                                  Cull(triangleCull(t)));
        }
        return;
    }
    DrawHeldLayers();
    Work->Raster.Begin(setup);

    for (size_t t = 0; t < size_t(primitiveCount); ++t) {
        const size_t first = strip ? t : 3 * t;
        const ClipVertex& a = out[first];
        const ClipVertex& b = out[first + 1];
        const ClipVertex& c = out[first + 2];
        if (pretransformed) {
            const ScreenVertex polygon[3] = {
                {a.X, a.Y, a.Z, a.W, a.U, a.V}, {b.X, b.Y, b.Z, b.W, b.U, b.V}, {c.X, c.Y, c.Z, c.W, c.U, c.V}};
            DrawScreenPolygon(polygon, 3, a.Color, triangleCull(t));
        } else {
            DrawClipTriangle(a, b, c, a.Color, triangleCull(t));
        }
    }
}

bool Device::HoldLayer(const DrawSetup& setup, const RectangleShape& shape, const ScreenVertex* corners,
                       uint32_t diffuse) {
    // Only inside a scene (whose pixels are read after it ends or through the device) and only on the device's
    // own surfaces, which no caller can free or change without the device.
    if (!SceneOpen || !shape.Draws || setup.DepthWrite || setup.Target != &BackBufferSurface ||
        (setup.Depth && setup.Depth != &AutoDepth))
        return false;
    LayerGroup& group = Work->Group;
    const RectangleLayer layer{DepthToU16(corners[0].Z), diffuse};
    if (group.Joins(setup, shape, corners)) {
        group.Layers.push_back(layer);
        return true;
    }
    DrawHeldLayers();
    if (StageTexture && !StageTexture->Hold(Work.get())) return false;
    group.Setup = setup;
    group.Shape = shape;
    std::copy(corners, corners + 4, group.Corners);
    group.Held = StageTexture;
    group.Layers.push_back(layer);
    return true;
}

void Device::DrawHeldLayers() const {
    LayerGroup& group = Work->Group;
    if (group.Empty()) return;
    if (group.Held) group.Held->Release(Work.get());
    Work->Raster.Begin(group.Setup);
    Work->Raster.RectangleLayers(group.Shape, group.Corners, group.Layers.data(), int32_t(group.Layers.size()));
    group.Layers.clear();
    group.Held = nullptr;
}

void Device::DrawClipTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, uint32_t diffuse,
                              int cull) {
    // Only the vertices in use are set: the common unclipped triangle copies three.
    ClipVertex polygon[8], clipped[8];
    polygon[0] = a, polygon[1] = b, polygon[2] = c;
    int count = 3;
    auto nearDistance = [](const ClipVertex& v) { return v.Z; };
    auto farDistance = [](const ClipVertex& v) { return v.W - v.Z; };
    const bool outNear = a.Z < 0 || b.Z < 0 || c.Z < 0;
    const bool outFar = farDistance(a) < 0 || farDistance(b) < 0 || farDistance(c) < 0;
    if (outNear || outFar) {
        auto lerp = [](const ClipVertex& p, const ClipVertex& q, float t) {
            auto mix = [t](float x, float y) { return x + (y - x) * t; };
            return ClipVertex{mix(p.X, q.X), mix(p.Y, q.Y), mix(p.Z, q.Z), mix(p.W, q.W),
                              mix(p.U, q.U), mix(p.V, q.V), p.Color};
        };
        if (outNear) {
            count = ClipPolygon(polygon, count, clipped, nearDistance, lerp);
            std::copy(clipped, clipped + count, polygon);
        }
        if (outFar && count >= 3) {
            count = ClipPolygon(polygon, count, clipped, farDistance, lerp);
            std::copy(clipped, clipped + count, polygon);
        }
        if (count < 3) return;
    }
    const ScreenMapping mapping(CurrentViewport);
    ScreenVertex screen[8];
    for (int i = 0; i < count; ++i) {
        const ClipVertex& v = polygon[i];
        if (!(v.W > 0)) return;
        screen[i] = ToScreen(v, mapping);
    }
    DrawScreenPolygon(screen, count, diffuse, cull);
}

void Device::DrawScreenPolygon(const ScreenVertex* polygon, int count, uint32_t diffuse, int cull) {
    bool inside = true;
    for (int i = 0; i < count; ++i) {
        if (!Finite(polygon[i])) return;
        inside = inside && InsideGuardBand(polygon[i]);
    }
    ScreenVertex clipped[16], buffer[16];
    if (!inside) {
        std::copy(polygon, polygon + count, clipped);
        const auto planes = {+[](const ScreenVertex& v) { return v.X + GuardBand; },
                             +[](const ScreenVertex& v) { return GuardBand - v.X; },
                             +[](const ScreenVertex& v) { return v.Y + GuardBand; },
                             +[](const ScreenVertex& v) { return GuardBand - v.Y; }};
        for (auto distance : planes) {
            count = ClipPolygon(clipped, count, buffer, distance, LerpScreen);
            if (count < 3) return;
            std::copy(buffer, buffer + count, clipped);
        }
        polygon = clipped;
    }
    for (int i = 1; i + 1 < count; ++i)
        Work->Raster.Triangle(polygon[0], polygon[i], polygon[i + 1], diffuse, Cull(cull));
}

} // namespace platform::gfx
