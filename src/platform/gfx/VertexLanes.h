// The terms the four-at-a-time vertex rules (VertexQuads.h) read, each already in all four lanes of a vector:
// made when the transforms or the lighting change rather than in every draw, which would broadcast them again
// for each quad of vertices.
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <cstdint>

namespace platform::gfx {

struct DrawLighting;

using QuadFloats = float __attribute__((vector_size(16)));
using QuadInts = int32_t __attribute__((vector_size(16)));

// The world-view-projection matrix, term [i][j] in every lane of Terms[i][j].
struct QuadTransform {
    QuadTransform() = default;
    explicit QuadTransform(const Matrix& m);
    QuadFloats Terms[4][4] = {};
};

// A draw's lighting (DrawLighting), each float in every lane; the alpha as its byte in place (bits 24-31).
struct QuadLighting {
    static constexpr int MostLights = 8;
    QuadLighting() = default;
    explicit QuadLighting(const DrawLighting& light);
    QuadFloats Base[3] = {};
    QuadFloats NormalMatrix[3][3] = {};
    QuadFloats ToLight[MostLights][3] = {};
    QuadFloats Diffuse[MostLights][3] = {};
    QuadInts Alpha = {};
    int Count = 0;
};

} // namespace platform::gfx
