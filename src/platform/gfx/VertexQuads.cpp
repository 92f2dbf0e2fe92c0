#include "platform/gfx/VertexQuads.h"

#include <bit>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace platform::gfx {

namespace {

using Floats = QuadFloats;
using Ints = QuadInts;

Floats Load(const uint8_t* p) {
    Floats v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The four vectors as the rows of a matrix become its columns: lane k of the first is lane 0 of the k-th.
void Transpose(Floats& a, Floats& b, Floats& c, Floats& d) {
    const Floats ab01 = __builtin_shuffle(a, b, Ints{0, 4, 1, 5}), cd01 = __builtin_shuffle(c, d, Ints{0, 4, 1, 5});
    const Floats ab23 = __builtin_shuffle(a, b, Ints{2, 6, 3, 7}), cd23 = __builtin_shuffle(c, d, Ints{2, 6, 3, 7});
    a = __builtin_shuffle(ab01, cd01, Ints{0, 1, 4, 5});
    b = __builtin_shuffle(ab01, cd01, Ints{2, 3, 6, 7});
    c = __builtin_shuffle(ab23, cd23, Ints{0, 1, 4, 5});
    d = __builtin_shuffle(ab23, cd23, Ints{2, 3, 6, 7});
}

Floats Broadcast(float v) {
    return Floats{v, v, v, v};
}

// All lanes set where the value is neither infinite nor NaN.
Ints Finite(Floats v) {
    return (std::bit_cast<Ints>(v) & 0x7FFFFFFF) < 0x7F800000;
}

// Every lane set (each lane all ones or zero): one sign mask, where extracting and and-ing the lanes would take
// a dozen instructions.
bool AllLanes(Ints lanes) {
#if defined(__SSE__)
    return _mm_movemask_ps(std::bit_cast<__m128>(lanes)) == 15;
#else
    return (lanes[0] & lanes[1] & lanes[2] & lanes[3]) != 0;
#endif
}

// The two floats at a, then the two at b, in registers: built in memory, the vector would wait for its halves'
// stores.
Floats Pair(const uint8_t* a, const uint8_t* b) {
    using Halves = uint64_t __attribute__((vector_size(16)));
    uint64_t low, high;
    std::memcpy(&low, a, sizeof low);
    std::memcpy(&high, b, sizeof high);
    return std::bit_cast<Floats>(Halves{low, high});
}

// ToByte in each lane.
Ints Bytes(Floats c) {
    const Floats zero = {}, one = Broadcast(1.0f);
    const Floats clamped = c > zero ? (one < c ? one : c) : zero;
    return __builtin_convertvector(clamped * 255.0f + 0.5f, Ints);
}

// The places of the four vertices from first of count, each stride bytes on from the one before, plus offset;
// lanes past the last vertex take the last one again, so that their results repeat those of a real vertex.
void Places(const uint8_t* bytes, size_t first, size_t count, size_t stride, size_t offset, const uint8_t* (&at)[4]) {
    for (size_t k = 0; k < 4; ++k)
        at[k] = bytes + std::min(first + k, count - 1) * stride + offset;
}

// The lit colours of the quad of first vertices from j of firsts (see LightVerticesInQuads).
inline void LightQuad(const uint8_t* bytes, size_t j, size_t firsts, size_t step, size_t stride,
                      const QuadLighting& light, ClipVertex* out) {
    const auto& nm = light.NormalMatrix;
    const uint8_t* at[4];
    Places(bytes, j, firsts, step * stride, 12, at);
    Floats n0 = Load(at[0]), n1 = Load(at[1]), n2 = Load(at[2]), u = Load(at[3]);
    Transpose(n0, n1, n2, u);
    Floats n[3];
    for (int c = 0; c < 3; ++c)
        n[c] = n0 * nm[0][c] + n1 * nm[1][c] + n2 * nm[2][c];
    Floats rgb[3] = {light.Base[0], light.Base[1], light.Base[2]};
    for (int k = 0; k < light.Count; ++k) {
        const Floats dot = n[0] * light.ToLight[k][0] + n[1] * light.ToLight[k][1] + n[2] * light.ToLight[k][2];
        const Ints lit = dot > 0.0f;
        for (int c = 0; c < 3; ++c)
            rgb[c] = lit ? rgb[c] + light.Diffuse[k][c] * dot : rgb[c];
    }
    const Ints colors = light.Alpha | Bytes(rgb[0]) << 16 | Bytes(rgb[1]) << 8 | Bytes(rgb[2]);
    for (size_t k = 0; k < 4 && j + k < firsts; ++k)
        out[(j + k) * step].Color = uint32_t(colors[k]);
}

[[gnu::noinline]] void LightQuads(const uint8_t* bytes, size_t firsts, size_t step, size_t stride,
                                  const QuadLighting& light, ClipVertex* out) {
    for (size_t j = 0; j < firsts; j += 4)
        LightQuad(bytes, j, firsts, step, stride, light, out);
}

} // namespace

QuadTransform::QuadTransform(const Matrix& m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            Terms[i][j] = Broadcast(m.m[i][j]);
}

QuadLighting::QuadLighting(const DrawLighting& light) : Alpha(Ints{} + int32_t(ToByte(light.Alpha) << 24)),
                                                        Count(light.Count) {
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
    Ints left = ~Ints{}, right = left, above = left, below = left;
    const float x0 = float(clip[0] - 1), y0 = float(clip[1] - 1), x1 = float(clip[2]), y1 = float(clip[3]);
    for (size_t i = 0; i < count; i += 4) {
        const uint8_t* at[4];
        Places(bytes, i, count, stride, 0, at);
        Floats x = Load(at[0]), y = Load(at[1]), z = Load(at[2]), normalX = Load(at[3]);
        Transpose(x, y, z, normalX);
        // The clip coordinates, each as the one-vertex transform sums them.
        const auto& t = m.Terms;
        const auto clipped = [&](int j) { return x * t[0][j] + y * t[1][j] + z * t[2][j] + t[3][j]; };
        const Floats cx = clipped(0), cy = clipped(1), cz = clipped(2), cw = clipped(3);
        // ToScreen.
        Floats rhw = 1.0f / cw;
        Floats sx = s.X + (1.0f + cx * rhw) * s.Width * 0.5f;
        Floats sy = s.Y + (1.0f - cy * rhw) * s.Height * 0.5f;
        Floats sz = s.MinZ + cz * rhw * s.DepthRange;
        // The texture coordinates, two vertices a vector, only to be tested: the vertices take their bytes.
        const Floats uv01 = Pair(at[0] + 24, at[1] + 24), uv23 = Pair(at[2] + 24, at[3] + 24);
        // In the guard band, x and y are finite.
        const Ints simple = (cz >= 0.0f) & (cz <= cw) & (cw > 0.0f) & Finite(sz) & Finite(rhw) & Finite(uv01) &
                            Finite(uv23) & (sx >= -GuardBand) & (sx <= GuardBand) & (sy >= -GuardBand) &
                            (sy <= GuardBand);
        // A draw that needs clipping goes through the one-vertex rules: the rest of its vertices are of no use.
        if (!AllLanes(simple)) return ScreenedVertices{};
        left &= sx < x0, right &= sx > x1, above &= sy < y0, below &= sy > y1;
        Transpose(sx, sy, sz, rhw);
        const Floats* const vertices[4] = {&sx, &sy, &sz, &rhw};
        for (size_t k = 0; k < 4 && i + k < count; ++k) {
            std::memcpy(&screen[i + k], vertices[k], sizeof(Floats));
            std::memcpy(&screen[i + k].U, at[k] + 24, 8);
        }
    }
    return ScreenedVertices{true, AllLanes(left) || AllLanes(right) || AllLanes(above) || AllLanes(below)};
}

void LightVerticesInQuads(const uint8_t* bytes, size_t firsts, size_t step, size_t stride, const QuadLighting& light,
                          ClipVertex* out) {
    // The terrain's draws light one quad: out of a loop, the lights' terms are not first copied to the stack.
    if (firsts <= 4) return LightQuad(bytes, 0, firsts, step, stride, light, out);
    LightQuads(bytes, firsts, step, stride, light, out);
}

} // namespace platform::gfx
