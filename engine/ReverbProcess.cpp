#include "engine/Cube.h"
#include "engine/Reverb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <emmintrin.h>

// The per-sample arithmetic is fixed to the bit; this file reorganises only what leaves every
// result unchanged:
//  - left and right run side by side in the two lanes of a vector of two doubles (each lane does
//    exactly the scalar operations, IEEE 754 lane by lane, no contraction);
//  - parameters and coefficients are read once per block (nothing may change them during a call);
//  - each network ring is read once per sample: the eight mixing sums of a side read the same eight
//    positions, and the only position written during the sample is the write position, which a
//    read reaches only when its total delay is 0 (such a sample takes the plain path);
//  - rounding and ring positions are done in integers; cubes come from cubeOf, equal to pow's;
//  - a modulation offset depends on sin only through its rounding to a whole sample. It is formed
//    from sin and cos of the LFO angle and of the line's phase, with a bound on how far that can
//    lie from the library's sin of the rounded argument; only when the value lies that close to a
//    rounding boundary is the library's sin called, exactly as written.
namespace
{
typedef double Pair __attribute__ ((vector_size (16)));

inline Pair both (double v)
{
    return Pair { v, v };
}

// The mixing sum of row j of the Sylvester-order Hadamard matrix: the entries are +1 and -1, and
// adding s + v or s - v is exactly adding s + (1 * v) or s + (-1 * v). Summed from 0 in the order
// k = 0..7, as written.
template <int j>
inline Pair hadamardRow (const Pair (&v)[8])
{
    Pair sum = both (0.0);
    sum = sum + v[0];
    sum = (__builtin_popcount (j & 1) & 1) ? sum - v[1] : sum + v[1];
    sum = (__builtin_popcount (j & 2) & 1) ? sum - v[2] : sum + v[2];
    sum = (__builtin_popcount (j & 3) & 1) ? sum - v[3] : sum + v[3];
    sum = (__builtin_popcount (j & 4) & 1) ? sum - v[4] : sum + v[4];
    sum = (__builtin_popcount (j & 5) & 1) ? sum - v[5] : sum + v[5];
    sum = (__builtin_popcount (j & 6) & 1) ? sum - v[6] : sum + v[6];
    sum = (__builtin_popcount (j & 7) & 1) ? sum - v[7] : sum + v[7];
    return sum;
}

inline void hadamardSums (const Pair (&v)[8], Pair (&sums)[8])
{
    sums[0] = hadamardRow<0> (v);
    sums[1] = hadamardRow<1> (v);
    sums[2] = hadamardRow<2> (v);
    sums[3] = hadamardRow<3> (v);
    sums[4] = hadamardRow<4> (v);
    sums[5] = hadamardRow<5> (v);
    sums[6] = hadamardRow<6> (v);
    sums[7] = hadamardRow<7> (v);
}

bool isSylvesterHadamard (const double* mix8)
{
    for (int k = 0; k < 8; ++k)
        for (int r = 0; r < 8; ++r)
            if (mix8[r + 8 * k] != ((__builtin_popcount (static_cast<unsigned> (r & k)) & 1) != 0 ? -1.0 : 1.0))
                return false;
    return true;
}

inline int readPos (int w, int d, int length)
{
    const int p = w - d;
    return p < 0 ? p + length : p;
}

inline double driveAndClip (double x, double driveGain)
{
    const double u = x * driveGain;
    double q;
    if (u > 1.0)
        q = 1.0;
    else if (u < -1.0)
        q = -1.0;
    else
        q = (1.5 * u - 0.5 * cubeOf (u)) / 1.5;
    return q / driveGain;
}

inline Pair tailShape (Pair t)
{
    return both (1.5) * t - both (0.5) * Pair { cubeOf (t[0]), cubeOf (t[1]) };
}

// The modulation offset of one line exactly as written: round(sin(phase + w) * delay * depth).
inline int exactOffset (double phaseDeg, double w, double delay, double depth)
{
    const double x = roundHalfAway (std::sin (phaseDeg * 3.141592653589793 / 180.0 + w) * delay * depth);
    return x == x && std::fabs (x) <= 2.0 * kMaxLineSamples ? static_cast<int> (x) : 0;
}

struct BlockConstants
{
    double driveGain, earlyGain, tailGain, mix, dryGain, lpfCoef, lpfKeep, damp, undamped, modDepth, wStep;
    int preTap[2][8], lineDelay[16], lateDelay;
    Pair gain[8], erGain[8], inGain[8], outGain[8];
    Pair mix8[64];
    Pair phaseSin[8], phaseCos[8], delay[8];
    bool hadamard;

    explicit BlockConstants (const ReverbState& s)
        : driveGain (s.driveGain), earlyGain (s.earlyGain), tailGain (s.tailGain), mix (s.mix), dryGain (1.0 - s.mix),
          lpfCoef (s.lpfCoef), lpfKeep (1.0 - s.lpfCoef), damp (s.damp), undamped (1.0 - s.damp),
          modDepth (s.modDepth), wStep (s.modFreqHz * 6.283185307179586 / s.fs),
          lateDelay (static_cast<int> (s.lateSamples))
    {
        for (int k = 0; k < 8; ++k)
        {
            preTap[0][k] = static_cast<int> (s.erTapL[k] + s.preSamples);
            preTap[1][k] = static_cast<int> (s.erTapR[k] + s.preSamples);
            gain[k] = Pair { s.fdnGain[k], s.fdnGain[8 + k] };
            erGain[k] = Pair { s.erGainL[k], s.erGainR[k] };
            inGain[k] = both (s.inGain[k]);
            outGain[k] = both (s.outGain[k]);
            phaseSin[k] = Pair { s.phaseSin[k], s.phaseSin[8 + k] };
            phaseCos[k] = Pair { s.phaseCos[k], s.phaseCos[8 + k] };
            delay[k] = Pair { s.fdnDelay[k], s.fdnDelay[8 + k] };
        }
        for (int i = 0; i < 16; ++i)
            lineDelay[i] = static_cast<int> (s.fdnDelay[i]);
        for (int k = 0; k < 64; ++k)
            mix8[k] = both (s.mix8[k]);
        hadamard = isSylvesterHadamard (s.mix8);
    }
};

// Total delay of each line for LFO angle w (lane 0 the left line k, lane 1 the right line k).
void lineDelays (const ReverbState& s, const BlockConstants& c, double w, int (&d)[2][8])
{
    const Pair sinW = both (std::sin (w));
    const Pair cosW = both (std::cos (w));
    // |sin(a)cos(w) + cos(a)sin(w) - libm sin(fl(a + w))|: four library results within an ulp, three
    // roundings, and the rounding of the argument a + w (half an ulp of |a| + |w|, |a| <= 2 pi).
    // Four times that bound is the slack.
    const Pair slack = both (4.0 * (1.6e-15 + 1.2e-16 * (std::fabs (w) + 8.0)));
    const Pair depth = both (c.modDepth);
    const __m128d signBit = _mm_set1_pd (-0.0);
    alignas (16) int32_t m[2][8];
    int unsure = 0;
    for (int k = 0; k < 8; ++k)
    {
        const Pair x = (c.phaseSin[k] * cosW + c.phaseCos[k] * sinW) * c.delay[k] * depth;
        const Pair magnitude = _mm_andnot_pd (signBit, x);
        const Pair tolerance = slack * (c.delay[k] * depth) + both (1.0e-15) * (magnitude + both (1.0));
        // Away from the boundaries, rounding half away from zero is truncation of x + sign(x) / 2.
        const Pair half = _mm_or_pd (_mm_and_pd (signBit, x), _mm_set1_pd (0.5));
        const __m128i rounded = _mm_cvttpd_epi32 (x + half);
        const Pair whole = _mm_cvtepi32_pd (_mm_cvttpd_epi32 (x));
        const Pair distance = _mm_andnot_pd (signBit, _mm_andnot_pd (signBit, x - whole) - both (0.5));
        unsure |= _mm_movemask_pd (_mm_cmple_pd (distance, tolerance)) << (2 * k);
        m[0][k] = _mm_cvtsi128_si32 (rounded);
        m[1][k] = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (rounded, 1));
    }
    // Too close to a boundary to tell: the library's sin of the argument as written decides.
    for (int bits = unsure; bits != 0; bits &= bits - 1)
    {
        const int bit = __builtin_ctz (static_cast<unsigned> (bits));
        const int k = bit / 2;
        const int lane = bit % 2;
        m[lane][k] = exactOffset (s.phaseDeg[k + 8 * lane], w, s.fdnDelay[k + 8 * lane], c.modDepth);
    }
    for (int k = 0; k < 8; ++k)
    {
        d[0][k] = c.lineDelay[k] + m[0][k];
        d[1][k] = c.lineDelay[8 + k] + m[1][k];
    }
}
} // namespace

void reverbProcess (ReverbState& s, DoubleMatrix& in, DoubleMatrix& out)
{
    const int32_t n = std::max (in.rows, int32_t { 0 });
    out.values.sizeFor (2 * n);
    out.rows = n;
    out.cols = 2;
    std::fill (out.values.data, out.values.data + 2 * n, 0.0);

    double* x = in.values.data;
    for (int32_t k = 0; k < 2 * n; ++k)
        if (x[k] != x[k])
            x[k] = 0.0;

    double* y = out.values.data;
    int fdnIndex = static_cast<int> (s.fdnIndex);
    int preIndex = static_cast<int> (s.preIndex);

    if (s.bypass)
    {
        // Output is the scrubbed input; rings, filters and the LFO rest, the positions move on.
        std::copy (x, x + 2 * n, y);
        s.fdnIndex = (fdnIndex + n) % kFdnRingLength;
        s.preIndex = (preIndex + n) % kPreRingLength;
        return;
    }

    const BlockConstants c (s);
    double* const pre[2] = { s.preLine[0], s.preLine[1] };
    double* const late[2] = { s.lateLine[0], s.lateLine[1] };
    Pair lpf[8];
    for (int j = 0; j < 8; ++j)
        lpf[j] = Pair { s.lpfState[j], s.lpfState[8 + j] };
    const Pair lpfCoef = both (c.lpfCoef);
    const Pair lpfKeep = both (c.lpfKeep);
    const Pair damp = both (c.damp);
    const Pair undamped = both (c.undamped);
    double lfoCount = s.lfoCount;

    for (int32_t i = 0; i < n; ++i)
    {
        const Pair dry = Pair { x[i], x[i + n] };
        const Pair a = Pair { driveAndClip (dry[0], c.driveGain), driveAndClip (dry[1], c.driveGain) };

        pre[0][preIndex] = a[0];
        pre[1][preIndex] = a[1];
        Pair e = both (0.0);
        for (int k = 0; k < 8; ++k)
            e += c.erGain[k]
                 * Pair { pre[0][readPos (preIndex, c.preTap[0][k], kPreRingLength)],
                          pre[1][readPos (preIndex, c.preTap[1][k], kPreRingLength)] };

        lfoCount += 1.0;
        int d[2][8];
        lineDelays (s, c, c.wStep * lfoCount, d);

        bool anyZero = false;
        for (int k = 0; k < 8; ++k)
            anyZero |= (d[0][k] == 0) | (d[1][k] == 0);

        Pair yOut = both (0.0);
        if (! anyZero)
        {
            Pair v[8];
            for (int k = 0; k < 8; ++k)
                v[k] = Pair { s.fdnLine[2 * k][readPos (fdnIndex, d[0][k], kFdnRingLength)],
                              s.fdnLine[2 * k + 1][readPos (fdnIndex, d[1][k], kFdnRingLength)] };
            Pair sums[8];
            if (c.hadamard)
                hadamardSums (v, sums);
            else
                for (int j = 0; j < 8; ++j)
                {
                    sums[j] = both (0.0);
                    for (int k = 0; k < 8; ++k)
                        sums[j] += c.mix8[j + 8 * k] * v[k];
                }
            for (int j = 0; j < 8; ++j)
            {
                const Pair u = c.inGain[j] * a + sums[j];
                const Pair f = lpfCoef * u + lpfKeep * lpf[j];
                lpf[j] = f;
                const Pair fed = (damp * f + undamped * u) * c.gain[j];
                s.fdnLine[2 * j][fdnIndex] = fed[0];
                s.fdnLine[2 * j + 1][fdnIndex] = fed[1];
                yOut += c.outGain[j] * v[j];
            }
        }
        else
        {
            // A line with total delay 0 reads the write position: the reads of later lines see the
            // values just written, so every line reads afresh in its turn.
            for (int j = 0; j < 8; ++j)
            {
                Pair sum = both (0.0);
                for (int k = 0; k < 8; ++k)
                    sum += c.mix8[j + 8 * k]
                           * Pair { s.fdnLine[2 * k][readPos (fdnIndex, d[0][k], kFdnRingLength)],
                                    s.fdnLine[2 * k + 1][readPos (fdnIndex, d[1][k], kFdnRingLength)] };
                const Pair u = c.inGain[j] * a + sum;
                const Pair f = lpfCoef * u + lpfKeep * lpf[j];
                lpf[j] = f;
                const Pair fed = (damp * f + undamped * u) * c.gain[j];
                s.fdnLine[2 * j][fdnIndex] = fed[0];
                s.fdnLine[2 * j + 1][fdnIndex] = fed[1];
                yOut += c.outGain[j]
                        * Pair { s.fdnLine[2 * j][readPos (fdnIndex, d[0][j], kFdnRingLength)],
                                 s.fdnLine[2 * j + 1][readPos (fdnIndex, d[1][j], kFdnRingLength)] };
            }
        }

        late[0][fdnIndex] = yOut[0];
        late[1][fdnIndex] = yOut[1];
        const int latePos = readPos (fdnIndex, c.lateDelay, kFdnRingLength);
        const Pair t = Pair { late[0][latePos], late[1][latePos] };

        // The dry term uses the scrubbed input, not the driven one.
        const Pair result = (tailShape (t) * both (c.tailGain) + both (c.earlyGain) * e) * both (c.mix)
                            + both (c.dryGain) * dry;
        y[i] = result[0];
        y[i + n] = result[1];

        if (++fdnIndex == kFdnRingLength)
            fdnIndex = 0;
        if (++preIndex == kPreRingLength)
            preIndex = 0;
    }

    for (int j = 0; j < 8; ++j)
    {
        s.lpfState[j] = lpf[j][0];
        s.lpfState[8 + j] = lpf[j][1];
    }
    s.lfoCount = lfoCount;
    s.fdnIndex = fdnIndex;
    s.preIndex = preIndex;
}
