#pragma once

#include "engine/Lanes.h"
#include "engine/Reverb.h"

// x^3 lane by lane, exactly as powChecked (x, 3) gives it, mostly without calling pow.
//
// The cube is formed exactly as a sum of doubles (Dekker's products, no fused multiply-add) and
// rounded to the nearest double r; where pow must return r, r is the result, else pow is called.
//  - glibc's pow (and the same algorithm elsewhere) documents its error as ulperr_exp +
//    |y log x| relerr_log 2^53 units in the last place, with ulperr_exp <= 0.511 and
//    relerr_log <= 1.5 2^-68 (both without fused multiply-add; less with it), and
//    |y log x| <= 1024 ln 2: 0.54 at most. For y = 3 and 2^-24 < |x| < 16, |3 ln |x|| < 50 and the
//    bound is below 0.514.
//  - If the exact cube lies within t of a unit of r, and r is not a power of two (where the
//    spacing below differs), r's neighbours lie more than 1 - t units from the cube, so a pow
//    within 1 - t units returns r. t = 0.45 for every x (1 - t = 0.55 > 0.54) and t = 0.48 for
//    2^-24 < |x| < 16 (0.52 > 0.514).
//  - pow (+-0, 3) is +-0 (C's Annex F: an odd integer power of a zero keeps its sign), which is
//    x * x * x.
//  - Every other case (a cube near a midpoint, a power of two, or an x whose cube may leave the
//    normal range) calls pow itself.
// Internal linkage, like Lanes.h.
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
    const auto signalRange = greaterThan (magnitude, L::broadcast (0x1p-24))
                             & lessThan (magnitude, L::broadcast (16.0));
    const auto zero = equal (x, L::broadcast (0.0));

    const L square = x * x;
    const L squareError = productError (x, x, square);
    const L q = square * x;
    // x^3 = q + (error of q) + squareError * x, the last product rounded (2^-106 relative).
    const L tail = productError (square, x, q) + squareError * x;
    L r = q + tail;
    const L residual = (q - r) + tail;
    const L unit = binade (r) * L::broadcast (2.220446049250313e-16); // 2^-52: one unit in r's last place

    const L tolerance = select (signalRange, L::broadcast (0.48), L::broadcast (0.45)) * unit;
    const auto sure = inRange & ~significandIsZero (r) & lessThan (abs (residual), tolerance);
    r = select (zero, q, r);
    for (unsigned bits = (wanted & ~sure & ~zero).bits(); bits != 0; bits &= bits - 1)
    {
        const int l = __builtin_ctz (bits);
        r.set (l, powChecked (x[l], 3.0));
    }
    return r;
}
} // namespace
