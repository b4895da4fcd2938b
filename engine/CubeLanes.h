#pragma once

#include "engine/Lanes.h"
#include "engine/Reverb.h"

// x^3 lane by lane, exactly as powChecked (x, 3) gives it, mostly without calling pow.
//
// The cube is formed exactly as a sum of doubles (Dekker's products, no fused multiply-add) and
// rounded to the nearest double r. A pow that is within 0.54 of a unit in the last place (glibc's
// bound) must return r when the exact cube lies within 0.45 of a unit of r and r is not a power of
// two (where the spacing changes); every other case, and every input whose cube may leave the normal
// range, calls pow itself. Internal linkage, like Lanes.h.
namespace
{
// Veltkamp's split: x = high + low with both halves 26 bits wide, so their products are exact.
template <typename L>
inline void splitLanes (L x, L& high, L& low)
{
    const L t = L::broadcast (134217729.0) * x; // 2^27 + 1
    high = t - (t - x);
    low = x - high;
}

// The rounding error of a * b, exactly (Dekker).
template <typename L>
inline L productError (L a, L b, L product)
{
    L ah, al, bh, bl;
    splitLanes (a, ah, al);
    splitLanes (b, bh, bl);
    return (((ah * bh - product) + ah * bl) + al * bh) + al * bl;
}

// The cube of every lane; `wanted` marks the lanes whose result is used (the others may hold
// anything and never call pow).
template <typename L>
inline L cubeLanes (L x, typename L::Mask wanted)
{
    const L magnitude = abs (x);
    const auto inRange = greaterThan (magnitude, L::broadcast (1.0e-90)) & lessThan (magnitude, L::broadcast (1.0e90));

    const L square = x * x;
    const L squareError = productError (x, x, square);
    const L q = square * x;
    // x^3 = q + (error of q) + squareError * x, the last product rounded (2^-106 relative).
    const L tail = productError (square, x, q) + squareError * x;
    L r = q + tail;
    const L residual = (q - r) + tail;
    const L unit = binade (r) * L::broadcast (2.220446049250313e-16); // 2^-52: one unit in r's last place

    const auto sure = inRange & ~significandIsZero (r) & lessThan (abs (residual), L::broadcast (0.45) * unit);
    for (unsigned bits = (wanted & ~sure).bits(); bits != 0; bits &= bits - 1)
    {
        const int l = __builtin_ctz (bits);
        r.set (l, powChecked (x[l], 3.0));
    }
    return r;
}
} // namespace
