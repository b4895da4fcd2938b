/*
 * Checks how the sample rate becomes the delay-line and early-tap lengths, and the rounding,
 * square-root and prime-list helpers by themselves. The lengths come from primes read as tenths of
 * a millisecond, so prime 967 means 96.7 ms, scaled by the rate and rounded to whole samples. The
 * prime list reaches only to a quarter of the rate, which sets the lowest usable rate. Further
 * tests cover refused rates and the limits that the rings impose at high ones.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct DelayTable
{
    double rate;
    // How many primes there are up to a quarter of the rate.
    int primes;
    double leftLines[8];
    double rightLines[8];
    double leftTaps[8];
    double rightTaps[8];
};

// The first left line is 5.9 ms at each rate: 260.19, 283.2 and 566.4 samples round to 260, 283
// and 566. Each length is rounded from its time separately, so the 96 kHz row is not simply twice
// the 48 kHz row: 658 becomes 1315.
const DelayTable delayTables[] = {
    { 44100.0,
      1336,
      { 260, 604, 1001, 1380, 1848, 2245, 2721, 3206 },
      { 269, 613, 1010, 1398, 1857, 2298, 2730, 3233 },
      { 657, 1028, 1460, 1901, 2306, 2783, 3259, 3762 },
      { 1028, 1460, 1901, 2306, 2783, 3259, 3762, 4264 } },
    { 48000.0,
      1438,
      { 283, 658, 1090, 1502, 2011, 2443, 2962, 3490 },
      { 293, 667, 1099, 1522, 2021, 2501, 2971, 3518 },
      { 715, 1118, 1589, 2069, 2510, 3029, 3547, 4094 },
      { 1118, 1589, 2069, 2510, 3029, 3547, 4094, 4642 } },
    { 96000.0,
      2668,
      { 566, 1315, 2179, 3005, 4022, 4886, 5923, 6979 },
      { 586, 1334, 2198, 3043, 4042, 5002, 5942, 7037 },
      { 1430, 2237, 3178, 4138, 5021, 6058, 7094, 8189 },
      { 2237, 3178, 4138, 5021, 6058, 7094, 8189, 9283 } },
};
} // namespace

class DelaySetupAtRate : public ::testing::TestWithParam<DelayTable>
{
};

TEST_P (DelaySetupAtRate, MatchesThePrimeTable)
{
    const DelayTable& t = GetParam();
    TestEngine e (t.rate);
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (e.state().fdnDelay[k], t.leftLines[k]) << "left line " << k;
        EXPECT_EQ (e.state().fdnDelay[8 + k], t.rightLines[k]) << "right line " << k;
        EXPECT_EQ (e.state().erTapL[k], t.leftTaps[k]) << "left tap " << k;
        EXPECT_EQ (e.state().erTapR[k], t.rightTaps[k]) << "right tap " << k;
    }

    DoubleArray primes;
    reverbPrimeList (t.rate * 0.25, primes);
    EXPECT_EQ (primes.size, t.primes);
    // The capacity is 2048 and doubles once the count passes it: 1438 primes fit in 2048, while
    // 2668 need 4096.
    EXPECT_EQ (primes.capacity, 2048 * (t.primes > 2048 ? 2 : 1));
}

// GoogleTest allows only letters, digits and underscores in these names, so the rate is cut to an
// integer to avoid a decimal point.
INSTANTIATE_TEST_SUITE_P (Rates, DelaySetupAtRate, ::testing::ValuesIn (delayTables),
                          [] (const auto& test) { return std::to_string (static_cast<int> (test.param.rate)); });

TEST (DelaySetup, LowestRateUsesPrime967ForTheLastRightTap)
{
    DoubleArray primes;
    // A quarter of 3868 is exactly 967, so the limit itself must be included. At 3867 the limit is
    // 966.75 and the list would stop short of that prime.
    reverbPrimeList (3868.0 * 0.25, primes);
    ASSERT_EQ (primes.size, 163);
    EXPECT_EQ (primes[162], 967.0);

    TestEngine e (3868.0);
    // 96.7 ms at 3868 Hz is 374.04 samples, which rounds to 374.
    EXPECT_EQ (e.state().erTapR[7], 374.0);
    const double leftLines[8] = { 23, 53, 88, 121, 162, 197, 239, 281 };
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (e.state().fdnDelay[k], leftLines[k]);
}

TEST (DelaySetup, AdjacentTapsShareAPrime)
{
    TestEngine e (44100.0);
    // Right tap k and left tap k + 1 come from the same prime, so they match exactly: at 44100 Hz
    // right tap 0 and left tap 1 are both 1028.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ (e.state().erTapL[k + 1], e.state().erTapR[k]);
}

TEST (DelaySetup, SmallPrimeListsStartAtTwo)
{
    DoubleArray primes;
    // The same array serves all three calls, so each must replace the previous contents; appending
    // would make the last size 11 instead of 10.
    reverbPrimeList (1.9, primes);
    EXPECT_EQ (primes.size, 0);
    reverbPrimeList (2.5, primes);
    ASSERT_EQ (primes.size, 1);
    EXPECT_EQ (primes[0], 2.0);
    reverbPrimeList (30.0, primes);
    const double first[] = { 2, 3, 5, 7, 11, 13, 17, 19, 23, 29 };
    ASSERT_EQ (primes.size, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (primes[i], first[i]);
}

TEST (DelaySetup, RepeatedSetUpChangesOnlyTheDelays)
{
    TestEngine e (48000.0);
    reverbSetupDelays (e.state());
    EXPECT_EQ (e.state().fdnDelay[0], 283.0);

    // Writing fs directly goes round reverbPrepare, so only the delay step runs. The gain still
    // belongs to the 48 kHz delays afterwards, which shows that a caller must also refresh the
    // coefficients.
    e.state().fs = 44100.0;
    const double gainBefore = e.state().fdnGain[0];
    reverbSetupDelays (e.state());
    EXPECT_EQ (e.state().fdnDelay[0], 260.0);
    EXPECT_EQ (e.state().fdnGain[0], gainBefore);
}

// Rates the prime table cannot serve, and nonsense, keep the engine at its previous rate.
TEST (DelaySetup, UnusableRatesKeepThePreviousDelays)
{
    const double rates[] = {
        0.0,   -48000.0, 3867.0, 8.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        1.0e12
    };
    for (double rate : rates)
    {
        // A fresh engine at a good rate for each case, so that 260 is known to be the previous
        // delay and no case leans on the one before.
        TestEngine e (44100.0);
        reverbPrepare (e.holder(), rate);
        EXPECT_EQ (e.state().fs, 44100.0) << rate;
        // The pending rate must be kept as well, or a later reset could take up the refused one.
        EXPECT_EQ (e.state().pendingFs, 44100.0) << rate;
        EXPECT_EQ (e.state().fdnDelay[0], 260.0) << rate;
        EXPECT_TRUE (std::isfinite (e.state().fdnGain[0])) << rate;

        // Puts the bad rate past the check in reverbPrepare; reverbSetupDelays has to refuse it on
        // its own and leave the delays as they were.
        e.state().fs = rate;
        reverbSetupDelays (e.state());
        EXPECT_EQ (e.state().fdnDelay[0], 260.0) << rate;
    }
}

// Up to 192 kHz every delay is the table's; above, delays stop at what the rings hold.
TEST (DelaySetup, DelaysFitTheRingsAtEveryRate)
{
    const double rates[] = { 176400.0, 192000.0, 384000.0, 768000.0 };
    for (double rate : rates)
    {
        TestEngine e (rate);
        for (int k = 0; k < 16; ++k)
        {
            // Twice the delay has to fit in the ring, not just the delay itself.
            EXPECT_LE (2 * e.state().fdnDelay[k], kFdnRingLength) << rate;
            // A delay shortened to fit must still be a whole number of samples.
            EXPECT_EQ (e.state().fdnDelay[k], std::round (e.state().fdnDelay[k]));
        }
        for (int k = 0; k < 8; ++k)
            EXPECT_LE (e.state().erTapR[k], kMaxTapSamples) << rate;
        if (rate <= 192000.0)
        {
            // At 192 kHz this is 18566.4, rounded to 18566.
            EXPECT_EQ (e.state().erTapR[7], std::round (rate * 96.7 / 1000.0)) << rate;
        }
    }
}

TEST (RoundHalfAway, RoundsHalvesAwayFromZero)
{
    // Adding 0.5 and taking the floor would fail two of these: 0.49999999999999994 + 0.5 rounds up
    // to 1.0 in double arithmetic, and 4503599627370497 + 0.5 rounds to the even neighbour ending
    // in 498.
    const struct
    {
        double in, out;
    } cases[] = {
        { 2.5, 3.0 },       { -2.5, -3.0 },
        { 1.5, 2.0 },       { 0.5, 1.0 },
        { -0.5, -1.0 },     { 0.49999999999999994, 0.0 },
        { 2.4, 2.0 },       { -2.6, -3.0 },
        { 0.0, 0.0 },       { 4503599627370497.0, 4503599627370497.0 },
        { -1e300, -1e300 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (roundHalfAway (c.in), c.out) << c.in;

    // The result is negative zero, which compares equal to 0.0, so the sign needs a check of its
    // own.
    EXPECT_TRUE (std::signbit (roundHalfAway (-0.3)));
    EXPECT_EQ (roundHalfAway (-0.3), 0.0);
    EXPECT_TRUE (std::isnan (roundHalfAway (std::nan (""))));
    EXPECT_EQ (roundHalfAway (std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

TEST (IsqrtFloor, IsTheFloorOfTheSquareRoot)
{
    // 65535 squared is 4294836225, which still fits in 32 bits; one less must drop to 65534. The
    // largest input gives 65535 as well, because 65536 squared is already 2^32.
    const struct
    {
        uint32_t in, out;
    } cases[] = { { 0, 0 },
                  { 1, 1 },
                  { 2, 1 },
                  { 3, 1 },
                  { 4, 2 },
                  { 8, 2 },
                  { 9, 3 },
                  { 65535u * 65535u, 65535 },
                  { 65535u * 65535u - 1, 65534 },
                  { 4294967295u, 65535 } };
    for (const auto& c : cases)
        EXPECT_EQ (isqrtFloor (c.in), c.out) << c.in;

    for (uint32_t a = 0; a < 200000; ++a)
    {
        const auto r = isqrtFloor (a);
        // Tests the definition directly: r * r <= a < (r + 1) * (r + 1). For a = 8, r = 2 holds
        // since 4 <= 8 < 9. ASSERT ends the loop at the first failure instead of reporting
        // thousands.
        ASSERT_TRUE (uint64_t { r } * r <= a && uint64_t { r + 1 } * (r + 1) > a) << a;
    }
}
