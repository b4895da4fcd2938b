/*
 * Checks what the engine state holds after start-up and after a clear, and the constants the
 * engine works with. The tests pass a TestEngine's holder to the reverb entry points. A clear
 * leaves the initialised flag false, and the next entry that takes the holder loads the defaults,
 * so the reload tests clear, call one entry and only then compare, exactly and with no tolerance.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
bool allZero (const double* p, size_t n)
{
    return std::all_of (p, p + n, [] (double x) { return x == 0.0; });
}

// Some derived fields start at fixed values, not at what their parameters imply: 25 ms at 48000 Hz
// is 1200 samples, yet preSamples is 0, and driveGain is 1 although driveDb is 8.
void expectDefaults (const ReverbState& s)
{
    EXPECT_EQ (s.fs, 48000.0);
    EXPECT_EQ (s.tPreMs, 25.0);
    EXPECT_EQ (s.preSamples, 0.0);
    EXPECT_EQ (s.t60, 2.0);
    EXPECT_EQ (s.mixPct, 100.0);
    EXPECT_EQ (s.earlyDb, -10.0);
    EXPECT_EQ (s.tailDb, 0.0);
    EXPECT_EQ (s.lpfHz, 6000.0);
    EXPECT_EQ (s.damp, 0.13);
    EXPECT_EQ (s.tLateMs, 50.0);
    EXPECT_EQ (s.mix, 1.0);
    EXPECT_FALSE (s.bypass);
    EXPECT_EQ (s.modFreqHz, 4.0);
    EXPECT_EQ (s.modDepthPct, 2.0);
    EXPECT_EQ (s.modDepth, 0.01);
    EXPECT_EQ (s.driveDb, 8.0);
    EXPECT_EQ (s.driveGain, 1.0);
    EXPECT_EQ (s.lateSamples, 1.0);
    EXPECT_EQ (s.fdnIndex, 0.0);
    EXPECT_EQ (s.preIndex, 0.0);
    EXPECT_EQ (s.lpfCoef, 0.0);
    EXPECT_EQ (s.earlyGain, 0.0);
    EXPECT_EQ (s.tailGain, 0.0);
    EXPECT_EQ (s.lfoCount, 0.0);
    EXPECT_TRUE (allZero (s.phaseDeg, 16));
    EXPECT_TRUE (allZero (s.erTapL, 8) && allZero (s.erTapR, 8) && allZero (s.fdnDelay, 16));
    EXPECT_TRUE (allZero (s.fdnGain, 16) && allZero (s.lpfState, 16));
    EXPECT_TRUE (allZero (&s.preLine[0][0], 2 * kPreRingLength));
    EXPECT_TRUE (allZero (&s.fdnLine[0][0], kNumFdnRings * kFdnRingLength));
    EXPECT_TRUE (allZero (&s.lateLine[0][0], 2 * kFdnRingLength));
    const double tapGains[8] = { 1.0, 1.02, 0.818, 0.635, 0.719, 0.267, 0.242, 0.2 };
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (s.erGainL[k], tapGains[k]);
        EXPECT_EQ (s.erGainR[k], tapGains[k]);
        EXPECT_EQ (s.inGain[k], 0.5);
        EXPECT_EQ (s.outGain[k], 1.0);
    }
}
} // namespace

TEST (ReverbState, StartUpAndAttachLoadTheDefaults)
{
    TestEngine e;
    EXPECT_TRUE (e.state().initialised);
    expectDefaults (e.state());
}

TEST (ReverbState, ClearInitReloadsEverythingButThePendingRate)
{
    TestEngine e (44100.0);
    auto noise = testNoise (3000, 1);
    auto right = noise;
    e.process (noise, right);
    reverbSetParameter (e.holder(), kParamT60, 3.0);
    e.state().pendingFs = 12345.0;

    reverbClearInit (e.holder());
    EXPECT_FALSE (e.state().initialised);
    ReverbState* s = reverbGetState (e.holder());
    EXPECT_EQ (s, e.engine);
    EXPECT_TRUE (s->initialised);
    expectDefaults (*s);
    EXPECT_EQ (s->pendingFs, 12345.0);
}

TEST (ReverbState, EntriesThatTakeTheHolderLoadTheDefaultsFirst)
{
    TestEngine e;
    reverbSetParameter (e.holder(), kParamMix, 50.0);
    reverbClearInit (e.holder());
    // Both 12 and -1 lie outside the parameter indices, so the call sets nothing, but it must
    // still load the defaults, which undoes the mix of 50.
    reverbSetParameter (e.holder(), 12, 1.0);
    expectDefaults (e.state());

    reverbClearInit (e.holder());
    reverbSetParameter (e.holder(), -1, 1.0);
    expectDefaults (e.state());

    reverbClearInit (e.holder());
    std::vector<double> l (4, 0.0);
    auto r = l;
    e.process (l, r);
    EXPECT_TRUE (e.state().initialised);
    // The position restarts at 0 and moves on by one per sample, so four samples leave it at 4.
    EXPECT_EQ (e.state().fdnIndex, 4.0);
}

TEST (ReverbState, MixingMatrixIsSylvesterHadamard)
{
    TestEngine e;
    const double* m = e.state().mix8;
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 8; ++k)
        {
            // Index i + 8 * j is row i, column j. The entries are whole numbers, so the sums are
            // exact.
            double dot = 0.0;
            for (int j = 0; j < 8; ++j)
                dot += m[i + 8 * j] * m[j + 8 * k];
            EXPECT_EQ (dot, i == k ? 8.0 : 0.0);
            EXPECT_EQ (m[i + 8 * k], m[k + 8 * i]);
        }
    // Symmetry and orthogonality would also admit other row orders, so three rows are pinned.
    // Entry (i, k) is -1 when i & k has an odd number of set bits: 6 & 3 is 2, one bit, so row 6
    // has -1 in column 3.
    const double row1[8] = { 1, -1, 1, -1, 1, -1, 1, -1 };
    const double row6[8] = { 1, 1, -1, -1, -1, -1, 1, 1 };
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (m[0 + 8 * k], 1.0);
        EXPECT_EQ (m[1 + 8 * k], row1[k]);
        EXPECT_EQ (m[6 + 8 * k], row6[k]);
    }
}

TEST (ReverbState, NonFiniteConstantsAndTheirTests)
{
    initNonFinite();
    uint64_t bits;
    // NaN is unequal even to itself, so its bits are compared instead.
    std::memcpy (&bits, &reverbNaN, sizeof bits);
    EXPECT_EQ (bits, 0x7ff8000000000000ull);
    EXPECT_EQ (reverbPosInf, std::numeric_limits<double>::infinity());
    EXPECT_EQ (reverbNegInf, -std::numeric_limits<double>::infinity());

    // The third pattern differs from infinity only in its lowest bit, so a test that ignored the
    // low word would take it for infinity.
    const uint64_t nanPatterns[] = { 0x7ff8000000000000ull, 0xfff8000000000000ull, 0x7ff0000000000001ull,
                                     0xffffffffffffffffull };
    for (uint64_t p : nanPatterns)
    {
        double x;
        std::memcpy (&x, &p, sizeof x);
        EXPECT_TRUE (isNaNValue (x));
        EXPECT_FALSE (isInfValue (x));
    }
    EXPECT_FALSE (isNaNValue (reverbPosInf));
    EXPECT_TRUE (isInfValue (reverbPosInf));
    EXPECT_TRUE (isInfValue (reverbNegInf));
    EXPECT_FALSE (isInfValue (std::numeric_limits<double>::max()));
}
