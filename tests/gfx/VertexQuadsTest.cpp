// DrawPrimitiveUP's vertices four at a time against the one-vertex rules, bit for bit: the transform and viewport
// mapping with the tests of whether a draw needs clipping or lies beyond the clip, and the flat triangles' light,
// over every count from 1 to 9 (whole quads and each tail), two strides and vertices that fail each test.
#include "platform/gfx/VertexQuads.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace platform::gfx;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr size_t MostVertices = 9;

// Vertices of the 3D format, stride bytes apart; the bytes between them hold a pattern no rule may take.
std::vector<uint8_t> Pack(const std::vector<Vertex3D>& vertices, size_t stride) {
    std::vector<uint8_t> bytes(vertices.size() * stride, 0xA5);
    for (size_t i = 0; i < vertices.size(); ++i)
        std::memcpy(&bytes[i * stride], &vertices[i], sizeof(Vertex3D));
    return bytes;
}

bool SameBits(const ScreenVertex& a, const ScreenVertex& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A projection-like transform with every term of x, y and z; z also moves w, a little less than it moves z, so
// that far vertices leave the depth range.
Matrix ViewTransform() {
    Matrix m;
    const float rows[4][4] = {
        {1.1f, 0.05f, 0, 0}, {-0.03f, 1.3f, 0, 0}, {0.07f, -0.06f, 1.05f, 1}, {0.3f, -0.2f, -1.9f, 0.5f}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = rows[i][j];
    return m;
}

TEST(VertexQuads, ScreenTheVerticesAsTheOneVertexRules) {
    const Matrix m = ViewTransform();
    const ScreenMapping mapping(ViewportRect{3, 5, 90, 60, 0.1f, 0.9f});
    const int32_t clip[4] = {3, 5, 93, 65};
    // Sets of nine vertices: in view, or all beyond one side of the clip (x or y twice the depth).
    const auto set = [](float sx, float sy) {
        std::vector<Vertex3D> v;
        for (size_t i = 0; i < MostVertices; ++i) {
            const float z = 5 + 1.3f * float(i);
            const float x = sx != 0 ? sx * z : -3 + 0.77f * float(i), y = sy != 0 ? sy * z : -2 + 0.53f * float(i);
            v.push_back(Vertex3D{x, y, z, 0, 0, 0, 0.1f * float(i), 1 - 0.1f * float(i)});
        }
        return v;
    };
    // Sets whose vertices all lie near the screen's column sx or row sy (either may be NaN: the vertices in view's):
    // x or y solved from the transform for that place.
    const auto near = [&](float sx, float sy) {
        std::vector<Vertex3D> v = set(0, 0);
        for (Vertex3D& p : v) {
            const float w = p.X * m.m[0][3] + p.Y * m.m[1][3] + p.Z * m.m[2][3] + m.m[3][3];
            if (!std::isnan(sx))
                p.X = (((sx - 3) / 45 - 1) * w - (p.Y * m.m[1][0] + p.Z * m.m[2][0] + m.m[3][0])) / m.m[0][0];
            if (!std::isnan(sy))
                p.Y = ((1 - (sy - 5) / 30) * w - (p.X * m.m[0][1] + p.Z * m.m[2][1] + m.m[3][1])) / m.m[1][1];
        }
        return v;
    };
    const std::vector<Vertex3D> inView = set(0, 0);
    struct SetCase {
        const char* Name;
        std::vector<Vertex3D> Vertices;
    };
    // Beyond a side is a pixel or more past it: the places half a pixel either side of that.
    const SetCase sets[] = {{"in view", inView},
                            {"left", set(-2, 0)},
                            {"right", set(2, 0)},
                            {"above", set(0, 2)},
                            {"below", set(0, -2)},
                            {"1.5 pixels left", near(1.5f, NaN)},
                            {"half a pixel left", near(2.5f, NaN)},
                            {"1.5 pixels right", near(93.5f, NaN)},
                            {"half a pixel right", near(92.5f, NaN)},
                            {"1.5 pixels above", near(NaN, 3.5f)},
                            {"half a pixel above", near(NaN, 4.5f)},
                            {"1.5 pixels below", near(NaN, 65.5f)},
                            {"half a pixel below", near(NaN, 64.5f)}};
    // One vertex changed: brought into view, or made to fail one test.
    struct Fault {
        const char* Name;
        void (*Apply)(Vertex3D&, const Vertex3D& inView);
    };
    const Fault faults[] = {
        {"none", [](Vertex3D&, const Vertex3D&) {}},
        {"in view", [](Vertex3D& v, const Vertex3D& in) { v = in; }},
        {"behind the eye", [](Vertex3D& v, const Vertex3D&) { v.Z = -5; }},
        {"past the far plane", [](Vertex3D& v, const Vertex3D&) { v.Z = 100; }},
        {"beyond the guard band", [](Vertex3D& v, const Vertex3D&) { v.X = 1.0e5f; }},
        {"NaN x", [](Vertex3D& v, const Vertex3D&) { v.X = NaN; }},
        {"NaN u", [](Vertex3D& v, const Vertex3D&) { v.U = NaN; }},
        {"infinite v", [](Vertex3D& v, const Vertex3D&) { v.V = -Inf; }},
    };
    bool someSimple = false, someNot = false, someBeyond = false;
    for (const SetCase& s : sets)
        for (const Fault& fault : faults)
            for (size_t at = 0; at < MostVertices; ++at)
                for (size_t stride : {size_t(32), size_t(40)})
                    for (size_t count = 1; count <= MostVertices; ++count) {
                        std::vector<Vertex3D> vertices = s.Vertices;
                        fault.Apply(vertices[at], inView[at]);
                        const std::vector<uint8_t> bytes = Pack(vertices, stride);
                        // The one-vertex rules.
                        bool simple = true, left = true, right = true, above = true, below = true;
                        std::vector<ScreenVertex> expected;
                        for (size_t i = 0; i < count; ++i) {
                            const ClipVertex c = ClipVertexOf(&bytes[i * stride], m, 0);
                            const ScreenVertex v = ToScreen(c, mapping);
                            simple = simple && c.Z >= 0 && c.Z <= c.W && c.W > 0 && Finite(v) && InsideGuardBand(v);
                            left = left && v.X < float(clip[0] - 1), right = right && v.X > float(clip[2]);
                            above = above && v.Y < float(clip[1] - 1), below = below && v.Y > float(clip[3]);
                            expected.push_back(v);
                        }
                        const ScreenVertex unset{-7, -7, -7, -7, -7, -7};
                        std::vector<ScreenVertex> screen(MostVertices + 1, unset);
                        const ScreenedVertices got = ScreenVerticesInQuads(
                            bytes.data(), count, stride, QuadTransform(m), mapping, clip, screen.data());
                        const std::string name = std::string(s.Name) + ", " + fault.Name + " at " + std::to_string(at) +
                                                 ", stride " + std::to_string(stride) + ", count " +
                                                 std::to_string(count);
                        const bool beyond = simple && (left || right || above || below);
                        if (&fault == &faults[0] && &s != &sets[0]) {
                            EXPECT_EQ(beyond, s.Name[0] != 'h') << name << ": the set is not where it should be";
                        }
                        EXPECT_EQ(got.Simple, simple) << name;
                        EXPECT_EQ(got.Beyond, beyond) << name;
                        someSimple = someSimple || simple, someNot = someNot || !simple;
                        someBeyond = someBeyond || beyond;
                        for (size_t i = 0; i < count && simple; ++i) {
                            EXPECT_TRUE(SameBits(screen[i], expected[i])) << name << ", vertex " << i;
                        }
                        for (size_t i = count; i < screen.size(); ++i) {
                            EXPECT_TRUE(SameBits(screen[i], unset)) << name << ", past the vertices at " << i;
                        }
                    }
    // The table reaches every outcome.
    EXPECT_TRUE(someSimple && someNot && someBeyond);
}

TEST(VertexQuads, LightTheFirstVerticesAsTheOneVertexRule) {
    // Normals of both signs on every axis, long ones that saturate, a NaN one.
    std::vector<Vertex3D> vertices;
    for (size_t i = 0; i < 3 * MostVertices; ++i) {
        const float k = float(i);
        vertices.push_back(
            Vertex3D{k, -k, 2 * k, std::sin(k) * (1 + k / 4), std::cos(1.7f * k) * 2, 0.6f - k / 9, 0.25f, 0.75f});
    }
    vertices[4].NY = NaN;
    DrawLighting light;
    const float normals[3][3] = {{0.9f, 0.1f, -0.2f}, {0.05f, 1.1f, 0.3f}, {-0.15f, 0.2f, 0.8f}};
    std::memcpy(light.NormalMatrix, normals, sizeof normals);
    const float toLight[3][3] = {{0.6f, 0.64f, -0.48f}, {-0.8f, 0.0f, 0.6f}, {0.0f, -1.0f, 0.0f}};
    const float diffuse[3][3] = {{0.7f, 0.5f, 0.3f}, {0.2f, 0.9f, 0.4f}, {1.5f, 0.1f, 0.6f}};
    std::memcpy(light.ToLight, toLight, sizeof toLight);
    std::memcpy(light.Diffuse, diffuse, sizeof diffuse);
    // Colours that start below 0, in range and above 1, and NaN and -0 (which the light may leave as they are).
    const float bases[2][3] = {{0.2f, -0.1f, 0.45f}, {NaN, -0.0f, 2.0f}};
    for (const auto& base : bases)
        for (int lights = 0; lights <= 3; ++lights)
            for (float alpha : {0.8f, 1.5f, NaN})
                for (size_t step : {size_t(1), size_t(3)})
                    for (size_t stride : {size_t(32), size_t(40)})
                        for (size_t firsts = 1; firsts <= MostVertices; ++firsts) {
                            std::memcpy(light.Base, base, sizeof base);
                            light.Count = lights;
                            light.Alpha = alpha;
                            const std::vector<uint8_t> bytes = Pack(vertices, stride);
                            constexpr uint32_t Unset = 0x12345678u;
                            std::vector<ClipVertex> out(vertices.size(), ClipVertex{0, 0, 0, 0, 0, 0, Unset});
                            LightVerticesInQuads(bytes.data(), firsts, step, stride, QuadLighting(light), out.data());
                            const std::string name = "base " + std::to_string(base[0]) + ", " + std::to_string(lights) +
                                                     " lights, alpha " + std::to_string(alpha) + ", step " +
                                                     std::to_string(step) + ", stride " + std::to_string(stride) +
                                                     ", " + std::to_string(firsts) + " firsts";
                            for (size_t i = 0; i < out.size(); ++i) {
                                const bool first = i % step == 0 && i / step < firsts;
                                EXPECT_EQ(out[i].Color, first ? LitColorOf(&bytes[i * stride], light) : Unset)
                                    << name << ", vertex " << i;
                            }
                        }
}

} // namespace
