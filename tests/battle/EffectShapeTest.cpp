// The four effect shapes as the device receives them: the vertices of every draw call, the states set for it
// (texture, filtering, wrapping, culling, transforms) and those states put back after; placement without
// rounding, mirroring by facing, the back layer, and rings of up to 24 segments.
#include "BattleFixture.h"

#include "battle/uBEffect.h"
#include "core/uGeometry.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace battle;
namespace gfx = platform::gfx;

namespace {

constexpr double Pi = 3.14159265358979323846;

// One draw call as the device saw it. The vertices are copied out, since the observer is handed
// just a pointer into the caller's data; the texture pointer is kept for comparison and not owned.
struct TDrawCall {
    gfx::PrimitiveType Type{};
    uint32_t Count = 0;
    std::vector<gfx::Vertex3D> Vertices;
    gfx::Texture* Texture = nullptr;
    uint32_t Fvf = 0, Cull = 0, AddressU = 0, AddressV = 0, MagFilter = 0, MinFilter = 0;
    gfx::Matrix World, View, Projection;
};

// Keeps every draw call with the device's states as they stood for it.
class TDrawRecorder {
public:
    // Runs inside the draw, while the effect's states are still set. Reading them after Put would
    // show the restored values instead.
    void operator()(const gfx::Device& d, const gfx::DrawCall& drawn) {
        const gfx::PrimitiveType type = drawn.Type;
        const uint32_t count = drawn.PrimitiveCount;
        TDrawCall call;
        call.Type = type;
        call.Count = count;
        // A strip of n triangles has n + 2 vertices and a list has 3n, so a quad drawn as 2 strip
        // triangles gives 4.
        const size_t n = type == gfx::PrimitiveType::TriangleStrip ? count + 2 : count * 3;
        // Steps by the stride of the call, not by the size of Vertex3D. The cast holds for calls
        // in the Vertex3D format.
        for (size_t i = 0; i < n; ++i)
            call.Vertices.push_back(*reinterpret_cast<const gfx::Vertex3D*>(
                static_cast<const uint8_t*>(drawn.Vertices) + i * drawn.Stride));
        call.Texture = d.GetTexture(0);
        call.Fvf = d.GetFVF();
        call.Cull = d.GetRenderState(gfx::RenderState::CullMode);
        call.AddressU = d.GetSamplerState(0, gfx::SamplerState::AddressU);
        call.AddressV = d.GetSamplerState(0, gfx::SamplerState::AddressV);
        call.MagFilter = d.GetSamplerState(0, gfx::SamplerState::MagFilter);
        call.MinFilter = d.GetSamplerState(0, gfx::SamplerState::MinFilter);
        call.World = d.GetTransform(gfx::TransformType::World);
        call.View = d.GetTransform(gfx::TransformType::View);
        call.Projection = d.GetTransform(gfx::TransformType::Projection);
        Calls.push_back(std::move(call));
    }
    std::vector<TDrawCall> Calls;
};

struct TScreenPoint {
    double X, Y, Depth;
};

// Where a vertex of the call lands on the 640 x 480 screen, and its depth-buffer value.
TScreenPoint Project(const TDrawCall& call, const gfx::Vertex3D& v) {
    double p[4] = {v.X, v.Y, v.Z, 1.0};
    // The vertex is a row vector multiplied from the left, so the order is world, view,
    // projection; another order gives another place.
    for (const gfx::Matrix* m : {&call.World, &call.View, &call.Projection}) {
        double r[4] = {};
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[j] += p[k] * m->m[k][j];
        std::copy(r, r + 4, p);
    }
    // After the division by w, x and y run from -1 to 1. X 0 becomes 320, and y is flipped because
    // the screen counts downwards.
    return TScreenPoint{(p[0] / p[3] + 1.0) * 320.0, (1.0 - p[1] / p[3]) * 240.0, p[2] / p[3]};
}

// Positions carry float rounding and get a tolerance. The normal and the texture pair are expected
// exactly.
void ExpectVertex(const gfx::Vertex3D& v, double x, double y, double z, float u, float tv, const char* what) {
    EXPECT_NEAR(v.X, x, 1e-4) << what;
    EXPECT_NEAR(v.Y, y, 1e-4) << what;
    EXPECT_NEAR(v.Z, z, 1e-6) << what;
    EXPECT_EQ(v.NX, 0.0f) << what;
    EXPECT_EQ(v.NY, 0.0f) << what;
    EXPECT_EQ(v.NZ, -1.0f) << what;
    EXPECT_EQ(v.U, u) << what;
    EXPECT_EQ(v.V, tv) << what;
}

// Screen pixels as the drawing units of the 3D path take them.
double UnitsX(double px) {
    // Half the screen width, 320 pixels, is 100 units, so 32 pixels make 10.
    return px / 320.0 * 100.0;
}
// Half the height, 240 pixels, is 100 units, and the sign turns because screen y grows downwards
// while units grow upwards: 24 pixels make -10. The factor 0.75 in the expectations is 240 / 320
// and makes a pixel equally long both ways.
double UnitsY(double py) {
    return -py / 240.0 * 100.0;
}

// Hooks a recorder into the device, puts one effect at a time and compares the recorded vertices
// and states with values worked out in the test. Nothing here reads pixels; Project turns a vertex
// into a screen place where one is needed.
class EffectShapes : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        render::ApplyFixedStates(Form->Device());
        // Passed by reference, since the function object would otherwise hold its own copy of the
        // recorder and Recorder.Calls would stay empty.
        Form->Device().DrawObserver = std::ref(Recorder);
        Set = Battle->EffectSet;
    }
    void TearDown() override {
        // Unhooked before the base class tears down, so that no draw can reach a recorder that is
        // about to go.
        Form->Device().DrawObserver = nullptr;
        TBattleFixture::TearDown();
    }

    // Puts the effect with a fresh record and checks what every draw leaves behind.
    const std::vector<TDrawCall>& Draw(TBEffectObject& effect) {
        // The returned list is this same one and the next Draw clears it. A test that compares two
        // draws has to copy the first result or take its values out beforehand.
        Recorder.Calls.clear();
        effect.Put();
        gfx::Device& d = Form->Device();
        // A shape must leave the device as the next drawing expects it, so the restored states are
        // checked after each draw and not in one test alone.
        EXPECT_EQ(d.GetTexture(0), nullptr) << "stage 0 is left empty";
        EXPECT_EQ(d.GetSamplerState(0, gfx::SamplerState::MagFilter), gfx::FilterPoint);
        EXPECT_EQ(d.GetSamplerState(0, gfx::SamplerState::MinFilter), gfx::FilterPoint);
        EXPECT_EQ(d.GetRenderState(gfx::RenderState::CullMode), gfx::CullCounterClockwise);
        return Recorder.Calls;
    }

    gfx::Texture* Picture(int32_t frame) const { return Set.SpriteSet->Textures[frame]; }

    TDrawRecorder Recorder;
    TBActionSet Set;
};

// The shapes stand at depth 180: 300 in from the far plane of the stage, four screen pixels to a shape pixel.
constexpr float Depth = 180;
// Comes to 4. Vertices are enlarged by it, and the perspective at this depth shrinks them again to
// the size asked for.
constexpr double Size = (300.0 / 100.0 + 1.0);

} // namespace

TEST_F(EffectShapes, AFanDrawsOneTriangleASegmentFromItsCentreAtItsDepths) {
    auto* fan = new TBEffectObject_Circle(Set, 16, 32, core::TVec3{100.25f, -20, Depth});
    fan->Frame = 120;
    fan->ScaleX = 1.5f;
    fan->ScaleY = 0.5f;
    fan->CentreDepth = -4;
    fan->RingDepth = 6;
    const std::vector<TDrawCall>& calls = Draw(*fan);
    ASSERT_EQ(calls.size(), 16u);
    for (size_t i = 0; i < calls.size(); ++i) {
        const TDrawCall& c = calls[i];
        EXPECT_EQ(c.Type, gfx::PrimitiveType::TriangleList);
        EXPECT_EQ(c.Count, 1u);
        EXPECT_EQ(c.Texture, Picture(120));
        EXPECT_EQ(c.Fvf, gfx::FvfVertex3D);
        // Sixteen segments of 22.5 degrees, which is Pi / 8 each.
        const double a1 = double(i) * Pi / 8.0, a2 = double(i + 1) * Pi / 8.0;
        ExpectVertex(c.Vertices[0], 0, 0, -4, 0, 0, "centre");
        // For point 0 this is 32 x 1.5 x 4 = 192 pixels, or 60 units. Each triangle carries the
        // whole picture, with its corner (0, 0) at the centre.
        ExpectVertex(c.Vertices[1], UnitsX(std::cos(a1) * 32 * 1.5 * Size),
                     UnitsY(std::sin(a1) * 32 * 0.5 * 0.75 * Size), 6, 1, 0, "ring point i");
        ExpectVertex(c.Vertices[2], UnitsX(std::cos(a2) * 32 * 1.5 * Size),
                     UnitsY(std::sin(a2) * 32 * 0.5 * 0.75 * Size), 6, 0, 1, "ring point i + 1");
    }
    // On the screen: no rounding to whole pixels, and the ring in shape pixels whatever the depth.
    const TScreenPoint centre = Project(calls[0], calls[0].Vertices[0]);
    EXPECT_NEAR(centre.X, 100.25, 1e-3);
    // Screen y is the height, here -20, plus the depth and the stage's floor offset.
    EXPECT_NEAR(centre.Y, -20 + Depth + Stage->FloorOffset, 1e-3);
    // The ring lies 6 deeper than the object's own plane, where perspective would change its
    // width. Moving the point to depth 0 allows a comparison with the plain 48 pixels.
    gfx::Vertex3D flat = calls[0].Vertices[1];
    flat.Z = 0;
    EXPECT_NEAR(Project(calls[0], flat).X - centre.X, 32 * 1.5, 1e-2) << "at the centre's depth";

    // A negative frame draws the plain colour.
    fan->Frame = -1;
    for (const TDrawCall& c : Draw(*fan))
        EXPECT_EQ(c.Texture, nullptr);
}

TEST_F(EffectShapes, FacingLeftMirrorsTheTurnAboutTheUprightAxis) {
    auto* fan = new TBEffectObject_Circle(Set, 6, 20, core::TVec3{300, 0, Depth});
    fan->Rotation[1] = 30;
    // For a turn about the upright axis this matrix element is minus the sine of the angle, so 30
    // degrees give -0.5. Facing left negates the angle and with it the sign.
    const float right = Draw(*fan)[0].World.m[0][2];
    fan->Direction = 4;
    const float left = Draw(*fan)[0].World.m[0][2];
    EXPECT_NEAR(right, -0.5f, 1e-6);
    EXPECT_NEAR(left, 0.5f, 1e-6);
}

TEST_F(EffectShapes, TheBackLayerMovesAShapeBackInDepthOnly) {
    auto* fan = new TBEffectObject_Circle(Set, 8, 40, core::TVec3{300, -30, Depth});
    // A copy, not a reference, because the second Draw clears the recorder's list.
    const std::vector<TDrawCall> front = Draw(*fan);
    fan->BackLayer = 1;
    const std::vector<TDrawCall> back = Draw(*fan);
    ASSERT_EQ(front.size(), back.size());
    for (size_t i = 0; i < front.size(); ++i)
        for (size_t k = 0; k < 3; ++k) {
            const TScreenPoint a = Project(front[i], front[i].Vertices[k]), b = Project(back[i], back[i].Vertices[k]);
            EXPECT_NEAR(a.X, b.X, 1e-2);
            EXPECT_NEAR(a.Y, b.Y, 1e-2);
            // A larger depth value is farther away, so the shape falls behind others without
            // moving on the screen.
            EXPECT_GT(b.Depth, a.Depth);
        }
}

TEST_F(EffectShapes, TheSquareDrawsFourQuadsTurnedOrMirroredRoundItsCentre) {
    // X and Y count sides from the centre, with Y downwards. In the turned layout the texture's
    // (0, 0) sits at the centre in each quad and the picture goes round by a quarter turn: U runs
    // up, right, down and left in the four quads.
    struct TCorner {
        double X, Y;
        float U, V;
    };
    // Per quad the strip P0, P1, P3, P2 of the corners (in sides) with their texture pairs.
    const TCorner turned[4][4] = {{{0, 0, 0, 0}, {0, -1, 1, 0}, {1, 0, 0, 1}, {1, -1, 1, 1}},
                                  {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}},
                                  {{0, 0, 0, 0}, {0, 1, 1, 0}, {-1, 0, 0, 1}, {-1, 1, 1, 1}},
                                  {{0, 0, 0, 0}, {-1, 0, 1, 0}, {0, -1, 0, 1}, {-1, -1, 1, 1}}};
    // Here U is the distance from the centre in Y and V the distance in X, whatever the sign. Two
    // neighbouring quads therefore share the same texture pairs along their common edge and mirror
    // each other.
    const TCorner mirrored[4][4] = {{{0, 0, 0, 0}, {0, -1, 1, 0}, {1, 0, 0, 1}, {1, -1, 1, 1}},
                                    {{0, 1, 1, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 0, 0, 1}},
                                    {{-1, 1, 1, 1}, {-1, 0, 0, 1}, {0, 1, 1, 0}, {0, 0, 0, 0}},
                                    {{-1, 0, 0, 1}, {-1, -1, 1, 1}, {0, 0, 0, 0}, {0, -1, 1, 0}}};
    for (uint8_t layout : {0, 1}) {
        SCOPED_TRACE(int(layout));
        auto* square = new TBEffectObject_Circle4(Set, 20, core::TVec3{200, 0, Depth}, layout);
        square->Frame = 130;
        square->ScaleY = 2;
        const std::vector<TDrawCall>& calls = Draw(*square);
        ASSERT_EQ(calls.size(), 4u);
        for (size_t q = 0; q < 4; ++q) {
            EXPECT_EQ(calls[q].Type, gfx::PrimitiveType::TriangleStrip);
            EXPECT_EQ(calls[q].Count, 2u);
            EXPECT_EQ(calls[q].Texture, Picture(130));
            for (size_t k = 0; k < 4; ++k) {
                const TCorner& c = (layout == 0 ? turned : mirrored)[q][k];
                // With side 20 and ScaleY 2, the corner (1, -1) lies 80 pixels right and 120 up,
                // which is 25 and 50 units.
                ExpectVertex(calls[q].Vertices[k], UnitsX(c.X * 20 * Size), UnitsY(c.Y * 20 * 2 * 0.75 * Size), 0, c.U,
                             c.V, "corner");
            }
        }
        // The mirrored square lies flattened to half height and does not turn with the facing.
        EXPECT_FLOAT_EQ(calls[0].World.m[1][1], layout == 0 ? 1.0f : 0.5f);
        square->Rotation[1] = 40;
        // Kept as a number, since the next Draw replaces the recorded calls. This element holds
        // the sine of the turn, so its sign shows whether facing mirrors it.
        const float right = Draw(*square)[0].World.m[2][0];
        square->Direction = 4;
        const float left = Draw(*square)[0].World.m[2][0];
        if (layout == 0)
            EXPECT_NEAR(left, -right, 1e-6);
        else
            EXPECT_EQ(left, right);
    }
}

TEST_F(EffectShapes, ABandRunsFromItsBaseTowardsItsEndNeverMirrored) {
    // Width 5 spans -3..2 across; the length is that of (30, 40) whatever the depth part.
    auto* band = new TBEffectObject_Spark(Set, core::TVec3{300, -10, Depth}, core::TVec3{10, -20, 0},
                                          core::TVec3{30, 40, 99}, 5);
    band->Frame = 100;
    band->ScaleX = 3;
    // The odd width cannot be halved evenly, so the left side gets 3 and the right side 2.
    EXPECT_EQ(band->BodyWidth, 5);
    // The root of 30 x 30 + 40 x 40. Including the depth part of 99 would make it much longer.
    EXPECT_EQ(band->BodyHeight, 50);
    // The angle runs from the position (300, -10) to the position plus the end offset, (330, 30).
    // The base offset plays no part in it.
    EXPECT_FLOAT_EQ(band->Rotation[2], core::AngleBetween(300, -10, 330, 30) + 90);
    const double corners[4][2] = {{-3, 0}, {2, 0}, {-3, 50}, {2, 50}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Facing right and facing left are held to the same expectations.
    for (uint32_t facing : {6u, 4u}) {
        band->Direction = facing;
        const std::vector<TDrawCall>& calls = Draw(*band);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].Type, gfx::PrimitiveType::TriangleStrip);
        EXPECT_EQ(calls[0].Texture, Picture(100));
        for (size_t k = 0; k < 4; ++k)
            ExpectVertex(calls[0].Vertices[k], UnitsX(corners[k][0] * Size), UnitsY(corners[k][1] * 0.75 * Size), 0,
                         uv[k][0], uv[k][1], "the object's scale plays no part");
        EXPECT_NEAR(calls[0].World.m[0][1], std::sin(double(band->Rotation[2]) * Pi / 180.0), 1e-5)
            << "the turn is the band's own";
        // A vertex of zeros is the band's own origin. It lands at the position plus the base
        // offset: 300 + 10 across and -10 - 20 = -30 in height.
        const TScreenPoint base = Project(calls[0], gfx::Vertex3D{});
        EXPECT_NEAR(base.X, 310, 1e-3);
        EXPECT_NEAR(base.Y, -30 + Depth + Stage->FloorOffset, 1e-3);
    }
    // Moving the band leaves its turn; only building it again turns it.
    band->Position.X = 0;
    band->Put();
    EXPECT_FLOAT_EQ(band->Rotation[2], core::AngleBetween(300, -10, 330, 30) + 90);
    // A frame the set has no record for draws nothing.
    band->Frame = 3;
    // Unlike a negative frame, which draws the fan in plain colour, a missing record leads to no
    // draw call.
    EXPECT_TRUE(Draw(*band).empty());
}

TEST_F(EffectShapes, ADoubleSidedWallFacingLeftWrapsItsTextureTheOtherWay) {
    auto* wall = new TBEffectObject_Cylinder(Set, 8, 40, 30, core::TVec3{250, 0, Depth});
    wall->Frame = 50;
    wall->Direction = 4;
    wall->DoubleSided = 1;
    wall->TextureScroll = 0.25f;
    wall->Smoothing = true;
    wall->ScaleX = 2;
    const std::vector<TDrawCall>& calls = Draw(*wall);
    ASSERT_EQ(calls.size(), 8u);
    gfx::Device& d = Form->Device();
    // The wall switches the addressing to wrap while it draws. Draw does not check these two
    // states, so their return to clamp is checked here.
    EXPECT_EQ(d.GetSamplerState(0, gfx::SamplerState::AddressU), gfx::AddressClamp);
    EXPECT_EQ(d.GetSamplerState(0, gfx::SamplerState::AddressV), gfx::AddressClamp);
    // The height follows the stage's zoom and not the factor Size used for the ring.
    const double h = 30 * Stage->Zoom;
    for (size_t i = 0; i < calls.size(); ++i) {
        const TDrawCall& c = calls[i];
        EXPECT_EQ(c.Type, gfx::PrimitiveType::TriangleStrip);
        EXPECT_EQ(c.Texture, Picture(50));
        // Without culling, the inner side of the far half shows as well.
        EXPECT_EQ(c.Cull, gfx::CullNone);
        EXPECT_EQ(c.AddressU, gfx::AddressWrap);
        EXPECT_EQ(c.AddressV, gfx::AddressWrap);
        EXPECT_EQ(c.MagFilter, gfx::FilterLinear);
        EXPECT_EQ(c.MinFilter, gfx::FilterLinear);
        const double a1 = double(i) * Pi / 4.0, a2 = double(i + 1) * Pi / 4.0;
        // Facing left negates the whole sum of segment share and scroll. The first segment runs
        // from -0.25 to -0.375 and the last one ends at -1.25, outside 0 to 1, which is why wrap
        // addressing is needed.
        const float u1 = -(float(i) / 8.0f + 0.25f), u2 = -(float(i + 1) / 8.0f + 0.25f);
        const double x1 = UnitsX(std::cos(a1) * 40 * 2 * Size), x2 = UnitsX(std::cos(a2) * 40 * 2 * Size);
        // The ring is seen flattened to half its height, at the top as well as at the foot.
        const double y1 = UnitsY(std::sin(a1) * 40 * 0.75 * Size / 2), y2 = UnitsY(std::sin(a2) * 40 * 0.75 * Size / 2);
        ExpectVertex(c.Vertices[0], x1, h + y1, 0, u1, 0, "top of point i");
        ExpectVertex(c.Vertices[1], x1, y1, 0, u1, 1, "foot of point i");
        ExpectVertex(c.Vertices[2], x2, h + y2, 0, u2, 0, "top of point i + 1");
        ExpectVertex(c.Vertices[3], x2, y2, 0, u2, 1, "foot of point i + 1");
    }
    // One-sided, the far half of the wall is culled as the device culls.
    wall->DoubleSided = 0;
    for (const TDrawCall& c : Draw(*wall))
        EXPECT_EQ(c.Cull, gfx::CullCounterClockwise);
}

TEST_F(EffectShapes, RingsTakeUpToTwentyFourSegmentsSoAFullFifteenDegreeRingCloses) {
    // The count is held between 1 and 24, so a ring asked for with no segments or a negative
    // number still draws one.
    const struct { int32_t Asked, Drawn; } cases[] = {{24, 24}, {18, 18}, {30, 24}, {0, 1}, {-5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Asked);
        auto* fan = new TBEffectObject_Circle(Set, c.Asked, 50, core::TVec3{320, 0, Depth});
        auto* wall = new TBEffectObject_Cylinder(Set, c.Asked, 50, 20, core::TVec3{320, 0, Depth});
        EXPECT_EQ(fan->Segments, c.Drawn);
        EXPECT_EQ(wall->Segments, c.Drawn);
        EXPECT_EQ(Draw(*fan).size(), size_t(c.Drawn));
        EXPECT_EQ(Draw(*wall).size(), size_t(c.Drawn));
        // The last segment ends where the first began.
        EXPECT_NEAR(fan->Ring[size_t(c.Drawn - 1)].X2, 50, 1e-4);
        EXPECT_NEAR(fan->Ring[size_t(c.Drawn - 1)].Y2, 0, 1e-4);
        EXPECT_NEAR(wall->Ring[size_t(c.Drawn - 1)].X2, 50, 1e-4);
    }
}

TEST_F(EffectShapes, ShapesAgeOnTheFirstSubStepOnlyAndTheBandNotAtAll) {
    auto* fan = new TBEffectObject_Circle(Set, 8, 20, core::TVec3{320, 0, Depth});
    auto* square = new TBEffectObject_Circle4(Set, 20, core::TVec3{320, 0, Depth}, 0);
    auto* wall = new TBEffectObject_Cylinder(Set, 8, 20, 20, core::TVec3{320, 0, Depth});
    auto* band = new TBEffectObject_Spark(Set, core::TVec3{320, 0, Depth}, core::TVec3{}, core::TVec3{0, 30, 0}, 4);
    // Each counter must grow by one a frame, however many sub-steps a frame has.
    RunFrames(3);
    EXPECT_EQ(fan->FrameCounter, 3);
    EXPECT_EQ(square->FrameCounter, 3);
    EXPECT_EQ(wall->FrameCounter, 3);
    EXPECT_EQ(band->FrameCounter, 0);
    // None of the four removes itself after some number of frames; whoever creates a shape also
    // has to end it.
    EXPECT_TRUE(Listed(fan) && Listed(square) && Listed(wall) && Listed(band)) << "they end when they are told";
    // The casts give the list one common element type, which cannot be deduced from four different
    // pointer types.
    for (TBEffectObject* e : {static_cast<TBEffectObject*>(fan), static_cast<TBEffectObject*>(square),
                              static_cast<TBEffectObject*>(wall), static_cast<TBEffectObject*>(band)}) {
        e->Visible = false;
        // Reset, so that the 1 checked below can come from this Put alone.
        e->Drawn = 0;
        EXPECT_TRUE(Draw(*e).empty());
        EXPECT_EQ(e->Drawn, 1) << "marked drawn though hidden";
    }
}
