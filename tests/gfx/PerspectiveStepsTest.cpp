// Perspective coordinates in steps: where a span takes them, every pixel stays within the tolerance of its exact
// coordinate; where the line between two knots could stray, the knots say so.
#include "platform/gfx/PerspectiveSteps.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace platform::gfx;

int64_t ExactFixed(double v, double q) {
    return TexelFixed(v / q);
}

struct SpanCase {
    const char* Name;
    PerspectivePlane Plane;
    int32_t Pixels;
    bool SomeStepped, SomeExact; // what the span must contain, so that both sides of the rule are seen
};

TEST(PerspectiveSteps, SteppedCoordinatesStayWithinAnEighthOfATexelOfTheExactOnes) {
    const SpanCase cases[] = {
        // A water sheet across the view near the eye: gentle perspective, all stepped.
        {"near sheet", {310.0, 0.41, -95.0, 0.13, 0.92, -0.0004}, 640, true, false},
        // Towards the horizon 1/w falls to a hundredth: the far groups bend too much.
        {"to the horizon", {40.0, 0.6, 12.0, -0.3, 1.0, -0.00155}, 640, true, true},
        // Large and negative coordinates, as on a wrapped sheet far from its origin.
        {"far from the origin", {-2000.0, 1.5, 1200.0, -0.5, 0.5, 0.00005}, 300, true, false},
        // 1/w crosses zero inside the span: no group past it is stepped.
        {"behind the eye", {5.0, 0.2, 5.0, 0.1, 1.0, -0.01}, 120, true, true},
        // Beyond the step limit nothing is stepped.
        {"beyond the limit", {3.0e5, 1.0, 0.0, 0.0, 1.0, 0.0}, 64, false, true},
    };
    for (const SpanCase& c : cases) {
        bool stepped = false, exact = false;
        for (int32_t knot = 0; knot < c.Pixels; knot += PerspectiveStep) {
            const PerspectiveKnot a = KnotAt(c.Plane, knot), b = KnotAt(c.Plane, knot + PerspectiveStep);
            ASSERT_EQ(a.S, ExactFixed(c.Plane.S + c.Plane.DS * knot, a.Q)) << c.Name;
            if (!Steppable(a, b)) {
                exact = true;
                continue;
            }
            stepped = true;
            EXPECT_GT(a.Q, 0.0) << c.Name;
            EXPECT_GT(b.Q, 0.0) << c.Name;
            for (int32_t j = 0; j < PerspectiveStep; ++j) {
                const int32_t i = knot + j;
                const double q = c.Plane.Q + c.Plane.DQ * i;
                // The knots and the pixel's own value are rounded to the nearest 1/256 texel.
                const int64_t tolerance = int64_t(PerspectiveStepTolerance) + 2;
                EXPECT_LE(std::abs(Stepped(a.S, b.S, j) - ExactFixed(c.Plane.S + c.Plane.DS * i, q)), tolerance)
                    << c.Name << " pixel " << i;
                EXPECT_LE(std::abs(Stepped(a.T, b.T, j) - ExactFixed(c.Plane.T + c.Plane.DT * i, q)), tolerance)
                    << c.Name << " pixel " << i;
            }
        }
        EXPECT_EQ(stepped, c.SomeStepped) << c.Name;
        EXPECT_EQ(exact, c.SomeExact) << c.Name;
    }
}

// The steps floor alike in 64 and in 32 bits inside the limit, and start on the knot itself.
TEST(PerspectiveSteps, StepsAreFlooredFromTheKnot) {
    EXPECT_EQ(Stepped(100, 100 + 8 * 37, 0), 100);
    EXPECT_EQ(Stepped(100, 100 + 8 * 37, 5), 100 + 5 * 37);
    EXPECT_EQ(Stepped(0, -3, 1), -1); // -3 / 8 floored
    EXPECT_EQ(Stepped(0, 3, 7), 2);   // 21 / 8 floored
    const int64_t big = PerspectiveStepLimit - 1;
    EXPECT_EQ(Stepped(-big, big, 7), -big + (2 * big * 7) / 8);
}

} // namespace
