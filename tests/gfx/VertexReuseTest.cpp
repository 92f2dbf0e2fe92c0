// A call's vertices that repeat an earlier one's bytes take its transform and light: the call must draw what its
// triangles draw each in a call of its own, where nothing can be taken over.
#include "GfxTestUtil.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace {

using namespace gfxtest;

// A cell as the world's terrain draws it: a list of four triangles round a centre, each lit by its own normal,
// the centre and every corner but the first repeated two or three vertices later.
std::vector<Vertex3D> TerrainFan() {
    const float corners[5][4] = {
        {0, -2, 15, 0.5f}, {-6, -3, 25, 0}, {6, -3, 25, 1}, {5, -3, 8, 0.7f}, {-5, -3, 8, 0.2f}};
    const int fan[4][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
    std::vector<Vertex3D> v;
    for (int t = 0; t < 4; ++t) {
        const float nx = float(t % 3) - 1, nz = float(t % 2);
        for (const int k : {0, fan[t][0], fan[t][1]}) {
            const float* c = corners[k];
            v.push_back(Vertex3D{c[0], c[1], c[2], nx, 2, nz, c[3], 1 - c[3]});
        }
    }
    return v;
}

float FlipBit(float x, int bit) {
    return std::bit_cast<float>(std::bit_cast<uint32_t>(x) ^ (1u << bit));
}

TEST(VertexReuse, RepeatedVerticesDrawWhatTheirTrianglesDrawAlone) {
    struct Case {
        const char* Name;
        void (*Change)(std::vector<Vertex3D>& v);
    };
    const Case cases[] = {
        {"shared corners, a normal a triangle", [](std::vector<Vertex3D>&) {}},
        {"one normal for all",
         [](std::vector<Vertex3D>& v) {
             for (Vertex3D& x : v)
                 x.NX = -0.5f, x.NY = 2, x.NZ = -1; // towards the light
         }},
        // Each a repeat of a vertex two or three before it but for one bit of one field.
        {"a shared corner's x", [](std::vector<Vertex3D>& v) { v[4].X = FlipBit(v[4].X, 20); }},
        {"a shared corner's y", [](std::vector<Vertex3D>& v) { v[7].Y = FlipBit(v[7].Y, 20); }},
        {"the centre's z", [](std::vector<Vertex3D>& v) { v[6].Z = FlipBit(v[6].Z, 20); }},
        {"the centre's normal y",
         [](std::vector<Vertex3D>& v) {
             for (Vertex3D& x : v)
                 x.NX = -0.5f, x.NY = 2, x.NZ = -1; // towards the light
             v[6].NY = FlipBit(v[6].NY, 31);
         }},
        {"the centre's normal z",
         [](std::vector<Vertex3D>& v) {
             for (Vertex3D& x : v)
                 x.NX = -0.5f, x.NY = 2, x.NZ = -1; // towards the light
             v[9].NZ = FlipBit(v[9].NZ, 23);
         }},
        {"a shared corner's texture coordinates", [](std::vector<Vertex3D>& v) { v[4].U = 0.25f, v[10].V = 0.6f; }},
    };
    Texture texture(8, 8);
    uint32_t random = 17;
    for (uint32_t& p : texture.GetSurface().Pixels)
        p = random = random * 1103515245u + 12345u;
    // The fan in one call, or triangle by triangle, twice: the second time under another world transform.
    const auto draw = [&](const std::vector<Vertex3D>& v, bool lit, bool alone) {
        Device d(96, 48);
        SetLitFilteredScene(d, texture);
        d.SetRenderState(RenderState::Lighting, lit ? 1 : 0);
        d.SetRenderState(RenderState::CullMode, CullNone);
        d.SetFVF(FvfVertex3D);
        for (const Matrix& world : {Matrix::Identity(), Translation(1.5f, 0.5f, 4)}) {
            d.SetTransform(TransformType::World, world);
            if (!alone)
                d.DrawPrimitiveUP(PrimitiveType::TriangleList, uint32_t(v.size() / 3), v.data(), sizeof(Vertex3D));
            else
                for (size_t first = 0; first < v.size(); first += 3)
                    d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, &v[first], sizeof(Vertex3D));
        }
        return std::pair{d.BackBuffer().Pixels, d.AutoDepthSurface().Depth};
    };
    for (const Case& c : cases)
        for (const bool lit : {true, false}) {
            std::vector<Vertex3D> v = TerrainFan();
            c.Change(v);
            const auto call = draw(v, lit, false), alone = draw(v, lit, true);
            EXPECT_EQ(call.first, alone.first) << c.Name << (lit ? ", lit" : ", unlit");
            EXPECT_EQ(call.second, alone.second) << c.Name << (lit ? ", lit" : ", unlit");
            EXPECT_LT(std::count(alone.second.begin(), alone.second.end(), uint16_t(0xFFFF)) + 200,
                      ptrdiff_t(alone.second.size()))
                << c.Name << " draws next to nothing";
        }
}

} // namespace
