#include "engine/Reverb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The per-sample arithmetic is fixed to the bit; this file reorganises only what leaves every
// result unchanged:
//  - parameters and coefficients are read once per block (nothing may change them during a call);
//  - each network ring is read once per sample: the eight mixing sums of a side read the same eight
//    positions, and the only position written during the sample is the write position, which a
//    read reaches only when its total delay is 0 (then the sample takes the plain path);
//  - rounding and ring positions are done in integers;
//  - a modulation offset depends on sin only through its rounding to a whole sample. It is formed
//    from sin and cos of the LFO angle and of the line's phase, with a bound on how far that can
//    lie from the library's sin of the rounded argument; only when the value lies that close to a
//    rounding boundary is the library's sin called, exactly as written.
namespace
{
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
        q = (1.5 * u - 0.5 * powChecked (u, 3.0)) / 1.5;
    return q / driveGain;
}

inline double tailShape (double t)
{
    return 1.5 * t - 0.5 * powChecked (t, 3.0);
}

// roundHalfAway for |x| < 2^52: there, truncating x + 0.5 (x - 0.5) is its floor (ceiling).
inline int roundToSamples (double x)
{
    if (x >= 0.5)
        return static_cast<int> (static_cast<int64_t> (x + 0.5));
    if (x > -0.5)
        return 0;
    return static_cast<int> (static_cast<int64_t> (x - 0.5));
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
    int preTapL[8], preTapR[8], lineDelay[16], lateDelay;
    double gainL[8], gainR[8], erGainL[8], erGainR[8], inGain[8], outGain[8], mix8[64];

    explicit BlockConstants (const ReverbState& s)
        : driveGain (s.driveGain), earlyGain (s.earlyGain), tailGain (s.tailGain), mix (s.mix), dryGain (1.0 - s.mix),
          lpfCoef (s.lpfCoef), lpfKeep (1.0 - s.lpfCoef), damp (s.damp), undamped (1.0 - s.damp),
          modDepth (s.modDepth), wStep (s.modFreqHz * 6.283185307179586 / s.fs),
          lateDelay (static_cast<int> (s.lateSamples))
    {
        for (int k = 0; k < 8; ++k)
        {
            preTapL[k] = static_cast<int> (s.erTapL[k] + s.preSamples);
            preTapR[k] = static_cast<int> (s.erTapR[k] + s.preSamples);
            gainL[k] = s.fdnGain[k];
            gainR[k] = s.fdnGain[8 + k];
            erGainL[k] = s.erGainL[k];
            erGainR[k] = s.erGainR[k];
            inGain[k] = s.inGain[k];
            outGain[k] = s.outGain[k];
        }
        for (int i = 0; i < 16; ++i)
            lineDelay[i] = static_cast<int> (s.fdnDelay[i]);
        std::copy (s.mix8, s.mix8 + 64, mix8);
    }
};

// Total delay of each line for LFO angle w: its delay plus its rounded modulation offset.
void lineDelays (const ReverbState& s, const BlockConstants& c, double w, int* d)
{
    const double sinW = std::sin (w);
    const double cosW = std::cos (w);
    // |sin(a)cos(w) + cos(a)sin(w) - libm sin(fl(a + w))|: four library results within an ulp, three
    // roundings, and the rounding of the argument a + w (half an ulp of |a| + |w|, |a| <= 2 pi).
    // Four times that bound is the slack.
    const double slack = 4.0 * (1.6e-15 + 1.2e-16 * (std::fabs (w) + 8.0));
    for (int i = 0; i < 16; ++i)
    {
        const double delay = s.fdnDelay[i];
        const double scale = delay * c.modDepth;
        const double x = (s.phaseSin[i] * cosW + s.phaseCos[i] * sinW) * delay * c.modDepth;
        const double tolerance = slack * scale + 1.0e-15 * (std::fabs (x) + 1.0);
        const double whole = static_cast<double> (static_cast<int64_t> (x));
        const double fraction = std::fabs (x - whole);
        int m;
        if (std::fabs (fraction - 0.5) > tolerance)
            m = static_cast<int> (whole) + (fraction < 0.5 ? 0 : (x > 0.0 ? 1 : -1));
        else
            m = exactOffset (s.phaseDeg[i], w, delay, c.modDepth);
        d[i] = c.lineDelay[i] + m;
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
    double* preL = s.preLine[0];
    double* preR = s.preLine[1];
    double* lateL = s.lateLine[0];
    double* lateR = s.lateLine[1];
    double lpf[16];
    std::copy (s.lpfState, s.lpfState + 16, lpf);
    double lfoCount = s.lfoCount;

    for (int32_t i = 0; i < n; ++i)
    {
        const double xL = x[i];
        const double xR = x[i + n];
        const double aL = driveAndClip (xL, c.driveGain);
        const double aR = driveAndClip (xR, c.driveGain);

        preL[preIndex] = aL;
        preR[preIndex] = aR;
        double eL = 0.0;
        double eR = 0.0;
        for (int k = 0; k < 8; ++k)
            eL += c.erGainL[k] * preL[readPos (preIndex, c.preTapL[k], kPreRingLength)];
        for (int k = 0; k < 8; ++k)
            eR += c.erGainR[k] * preR[readPos (preIndex, c.preTapR[k], kPreRingLength)];

        lfoCount += 1.0;
        int d[16];
        lineDelays (s, c, c.wStep * lfoCount, d);

        bool anyZero = false;
        for (int k = 0; k < 16; ++k)
            anyZero |= d[k] == 0;

        double yL = 0.0;
        double yR = 0.0;
        if (! anyZero)
        {
            double vL[8];
            double vR[8];
            for (int k = 0; k < 8; ++k)
            {
                vL[k] = s.fdnLine[2 * k][readPos (fdnIndex, d[k], kFdnRingLength)];
                vR[k] = s.fdnLine[2 * k + 1][readPos (fdnIndex, d[8 + k], kFdnRingLength)];
            }
            for (int j = 0; j < 8; ++j)
            {
                double sL = 0.0;
                double sR = 0.0;
                for (int k = 0; k < 8; ++k)
                {
                    sL += c.mix8[j + 8 * k] * vL[k];
                    sR += c.mix8[j + 8 * k] * vR[k];
                }
                const double uL = c.inGain[j] * aL + sL;
                const double uR = c.inGain[j] * aR + sR;
                const double fL = c.lpfCoef * uL + c.lpfKeep * lpf[j];
                const double fR = c.lpfCoef * uR + c.lpfKeep * lpf[8 + j];
                lpf[j] = fL;
                lpf[8 + j] = fR;
                s.fdnLine[2 * j][fdnIndex] = (c.damp * fL + c.undamped * uL) * c.gainL[j];
                s.fdnLine[2 * j + 1][fdnIndex] = (c.damp * fR + c.undamped * uR) * c.gainR[j];
                yL += c.outGain[j] * vL[j];
                yR += c.outGain[j] * vR[j];
            }
        }
        else
        {
            // A line with total delay 0 reads the write position: the reads of later lines see the
            // values just written, so every line reads afresh in its turn.
            for (int j = 0; j < 8; ++j)
            {
                double sL = 0.0;
                double sR = 0.0;
                for (int k = 0; k < 8; ++k)
                    sL += c.mix8[j + 8 * k] * s.fdnLine[2 * k][readPos (fdnIndex, d[k], kFdnRingLength)];
                for (int k = 0; k < 8; ++k)
                    sR += c.mix8[j + 8 * k] * s.fdnLine[2 * k + 1][readPos (fdnIndex, d[8 + k], kFdnRingLength)];
                const double uL = c.inGain[j] * aL + sL;
                const double uR = c.inGain[j] * aR + sR;
                const double fL = c.lpfCoef * uL + c.lpfKeep * lpf[j];
                const double fR = c.lpfCoef * uR + c.lpfKeep * lpf[8 + j];
                lpf[j] = fL;
                lpf[8 + j] = fR;
                s.fdnLine[2 * j][fdnIndex] = (c.damp * fL + c.undamped * uL) * c.gainL[j];
                s.fdnLine[2 * j + 1][fdnIndex] = (c.damp * fR + c.undamped * uR) * c.gainR[j];
                yL += c.outGain[j] * s.fdnLine[2 * j][readPos (fdnIndex, d[j], kFdnRingLength)];
                yR += c.outGain[j] * s.fdnLine[2 * j + 1][readPos (fdnIndex, d[8 + j], kFdnRingLength)];
            }
        }

        lateL[fdnIndex] = yL;
        lateR[fdnIndex] = yR;
        const int latePos = readPos (fdnIndex, c.lateDelay, kFdnRingLength);
        const double tL = lateL[latePos];
        const double tR = lateR[latePos];

        y[i] = (tailShape (tL) * c.tailGain + c.earlyGain * eL) * c.mix + c.dryGain * xL;
        y[i + n] = (tailShape (tR) * c.tailGain + c.earlyGain * eR) * c.mix + c.dryGain * xR;

        if (++fdnIndex == kFdnRingLength)
            fdnIndex = 0;
        if (++preIndex == kPreRingLength)
            preIndex = 0;
    }

    std::copy (lpf, lpf + 16, s.lpfState);
    s.lfoCount = lfoCount;
    s.fdnIndex = fdnIndex;
    s.preIndex = preIndex;
}
