#include "render/uTerrainCover.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "render/uTerrainCorners.h"

#include <algorithm>
#include <cmath>

namespace render {

using namespace platform::gfx;
using namespace terrain;

namespace {

// A row-vector affine matrix: its last column is (0, 0, 0, 1).
bool IsAffine(const Matrix& m) {
    return m.m[0][3] == 0.0f && m.m[1][3] == 0.0f && m.m[2][3] == 0.0f && m.m[3][3] == 1.0f;
}

// A perspective projection: w is a positive multiple of the view's z alone, so that depth and 1/w are affine on
// the screen over a plane and the depth difference of two planes along a ray is quasi-linear over a triangle.
bool IsPerspective(const Matrix& m) {
    return m.m[0][3] == 0.0f && m.m[1][3] == 0.0f && m.m[2][3] > 0.0f && m.m[3][3] == 0.0f;
}

// a b in doubles.
void Multiply(const Matrix& a, const Matrix& b, double (&out)[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += double(a.m[i][k]) * double(b.m[k][j]);
            out[i][j] = sum;
        }
}

// The point p with p A + t = 0, A the upper 3 x 3 of an affine row-vector matrix and t its last row: the eye.
bool EyeOf(const double (&m)[4][4], double (&eye)[3]) {
    const double a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0], h = m[2][1],
                 i = m[2][2];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (!(std::abs(det) > 1e-12)) return false;
    // p = -t A^-1, the inverse by its adjugate.
    const double inv[3][3] = {{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
                              {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
                              {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}};
    for (int j = 0; j < 3; ++j)
        eye[j] = -(m[3][0] * inv[0][j] + m[3][1] * inv[1][j] + m[3][2] * inv[2][j]);
    return std::isfinite(eye[0]) && std::isfinite(eye[1]) && std::isfinite(eye[2]);
}

} // namespace

void TTileCover::ClipOf(double x, double y, double z, double (&c)[4]) const {
    for (int j = 0; j < 4; ++j)
        c[j] = x * Clip[0][j] + y * Clip[1][j] + z * Clip[2][j] + Clip[3][j];
}

TTileCover::TScreenPoint TTileCover::ToScreen(double x, double y, double z) const {
    double c[4];
    ClipOf(x, y, z, c);
    // As the device maps a clip vertex into the viewport (ToScreen), where w is positive.
    const double rhw = c[3] > 0.0 ? 1.0 / c[3] : 0.0;
    return TScreenPoint{ViewX + (1.0 + c[0] * rhw) * HalfWidth, ViewY + (1.0 - c[1] * rhw) * HalfHeight, c[3]};
}

TTileCover::TTileCover(Texture* texture, int32_t x, int32_t y, int32_t height, float base, float scale) {
    if (!texture || !texture->Opaque()) return;
    const platform::gfx::Device& device = render::Device();
    if (!device.OpaqueTexturesReplace()) return;
    const Matrix& world = device.GetTransform(TransformType::World);
    const Matrix& view = device.GetTransform(TransformType::View);
    const Matrix& projection = device.GetTransform(TransformType::Projection);
    if (!IsAffine(world) || !IsAffine(view) || !IsPerspective(projection)) return;
    // In doubles: the device's float products differ from these by far less than the margins.
    double worldView[4][4];
    Multiply(world, view, worldView);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int n = 0; n < 4; ++n)
                sum += worldView[i][n] * double(projection.m[n][j]);
            Clip[i][j] = sum;
        }
    double eye[3];
    if (!EyeOf(worldView, eye)) return;
    EyeX = eye[0], EyeY = eye[1], EyeZ = eye[2];
    double eyeClip[4];
    ClipOf(EyeX, EyeY, EyeZ, eyeClip);
    EyeClipZ = eyeClip[2], EyeClipW = eyeClip[3];

    const ViewportRect& vp = device.GetViewport();
    ViewX = vp.X, ViewY = vp.Y, HalfWidth = vp.Width * 0.5, HalfHeight = vp.Height * 0.5;
    DepthRange = double(vp.MaxZ) - double(vp.MinZ);
    if (!(DepthRange > 0.0)) return;

    Level = TileLevel(height, base);
    if (!(EyeY > Level)) return;
    Corner k[4];
    TileCorners(x, y, float(Level), scale, k);
    const double chipX = std::abs(double(ScreenXTo3D(float(texture->AllocatedWidth()) * scale)));
    const double chipZ = std::abs(double(ScreenYTo3D(0.75f * float(texture->AllocatedHeight()) * scale)));
    Left = std::min(k[0].X, k[1].X) + chipX, Right = std::max(k[0].X, k[1].X) - chipX;
    Near = std::min(k[0].Z, k[2].Z) + chipZ, Far = std::max(k[0].Z, k[2].Z) - chipZ;
    if (!(Left < Right && Near < Far)) return;

    // The tile's fan meets at its centre; its shared edges run along the two diagonals. A world unit along each
    // from the centre (in view, near the focus of the camera) gives the diagonal's screen line.
    const Corner centre = Centre(k, float(Level), 25.0f);
    const TScreenPoint c = ToScreen(centre.X, Level, centre.Z);
    if (!(c.W > 0.0)) return;
    LineX = c.X, LineY = c.Y;
    CentreX = ViewX + HalfWidth - LineX, CentreY = ViewY + HalfHeight - LineY;
    const auto along = [&](const Corner& to, double step) {
        const double dx = double(to.X) - centre.X, dz = double(to.Z) - centre.Z, length = std::hypot(dx, dz);
        return ToScreen(centre.X + dx * step / length, Level, centre.Z + dz * step / length);
    };
    const Corner* ends[2] = {&k[3], &k[2]};
    for (int d = 0; d < 2; ++d) {
        const TScreenPoint p = along(*ends[d], 1.0);
        const double dx = p.X - c.X, dy = p.Y - c.Y, length = std::hypot(dx, dy);
        if (!(p.W > 0.0) || !(length > 1e-3)) return;
        Across[d][0] = dx / length, Across[d][1] = dy / length;
    }
    // The fan's triangles wind alike on the screen (one plane, the eye above it): the first one near the centre
    // tells whether the cull keeps them. Positive area is clockwise (y runs down).
    const TScreenPoint a = along(k[0], 1.0), b = along(k[1], 1.0);
    const double area = (a.X - c.X) * (b.Y - c.Y) - (b.X - c.X) * (a.Y - c.Y);
    const uint32_t cull = device.GetRenderState(RenderState::CullMode);
    if (!(a.W > 0.0 && b.W > 0.0 && std::abs(area) > 1e-6)) return;
    if ((cull == CullClockwise && area > 0.0) || (cull == CullCounterClockwise && area < 0.0)) return;
    Valid = true;
}

bool TTileCover::Hides(int32_t x, int32_t y, const TTerrainCell& cell, const TTerrainCell& right,
                       const TTerrainCell& below, const TTerrainCell& belowRight, float base, const Texture* texture,
                       float scale) const {
    if (!Valid || !texture || texture->AllocatedWidth() == 0 || texture->AllocatedHeight() == 0) return false;
    Corner k[4];
    CellCorners(x, y, cell, right, below, belowRight, base, texture->AllocatedWidth(), texture->AllocatedHeight(),
                scale, k);
    // A flat cell is drawn without its centre.
    const Corner vertices[5] = {k[0], k[1], k[2], k[3], CellCentre(k, cell, right, below, belowRight, base)};
    const int count = cell.Flat ? 4 : 5;
    // Over each of the cell's triangles the tile's depth lead along the pixels' rays is a ratio of affine values
    // (quasi-linear), the cell's screen footprint the hull of its vertices' places, and the rays' crossings of the
    // tile the triangle of its vertices' crossings: all three are bounded by the vertices.
    for (int v = 0; v < count; ++v)
        if (!(vertices[v].Y < Level)) return false;
    double side[2] = {0.0, 0.0};
    for (int v = 0; v < count; ++v) {
        const double vx = vertices[v].X, vy = vertices[v].Y, vz = vertices[v].Z;
        double c[4];
        ClipOf(vx, vy, vz, c);
        // In front of the near plane.
        if (!(c[3] > 0.0) || !(c[2] > 0.0)) return false;
        // The ray's crossing of the tile, E + (V - E) t, inside it; its clip coordinates the same mix of the eye's
        // and the vertex's, a tenth of a percent of the depth range or more in front of the near plane.
        const double t = (EyeY - Level) / (EyeY - vy);
        const double cx = EyeX + (vx - EyeX) * t, cz = EyeZ + (vz - EyeZ) * t;
        if (!(cx >= Left && cx <= Right && cz >= Near && cz <= Far)) return false;
        const double tileZ = EyeClipZ + (c[2] - EyeClipZ) * t, tileW = EyeClipW + (c[3] - EyeClipW) * t;
        if (!(tileW > 0.0) || !(tileZ > 1e-3 * tileW)) return false;
        // The depths' difference c2 / c3 - tileZ / tileW and the screen place over c3, both w positive.
        if (!((c[2] * tileW - tileZ * c[3]) * DepthRange >= DepthMargin * c[3] * tileW)) return false;
        const double px = c[3] * CentreX + c[0] * HalfWidth, py = c[3] * CentreY - c[1] * HalfHeight;
        for (int d = 0; d < 2; ++d) {
            const double across = px * Across[d][1] - py * Across[d][0]; // c3 times the pixels across the line
            if (!(std::abs(across) >= c[3]) || across * side[d] < 0.0) return false;
            side[d] = across;
        }
    }
    return true;
}

} // namespace render
