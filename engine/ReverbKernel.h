#pragma once

#include "engine/CubeLanes.h"
#include "engine/Lanes.h"
#include "engine/Reverb.h"

#include <cmath>
#include <cstdint>

// The processing of a block that is not bypassed, written once over a lane type L of W doubles
// and compiled once per instruction set (KernelSse2.cpp, KernelAvx2.cpp, KernelAvx512.cpp).
//
// The per-sample arithmetic is fixed to the bit, in the order the reference path in tests/engine
// computes it. What is reorganised leaves every result unchanged:
//  - every lane does exactly the scalar operations of its value, IEEE 754 lane by lane, each
//    rounded once (no contraction: the project builds with -ffp-contract=off and never -mfma);
//  - parameters and coefficients are read once per block (nothing may change them during a call);
//  - the steps that do not feed back run over W samples at a time (samples in lanes): the drive
//    and its cubes, the pre-delay rings and early sums, the late rings, the tail cubes and the
//    output. The block runs in steps short enough that, within a step, no ring position is read
//    after a later sample of the step has overwritten it (stepLength says why);
//  - the networks run sample by sample with their sixteen lines in lanes (line k of fdnDelay's
//    order in lane k % W of group k / W). Row j of a side's mixing sum sits in line j's lane:
//    term i adds M(j, i) * (ring value of line i) to it, the same product and the same sum, in the
//    order i = 0..7, as the reference forms it one row at a time. All of a sample's ring reads
//    come first: the only position written during the sample is the write position, which a read
//    reaches only when its total delay is 0 (such a sample takes the line-by-line path);
//  - ring positions and rounded offsets are whole numbers, exact in integers and in doubles below
//    2^31; cubes come from cubeLanes, equal to pow's;
//  - a modulation offset depends on sin only through its rounding to a whole sample. It is formed
//    from sin and cos of the LFO angle (sinCosReduced, W angles at once, with a proven error
//    bound) and of the line's phase, with a bound on how far that can lie from the library's sin
//    of the rounded argument; only when the value lies that close to a rounding boundary is the
//    library's sin called, on the argument the reference forms.
// Never allocates: the working storage of a step is on the stack (about 15 KB at eight lanes).
namespace
{
constexpr int kStepSamples = 128;

inline int readPos (int w, int d, int length)
{
    const int p = w - d;
    return p < 0 ? p + length : p;
}

inline int advance (int p, int by, int length)
{
    p += by;
    return p >= length ? p - length : p;
}

inline int smaller (int a, int b)
{
    return a < b ? a : b;
}

// The ring values at positions p, p + 1, ..., p + W - 1, wrapping once at the ring's end.
template <typename L>
inline L loadRun (const double* ring, int p, int length)
{
    if (p + L::width <= length)
        return L::load (ring + p);
    double v[L::width];
    for (int l = 0; l < L::width; ++l)
    {
        v[l] = ring[p];
        p = advance (p, 1, length);
    }
    return L::load (v);
}

// The modulation offset of one line exactly as the reference forms it:
// round(sin(phase + w) * delay * depth).
inline int exactOffset (double phaseDeg, double w, double delay, double depth)
{
    const double x = roundHalfAway (std::sin (phaseDeg * 3.141592653589793 / 180.0 + w) * delay * depth);
    return x == x && std::fabs (x) <= 2.0 * kMaxLineSamples ? static_cast<int> (x) : 0;
}

template <typename L>
struct KernelConstants
{
    static constexpr int W = L::width;
    static constexpr int groups = 16 / W; // line groups; W <= 8, so no group spans both sides

    double driveGain, earlyGain, tailGain, mix, dryGain, modDepth, wStep;
    double erGain[2][8], outGain[8];
    int preTap[2][8], lineDelay[16], lateDelay;
    L lpfCoef, lpfKeep, damp, undamped;
    L gain[groups], inGain[groups], mixColumn[8][groups], delay[groups], delayDepth[groups];
    L sinDelayDepth[groups], cosDelayDepth[groups], ringStart[groups], ringStartLessDelay[groups];
    // Whether some total delay can be 0: only if a line's offset can reach -D, which needs
    // |x| >= D - 1/2, while |x| <= D depth (1 + 1e-9).
    bool mayReachZero = false;

    // Where line k's ring starts in fdnLine: ring 2j holds left line j, ring 2j + 1 right line j.
    static constexpr int ringStartOf (int k) { return (k < 8 ? 2 * k : 2 * (k - 8) + 1) * kFdnRingLength; }

    explicit KernelConstants (const ReverbState& s)
        : driveGain (s.driveGain),
          earlyGain (s.earlyGain),
          tailGain (s.tailGain),
          mix (s.mix),
          dryGain (1.0 - s.mix),
          modDepth (s.modDepth),
          wStep (s.modFreqHz * 6.283185307179586 / s.fs),
          lateDelay (static_cast<int> (s.lateSamples)),
          lpfCoef (L::broadcast (s.lpfCoef)),
          lpfKeep (L::broadcast (1.0 - s.lpfCoef)),
          damp (L::broadcast (s.damp)),
          undamped (L::broadcast (1.0 - s.damp))
    {
        for (int k = 0; k < 8; ++k)
        {
            preTap[0][k] = static_cast<int> (s.erTapL[k] + s.preSamples);
            preTap[1][k] = static_cast<int> (s.erTapR[k] + s.preSamples);
            erGain[0][k] = s.erGainL[k];
            erGain[1][k] = s.erGainR[k];
            outGain[k] = s.outGain[k];
        }
        for (int k = 0; k < 16; ++k)
        {
            lineDelay[k] = static_cast<int> (s.fdnDelay[k]);
            mayReachZero |= ! (s.fdnDelay[k] * modDepth * (1.0 + 1.0e-9) < s.fdnDelay[k] - 0.5);
        }

        double inGains[16], rowEntries[8][16], ringStarts[16];
        for (int k = 0; k < 16; ++k)
        {
            ringStarts[k] = ringStartOf (k);
            inGains[k] = s.inGain[k % 8];
            for (int i = 0; i < 8; ++i)
                rowEntries[i][k] = s.mix8[k % 8 + 8 * i]; // M(row of line k, i)
        }
        for (int g = 0; g < groups; ++g)
        {
            gain[g] = L::load (s.fdnGain + g * W);
            inGain[g] = L::load (inGains + g * W);
            delay[g] = L::load (s.fdnDelay + g * W);
            delayDepth[g] = delay[g] * L::broadcast (modDepth);
            sinDelayDepth[g] = L::load (s.phaseSin + g * W) * delay[g] * L::broadcast (modDepth);
            cosDelayDepth[g] = L::load (s.phaseCos + g * W) * delay[g] * L::broadcast (modDepth);
            ringStart[g] = L::load (ringStarts + g * W);
            ringStartLessDelay[g] = ringStart[g] - delay[g];
            for (int i = 0; i < 8; ++i)
                mixColumn[i][g] = L::load (rowEntries[i] + g * W);
        }
    }

    // How many samples one step may take. Within a step all pre-delay writes come before the early
    // reads, and all late reads after the last late write. A read at sample i of position
    // (write position of i) - d must see what sample i - d wrote, or the older value when that lies
    // before the step. A later sample i + L - d of the step writes the same position, so the step
    // is at most L - d long for every such d in 1..L-1; a delay of 0 (or of L) reads sample i's own
    // write, which is in place either way.
    int stepLength() const
    {
        int step = kStepSamples;
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 8; ++k)
                if (preTap[c][k] > 0 && preTap[c][k] < kPreRingLength)
                    step = smaller (step, kPreRingLength - preTap[c][k]);
        if (lateDelay > 0 && lateDelay < kFdnRingLength)
            step = smaller (step, kFdnRingLength - lateDelay);
        return step;
    }
};

// c[0] + z (c[1] + z (c[2] + ... + z c[N-1])), from the innermost term out.
template <typename L, int N>
inline L horner (L z, const double (&c)[N])
{
    L sum = L::broadcast (c[N - 1]);
    for (int i = N - 2; i >= 0; --i)
        sum = L::broadcast (c[i]) + z * sum;
    return sum;
}

// sin and cos of W angles, |w| <= 2^26, each within 1e-14 of the exact value: the lanes hold sin r
// and cos r, and `quadrant` k, for w = k pi/2 + r. Lanes beyond 2^26 take the library's sin and cos
// (quadrant 0).
//  - Reduction (Cody and Waite): k is the nearest integer to fl(w 2/pi), so |r| <= pi/4 + 2^-25
//    and |k| < 2^26. pi/2 = C1 + C2 + C3 + e, with C1 of 27 significant bits, C2 of 25, C3 the
//    rest rounded (|e| < 2^-113). k C1 and k C2 are exact (at most 53 bits); w - k C1 is exact
//    (Sterbenz: for k >= 1, w lies within k pi/2 +- pi/4, between half and twice k C1); the two
//    remaining subtractions round once each (2^-53 |r| <= 1e-16 each) and k C3 too (2^-80), and
//    k e < 2^-87. So r is within 3e-16 of w - k pi/2, and sin and cos move by no more than that.
//  - Taylor polynomials of sin to r^17 and cos to r^16 on |r| <= 0.8: the first term left out is
//    below 0.8^18 / 18! < 3e-18. Horner's rule with coefficients rounded to double: each of the
//    about twenty operations rounds by at most 2^-53 of a value below 1, under 3e-15 in all.
// Together under 4e-15, so 1e-14 is a safe bound.
template <typename L>
inline void sinCosReduced (L w, L& sinR, L& cosR, int32_t* quadrant)
{
    const L shifter = L::broadcast (6755399441055744.0); // 1.5 * 2^52: adding it rounds to a whole number
    const L k = (w * L::broadcast (0.6366197723675814) + shifter) - shifter;
    truncateTo (k, quadrant);
    const L r = ((w - k * L::broadcast (0x1.921fb54p+0)) - k * L::broadcast (0x1.10b461p-30))
                - k * L::broadcast (0x1.a62633145c06ep-58);
    const L z = r * r;
    static constexpr double sinTailCoefficients[] = {
        -1.0 / 6.0,        1.0 / 120.0,        -1.0 / 5040.0,          1.0 / 362880.0,
        -1.0 / 39916800.0, 1.0 / 6227020800.0, -1.0 / 1307674368000.0, 1.0 / 355687428096000.0
    };
    static constexpr double cosCoefficients[] = { 1.0,
                                                  -0.5,
                                                  1.0 / 24.0,
                                                  -1.0 / 720.0,
                                                  1.0 / 40320.0,
                                                  -1.0 / 3628800.0,
                                                  1.0 / 479001600.0,
                                                  -1.0 / 87178291200.0,
                                                  1.0 / 20922789888000.0 };
    sinR = r + r * z * horner (z, sinTailCoefficients);
    cosR = horner (z, cosCoefficients);
    const auto c = [] (double v) { return L::broadcast (v); };
    for (unsigned far = greaterThan (abs (w), c (67108864.0)).bits(); far != 0; far &= far - 1)
    {
        const int l = __builtin_ctz (far);
        sinR.set (l, std::sin (w[l]));
        cosR.set (l, std::cos (w[l]));
        quadrant[l] = 0;
    }
}

// The modulation's rounding tolerance of each line for LFO angles up to |w|: how far the offset
// estimate x' = A cos(w)' + B sin(w)' (A and B the line's sin(a) D depth and cos(a) D depth,
// KernelConstants) may lie from x = fl(fl(sin(fl(a + w)) D) depth), the reference's value before
// its rounding; dd = D depth.
//  - x against sin(a + w) dd: sin's error within an ulp (1.2e-16), the rounding of the argument
//    a + w (1.2e-16 (|a| + |w|), |a| <= 2 pi) and two roundings (2.3e-16), all times dd.
//  - x' against sin(a + w) dd: A and B within 3.6e-16 dd (the library's sin(a) and cos(a) within
//    an ulp, two roundings), sin(w)' and cos(w)' within 1e-14, and three roundings: 2.2e-14 dd.
// So |x' - x| < (2.3e-14 + 1.2e-16 (|w| + 8)) dd. The slack is four times that, plus 1e-15 (|x'| + 1)
// for the roundings of the boundary test itself, with |x'| < 1.001 dd. lineReads compares
// |x' - n| (n the whole number nearest x') with 0.5 - tolerance: the lanes at or above it lie
// within the tolerance of a rounding boundary.
template <typename L>
inline void modulationThreshold (const KernelConstants<L>& c, double largestW,
                                 L (&threshold)[KernelConstants<L>::groups])
{
    const L slack = L::broadcast (4.0 * (2.3e-14 + 1.2e-16 * (std::fabs (largestW) + 8.0)));
    for (int g = 0; g < c.groups; ++g)
        threshold[g] = L::broadcast (0.5)
                       - (slack * c.delayDepth[g]
                          + L::broadcast (1.0e-15) * (L::broadcast (1.001) * c.delayDepth[g] + L::broadcast (1.0)));
}

// Where each line reads for LFO angle w, given sinOfW and cosOfW within 1e-14 of sin w and cos w:
// the position of line k's read (fdnDelay's order) in the sixteen rings laid end to end. Returns a
// bit for each line whose total delay is 0.
template <typename L>
inline unsigned lineReads (const ReverbState& s, const KernelConstants<L>& c,
                           const L (&threshold)[KernelConstants<L>::groups], double w, double sinOfW, double cosOfW,
                           int fdnIndex, int32_t (&at)[16])
{
    constexpr int W = L::width;
    const L sinW = L::broadcast (sinOfW);
    const L cosW = L::broadcast (cosOfW);
    const L writeAt = L::broadcast (fdnIndex);
    const L shifter = L::broadcast (6755399441055744.0); // 1.5 * 2^52: adding it rounds to a whole number
    unsigned unsure = 0;
    unsigned zero = 0;
#pragma GCC unroll 8
    for (int g = 0; g < c.groups; ++g)
    {
        const L x = c.sinDelayDepth[g] * cosW + c.cosDelayDepth[g] * sinW;
        // The nearest whole number (|x| < 2^31). Away from the rounding boundaries (halves), it is
        // what rounding half away from zero gives; x - nearest is exact (Sterbenz).
        const L nearest = (x + shifter) - shifter;
        unsure |= (~lessThan (abs (x - nearest), threshold[g])).bits() << (g * W);
        // Whole numbers below 2^31 from here on: every sum is exact. Position (w - delay - m) in
        // line k's ring, wrapped once, plus where that ring starts.
        const L p = (writeAt + c.ringStartLessDelay[g]) - nearest;
        if (c.mayReachZero)
            zero |= equal (p, writeAt + c.ringStart[g]).bits() << (g * W);
        truncateTo (p + onlyWhere (lessThan (p, c.ringStart[g]), L::broadcast (kFdnRingLength)), at + g * W);
    }
    // Too close to a boundary to tell: the library's sin of the reference's argument decides.
    for (; unsure != 0; unsure &= unsure - 1)
    {
        const int k = __builtin_ctz (unsure);
        const int d = c.lineDelay[k] + exactOffset (s.phaseDeg[k], w, s.fdnDelay[k], c.modDepth);
        at[k] = c.ringStartOf (k) + readPos (fdnIndex, d, kFdnRingLength);
        zero = (zero & ~(1u << k)) | (d == 0 ? 1u << k : 0u);
    }
    return zero;
}

// Processes n samples (x[i] left, x[i + n] right, NaN already scrubbed) into y, likewise, and
// advances the rings, filters, LFO count and write positions. The caller handles bypass.
template <typename L>
void processLanes (ReverbState& s, const double* x, double* y, int32_t n)
{
    constexpr int W = L::width;
    using Mask = typename L::Mask;
    constexpr int padded = (kStepSamples + W - 1) / W * W;

    const KernelConstants<L> c (s);
    const int stepMax = c.stepLength();
    int fdnIndex = static_cast<int> (s.fdnIndex);
    int preIndex = static_cast<int> (s.preIndex);
    double lfoCount = s.lfoCount;

    double* const rings = s.fdnLine[0]; // the sixteen rings end to end
    double lpf[16];
    for (int k = 0; k < 16; ++k)
        lpf[k] = s.lpfState[k];

    // Lane l of a sample vector is within the step's `len` samples.
    double laneIndex[W];
    for (int l = 0; l < W; ++l)
        laneIndex[l] = l;
    const L lanePosition = L::load (laneIndex);

    double dry[2][padded], driven[2][padded], early[2][padded], result[2][padded];
    double angle[padded], sinOfR[padded], cosOfR[padded];
    int32_t quadrant[padded];

    for (int32_t start = 0; start < n; start += stepMax)
    {
        const int len = smaller (stepMax, n - start);
        const int lenPadded = (len + W - 1) / W * W;
        const int fdnStart = fdnIndex;

        // Drive and soft clip, W samples at a time. The lanes past the step's end hold 0 and are
        // never used.
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < lenPadded; ++i)
                dry[ch][i] = i < len ? x[start + i + ch * n] : 0.0;
            for (int i = 0; i < len; i += W)
            {
                const Mask inStep = lessThan (lanePosition, L::broadcast (static_cast<double> (len - i)));
                const L u = L::load (dry[ch] + i) * L::broadcast (c.driveGain);
                const auto above = greaterThan (u, L::broadcast (1.0));
                const auto below = lessThan (u, L::broadcast (-1.0));
                const L curve = (L::broadcast (1.5) * u - L::broadcast (0.5) * cubeLanes (u, inStep & ~above & ~below))
                                / L::broadcast (1.5);
                const L q = select (above, L::broadcast (1.0), select (below, L::broadcast (-1.0), curve));
                (q / L::broadcast (c.driveGain)).store (driven[ch] + i);
            }
        }

        // Pre-delay writes, then the early sums: each starts at 0 and adds the taps k = 0..7. Each
        // tap reads the step's samples from consecutive ring positions, wrapping at most once.
        for (int ch = 0; ch < 2; ++ch)
        {
            double* pre = s.preLine[ch];
            for (int i = 0, p = preIndex; i < len; ++i, p = advance (p, 1, kPreRingLength))
                pre[p] = driven[ch][i];
            int tapStart[8];
            bool wraps = false;
            for (int k = 0; k < 8; ++k)
            {
                tapStart[k] = readPos (preIndex, c.preTap[ch][k], kPreRingLength);
                wraps |= tapStart[k] + lenPadded > kPreRingLength;
            }
            L gain[8];
            for (int k = 0; k < 8; ++k)
                gain[k] = L::broadcast (c.erGain[ch][k]);
            for (int i = 0; i < len; i += W)
            {
                L e = L::broadcast (0.0);
                if (! wraps)
                    for (int k = 0; k < 8; ++k)
                        e += gain[k] * L::load (pre + tapStart[k] + i);
                else
                    for (int k = 0; k < 8; ++k)
                        e += gain[k] * loadRun<L> (pre, advance (tapStart[k], i, kPreRingLength), kPreRingLength);
                e.store (early[ch] + i);
            }
        }
        preIndex = advance (preIndex, len, kPreRingLength);

        // The LFO angles w, as the reference forms them, and their sin and cos.
        for (int i = 0; i < len; ++i)
        {
            lfoCount += 1.0;
            angle[i] = lfoCount;
        }
        for (int i = 0; i < len; i += W)
        {
            const L w = L::broadcast (c.wStep) * L::load (angle + i);
            w.store (angle + i);
            L sinR, cosR;
            sinCosReduced (w, sinR, cosR, quadrant + i);
            sinR.store (sinOfR + i);
            cosR.store (cosOfR + i);
        }

        // The networks, sample by sample. The angles grow with the count: the step's last is the
        // largest.
        L threshold[c.groups];
        modulationThreshold (c, angle[len - 1], threshold);
        for (int i = 0; i < len; ++i)
        {
            // sin(k pi/2 + r) and cos(k pi/2 + r) by the quadrant k: exact swaps and negations.
            const int q = quadrant[i] & 3;
            double sinW = (q & 1) != 0 ? cosOfR[i] : sinOfR[i];
            double cosW = (q & 1) != 0 ? sinOfR[i] : cosOfR[i];
            if ((q & 2) != 0)
                sinW = -sinW;
            if (((q + 1) & 2) != 0)
                cosW = -cosW;
            int32_t at[16];
            const bool anyZero = lineReads (s, c, threshold, angle[i], sinW, cosW, fdnIndex, at) != 0;

            double yOut[2] = { 0.0, 0.0 };
            if (! anyZero)
            {
                double v[16];
                for (int k = 0; k < 16; ++k)
                    v[k] = rings[at[k]];
                double fed[16];
#pragma GCC unroll 8
                for (int g = 0; g < c.groups; ++g)
                {
                    const int side = g * W / 8;
                    L sum = L::broadcast (0.0);
                    for (int t = 0; t < 8; ++t)
                        sum += c.mixColumn[t][g] * L::broadcast (v[8 * side + t]);
                    const L u = c.inGain[g] * L::broadcast (driven[side][i]) + sum;
                    const L f = c.lpfCoef * u + c.lpfKeep * L::load (lpf + g * W);
                    f.store (lpf + g * W);
                    ((c.damp * f + c.undamped * u) * c.gain[g]).store (fed + g * W);
                }
                for (int k = 0; k < 16; ++k)
                    rings[c.ringStartOf (k) + fdnIndex] = fed[k];
                for (int side = 0; side < 2; ++side)
                    for (int j = 0; j < 8; ++j)
                        yOut[side] += c.outGain[j] * v[8 * side + j];
            }
            else
            {
                // A line with total delay 0 reads the write position: the reads of later lines see
                // the values just written, so every line reads afresh in its turn.
                for (int j = 0; j < 8; ++j)
                    for (int side = 0; side < 2; ++side)
                    {
                        const int line = 8 * side + j;
                        double sum = 0.0;
                        for (int t = 0; t < 8; ++t)
                            sum += s.mix8[j + 8 * t] * rings[at[8 * side + t]];
                        const double u = s.inGain[j] * driven[side][i] + sum;
                        const double f = s.lpfCoef * u + (1.0 - s.lpfCoef) * lpf[line];
                        lpf[line] = f;
                        rings[c.ringStartOf (line) + fdnIndex] = (s.damp * f + (1.0 - s.damp) * u) * s.fdnGain[line];
                        yOut[side] += c.outGain[j] * rings[at[line]];
                    }
            }
            s.lateLine[0][fdnIndex] = yOut[0];
            s.lateLine[1][fdnIndex] = yOut[1];
            fdnIndex = advance (fdnIndex, 1, kFdnRingLength);
        }

        // Late reads, tail shaper and output, W samples at a time. The dry term uses the scrubbed
        // input, not the driven one.
        const int lateStart = readPos (fdnStart, c.lateDelay, kFdnRingLength);
        const bool lateWraps = lateStart + lenPadded > kFdnRingLength;
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < len; i += W)
            {
                const Mask inStep = lessThan (lanePosition, L::broadcast (static_cast<double> (len - i)));
                const L t = lateWraps
                                ? loadRun<L> (s.lateLine[ch], advance (lateStart, i, kFdnRingLength), kFdnRingLength)
                                : L::load (s.lateLine[ch] + lateStart + i);
                const L tail = L::broadcast (1.5) * t - L::broadcast (0.5) * cubeLanes (t, inStep);
                const L out = (tail * L::broadcast (c.tailGain) + L::broadcast (c.earlyGain) * L::load (early[ch] + i))
                                  * L::broadcast (c.mix)
                              + L::broadcast (c.dryGain) * L::load (dry[ch] + i);
                out.store (result[ch] + i);
            }
            for (int i = 0; i < len; ++i)
                y[start + i + ch * n] = result[ch][i];
        }
    }

    for (int k = 0; k < 16; ++k)
        s.lpfState[k] = lpf[k];
    s.lfoCount = lfoCount;
    s.fdnIndex = fdnIndex;
    s.preIndex = preIndex;
}
} // namespace
