/*
 * Drives two engines with identical settings and noise, one through the engine's own entry points
 * and the other through referenceProcessInPlace, then compares output and state byte by byte. Both
 * work in place, so each needs its own copy of the input, and every setting must reach both
 * engines at the same sample. The last test checks which modulation phases coincide.
 */
#include "EngineFixture.h"
#include "ReferenceReverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <random>

// The engine's processing is organised for speed; its output must stay bit for bit that of the
// plain per-sample path. Random rates, parameters, block sizes and input, every sample compared.
namespace
{
// Compares the bytes of everything declared ahead of blockIn; what follows from there on is left
// out. Comparing bytes also tells 0.0 from -0.0, which == would not.
bool sameRecord (const ReverbState& a, const ReverbState& b)
{
    return std::memcmp (&a, &b, offsetof (ReverbState, blockIn)) == 0;
}

// Draws a setting within the parameter's range. The three logarithmic ones are spread evenly by
// ratio, which needs lo above 0: for 20 to 20000 Hz, u = 0.5 gives 20 * sqrt(1000), about 632 Hz.
// The others land exactly on each end about one time in twenty, so the limits get exercised too.
double randomValue (std::mt19937_64& rng, int32_t index)
{
    double lo = 0;
    double hi = 0;
    reverbParameterRange (index, lo, hi);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    const double u = unit (rng);
    if (index == kParamLpf || index == kParamModFreq || index == kParamModDepth)
        return static_cast<float> (lo * std::pow (hi / lo, u));
    if (u < 0.05)
        return lo;
    if (u > 0.95)
        return hi;
    // A second draw, because u is already confined to 0.05..0.95 here and would never come near
    // the ends.
    return static_cast<float> (lo + (hi - lo) * unit (rng));
}
} // namespace

TEST (ReferenceComparison, RandomRendersMatchThePlainPathBitForBit)
{
    std::mt19937_64 rng (20261227);
    const double rates[] = {
        3868.0, 8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0
    };
    std::uniform_int_distribution<int> pickRate (0, static_cast<int> (std::size (rates)) - 1);
    std::uniform_int_distribution<int32_t> pickParam (0, kNumReverbParams - 1);
    std::uniform_real_distribution<double> unit (0.0, 1.0);

    for (int run = 0; run < 48; ++run)
    {
        // Every fourth run takes an arbitrary rate from 3868 Hz up to just under 203868 Hz, so
        // delays are not tied to the listed rates.
        const double rate = run % 4 == 3 ? 3868.0 + unit (rng) * 200000.0 : rates[pickRate (rng)];
        TestEngine fast (rate);
        TestEngine plain (rate);

        // Deep modulation makes some total delays 0, where lines see each other's writes.
        if (run % 3 == 0)
        {
            reverbSetParameter (fast.holder(), kParamModDepth, 100.0);
            reverbSetParameter (plain.holder(), kParamModDepth, 100.0);
        }

        const size_t length = 12000 + static_cast<size_t> (unit (rng) * 12000.0);
        // Seeds 2 * run + 1 and 2 * run + 2 never repeat: run 0 uses 1 and 2, run 1 uses 3 and 4.
        auto left = testNoise (length, 2 * static_cast<uint64_t> (run) + 1, unit (rng));
        auto right = testNoise (length, 2 * static_cast<uint64_t> (run) + 2, unit (rng));
        if (run % 5 == 1)
            left[length / 2] = std::numeric_limits<double>::quiet_NaN();
        // Copied after the NaN is planted, so both paths have to handle it.
        auto expectL = left;
        auto expectR = right;

        size_t offset = 0;
        while (offset < length)
        {
            const double pick = unit (rng);
            // One block in ten is a single sample, one in ten is 4096, and the rest are 1 to 1500.
            const int32_t block = pick < 0.1 ? 1 : pick < 0.2 ? 4096 : 1 + static_cast<int32_t> (unit (rng) * 1500.0);
            const auto n = static_cast<int32_t> (std::min<size_t> (static_cast<size_t> (block), length - offset));

            if (unit (rng) < 0.3)
            {
                const int32_t index = pickParam (rng);
                // Drawn once and handed to both engines; a draw for each would set them apart.
                // Bypass is switched off in 70% of its draws, so the reverb keeps running for much
                // of the render.
                const double value = index == kParamBypass ? (unit (rng) < 0.7 ? 0.0 : 1.0) : randomValue (rng, index);
                reverbSetParameter (fast.holder(), index, value);
                reverbSetParameter (plain.holder(), index, value);
            }

            int32_t len = n;
            int32_t outL = 0;
            int32_t outR = 0;
            reverbProcessBlock (fast.holder(), n, left.data() + offset, &len, right.data() + offset, &len,
                                left.data() + offset, &outL, right.data() + offset, &outR);
            referenceProcessInPlace (plain.state(), expectL.data() + offset, expectR.data() + offset, n);
            offset += static_cast<size_t> (n);
        }

        // Bytes are compared because a NaN never equals itself under ==, while 0.0 and -0.0 would
        // pass as equal.
        ASSERT_EQ (std::memcmp (left.data(), expectL.data(), length * sizeof (double)), 0)
            << "run " << run << " at " << rate;
        ASSERT_EQ (std::memcmp (right.data(), expectR.data(), length * sizeof (double)), 0)
            << "run " << run << " at " << rate;
        // Catches a difference that sits in a ring or filter and has not yet reached the output.
        ASSERT_TRUE (sameRecord (fast.state(), plain.state())) << "run " << run;
    }
}

// After hours or days of processing the LFO angle is large: its sin and cos come from a wider
// reduction, and beyond 2^26 rad from the library. Deep modulation, fast and slow rates.
TEST (ReferenceComparison, LargeLfoCountsMatchThePlainPath)
{
    // The angle is 2 pi * modFreqHz / rate * count: about 13, 299 thousand, 325 million and 1.47
    // million rad. Only the third is beyond 2^26, about 67 million.
    const struct
    {
        double rate, modFreqHz, count;
    } cases[] = { { 48000.0, 0.1, 1.0e6 },
                  { 44100.0, 3.0, 7.0e8 },
                  { 3868.0, 10.0, 2.0e10 },
                  { 192000.0, 10.0, 4.5e9 } };
    for (const auto& c : cases)
    {
        TestEngine fast (c.rate);
        TestEngine plain (c.rate);
        for (TestEngine* e : { &fast, &plain })
        {
            reverbSetParameter (e->holder(), kParamModDepth, 100.0);
            reverbSetParameter (e->holder(), kParamModFreq, c.modFreqHz);
            // Set directly, since counts like 2e10 are out of reach by processing samples in a
            // test.
            e->state().lfoCount = c.count;
        }
        auto left = testNoise (6000, 5, 0.5);
        auto right = testNoise (6000, 6, 0.5);
        auto expectL = left;
        auto expectR = right;
        // The engine runs in blocks of 700 while the reference steps through 4096 and then 1904
        // samples, so the match must not depend on where blocks end.
        fast.process (left, right, 700);
        referenceProcessInPlace (plain.state(), expectL.data(), expectR.data(), static_cast<int32_t> (expectL.size()));
        ASSERT_EQ (std::memcmp (left.data(), expectL.data(), left.size() * sizeof (double)), 0) << c.count;
        ASSERT_EQ (std::memcmp (right.data(), expectR.data(), right.size() * sizeof (double)), 0) << c.count;
        ASSERT_TRUE (sameRecord (fast.state(), plain.state())) << c.count;
    }
}

// Equal phases give equal sine arguments, so the modulation needs only the distinct ones.
TEST (ReferenceComparison, ElevenOfTheSixteenPhasesAreDistinct)
{
    TestEngine e (48000.0);
    const double* p = e.state().phaseDeg;
    // Exact equality matters: phases that differed in the last bit could give different sines, and
    // one result could not stand in for both.
    EXPECT_EQ (p[15], p[0]);
    EXPECT_EQ (p[8], p[7]);
    EXPECT_EQ (p[9], p[6]);
    EXPECT_EQ (p[11], p[4]);
    EXPECT_EQ (p[12], p[3]);
    int distinct = 0;
    // The search covers only entries before i and returns p + i when none matches, so first
    // occurrences are counted: 16 less the five repeats above is 11.
    for (int i = 0; i < 16; ++i)
        distinct += std::find (p, p + i, p[i]) == p + i ? 1 : 0;
    EXPECT_EQ (distinct, 11);
}
