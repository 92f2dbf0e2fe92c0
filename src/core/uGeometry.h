// Stateless geometry and numeric helpers shared by the whole game: overlap tests of rectangles, segments,
// triangles, circles and ellipses; the battle's box, angled-box and cylinder shapes with their collision tests
// and contact points; angles, keypad directions, small vector maths for the field's ground, random spreads.
// Arithmetic on Singles rounds each operation to float, as the original did once the device existed.
#pragma once

#include "core/uObject.h"

#include <cstdint>

namespace core {

// An axis-aligned box in world units; X1 <= X2 and so on are expected, ends count as inside.
struct TCubeShape {
    int32_t X1 = 0, X2 = 0, Y1 = 0, Y2 = 0, Z1 = 0, Z2 = 0;
    bool operator==(const TCubeShape&) const = default;
};

// A box turned in the X-Y plane: corners in order around it, the depth range, and the turn (kept for the
// owner only).
struct TAngledCubeShape {
    TPoint Corners[4];
    int32_t Z1 = 0, Z2 = 0;
    int32_t Angle = 0;
};

// An upright cylinder; against a box its circle is flattened along Z to an ellipse of half-height
// Radius x Ratio.
struct TCylinderShape {
    int32_t X = 0, Z = 0, Y1 = 0, Y2 = 0;
    float Radius = 0, Ratio = 0;
};

void SwapSingles(float& a, float& b);
void SwapInts(int32_t& a, int32_t& b);
TPoint OffsetPoint(TPoint offset, TPoint p);
TVec3 AddVec3(const TVec3& a, const TVec3& b);
TVec3 SubVec3(const TVec3& a, const TVec3& b);
float DotVec3(const TVec3& a, const TVec3& b);
TVec3 CrossVec3(const TVec3& a, const TVec3& b);
TVec3 ScaleVec3(const TVec3& v, float factor);
// (P2 - P1) x (P3 - P1), not normalised.
TVec3 TriangleNormal(const TVec3& p1, const TVec3& p2, const TVec3& p3);
TCubeShape MakeCubeShape(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t z1, int32_t z2);
float Distance2D(float x1, float y1, float x2, float y2);
float Distance3D(const TVec3& a, const TVec3& b);

// Turns an integer point about the origin by `degrees` (clockwise on the screen, y down), rounding the result;
// cos and sin are rounded to Singles first. RotatePointF does the same on Singles without rounding.
void RotatePoint(TPoint src, TPoint& dst, float degrees);
void RotatePointF(TPointF src, TPointF& dst, float degrees);

// Overlap tests; touching counts as overlapping.
bool RangesOverlap(float min1, float max1, float min2, float max2);
bool RectsOverlap(const TRect& a, const TRect& b);
bool PointInRect(TPoint p, const TRect& r);
bool PointInCube(const TVec3& p, const TCubeShape& c);
// A proper crossing: touching, an end point on the other segment and collinear segments do not cross.
bool SegmentsCross(TPoint a1, TPoint a2, TPoint b1, TPoint b2);
// Inside or on an edge; three corners on one line hold nothing.
bool PointInTriangle(TPoint p, const TPoint corners[3]);
bool CirclesOverlap(float x1, float y1, float r1, float x2, float y2, float r2);
// An edge of R crosses an edge of the quad, or one lies inside the other's bounding rectangle.
bool RectHitsQuad(const TRect& r, const TPoint corners[4]);
// Five vertical strips standing for an ellipse of half-width Radius and half-height Radius x Ratio.
void MakeEllipseRects(TRect rects[5], float centerX, float centerY, float radius, float ratio);
bool RectHitsEllipse(const TRect& r, float centerX, float centerY, float radius, float ratio);

// Shapes of different kinds are always passed box, angled box, cylinder.
bool CubeHitsCube(const TCubeShape& a, const TCubeShape& b);
bool CubeHitsAngledCube(const TCubeShape& a, const TAngledCubeShape& b);
bool CubeHitsCylinder(const TCubeShape& a, const TCylinderShape& b);
bool AngledCubeHitsAngledCube(const TAngledCubeShape& a, const TAngledCubeShape& b);
bool AngledCubeHitsCylinder(const TAngledCubeShape& a, const TCylinderShape& b);
bool CylinderHitsCylinder(const TCylinderShape& a, const TCylinderShape& b);

// Contact points: where a hit is shown to land.
float OverlapCenter(float min1, float max1, float min2, float max2);
TPoint RectOverlapCenter(const TRect& a, const TRect& b);
TPoint RectQuadContactPoint(const TRect& r, const TPoint corners[4]);
void CubeContactPoint(const TCubeShape& a, const TCubeShape& b, TVec3& p);
void CubeAngledCubeContactPoint(const TCubeShape& a, const TAngledCubeShape& b, TVec3& p);
void AngledCubeContactPoint(const TAngledCubeShape& a, const TAngledCubeShape& b, TVec3& p);

// Direction from point 1 to point 2 in degrees, counter-clockwise on the screen from +x, 0 <= a < 360; equal
// points give 180.
float AngleBetween(float x1, float y1, float x2, float y2);
// Keypad directions: 8 up, 2 down, 4 left, 6 right, diagonals as on the keypad, 5 (and 0) none.
uint8_t DirectionFromPoints(float x1, float y1, float x2, float y2);
uint8_t OppositeDirection(uint8_t dir);
// An angle of AngleBetween (0 <= a < 360) lies in the 90-degree sector centred on keypad direction `facing`,
// the lower edge inside (6: a < 45 or a >= 315; 9: 0 <= a < 90; ...); never for 5, 0 or a value above 9.
bool InFacingSector(uint8_t facing, float angle);
// Dir is Ref or one of the two directions beside it; Ref 0 or 5 accepts all, Ref above 9 none.
bool DirectionNear(uint8_t dir, uint8_t ref);
// Menu cursors: down (1, 2, 3) or up (7, 8, 9) with wrap-around; false and no change for other directions.
bool CycleVertical(int32_t& index, int32_t min, int32_t max, uint8_t dir);
// Left (1, 4, 7) or right (3, 6, 9) with wrap-around; false and no change for other directions.
bool CycleHorizontal(int32_t& index, int32_t min, int32_t max, uint8_t dir);

// Random(range) < threshold.
bool Chance(int32_t threshold, int32_t range);
// A whole value from downPercent below to upPercent above |value|, each step equally likely, with the sign of
// value.
int32_t RandomSpread(int32_t value, int32_t upPercent, int32_t downPercent);

// The point where the line through L0 and L1 meets the plane through A, B and C; a line parallel to the plane
// gives L0.
void IntersectLinePlane(const TVec3& l0, const TVec3& l1, const TVec3& a, const TVec3& b, const TVec3& c, TVec3& hit);
// V.y over the length of (V.x, V.z); exactly 512 for a vertical vector.
float Slope(const TVec3& v);

} // namespace core
