#include "platform/gfx/VertexQuads.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace platform::gfx {

namespace {

#include "platform/gfx/VertexQuadsBody.h"

QuadFloats Broadcast(float v) {
    return QuadFloats{v, v, v, v};
}

} // namespace

QuadTransform::QuadTransform(const Matrix& m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            Terms[i][j] = Broadcast(m.m[i][j]);
}

QuadLighting::QuadLighting(const DrawLighting& light)
    : Alpha(QuadInts{} + int32_t(ToByte(light.Alpha) << 24)), Count(light.Count) {
    for (int c = 0; c < 3; ++c) {
        Base[c] = Broadcast(light.Base[c]);
        for (int r = 0; r < 3; ++r)
            NormalMatrix[r][c] = Broadcast(light.NormalMatrix[r][c]);
        for (int k = 0; k < light.Count; ++k) {
            ToLight[k][c] = Broadcast(light.ToLight[k][c]);
            Diffuse[k][c] = Broadcast(light.Diffuse[k][c]);
        }
    }
}

ClipVertex ClipVertexOf(const uint8_t* p, const Matrix& m, uint32_t color) {
    const float x = ReadFloat(p), y = ReadFloat(p + 4), z = ReadFloat(p + 8);
    float c[4];
    for (int j = 0; j < 4; ++j)
        c[j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j] + m.m[3][j];
    return ClipVertex{c[0], c[1], c[2], c[3], ReadFloat(p + 24), ReadFloat(p + 28), color};
}

uint32_t LitColorOf(const uint8_t* p, const DrawLighting& light) {
    const float n0 = ReadFloat(p + 12), n1 = ReadFloat(p + 16), n2 = ReadFloat(p + 20);
    float n[3];
    for (int j = 0; j < 3; ++j)
        n[j] = n0 * light.NormalMatrix[0][j] + n1 * light.NormalMatrix[1][j] + n2 * light.NormalMatrix[2][j];
    float rgb[3] = {light.Base[0], light.Base[1], light.Base[2]};
    for (int k = 0; k < light.Count; ++k) {
        const float dot = n[0] * light.ToLight[k][0] + n[1] * light.ToLight[k][1] + n[2] * light.ToLight[k][2];
        if (dot > 0)
            for (int j = 0; j < 3; ++j)
                rgb[j] += light.Diffuse[k][j] * dot;
    }
    return ToByte(light.Alpha) << 24 | ToByte(rgb[0]) << 16 | ToByte(rgb[1]) << 8 | ToByte(rgb[2]);
}

ScreenedVertices ScreenVerticesInQuads(const uint8_t* bytes, size_t count, size_t stride, const QuadTransform& m,
                                       const ScreenMapping& s, const int32_t (&clip)[4], ScreenVertex* screen) {
    ScreeningSides sides = SidesOf(clip);
    for (size_t i = 0; i < count; i += 4)
        // A draw that needs clipping goes through the one-vertex rules: the rest of its vertices are of no use.
        if (!ScreenBlock<4>(bytes, i, count, stride, m, s, sides, screen)) return ScreenedVertices{};
    return ScreenedOf(sides);
}

void LightVerticesInQuads(const uint8_t* bytes, size_t firsts, size_t step, size_t stride, const QuadLighting& light,
                          ClipVertex* out) {
    LightQuads(bytes, firsts, step, stride, light, out);
}

} // namespace platform::gfx
