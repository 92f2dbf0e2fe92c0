// The vertex rules of VertexQuads.h for processors with AVX2: eight vertices at a time while more than four
// remain, then four, in the same lanes' operations as the SSE2 build (no fused multiply-adds).
#include "platform/gfx/VertexQuads.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// To the end of the file: the shared templates are instantiated there.
#pragma GCC target("avx2")

namespace platform::gfx {

namespace {

#include "platform/gfx/VertexQuadsBody.h"

} // namespace

ScreenedVertices ScreenVerticesInQuadsAvx2(const uint8_t* bytes, size_t count, size_t stride,
                                           const QuadTransform& m, const ScreenMapping& s, const int32_t (&clip)[4],
                                           ScreenVertex* screen) {
    ScreeningSides sides = SidesOf(clip);
    for (size_t i = 0; i < count;) {
        const bool eight = count - i > 4;
        if (!(eight ? ScreenBlock<8>(bytes, i, count, stride, m, s, sides, screen)
                    : ScreenBlock<4>(bytes, i, count, stride, m, s, sides, screen)))
            return ScreenedVertices{};
        i += eight ? 8 : 4;
    }
    return ScreenedOf(sides);
}

void LightVerticesInQuadsAvx2(const uint8_t* bytes, size_t firsts, size_t step, size_t stride,
                              const QuadLighting& light, ClipVertex* out) {
    LightQuads(bytes, firsts, step, stride, light, out);
}

} // namespace platform::gfx

#else

namespace platform::gfx {

ScreenedVertices ScreenVerticesInQuadsAvx2(const uint8_t* bytes, size_t count, size_t stride,
                                           const QuadTransform& m, const ScreenMapping& s, const int32_t (&clip)[4],
                                           ScreenVertex* screen) {
    return ScreenVerticesInQuads(bytes, count, stride, m, s, clip, screen);
}

void LightVerticesInQuadsAvx2(const uint8_t* bytes, size_t firsts, size_t step, size_t stride,
                              const QuadLighting& light, ClipVertex* out) {
    LightVerticesInQuads(bytes, firsts, step, stride, light, out);
}

} // namespace platform::gfx

#endif
