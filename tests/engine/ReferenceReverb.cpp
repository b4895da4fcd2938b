#include "ReferenceReverb.h"

#include "engine/Reverb.h"

#include <algorithm>
#include <cmath>

// The per-sample path written out as plainly as the arithmetic reads: every network line re-reads
// all eight rings of its side and every modulation offset calls sin.

namespace
{
// Ring reading rule: position w - d, wrapped once. A ring of length L holds delays 0..L - 1 (a
// delay of L would read w, as a delay of 0 does); the engine's limits keep every delay there.
inline int readPos (int w, double d, int length)
{
    // The fraction of d is dropped, and d must lie in 0..length because one wrap is all that is
    // made: w = 3 and d = 5 give length - 2.
    int p = w - static_cast<int> (d);
    if (p < 0)
        p += length;
    return p;
}

// The two ways to run the path: plain, and noting the extent of the delays that the reads use.
struct IgnoreReads
{
    void pre (double) {}
    void network (double) {}
    void late (double) {}
};

struct NoteReads
{
    ReferenceReadExtent& extent;

    void pre (double d) { extent.longestPre = std::max (extent.longestPre, d); }
    void network (double d)
    {
        extent.longestNetwork = std::max (extent.longestNetwork, d);
        extent.shortestNetwork = std::min (extent.shortestNetwork, d);
    }
    void late (double d) { extent.longestLate = std::max (extent.longestLate, d); }
};

// Cubic soft clip of the input, undone in level by the drive so small signals pass unchanged.
inline double driveAndClip (double x, double driveGain)
{
    // The curve steps at the limit: u = 1 gives (1.5 - 0.5) / 1.5 = 2/3, while anything above
    // gives 1.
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

template <typename Reads>
void process (ReverbState& s, DoubleMatrix& in, DoubleMatrix& out, Reads reads)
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

    for (int32_t i = 0; i < n; ++i)
    {
        const double xL = x[i];
        const double xR = x[i + n];

        if (s.bypass)
        {
            y[i] = xL;
            y[i + n] = xR;
        }
        else
        {
            const double aL = driveAndClip (xL, s.driveGain);
            const double aR = driveAndClip (xR, s.driveGain);

            s.preLine[0][preIndex] = aL;
            s.preLine[1][preIndex] = aR;

            for (int k = 0; k < 8; ++k)
            {
                reads.pre (s.erTapL[k] + s.preSamples);
                reads.pre (s.erTapR[k] + s.preSamples);
            }

            double eL = 0.0;
            double eR = 0.0;
            for (int k = 0; k < 8; ++k)
                eL += s.erGainL[k] * s.preLine[0][readPos (preIndex, s.erTapL[k] + s.preSamples, kPreRingLength)];
            for (int k = 0; k < 8; ++k)
                eR += s.erGainR[k] * s.preLine[1][readPos (preIndex, s.erTapR[k] + s.preSamples, kPreRingLength)];

            s.lfoCount += 1.0;
            const double w = (s.modFreqHz * 6.283185307179586 / s.fs) * s.lfoCount;
            double d[16];
            for (int k = 0; k < 16; ++k)
            {
                const double m = roundHalfAway (std::sin (s.phaseDeg[k] * 3.141592653589793 / 180.0 + w) * s.fdnDelay[k]
                                                * s.modDepth);
                d[k] = s.fdnDelay[k] + m;
                reads.network (d[k]);
            }

            double yL = 0.0;
            double yR = 0.0;
            for (int j = 0; j < 8; ++j)
            {
                // Each line re-reads all eight rings of its side, so it sees lines 0..j-1 as
                // already written for this sample when a total delay is 0.
                double sL = 0.0;
                double sR = 0.0;
                for (int k = 0; k < 8; ++k)
                    sL += s.mix8[j + 8 * k] * s.fdnLine[2 * k][readPos (fdnIndex, d[k], kFdnRingLength)];
                for (int k = 0; k < 8; ++k)
                    sR += s.mix8[j + 8 * k] * s.fdnLine[2 * k + 1][readPos (fdnIndex, d[8 + k], kFdnRingLength)];

                const double uL = s.inGain[j] * aL + sL;
                const double uR = s.inGain[j] * aR + sR;
                const double fL = s.lpfCoef * uL + (1.0 - s.lpfCoef) * s.lpfState[j];
                const double fR = s.lpfCoef * uR + (1.0 - s.lpfCoef) * s.lpfState[8 + j];
                s.lpfState[j] = fL;
                s.lpfState[8 + j] = fR;

                s.fdnLine[2 * j][fdnIndex] = (s.damp * fL + (1.0 - s.damp) * uL) * s.fdnGain[j];
                s.fdnLine[2 * j + 1][fdnIndex] = (s.damp * fR + (1.0 - s.damp) * uR) * s.fdnGain[8 + j];

                yL += s.outGain[j] * s.fdnLine[2 * j][readPos (fdnIndex, d[j], kFdnRingLength)];
                yR += s.outGain[j] * s.fdnLine[2 * j + 1][readPos (fdnIndex, d[8 + j], kFdnRingLength)];
            }

            s.lateLine[0][fdnIndex] = yL;
            s.lateLine[1][fdnIndex] = yR;
            reads.late (s.lateSamples);
            const int latePos = readPos (fdnIndex, s.lateSamples, kFdnRingLength);
            const double tL = s.lateLine[0][latePos];
            const double tR = s.lateLine[1][latePos];

            // The dry term uses the scrubbed input, not the driven one.
            y[i] = (tailShape (tL) * s.tailGain + s.earlyGain * eL) * s.mix + (1.0 - s.mix) * xL;
            y[i + n] = (tailShape (tR) * s.tailGain + s.earlyGain * eR) * s.mix + (1.0 - s.mix) * xR;
        }

        if (++fdnIndex == kFdnRingLength)
            fdnIndex = 0;
        if (++preIndex == kPreRingLength)
            preIndex = 0;
    }

    s.fdnIndex = fdnIndex;
    s.preIndex = preIndex;
}
} // namespace

void referenceReverbProcess (ReverbState& s, DoubleMatrix& in, DoubleMatrix& out)
{
    process (s, in, out, IgnoreReads {});
}

void referenceReverbProcess (ReverbState& s, DoubleMatrix& in, DoubleMatrix& out, ReferenceReadExtent& extent)
{
    process (s, in, out, NoteReads { extent });
}

void referenceProcessInPlace (ReverbState& s, double* left, double* right, int32_t n)
{
    DoubleMatrix in;
    DoubleMatrix out;
    int32_t offset = 0;
    // A length of 5000 runs as 4096 and 904. With n = 0 the body still runs once, on an empty
    // block that moves no position.
    do
    {
        const int32_t len = std::min (n - offset, int32_t { kMaxBlockSamples });
        in.rows = len;
        in.cols = 2;
        in.values.sizeFor (2 * len);
        std::copy (left + offset, left + offset + len, in.values.data);
        std::copy (right + offset, right + offset + len, in.values.data + len);
        referenceReverbProcess (s, in, out);
        std::copy (out.values.data, out.values.data + len, left + offset);
        std::copy (out.values.data + len, out.values.data + 2 * len, right + offset);
        offset += len;
    } while (offset < n);
}
