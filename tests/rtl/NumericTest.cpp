#include "rtl/Numeric.h"
#include "rtl/Exceptions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace rtl;

TEST(Round, HalvesGoToTheEvenNeighbour) {
    struct Case {
        long double in;
        int64_t out;
    } cases[] = {{0.5L, 0},   {1.5L, 2},    {2.5L, 2},    {-0.5L, 0},  {-1.5L, -2},
                 {-2.5L, -2}, {2.4999L, 2}, {2.5001L, 3}, {-2.6L, -3}, {1e18L, 1000000000000000000LL}};
    for (auto c : cases)
        EXPECT_EQ(Round(c.in), c.out) << double(c.in);
}

// Halves and their long-double neighbours one unit in the last place away, small and large, beside odd and even
// integers: the halves go to the even neighbour, the values beside them to the nearer one (rounded in double
// precision, the large ones would become halves first).
TEST(Round, ValuesBesideTheHalvesGoToTheNearerNeighbour) {
    for (const long double whole : {0.0L, 1.0L, 6.0L, 7.0L, 1048576.0L, 1048577.0L, 4503599627370495.0L}) {
        for (const long double sign : {1.0L, -1.0L}) {
            const long double half = sign * (whole + 0.5L);
            const auto even = int64_t(sign) * (int64_t(whole) % 2 == 0 ? int64_t(whole) : int64_t(whole) + 1);
            EXPECT_EQ(Round(half), even) << double(half);
            EXPECT_EQ(Round(std::nextafter(half, 0.0L)), int64_t(sign) * int64_t(whole)) << double(half);
            EXPECT_EQ(Round(std::nextafter(half, sign * INFINITY)), int64_t(sign) * (int64_t(whole) + 1))
                << double(half);
        }
    }
}

TEST(RoundAndTrunc, ValuesWithoutAnIntegerGiveOneDefinedValue) {
    const long double bad[] = {std::numeric_limits<long double>::quiet_NaN(), INFINITY, -INFINITY, 1e30L, -1e30L};
    for (auto v : bad) {
        EXPECT_EQ(Round(v), INT64_MIN);
        EXPECT_EQ(Trunc(v), INT64_MIN);
    }
}

TEST(Trunc, GoesTowardsZeroAtSinglePrecision) {
    EXPECT_EQ(Trunc(-4.5L), -4);
    EXPECT_EQ(Trunc(4.99L), 4);
    // The product rounded to a float is 7.0 exactly; in double precision it would be 6.99999...
    float product = 10.0f * 0.7f;
    EXPECT_EQ(Trunc(product), 7);
}

TEST(DivMod, FollowTheDividendAndRefuseZero) {
    EXPECT_EQ(Div(-7, 2), -3);
    EXPECT_EQ(Mod(-7, 2), -1);
    EXPECT_EQ(Mod(7, -2), 1);
    EXPECT_EQ(Div(INT32_MIN, -1), INT32_MIN);
    EXPECT_THROW(Div(1, 0), EDivByZero);
    EXPECT_THROW(Mod(1, 0), EDivByZero);
}

TEST(Random, IsTheLinearCongruentialGenerator) {
    RandSeed = 0;
    // State 1: (1 * 10) >> 32 = 0; state 134775814: (134775814 * 100) >> 32 = 3
    EXPECT_EQ(Random(10), 0);
    EXPECT_EQ(RandSeed, 1u);
    EXPECT_EQ(Random(100), 3);
    EXPECT_EQ(RandSeed, 134775814u);
    EXPECT_EQ(Random(0), 0);
    // The state wraps at 32 bits: -1 * 134775813 + 1 = 2^32 - 134775812.
    RandSeed = 0xFFFFFFFFu;
    EXPECT_EQ(Random(1000), 968); // 4160191484 * 1000 >> 32
    EXPECT_EQ(RandSeed, 4160191484u);
    EXPECT_EQ(Random(-10), -3); // next state 866343917; * -10 >> 32 (arithmetic shift)
}

TEST(Random, StaysInsideItsRange) {
    RandSeed = 12345;
    for (int i = 0; i < 10000; ++i) {
        int32_t r = Random(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
        double f = RandomFloat();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
    }
}

TEST(StrToInt, AcceptsTheTableNumberForms) {
    struct Case {
        const char* in;
        int32_t out;
    } good[] = {{"0", 0},
                {"42", 42},
                {"-42", -42},
                {"+7", 7},
                {"$FF", 255},
                {"$ff", 255},
                {"-$10", -16},
                {"2147483647", 2147483647},
                {"-2147483648", INT32_MIN},
                {"$FFFFFFFF", -1}};
    for (auto c : good)
        EXPECT_EQ(StrToInt(c.in), c.out) << c.in;
    const char* bad[] = {"", "-", "$", " 1", "1 ", "1.5", "abc", "2147483648", "$100000000", "0x10", "1e3"};
    for (auto b : bad) {
        EXPECT_THROW(StrToInt(b), EConvertError) << b;
        EXPECT_EQ(StrToIntDef(b, -9), -9) << b;
    }
}
