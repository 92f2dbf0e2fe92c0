// Drawing layer: the world map's terrain cells and sea tiles.
#include "render/uSurface.h"
#include "render/uTerrainCorners.h"

#include "core/uGeometry.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"

namespace render {

using namespace platform::gfx;

namespace {

using namespace terrain;

// Points straight up with length 450, not 1; nothing in this file normalises it before it goes
// into the vertices.
constexpr TVec3 FixedNormal{0.0f, 450.0f, 0.0f};

// The fan triangles round the centre by corner (top-left 0, top-right 1, bottom-left 2, bottom-right 3):
// (centre, top-left, top-right), (centre, top-right, bottom-right), (centre, bottom-right, bottom-left),
// (centre, bottom-left, top-left).
constexpr int FanCorners[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};

// The eight values make up the 32-byte stride that both draw calls pass, so a change of layout
// must change those too.
TVertex3D Vertex(const Corner& c, const TVec3& n) {
    return TVertex3D{c.X, c.Y, c.Z, n.X, n.Y, n.Z, c.U, c.V};
}

TVec3 Position(const Corner& c) {
    return TVec3{c.X, c.Y, c.Z};
}

// Skips the device call when the texture is the remembered one. This holds only while stage 0
// still has that texture, so code that binds another there must call ResetTextureCache before
// terrain is drawn again.
void BindTerrainTexture(platform::gfx::Device& device, Texture* texture) {
    if (texture == CurrentTerrainTexture) return;
    device.SetTexture(0, texture);
    CurrentTerrainTexture = texture;
}

// Each triangle has its own three vertices carrying one normal, hence 12 instead of 5 shared ones;
// normals[t] must follow the order of FanCorners.
void DrawFan(platform::gfx::Device& device, const Corner& centre, const Corner (&k)[4], const TVec3 (&normals)[4]) {
    TVertex3D v[12];
    for (int t = 0; t < 4; ++t) {
        v[t * 3] = Vertex(centre, normals[t]);
        v[t * 3 + 1] = Vertex(k[FanCorners[t][0]], normals[t]);
        v[t * 3 + 2] = Vertex(k[FanCorners[t][1]], normals[t]);
    }
    device.DrawPrimitiveUP(PrimitiveType::TriangleList, 4, v, 32);
}

} // namespace

// Three equal corners decide the height, then an equal diagonal, top-left to bottom-right first;
// otherwise it is the mean. Heights 0, 4, 8, 0 give 0, not 3, so the ridge or valley along that
// diagonal stays straight.
float TerrainCentreHeight(int32_t h0, int32_t h1, int32_t h2, int32_t h3) {
    if ((h0 == h1 && h1 == h2) || (h0 == h1 && h1 == h3) || (h0 == h2 && h2 == h3)) return float(h0);
    if (h1 == h2 && h2 == h3) return float(h1);
    if (h0 == h3) return float(h0);
    if (h1 == h2) return float(h1);
    return float(h0 + h1 + h2 + h3) / 4.0f;
}

void DrawTerrainCell(int32_t x, int32_t y, const TTerrainCell& cell, const TTerrainCell& right,
                     const TTerrainCell& below, const TTerrainCell& belowRight, float base, Texture* texture,
                     const TBlendColor& /*colour*/, float scale, bool fixedNormal) {
    // Leaves before the bind, so a null or zero-sized texture changes neither the device nor the
    // remembered texture.
    if (!texture || texture->AllocatedWidth() == 0 || texture->AllocatedHeight() == 0) return;
    platform::gfx::Device& device = Device();
    const int32_t w = texture->AllocatedWidth(), h = texture->AllocatedHeight();
    Corner k[4];
    CellCorners(x, y, cell, right, below, belowRight, base, w, h, scale, k);
    TVec3 normals[4];
    for (int t = 0; t < 4; ++t)
        normals[t] = fixedNormal ? FixedNormal : cell.Normals[t];

    BindTerrainTexture(device, texture);
    if (cell.Flat) {
        // Two triangles: top-right, bottom-right, top-left, then bottom-left. Flat shading lights each by its
        // first vertex: the first by the top half's normal, the second by the right half's.
        const TVertex3D v[4] = {Vertex(k[1], normals[0]), Vertex(k[3], normals[1]), Vertex(k[0], normals[0]),
                                Vertex(k[2], normals[1])};
        device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, 32);
        return;
    }
    DrawFan(device, CellCentre(k, cell, right, below, belowRight, base), k, normals);
}

void DrawTerrainTile(Texture* texture, int32_t x, int32_t y, int32_t height, float base, float scale,
                     bool fixedNormal) {
    if (!texture) return;
    platform::gfx::Device& device = Device();
    // The level is height x 5 + base for either sign, unlike a cell's, which rises by 4 above the
    // base: height 2 over base 0 gives 10 here and 8 there.
    const float level = TileLevel(height, base);
    Corner k[4];
    TileCorners(x, y, level, scale, k);
    const Corner centre = Centre(k, level, 25.0f);
    TVec3 normals[4];
    for (int t = 0; t < 4; ++t)
        normals[t] = fixedNormal ? FixedNormal
                                 : core::TriangleNormal(Position(centre), Position(k[FanCorners[t][0]]),
                                                        Position(k[FanCorners[t][1]]));
    BindTerrainTexture(device, texture);
    DrawFan(device, centre, k, normals);
}

void ResetTextureCache() {
    // Both are cleared together: were the pointer kept, the next draw with that texture would skip
    // its bind and find stage 0 empty.
    CurrentTerrainTexture = nullptr;
    Device().SetTexture(0, nullptr);
}

} // namespace render
