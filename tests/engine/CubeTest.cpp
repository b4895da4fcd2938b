/*
 * Compares a dedicated cube function with the general checked power for exponent 3, requiring
 * identical bits so that either can replace the other without changing the output. One test uses
 * seeded random values, the other picks special ones.
 */
#include "engine/Cube.h"
#include "engine/Reverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace
{
// Comparing bytes tells 0.0 from -0.0, which == would treat as equal.
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}
} // namespace

TEST (Cube, EqualsPowBitForBit)
{
    initNonFinite();
    std::mt19937_64 rng (7);
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    std::uniform_int_distribution<int> exponent (-330, 330);
    // Even steps stay within 1 or 8 in size. Odd steps scale by up to 2^330, whose cube, 2^990, is
    // still below the overflow limit of 2^1024.
    for (int i = 0; i < 4000000; ++i)
    {
        // Signal-sized values (the drive's and the tail's), then values of every magnitude.
        const double x = i % 2 == 0 ? unit (rng) * (i % 4 == 0 ? 1.0 : 8.0) : std::ldexp (unit (rng), exponent (rng));
        ASSERT_TRUE (sameBits (cubeOf (x), powChecked (x, 3.0))) << std::hexfloat << x;
    }
}

TEST (Cube, SpecialValuesGoThroughPow)
{
    initNonFinite();
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : { 0.0, -0.0, 1.0, -1.0, 2.0, 0.5, inf, -inf, std::numeric_limits<double>::denorm_min(),
                      std::numeric_limits<double>::max(), 1e-90, 1e90, 3.0 })
        EXPECT_TRUE (sameBits (cubeOf (x), powChecked (x, 3.0))) << x;
    // Only NaN-ness is required here, not a particular bit pattern.
    EXPECT_TRUE (std::isnan (cubeOf (std::numeric_limits<double>::quiet_NaN())));
}
