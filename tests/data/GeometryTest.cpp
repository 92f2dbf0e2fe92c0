/*
 * Checks the geometry used for hits and movement: overlaps of ranges, rectangles, turned boxes and
 * cylinders, contact points, directions, random spreads and ground planes. The simple overlap
 * tests come first, since the tests of whole shapes combine them with a separate test for depth or
 * height. Y grows downward, so upward directions and heights are negative. Many expected values
 * pin down how a result is rounded, and they are compared exactly for that reason.
 */
#include "core/uGeometry.h"

#include "rtl/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>

using namespace core;

namespace {
TRect R(int l, int t, int r, int b) {
    return TRect{l, t, r, b};
}
TPoint P(int x, int y) {
    return TPoint{x, y};
}

// A box of half-size (w, h) around (cx, cy), turned by `degrees`, with the corners in order around it.
TAngledCubeShape Turned(int cx, int cy, int w, int h, float degrees, int z1 = 0, int z2 = 10) {
    TAngledCubeShape s;
    // Unturned, the corners run from top left to top right, bottom right and bottom left. A test
    // below reads the sides of a box from corners 0, 1 and 2 and needs this order.
    const TPoint corners[4] = {P(-w, -h), P(w, -h), P(w, h), P(-w, h)};
    for (int i = 0; i < 4; ++i) {
        TPoint t;
        // Turns around the origin and moves afterwards; the other way round the box would also
        // swing around the origin. The corners are whole numbers, so a turned box is only nearly
        // square.
        RotatePoint(corners[i], t, degrees);
        s.Corners[i] = P(t.X + cx, t.Y + cy);
    }
    s.Z1 = z1;
    s.Z2 = z2;
    return s;
}
} // namespace

TEST(Overlap, TouchingCountsAndProperCrossingsOnly) {
    EXPECT_TRUE(RangesOverlap(0, 10, 10, 20));
    EXPECT_TRUE(RangesOverlap(10, 20, 0, 10));
    EXPECT_FALSE(RangesOverlap(0, 9.5f, 10, 20));
    EXPECT_TRUE(RectsOverlap(R(0, 0, 10, 10), R(10, 5, 20, 20)));
    EXPECT_FALSE(RectsOverlap(R(0, 0, 10, 10), R(11, 5, 20, 20)));
    EXPECT_TRUE(PointInRect(P(10, 10), R(0, 0, 10, 10)));
    EXPECT_TRUE(PointInCube(TVec3{5, -10, 3}, MakeCubeShape(0, 5, -10, 0, 0, 3)));
    EXPECT_FALSE(PointInCube(TVec3{5, -10.5f, 3}, MakeCubeShape(0, 5, -10, 0, 0, 3)));

    // Only a crossing inside both segments counts. Contact at an end point or along a shared line
    // does not, unlike in the range and rectangle tests above, where touching is enough.
    EXPECT_TRUE(SegmentsCross(P(0, 0), P(10, 10), P(0, 10), P(10, 0)));
    EXPECT_FALSE(SegmentsCross(P(0, 0), P(10, 10), P(10, 10), P(20, 0))) << "shared end point";
    EXPECT_FALSE(SegmentsCross(P(0, 0), P(10, 0), P(5, 0), P(20, 0))) << "collinear";
    EXPECT_FALSE(SegmentsCross(P(0, 0), P(10, 0), P(5, 0), P(5, 10))) << "end point on the other segment";

    const TPoint tri[3] = {P(0, 0), P(10, 0), P(0, 10)};
    const TPoint line[3] = {P(0, 0), P(5, 5), P(10, 10)};
    EXPECT_TRUE(PointInTriangle(P(5, 5), tri)) << "on an edge";
    EXPECT_TRUE(PointInTriangle(P(2, 2), tri));
    EXPECT_FALSE(PointInTriangle(P(6, 6), tri));
    // The three corners lie on one line, so the triangle has no area and contains nothing, not
    // even its own middle corner.
    EXPECT_FALSE(PointInTriangle(P(5, 5), line));

    EXPECT_TRUE(CirclesOverlap(3, 4, 0, 3, 4, 0));
    // The centres are 5 apart (3, 4, 5) and the radii add up to 5. With 2.9 the sum is 4.9 and the
    // circles miss each other.
    EXPECT_TRUE(CirclesOverlap(0, 0, 2, 3, 4, 3)) << "radii add up to the distance";
    EXPECT_FALSE(CirclesOverlap(0, 0, 2, 3, 4, 2.9f));
    EXPECT_TRUE(CirclesOverlap(10, 10, 5, 0, 0, 10));
}

TEST(Overlap, RectanglesAndQuadsContainingEachOtherHit) {
    // The corners of this quad lie about 141 from the centre, so none of its edges comes near the
    // small rectangle. A test that only looked for crossing edges would miss both this case and
    // the reverse one below.
    TAngledCubeShape big = Turned(0, 0, 100, 100, 45);
    EXPECT_TRUE(RectHitsQuad(R(-10, -10, 10, 10), big.Corners)) << "rectangle inside the turned quad";
    TAngledCubeShape small = Turned(0, 0, 5, 5, 30);
    EXPECT_TRUE(RectHitsQuad(R(-50, -50, 50, 50), small.Corners)) << "quad inside the rectangle";
    EXPECT_TRUE(RectHitsQuad(R(0, 0, 200, 10), small.Corners)) << "edges cross";
    EXPECT_FALSE(RectHitsQuad(R(20, 20, 30, 30), small.Corners));
}

TEST(Overlap, EllipseStripsRoundEachEdgeHalfToEven) {
    TRect s[5];
    MakeEllipseRects(s, 0, 0, 100, 1);
    // Five upright strips stand in for the ellipse. Neighbours share an edge, at -78, -30, 30 and
    // 78, so no gap opens between them.
    const TRect expected[5] = {R(-100, -53, -78, 53), R(-78, -83, -30, 83), R(-30, -95, 30, 95), R(30, -83, 78, 83),
                               R(78, -53, 100, 53)};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s[i], expected[i]) << "strip " << i;
    // The strip edge lies at 78 percent of 25, which is 19.5. The centre is added before rounding:
    // -18.5 gives -18 and 20.5 gives 20. Rounding 19.5 to 20 first would give -19 and 21.
    MakeEllipseRects(s, 1, 0, 25, 0.5f);
    EXPECT_EQ(s[1].Left, -18) << "Round(1 - 19.5)";
    EXPECT_EQ(s[3].Right, 20) << "Round(1 + 19.5)";
    EXPECT_TRUE(RectHitsEllipse(R(95, -5, 120, 5), 0, 0, 100, 1));
    // The rectangle lies inside the box around the ellipse, but the outer strip only reaches up to
    // -53 and the next one ends at 78.
    EXPECT_FALSE(RectHitsEllipse(R(90, -80, 120, -60), 0, 0, 100, 1)) << "outside the corner strips";
}

TEST(Shapes, PairTestsFollowTheirParts) {
    TCubeShape a = MakeCubeShape(0, 10, -20, 0, 0, 10);
    // The boxes only touch, at X 10 and at Z 10, and that still counts as a hit on both axes.
    EXPECT_TRUE(CubeHitsCube(a, MakeCubeShape(10, 20, -5, 0, 10, 20)));
    EXPECT_FALSE(CubeHitsCube(a, MakeCubeShape(5, 20, -5, 0, 11, 20))) << "apart in depth";

    TAngledCubeShape flat = Turned(5, -10, 5, 10, 0);
    EXPECT_TRUE(CubeHitsAngledCube(a, flat));
    flat.Z1 = 11;
    flat.Z2 = 20;
    EXPECT_FALSE(CubeHitsAngledCube(a, flat));

    // The values are X, Z, top, bottom, radius and a factor. The centre is 10 to the right of the
    // box and the radius is 12, so they meet until the height is changed below.
    TCylinderShape c{20, 5, -30, 0, 12, 0.5f};
    EXPECT_TRUE(CubeHitsCylinder(a, c));
    c.Y1 = -40;
    c.Y2 = -21;
    EXPECT_FALSE(CubeHitsCylinder(a, c)) << "above the box";
    // The centres are 19 apart in depth and the radii add up to 20. If the factor of 0.5 flattened
    // the circles here, they would reach only 10 and miss.
    EXPECT_TRUE(CylinderHitsCylinder(TCylinderShape{0, 0, -10, 0, 10, 0.5f}, TCylinderShape{0, 19, -10, 0, 10, 0.5f}))
        << "the full radius on X-Z";
    EXPECT_FALSE(
        CylinderHitsCylinder(TCylinderShape{0, 0, -10, 0, 10, 0.5f}, TCylinderShape{0, 0, -30, -11, 10, 0.5f}));

    TAngledCubeShape ac = Turned(0, -10, 10, 10, 30, 0, 10);
    EXPECT_TRUE(AngledCubeHitsCylinder(ac, TCylinderShape{15, 5, -30, 0, 5, 0.5f}));
    // Only Z has changed from the case above. The cylinder now covers 35 to 45 in depth, while the
    // box ends at 10.
    EXPECT_FALSE(AngledCubeHitsCylinder(ac, TCylinderShape{15, 40, -30, 0, 5, 0.5f}));
}

TEST(Shapes, AngledBoxesAgreeWithTheBoxTestWhenNotTurned) {
    for (float angle : {0.0f, 17.0f, 30.0f, 45.0f, 90.0f, 135.0f, 200.0f, 300.0f})
        EXPECT_TRUE(AngledCubeHitsAngledCube(Turned(40, -30, 20, 10, angle), Turned(40, -30, 20, 10, angle))) << angle;
    TAngledCubeShape a = Turned(0, 0, 10, 10, 0);
    // Covers both hits and a miss, so agreement cannot come from a constant answer. Turned by 20
    // degrees, the second box reaches about 12.8 to each side: at 40 its left side is near 27,
    // well past the first box's edge at 10.
    for (int dx : {0, 15, 20, 21, 40}) {
        TAngledCubeShape b = Turned(dx, 5, 10, 10, 20);
        TCubeShape box = MakeCubeShape(a.Corners[0].X, a.Corners[1].X, a.Corners[0].Y, a.Corners[2].Y, a.Z1, a.Z2);
        EXPECT_EQ(AngledCubeHitsAngledCube(a, b), CubeHitsAngledCube(box, b)) << dx;
    }
    EXPECT_FALSE(AngledCubeHitsAngledCube(Turned(0, 0, 10, 10, 30), Turned(100, 0, 10, 10, 10)));
}

TEST(Shapes, ContactPointsLieInTheMiddleOfTheOverlap) {
    EXPECT_FLOAT_EQ(OverlapCenter(0, 10, 4, 20), 7);
    // The shared part runs from 2 to 5 and from 1 to 4. Its middles, 3.5 and 2.5, become 4 and 2,
    // where rounding halves up would give 3 for the second.
    EXPECT_EQ(RectOverlapCenter(R(0, 0, 5, 5), R(2, 1, 9, 4)), P(4, 2)) << "3.5 and 2.5 round to even";
    const TPoint quad[4] = {P(-10, -4), P(0, -4), P(0, 0), P(-10, 0)};
    EXPECT_EQ(RectQuadContactPoint(R(-5, 0, 0, 3), quad), P(-3, 0)) << "div cuts toward zero";

    TVec3 p;
    // Each axis gives the middle of its overlap: X 6 to 10 gives 8, Y -5 to 0 gives -2.5 and so
    // -2, and Z 4 to 10 gives 7.
    CubeContactPoint(MakeCubeShape(0, 10, -20, 0, 0, 10), MakeCubeShape(6, 20, -5, 5, 4, 20), p);
    EXPECT_EQ(p, (TVec3{8, -2, 7}));
    CubeAngledCubeContactPoint(MakeCubeShape(0, 10, -20, 0, 0, 10), Turned(10, -10, 4, 4, 0, 6, 20), p);
    EXPECT_EQ(p, (TVec3{7, -10, 8}));

    // Not turned, the angled contact point is the box one.
    TAngledCubeShape a = Turned(5, -10, 5, 10, 0, 0, 10), b = Turned(10, -10, 4, 4, 0, 6, 20);
    AngledCubeContactPoint(a, b, p);
    EXPECT_EQ(p, (TVec3{7, -10, 8}));
    // Turned by 90 degrees together, the point turns with them.
    AngledCubeContactPoint(Turned(0, 0, 10, 4, 90), Turned(0, 10, 4, 4, 90), p);
    EXPECT_EQ(p.X, 0);
    EXPECT_NEAR(p.Y, 5, 1);
}

TEST(Directions, AnglesAndKeypadDirections) {
    EXPECT_FLOAT_EQ(AngleBetween(0, 0, 10, 0), 0);
    EXPECT_FLOAT_EQ(AngleBetween(0, 0, 0, -10), 90) << "screen up";
    EXPECT_FLOAT_EQ(AngleBetween(0, 0, -10, 0), 180);
    EXPECT_FLOAT_EQ(AngleBetween(5, 5, 5, 5), 180) << "equal points";
    // The point lies a tiny bit below the horizontal, about 0.00000006 degrees short of a full
    // turn. A Single near 360 cannot hold that difference and would become 360, which is outside
    // the range from 0 up to but not including 360.
    float nearlyRight = AngleBetween(0, 0, 1e6f, 1e-3f);
    EXPECT_GE(nearlyRight, 0);
    EXPECT_LT(nearlyRight, 360);
    EXPECT_EQ(DirectionFromPoints(0, 0, 1e6f, 1e-3f), 6);

    // The sine is negated because a positive angle points up the screen, where Y is smaller.
    auto dirAt = [](double degrees) {
        double r = degrees * 3.14159265358979323846 / 180;
        return DirectionFromPoints(0, 0, static_cast<float>(1000 * std::cos(r)),
                                   static_cast<float>(-1000 * std::sin(r)));
    };
    // Directions are numbered as on a numeric keypad, and each covers 45 degrees around its
    // centre. The pairs lie on both sides of every border: 22.5 still belongs to 6 and 23.5
    // already to 9.
    struct Case {
        double degrees;
        int dir;
    } cases[] = {{0.5, 6},   {22.5, 6},  {23.5, 9},  {67.5, 9},  {90, 8},    {157.5, 7}, {158.5, 4}, {202.5, 4},
                 {203.5, 1}, {248.5, 1}, {249.5, 2}, {292.5, 2}, {293.5, 3}, {338.5, 3}, {339.5, 6}, {359.5, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(dirAt(c.degrees), c.dir) << c.degrees;
    EXPECT_EQ(DirectionFromPoints(3, 3, 3, 3), 4);

    // For 1 to 9 a direction and its opposite add up to 10. The values 0, 10, 11 and 12 are no
    // directions and give 5, the centre of the keypad.
    const int opposite[13] = {5, 9, 8, 7, 6, 5, 4, 3, 2, 1, 5, 5, 5};
    for (int d = 0; d <= 12; ++d)
        EXPECT_EQ(OppositeDirection(uint8_t(d)), opposite[d]) << d;

    // A real direction accepts itself and its two neighbours, so 1 accepts 1, 2 and 4. As a
    // reference, 0 and 5 accept everything from 0 to 9, and 10 accepts nothing.
    const char* near[10] = {"0123456789", "124", "123", "236", "147", "0123456789", "369", "478", "789", "689"};
    for (int ref = 0; ref <= 10; ++ref)
        for (int d = 0; d <= 9; ++d) {
            // The range test must come first: ref runs to 10, one past the end of the array.
            bool expected = ref <= 9 && std::string(near[ref]).find(char('0' + d)) != std::string::npos;
            EXPECT_EQ(DirectionNear(uint8_t(d), uint8_t(ref)), expected) << d << " near " << ref;
        }
}

TEST(Directions, TheArcTangentInDegreesIsRoundedToASingleOnce) {
    // ArcTan2 x 180 / pi runs at full precision and meets the Single once; 180 minus it is a Single operation.
    struct Case {
        float Dx, Dy; // point 1 minus point 2
        float Angle;
    } cases[] = {{-173, -371, 295}, {-159, -211, 307}, {163, 152, 137}, {-99, -272, 290}};
    for (const Case& c : cases) {
        // The first point is the origin, so the second is the negated difference. The comparison
        // is exact, since a tolerance would hide the single rounding step this test is about.
        const float angle = AngleBetween(0, 0, -c.Dx, -c.Dy);
        EXPECT_EQ(angle, c.Angle) << std::setprecision(9) << angle << " for " << c.Dx << ", " << c.Dy;
    }
}

TEST(Directions, CursorsWrapAndIgnoreOtherDirections) {
    int i = 5;
    // Only the vertical part of a direction matters here: 2 moves forward and wraps from 5 to 1,
    // and 9 counts as up and wraps from 1 to 5. A direction without a vertical part returns false
    // and leaves the cursor alone.
    EXPECT_TRUE(CycleVertical(i, 1, 5, 2));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(CycleVertical(i, 1, 5, 9));
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(CycleVertical(i, 1, 5, 4));
    EXPECT_EQ(i, 5);
    i = 1;
    EXPECT_TRUE(CycleHorizontal(i, 1, 5, 7));
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(CycleHorizontal(i, 1, 5, 3));
    EXPECT_EQ(i, 1);
    EXPECT_FALSE(CycleHorizontal(i, 1, 5, 8));
    EXPECT_EQ(i, 1);
}

TEST(Random, SpreadsInSinglePrecision) {
    // Random(n) is (next state x n) >> 32: a next state of 0 gives 0, of 0xFFFFFFFF gives n - 1. 3645876429 is
    // the inverse of 134775813 modulo 2^32, so the state set here steps to exactly the chosen next state.
    auto spread = [](int value, int up, int down, bool highest) {
        // The generator computes state * 134775813 + 1, so the wanted next state less 1 is
        // multiplied by the inverse. For a next state of 0, that is 0xFFFFFFFF. The seed is global
        // and is set again before every draw.
        rtl::RandSeed = highest ? (0xFFFFFFFFu - 1u) * 3645876429u : 0xFFFFFFFFu * 3645876429u;
        return RandomSpread(value, up, down);
    };
    // up and down are percentages of the value: 100 with 10 and 20 ranges from 80 to 110. For a
    // negative value they act on its size, so -100 ranges from -80 to -110, and 0 stays 0.
    struct Case {
        int value, up, down, low, high;
    } cases[] = {
        {100, 10, 20, 80, 110}, {-100, 10, 20, -80, -110}, {106, 0, 50, 54, 106}, {0, 10, 20, 0, 0}, {1, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spread(c.value, c.up, c.down, false), c.low) << c.value;
        EXPECT_EQ(spread(c.value, c.up, c.down, true), c.high) << c.value;
    }
    // The seed is not set here because the result must hold for every draw: a chance of 0 in n
    // never succeeds and n in n never fails.
    for (int n = 1; n < 50; ++n) {
        EXPECT_FALSE(Chance(0, n));
        EXPECT_TRUE(Chance(n, n));
    }
}

TEST(Ground, SlopesAndLinePlaneIntersection) {
    // The slope is the normal's Y divided by its length on X-Z, so (3, 5, 4) gives 5 / 5 = 1. A
    // normal that points straight along Y would divide by zero and gives 512 instead.
    EXPECT_EQ(Slope(TVec3{0, 5, 0}), 512);
    EXPECT_FLOAT_EQ(Slope(TVec3{3, 5, 4}), 1);
    TVec3 hit;
    // The three plane points all have Y = 10, so the upright line must meet the plane at its own X
    // and Z.
    IntersectLinePlane(TVec3{2, -100, 3}, TVec3{2, 100, 3}, TVec3{0, 10, 0}, TVec3{10, 10, 0}, TVec3{0, 10, 10}, hit);
    EXPECT_EQ(hit, (TVec3{2, 10, 3}));
    IntersectLinePlane(TVec3{2, 5, 3}, TVec3{8, 5, 3}, TVec3{0, 10, 0}, TVec3{10, 10, 0}, TVec3{0, 10, 10}, hit);
    EXPECT_EQ(hit, (TVec3{2, 5, 3})) << "a parallel line gives its first point";
    EXPECT_EQ(TriangleNormal(TVec3{0, 0, 0}, TVec3{1, 0, 0}, TVec3{0, 1, 0}), (TVec3{0, 0, 1}));
    EXPECT_FLOAT_EQ(Distance2D(0, 0, 3, 4), 5);
    EXPECT_FLOAT_EQ(Distance3D(TVec3{1, 2, 3}, TVec3{3, 5, 9}), 7);
    TPoint t;
    // Gives about (43.3, -25) before rounding: with Y downward, a negative angle turns a point on
    // the right upward.
    RotatePoint(P(50, 0), t, -30);
    EXPECT_EQ(t, P(43, -25));
}
