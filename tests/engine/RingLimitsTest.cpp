#include "EngineFixture.h"
#include "ReferenceReverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

// A ring of length L holds delays 0..L - 1; a delay of L reads the write position, a delay of 0.
// At the ends of the ranges, at rates where the limits hold the delays back, no read may get there.
namespace
{
// Every delay at its longest: pre-delay, late delay, modulation at full depth and its highest rate
// (so that one LFO period takes a tenth of a second), taps and lines as long as the rate makes them.
void setRangeEnds (TestEngine& e)
{
    reverbSetParameter (e.holder(), kParamTPre, 200.0);
    reverbSetParameter (e.holder(), kParamTLate, 200.0);
    reverbSetParameter (e.holder(), kParamModDepth, 100.0);
    reverbSetParameter (e.holder(), kParamModFreq, 10.0);
}

// The reference path over the whole signal in blocks of 4096, noting the delays its reads use.
ReferenceReadExtent referenceExtent (ReverbState& s, std::vector<double>& left, std::vector<double>& right)
{
    ReferenceReadExtent extent;
    DoubleMatrix in;
    DoubleMatrix out;
    const auto total = static_cast<int32_t> (left.size());
    for (int32_t offset = 0; offset < total; offset += kMaxBlockSamples)
    {
        const int32_t len = std::min (total - offset, int32_t { kMaxBlockSamples });
        in.rows = len;
        in.cols = 2;
        in.values.sizeFor (2 * len);
        std::copy (left.begin() + offset, left.begin() + offset + len, in.values.data);
        std::copy (right.begin() + offset, right.begin() + offset + len, in.values.data + len);
        referenceReverbProcess (s, in, out, extent);
        std::copy (out.values.data, out.values.data + len, left.begin() + offset);
        std::copy (out.values.data + len, out.values.data + 2 * len, right.begin() + offset);
    }
    return extent;
}
} // namespace

TEST (RingLimits, NoReadReachesTheRingLengthAtTheRangeEnds)
{
    // The longest total delay of each ring's reads. At 192 kHz nothing is limited: the longest tap
    // (18,566) plus 200 ms, twice the longest line (14,074), and 200 ms. From there on the limits
    // hold each ring's reads to its length - 1, the network's once its lines stop at 19,200.
    const struct
    {
        double rate;
        double longestPre, longestNetwork, longestLate;
    } cases[] = {
        { 192000.0, 18566.0 + 38400.0, 2.0 * 14074.0, 38400.0 },
        { 200000.0, kPreRingLength - 1, 2.0 * 14660.0, kFdnRingLength - 1 },
        { 384000.0, kPreRingLength - 1, kFdnRingLength - 1, kFdnRingLength - 1 },
        { 768000.0, kPreRingLength - 1, kFdnRingLength - 1, kFdnRingLength - 1 },
    };
    for (const auto& c : cases)
    {
        TestEngine fast (c.rate);
        TestEngine plain (c.rate);
        setRangeEnds (fast);
        setRangeEnds (plain);

        // One whole LFO period, so every line's modulation passes its peak and its trough.
        const auto length = static_cast<size_t> (c.rate / 10.0) + 4096;
        auto left = testNoise (length, 11, 0.5);
        auto right = testNoise (length, 12, 0.5);
        auto expectL = left;
        auto expectR = right;

        const ReferenceReadExtent extent = referenceExtent (plain.state(), expectL, expectR);
        EXPECT_EQ (extent.longestPre, c.longestPre) << c.rate;
        EXPECT_EQ (extent.longestNetwork, c.longestNetwork) << c.rate;
        EXPECT_EQ (extent.shortestNetwork, 0.0) << c.rate; // a line at full depth reaches delay 0
        EXPECT_EQ (extent.longestLate, c.longestLate) << c.rate;
        EXPECT_LE (extent.longestPre, kPreRingLength - 1) << c.rate;
        EXPECT_LE (extent.longestNetwork, kFdnRingLength - 1) << c.rate;
        EXPECT_LE (extent.longestLate, kFdnRingLength - 1) << c.rate;

        // The engine reads the same positions.
        fast.process (left, right);
        EXPECT_EQ (std::memcmp (left.data(), expectL.data(), length * sizeof (double)), 0) << c.rate;
        EXPECT_EQ (std::memcmp (right.data(), expectR.data(), length * sizeof (double)), 0) << c.rate;
    }
}

// An impulse into the longest pre-delay with the tail almost silent and no dry signal: the early
// reflections come 200 ms late, and nothing at all comes out at the impulse's own sample.
TEST (RingLimits, LongestPreDelayNeverEchoesTheImpulseAtOnce)
{
    for (double rate : { 192000.0, 200000.0, 384000.0, 768000.0 })
    {
        TestEngine e (rate);
        reverbSetParameter (e.holder(), kParamTPre, 200.0);
        reverbSetParameter (e.holder(), kParamTail, -100.0);
        reverbSetParameter (e.holder(), kParamMix, 100.0);
        std::vector<double> left (4096, 0.0);
        std::vector<double> right (4096, 0.0);
        left[0] = 1.0;
        right[0] = 1.0;
        e.process (left, right);
        EXPECT_EQ (left[0], 0.0) << rate;
        EXPECT_EQ (right[0], 0.0) << rate;
    }
}
