#include "engine/Cube.h"

#include "engine/Reverb.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Veltkamp's split: x = high + low with both halves 26 bits wide, so their products are exact.
inline void split (double x, double& high, double& low)
{
    const double t = 134217729.0 * x; // 2^27 + 1
    high = t - (t - x);
    low = x - high;
}

// The rounding error of a * b, exactly (Dekker).
inline double productError (double a, double b, double product)
{
    double ah;
    double al;
    double bh;
    double bl;
    split (a, ah, al);
    split (b, bh, bl);
    return (((ah * bh - product) + ah * bl) + al * bh) + al * bl;
}
} // namespace

double cubeOf (double x)
{
    const double magnitude = std::fabs (x);
    if (! (magnitude > 1.0e-90 && magnitude < 1.0e90))
        return powChecked (x, 3.0);

    const double square = x * x;
    const double squareError = productError (x, x, square);
    const double q = square * x;
    // x^3 = q + (error of q) + squareError * x, the last product rounded (2^-106 relative).
    const double tail = productError (square, x, q) + squareError * x;
    const double r = q + tail;
    const double residual = (q - r) + tail;

    uint64_t bits;
    std::memcpy (&bits, &r, sizeof bits);
    if ((bits & 0x000fffffffffffffull) == 0)
        return powChecked (x, 3.0);
    const uint64_t exponentBits = bits & 0x7ff0000000000000ull;
    double binade;
    std::memcpy (&binade, &exponentBits, sizeof binade);
    const double unit = binade * 2.220446049250313e-16; // 2^-52: one unit in r's last place

    if (std::fabs (residual) < 0.45 * unit)
        return r;
    return powChecked (x, 3.0);
}
