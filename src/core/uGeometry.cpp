/*
 * Supplies stateless helpers for vectors, hit tests, contact points, directions, menu stepping and
 * random spreads. The solid shapes are tested through flat projections: each test reduces them to
 * rects, quads or ellipse strips in the XY and XZ planes, and those come down to RangesOverlap and
 * SegmentsCross. Two angled boxes are first turned until one of them is a plain box. Directions
 * are keypad digits with y growing downwards, so 2 is down, 8 is up and 5 is none. Ranges and
 * boxes are expected with their smaller bound first.
 */
#include "core/uGeometry.h"

#include "rtl/Numeric.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace core {

namespace {
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// A constant written as a decimal keeps its full precision until it meets a Single.
inline float Times(long double constant, float v) {
    return static_cast<float>(constant * v);
}
inline int32_t RoundI(float v) {
    return static_cast<int32_t>(rtl::Round(v));
}
inline float F(int32_t v) {
    return static_cast<float>(v);
}

TRect XYRect(const TCubeShape& c) {
    return TRect{c.X1, c.Y1, c.X2, c.Y2};
}
// Z takes the place of Top and Bottom here, so the Y of a point computed from such rects is a Z.
TRect XZRect(const TCubeShape& c) {
    return TRect{c.X1, c.Z1, c.X2, c.Z2};
}
} // namespace

void SwapSingles(float& a, float& b) {
    std::swap(a, b);
}
void SwapInts(int32_t& a, int32_t& b) {
    std::swap(a, b);
}
TPoint OffsetPoint(TPoint offset, TPoint p) {
    // The sum is formed in 64 bits, where two 32-bit values cannot overflow, and then cut back to
    // 32.
    return TPoint{static_cast<int32_t>(int64_t{p.X} + offset.X), static_cast<int32_t>(int64_t{p.Y} + offset.Y)};
}
TVec3 AddVec3(const TVec3& a, const TVec3& b) {
    return TVec3{a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
TVec3 SubVec3(const TVec3& a, const TVec3& b) {
    return TVec3{a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
float DotVec3(const TVec3& a, const TVec3& b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
TVec3 CrossVec3(const TVec3& a, const TVec3& b) {
    return TVec3{a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
TVec3 ScaleVec3(const TVec3& v, float factor) {
    return TVec3{v.X * factor, v.Y * factor, v.Z * factor};
}
// The result is not scaled to length 1, and swapping two corners flips it. (0,0,0), (1,0,0),
// (0,1,0) give (0,0,1); three points on one line give a zero vector.
TVec3 TriangleNormal(const TVec3& p1, const TVec3& p2, const TVec3& p3) {
    return CrossVec3(SubVec3(p2, p1), SubVec3(p3, p1));
}
TCubeShape MakeCubeShape(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t z1, int32_t z2) {
    return TCubeShape{x1, x2, y1, y2, z1, z2};
}
float Distance2D(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}
float Distance3D(const TVec3& a, const TVec3& b) {
    TVec3 d = SubVec3(b, a);
    return std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z);
}

// Turns about the origin, from +x towards +y: (10,0) by 90 degrees gives (0,10). `src` is a copy,
// so the same variable may serve as `dst`.
void RotatePoint(TPoint src, TPoint& dst, float degrees) {
    float rad = static_cast<float>(degrees * (kPi / 180));
    float c = static_cast<float>(std::cos(static_cast<long double>(rad)));
    float s = static_cast<float>(std::sin(static_cast<long double>(rad)));
    float x = F(src.X), y = F(src.Y);
    dst = TPoint{RoundI(x * c - y * s), RoundI(x * s + y * c)};
}

void RotatePointF(TPointF src, TPointF& dst, float degrees) {
    float rad = static_cast<float>(degrees * (kPi / 180));
    float c = static_cast<float>(std::cos(static_cast<long double>(rad)));
    float s = static_cast<float>(std::sin(static_cast<long double>(rad)));
    dst = TPointF{src.X * c - src.Y * s, src.X * s + src.Y * c};
}

// Both ends belong to a range, so 0..10 and 10..20 overlap. The first half covers range 2 starting
// inside range 1, the second half range 1 starting inside range 2. A range given backwards can be
// missed.
bool RangesOverlap(float min1, float max1, float min2, float max2) {
    return (min1 <= min2 && min2 <= max1) || (min1 > min2 && min1 <= max2);
}

bool RectsOverlap(const TRect& a, const TRect& b) {
    // The coordinates are compared as Singles, which hold whole numbers exactly only up to
    // 16777216.
    return RangesOverlap(F(a.Top), F(a.Bottom), F(b.Top), F(b.Bottom)) &&
           RangesOverlap(F(a.Left), F(a.Right), F(b.Left), F(b.Right));
}

bool PointInRect(TPoint p, const TRect& r) {
    return r.Left <= p.X && p.X <= r.Right && r.Top <= p.Y && p.Y <= r.Bottom;
}

bool PointInCube(const TVec3& p, const TCubeShape& c) {
    return F(c.X1) <= p.X && p.X <= F(c.X2) && F(c.Y1) <= p.Y && p.Y <= F(c.Y2) && F(c.Z1) <= p.Z && p.Z <= F(c.Z2);
}

namespace {
// On which side of the line P-Q the point R lies, in 32-bit arithmetic that wraps as the original's did.
int32_t Side(TPoint p, TPoint q, TPoint r) {
    // Unsigned differences and products wrap, where signed overflow would be undefined. For P
    // (0,0) and Q (10,0), R (5,3) gives -30 and R (5,-3) gives 30; a point on the line gives 0.
    uint32_t a = static_cast<uint32_t>(p.X) - static_cast<uint32_t>(q.X);
    uint32_t b = static_cast<uint32_t>(r.Y) - static_cast<uint32_t>(p.Y);
    uint32_t c = static_cast<uint32_t>(p.Y) - static_cast<uint32_t>(q.Y);
    uint32_t d = static_cast<uint32_t>(p.X) - static_cast<uint32_t>(r.X);
    return static_cast<int32_t>(a * b + c * d);
}
// Zero is opposite to nothing, so a point lying exactly on the line never counts as crossed over.
bool Opposite(int32_t s, int32_t t) {
    return (s > 0 && t < 0) || (s < 0 && t > 0);
}

// 64-bit arithmetic that wraps as the original's did.
int64_t Line(TPoint a, TPoint b, TPoint q) {
    // Widening to a signed 64-bit value first keeps negative coordinates right in the modular
    // arithmetic. The result is 0 when the three points lie on one line.
    auto u = [](int32_t v) { return static_cast<uint64_t>(static_cast<int64_t>(v)); };
    return static_cast<int64_t>(u(q.X) * (u(a.Y) - u(b.Y)) + u(q.Y) * (u(b.X) - u(a.X)) + u(a.X) * u(b.Y) -
                                u(b.X) * u(a.Y));
}
int Sign(int64_t v) {
    return (v > 0) - (v < 0);
}
} // namespace

// Each segment must have its ends strictly on both sides of the other's line. Segments that only
// touch, share an end or lie along each other do not cross.
bool SegmentsCross(TPoint a1, TPoint a2, TPoint b1, TPoint b2) {
    int32_t s1 = Side(a1, a2, b1), s2 = Side(a1, a2, b2);
    int32_t s3 = Side(b1, b2, a1), s4 = Side(b1, b2, a2);
    return Opposite(s3, s4) && Opposite(s1, s2);
}

bool PointInTriangle(TPoint p, const TPoint corners[3]) {
    // With all corners on one line every sign product below would be 0, and any point would be
    // accepted.
    if (Line(corners[0], corners[1], corners[2]) == 0) return false;
    // The point must not lie across an edge from the corner facing that edge. This works for
    // either winding, and a point on an edge has sign 0 and counts as inside.
    for (int i = 0; i < 3; ++i) {
        TPoint a = corners[i], b = corners[(i + 1) % 3], opposite = corners[(i + 2) % 3];
        // Only the signs matter: their product is not formed.
        if (Sign(Line(a, b, p)) * Sign(Line(a, b, opposite)) < 0) return false;
    }
    return true;
}

bool CirclesOverlap(float x1, float y1, float r1, float x2, float y2, float r2) {
    // Equal centres overlap whatever the radii are; `d`, the divisor below, would be 0 for them.
    if (x1 == x2 && y1 == y2) return true;
    float dx = x2 - x1, dy = y2 - y1;
    float d = std::sqrt(dx * dx + dy * dy);
    if (d == 0) return true; // centres too close for a Single to tell apart
    // Projects each radius onto one axis along the line of centres and asks whether the two
    // reaches meet. For centres (0,0) and (3,4), d is 5: radii 3 and 3 give 1.8 >= 1.2 on x and
    // 2.4 >= 1.6 on y, an overlap; radii 2 and 2 give 1.2 >= 1.8 on x, none.
    auto axis = [d](float c1, float rad1, float c2, float rad2) {
        float delta = std::fabs(c2 - c1);
        if (c1 <= c2) return c1 + delta * rad1 / d >= c2 - delta * rad2 / d;
        return c2 + delta * rad2 / d >= c1 - delta * rad1 / d;
    };
    return axis(x1, r1, x2, r2) && axis(y1, r1, y2, r2);
}

// The quad's corners must be listed in order around it, because each edge runs from a corner to
// the next. Crossing edges settle most hits; the bounding box test after them handles shapes
// without any crossing.
bool RectHitsQuad(const TRect& r, const TPoint q[4]) {
    TPoint k0{r.Left, r.Top}, k1{r.Right, r.Top}, k2{r.Left, r.Bottom}, k3{r.Right, r.Bottom};
    const TPoint rectEdges[4][2] = {{k0, k1}, {k1, k3}, {k2, k3}, {k0, k2}};
    for (const auto& e : rectEdges)
        for (int i = 0; i < 4; ++i)
            if (SegmentsCross(e[0], e[1], q[i], q[(i + 1) % 4])) return true;

    TRect b{q[0].X, q[0].Y, q[0].X, q[0].Y};
    for (int i = 1; i < 4; ++i) {
        b.Left = std::min(b.Left, q[i].X);
        b.Right = std::max(b.Right, q[i].X);
        b.Top = std::min(b.Top, q[i].Y);
        b.Bottom = std::max(b.Bottom, q[i].Y);
    }
    // Equal edges count as inside. Two identical upright rects depend on this, since their edges
    // only touch or coincide and SegmentsCross finds nothing.
    auto inside = [](const TRect& in, const TRect& out) {
        return in.Left >= out.Left && out.Right >= in.Right && in.Top >= out.Top && out.Bottom >= in.Bottom;
    };
    return inside(b, r) || inside(r, b);
}

// Approximates an ellipse by five upright strips, with radius * ratio as its vertical half axis.
// For centre (0,0), radius 100 and ratio 1 the first strip spans x -100..-78 and y -53..53, the
// middle one x -30..30 and y -95..95. Neighbours share the same rounded x, so no gap opens between
// them.
void MakeEllipseRects(TRect rects[5], float centerX, float centerY, float radius, float ratio) {
    float r = radius, h = radius * ratio;
    const float xs[6] = {centerX - r,
                         centerX - Times(0.78L, r),
                         centerX - Times(0.3L, r),
                         centerX + Times(0.3L, r),
                         centerX + Times(0.78L, r),
                         centerX + r};
    const long double heights[5] = {0.53L, 0.83L, 0.95L, 0.83L, 0.53L};
    for (int i = 0; i < 5; ++i) {
        float half = Times(heights[i], h);
        rects[i] = TRect{RoundI(xs[i]), RoundI(centerY - half), RoundI(xs[i + 1]), RoundI(centerY + half)};
    }
}

bool RectHitsEllipse(const TRect& r, float centerX, float centerY, float radius, float ratio) {
    TRect strips[5];
    MakeEllipseRects(strips, centerX, centerY, radius, ratio);
    for (const auto& s : strips)
        if (RectsOverlap(r, s)) return true;
    return false;
}

bool CubeHitsCube(const TCubeShape& a, const TCubeShape& b) {
    // X is compared in both planes, Y in the first and Z in the second; all three axes have to
    // overlap.
    return RectsOverlap(XYRect(a), XYRect(b)) && RectsOverlap(XZRect(a), XZRect(b));
}

bool CubeHitsAngledCube(const TCubeShape& a, const TAngledCubeShape& b) {
    // The angled box is a quad in XY drawn out along Z, so the quad test and one Z range decide
    // the hit.
    return RectHitsQuad(XYRect(a), b.Corners) && RangesOverlap(F(a.Z1), F(a.Z2), F(b.Z1), F(b.Z2));
}

bool CubeHitsCylinder(const TCubeShape& a, const TCylinderShape& b) {
    // The cylinder stands along Y: its ellipse lies in XZ, and its height is a plain Y range.
    return RangesOverlap(F(a.Y1), F(a.Y2), F(b.Y1), F(b.Y2)) &&
           RectHitsEllipse(XZRect(a), F(b.X), F(b.Z), b.Radius, b.Ratio);
}

namespace {
// Turns both boxes so that A's first edge lies along +x, and gives A as a plain box there.
int32_t TurnOntoFirstEdge(const TAngledCubeShape& a, const TAngledCubeShape& b, TCubeShape& box,
                          TAngledCubeShape& turnedB) {
    // The angle is rounded to whole degrees, and the same value is returned so that a caller can
    // turn a result back. An edge from (0,0) to (0,10) gives 270, and that turn takes (0,10) to
    // (10,0), along +x.
    int32_t angle = RoundI(AngleBetween(F(a.Corners[0].X), F(a.Corners[0].Y), F(a.Corners[1].X), F(a.Corners[1].Y)));
    TPoint turnedA[4];
    turnedB = b;
    for (int i = 0; i < 4; ++i) {
        RotatePoint(a.Corners[i], turnedA[i], F(angle));
        RotatePoint(b.Corners[i], turnedB.Corners[i], F(angle));
    }
    // Corners 0 and 1 give the X range, 0 and 2 the Y range. The corners therefore have to run
    // like (0,0), (10,0), (10,10), (0,10); the opposite winding would put the larger Y first.
    box = TCubeShape{turnedA[0].X, turnedA[1].X, turnedA[0].Y, turnedA[2].Y, a.Z1, a.Z2};
    return angle;
}
} // namespace

bool AngledCubeHitsAngledCube(const TAngledCubeShape& a, const TAngledCubeShape& b) {
    TCubeShape box;
    TAngledCubeShape turnedB;
    TurnOntoFirstEdge(a, b, box, turnedB);
    return CubeHitsAngledCube(box, turnedB);
}

bool AngledCubeHitsCylinder(const TAngledCubeShape& a, const TCylinderShape& b) {
    // Seen from above, the angled box is reduced to the X extent of its corners by its Z range;
    // its tilt matters only in the XY test further down.
    TRect xz{a.Corners[0].X, a.Z1, a.Corners[0].X, a.Z2};
    for (const auto& c : a.Corners) {
        xz.Left = std::min(xz.Left, c.X);
        xz.Right = std::max(xz.Right, c.X);
    }
    if (!RectHitsEllipse(xz, F(b.X), F(b.Z), b.Radius, b.Ratio)) return false;
    TRect xy{RoundI(F(b.X) - b.Radius), b.Y1, RoundI(F(b.X) + b.Radius), b.Y2};
    return RectHitsQuad(xy, a.Corners);
}

bool CylinderHitsCylinder(const TCylinderShape& a, const TCylinderShape& b) {
    // The bases are compared as circles of Radius; Ratio plays no part here. The XY rects below
    // add the height test.
    if (!CirclesOverlap(F(a.X), F(a.Z), a.Radius, F(b.X), F(b.Z), b.Radius)) return false;
    auto xy = [](const TCylinderShape& c) {
        return TRect{RoundI(F(c.X) - c.Radius), c.Y1, RoundI(F(c.X) + c.Radius), c.Y2};
    };
    return RectsOverlap(xy(a), xy(b));
}

// Middle of the shared part: 0..10 and 6..20 give 8. For ranges that do not meet it is the middle
// of the gap, so 0..10 and 20..30 give 15.
float OverlapCenter(float min1, float max1, float min2, float max2) {
    float m = std::max(min1, min2), n = std::min(max1, max2);
    return m + (n - m) / 2;
}

TPoint RectOverlapCenter(const TRect& a, const TRect& b) {
    int32_t l = std::max(a.Left, b.Left), t = std::max(a.Top, b.Top);
    int32_t r = std::min(a.Right, b.Right), bottom = std::min(a.Bottom, b.Bottom);
    auto mid = [](int32_t lo, int32_t hi) {
        float half = static_cast<float>(static_cast<int32_t>(int64_t{hi} - lo) / 2.0L);
        return RoundI(F(lo) + half);
    };
    return TPoint{mid(l, r), mid(t, bottom)};
}

// Gives the midpoint between the rect's centre and the centre of the quad's bounding box, not the
// centre of their overlap. Each halving drops the fraction: x ranges 0..10 and 8..20 have centres
// 5 and 14, and the result is 9.
TPoint RectQuadContactPoint(const TRect& r, const TPoint q[4]) {
    int32_t minX = q[0].X, maxX = q[0].X, minY = q[0].Y, maxY = q[0].Y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, q[i].X);
        maxX = std::max(maxX, q[i].X);
        minY = std::min(minY, q[i].Y);
        maxY = std::max(maxY, q[i].Y);
    }
    // (a + b) div 2 with the sum wrapping in 32 bits, as the original's did.
    auto half = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)) / 2;
    };
    return TPoint{half(half(r.Left, r.Right), half(minX, maxX)), half(half(r.Top, r.Bottom), half(minY, maxY))};
}

void CubeContactPoint(const TCubeShape& a, const TCubeShape& b, TVec3& p) {
    TPoint xy = RectOverlapCenter(XYRect(a), XYRect(b));
    p.X = F(xy.X);
    p.Y = F(xy.Y);
    // The rects are in XZ here, so the point's Y is the Z wanted.
    p.Z = F(RectOverlapCenter(XZRect(a), XZRect(b)).Y);
}

void CubeAngledCubeContactPoint(const TCubeShape& a, const TAngledCubeShape& b, TVec3& p) {
    TPoint q = RectQuadContactPoint(XYRect(a), b.Corners);
    p.X = F(q.X);
    p.Y = F(q.Y);
    p.Z = OverlapCenter(F(a.Z1), F(a.Z2), F(b.Z1), F(b.Z2));
}

void AngledCubeContactPoint(const TAngledCubeShape& a, const TAngledCubeShape& b, TVec3& p) {
    TCubeShape box;
    TAngledCubeShape turnedB;
    // The contact point is found in the turned frame and has to be turned back by the same angle.
    // The turn is about the Z axis, so Z needs no correction.
    int32_t angle = TurnOntoFirstEdge(a, b, box, turnedB);
    TVec3 q;
    CubeAngledCubeContactPoint(box, turnedB, q);
    TPoint back;
    RotatePoint(TPoint{RoundI(q.X), RoundI(q.Y)}, back, F(-angle));
    p.X = F(back.X);
    p.Y = F(back.Y);
    p.Z = q.Z;
}

// Degrees from point 1 to point 2, at least 0 and below 360, counted from +x towards smaller y:
// from (0,0), the point (10,0) gives 0, (0,-10) gives 90 and (0,10) gives 270. Coinciding points
// give 180.
float AngleBetween(float x1, float y1, float x2, float y2) {
    float dy = y1 - y2, dx = x1 - x2;
    if (dx == 0 && dy == 0) return 180;
    // The arctangent is not held to single precision: the degrees are worked out in full and rounded once.
    const double pi = static_cast<double>(kPi);
    float degrees = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / pi);
    float a = 180 - degrees;
    // Just below the negative x axis the Single rounds up to 360, which is 0 again.
    return a >= 360 ? a - 360 : a;
}

uint8_t DirectionFromPoints(float x1, float y1, float x2, float y2) {
    // The fraction is dropped before the limits are applied: 22.9 becomes 22 and gives 6, while 23
    // gives 9. Coinciding points arrive as 180 and give 4, not 5.
    int64_t d = rtl::Trunc(AngleBetween(x1, y1, x2, y2));
    if (d < 0 || d > 359) return 5;
    if (d <= 22) return 6;
    if (d <= 67) return 9;
    if (d <= 112) return 8;
    if (d <= 157) return 7;
    if (d <= 202) return 4;
    if (d <= 248) return 1;
    if (d <= 292) return 2;
    if (d <= 338) return 3;
    return 6;
}

uint8_t OppositeDirection(uint8_t dir) {
    // Digits facing each other on the keypad add up to 10, as 7 and 3 do; 5 and anything outside
    // 1..9 give 5.
    if (dir >= 1 && dir <= 9 && dir != 5) return static_cast<uint8_t>(10 - dir);
    return 5;
}

bool InFacingSector(uint8_t facing, float angle) {
    // The sector's centre by keypad digit; -1 for none.
    static const int32_t centre[10] = {-1, 225, 270, 315, 180, -1, 0, 135, 90, 45};
    if (facing > 9 || centre[facing] < 0) return false;
    const int32_t c = centre[facing];
    // The sector around 0 runs over the end of the circle, so its two parts are joined with "or":
    // 350 and 10 both belong to it.
    if (c == 0) return angle < 45.0f || angle >= 315.0f;
    // The lower limit belongs to the sector and the upper one does not. Sectors are 90 degrees
    // wide with centres 45 apart, so they overlap: 60 lies in those of 9 and 8.
    return angle >= float(c - 45) && angle < float(c + 45);
}

// Accepts `ref` itself and its two neighbours around the keypad: for 7 these are 4, 7 and 8. A
// `ref` of 0 or 5 accepts every `dir`.
bool DirectionNear(uint8_t dir, uint8_t ref) {
    static const uint8_t near[10][3] = {{0, 0, 0}, {1, 2, 4}, {1, 2, 3}, {2, 3, 6}, {1, 4, 7},
                                        {0, 0, 0}, {3, 6, 9}, {4, 7, 8}, {7, 8, 9}, {6, 8, 9}};
    if (ref == 0 || ref == 5) return true;
    if (ref > 9) return false;
    return dir == near[ref][0] || dir == near[ref][1] || dir == near[ref][2];
}

namespace {
// Passing one end lands on the other end, and the overshoot is not carried over: in 0..3, 3 plus 1
// gives 0 and 0 minus 1 gives 3.
void StepCyclic(int32_t& index, int32_t min, int32_t max, int32_t delta) {
    index += delta;
    if (index > max) index = min;
    if (index < min) index = max;
}
} // namespace

// The keypad's bottom row steps forward and its top row back, diagonals included. For 4, 6 and
// other values it returns false and leaves the index alone.
bool CycleVertical(int32_t& index, int32_t min, int32_t max, uint8_t dir) {
    if (dir == 1 || dir == 2 || dir == 3)
        StepCyclic(index, min, max, 1);
    else if (dir == 7 || dir == 8 || dir == 9)
        StepCyclic(index, min, max, -1);
    else
        return false;
    return true;
}

// The left column steps back and the right column forward, so a diagonal moves the index here as
// well as in CycleVertical.
bool CycleHorizontal(int32_t& index, int32_t min, int32_t max, uint8_t dir) {
    if (dir == 1 || dir == 4 || dir == 7)
        StepCyclic(index, min, max, -1);
    else if (dir == 3 || dir == 6 || dir == 9)
        StepCyclic(index, min, max, 1);
    else
        return false;
    return true;
}

bool Chance(int32_t threshold, int32_t range) {
    // The draw runs from 0 to range - 1, so threshold 30 of range 100 succeeds in 30 of 100 cases,
    // and a threshold of 0 never does.
    return rtl::Random(range) < threshold;
}

int32_t RandomSpread(int32_t value, int32_t upPercent, int32_t downPercent) {
    // Works on the magnitude and restores the sign at the end, so "up" means away from zero. The
    // negation is unsigned because the lowest 32-bit value has no positive counterpart.
    int32_t m = value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
    float q = static_cast<float>(m * 0.01L);
    // For 200 with 10 up and 20 down, q is 2, down 40 and span 60, giving 160..220. The span is
    // cut once from the summed percentages, not from two cut parts: 15 with 10 and 10 has down 1
    // and span 3, giving 14..17.
    int64_t down = rtl::Trunc(static_cast<float>(static_cast<long double>(q) * downPercent));
    int64_t span = rtl::Trunc(static_cast<float>(static_cast<long double>(q) * (int64_t{upPercent} + downPercent)));
    int64_t r = m - down + rtl::Random(static_cast<int32_t>(span + 1));
    int32_t result = static_cast<int32_t>(r);
    return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(result)) : result;
}

void IntersectLinePlane(const TVec3& l0, const TVec3& l1, const TVec3& a, const TVec3& b, const TVec3& c, TVec3& hit) {
    TVec3 n = TriangleNormal(a, b, c);
    TVec3 dir = SubVec3(l1, l0);
    float denominator = DotVec3(n, dir);
    // A line parallel to the plane, or corners on one line, leaves nothing to divide by; the start
    // point is returned as the hit.
    if (denominator == 0 || std::isnan(denominator)) {
        hit = l0;
        return;
    }
    // `t` is 0 at l0 and 1 at l1 but is not limited to that stretch, so the hit may lie beyond
    // either point. With the plane z = 0, l0 at z 10 and l1 at z 5, t is 2 and the hit lies at z
    // 0.
    float t = -DotVec3(n, SubVec3(l0, a)) / denominator;
    hit = AddVec3(l0, ScaleVec3(dir, t));
}

float Slope(const TVec3& v) {
    float length = std::sqrt(v.X * v.X + v.Z * v.Z);
    // A vector without horizontal length gives 512 whichever way Y points; otherwise (3,10,4) has
    // length 5 and slope 2.
    if (length == 0) return 512;
    return v.Y / length;
}

} // namespace core
