/*
 * Checks the behaviour of the reverb itself: ring positions, the first reflection, clipping, NaN
 * and infinite input, mix, bypass, late delay, block splitting and long-term stability. Most tests
 * build a fresh TestEngine, set parameters through its holder, push a whole signal through
 * processBlock and then inspect both the output and the state left behind. Output from
 * processBlock holds all left samples followed by all right ones, so index i + n is the right
 * channel at sample i.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const double inf = std::numeric_limits<double>::infinity();
const double qnan = std::numeric_limits<double>::quiet_NaN();

// Runs reverbProcess directly on a block; returns the output matrix's values.
std::vector<double> processBlock (TestEngine& e, const std::vector<double>& left, const std::vector<double>& right)
{
    DoubleMatrix in;
    DoubleMatrix out;
    const auto n = static_cast<int32_t> (left.size());
    in.rows = n;
    in.cols = 2;
    in.values.sizeFor (2 * n);
    std::copy (left.begin(), left.end(), in.values.data);
    // The matrix is stored by column, with left at 0..n - 1 and right at n..2n - 1. The buffer is
    // sized from left alone, so both vectors must have the same length.
    std::copy (right.begin(), right.end(), in.values.data + n);
    reverbProcess (e.state(), in, out);
    // These are EXPECT checks because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ (out.rows, n);
    EXPECT_EQ (out.cols, 2);
    return std::vector<double> (out.values.data, out.values.data + 2 * n);
}

// The sizes are compared first, so memcmp never reads past the shorter vector.
bool sameBits (const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (double)) == 0;
}

// Returns the index of the first sample whose magnitude is strictly above the threshold, or
// v.size() when there is none. A NaN compares false and is passed over.
size_t firstAbove (const std::vector<double>& v, double threshold)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (std::fabs (v[i]) > threshold)
            return i;
    return v.size();
}
} // namespace

TEST (ReverbProcess, BlockLengthsAdvanceThePositions)
{
    // No length here reaches the end of a ring, so from a fresh engine each position simply equals
    // n, and the empty block leaves everything at 0.
    for (int32_t n : { 0, 1, 4096 })
    {
        TestEngine e (48000.0);
        const auto out = processBlock (e, testNoise (n, 1), testNoise (n, 2));
        EXPECT_EQ (out.size(), 2u * n);
        EXPECT_EQ (e.state().fdnIndex, n);
        EXPECT_EQ (e.state().preIndex, n);
        EXPECT_EQ (e.state().lfoCount, n);
    }
}

TEST (ReverbProcess, PositionsWrapAtTheRingLengths)
{
    TestEngine e (48000.0);
    // Five samples past the longer run: the early ring wraps to 5, while the network ring has its
    // own length and ends at the remainder.
    std::vector<double> l (kPreRingLength + 5, 0.0);
    auto r = l;
    e.process (l, r);
    EXPECT_EQ (e.state().preIndex, 5.0);
    EXPECT_EQ (e.state().fdnIndex, static_cast<double> ((kPreRingLength + 5) % kFdnRingLength));
}

// A small impulse reaches the output first through the first early tap, scaled only by the drive
// curve and the early level: the network and late paths are still silent at that sample.
TEST (ReverbProcess, FirstEarlyReflectionIsTheDrivenImpulse)
{
    TestEngine e (48000.0);
    std::vector<double> l (2000, 0.0);
    std::vector<double> r (2000, 0.0);
    l[0] = 0.001;
    const auto out = processBlock (e, l, r);
    const ReverbState& s = e.state();
    const double u = 0.001 * s.driveGain;
    // Written in the same order of operations as the engine's curve, so that the result can be
    // compared exactly and not within a tolerance.
    const double a = ((1.5 * u - 0.5 * std::pow (u, 3.0)) / 1.5) / s.driveGain;
    const auto tap = static_cast<size_t> (s.erTapL[0] + s.preSamples);
    EXPECT_EQ (tap, 1915u);
    EXPECT_EQ (out[tap], s.earlyGain * a);
    // With a threshold of 0, any earlier nonzero sample from another tap or from the network would
    // be found first.
    EXPECT_EQ (firstAbove (out, 0.0), tap);
}

TEST (ReverbProcess, DriveClipStepsAtUnity)
{
    // The curve is discontinuous at full scale: an input of exactly 1 still takes the cubic, (1.5
    // - 0.5) / 1.5 = 2/3, while the next double above it is clipped to 1. The negative side
    // mirrors this.
    const struct
    {
        double in, driven;
    } cases[] = {
        { 1.0, 2.0 / 3.0 * (1.5 / 1.5) },
        { std::nextafter (1.0, 2.0), 1.0 },
        { -1.0, -(1.5 - 0.5) / 1.5 },
        { -std::nextafter (1.0, 2.0), -1.0 },
        { 1e6, 1.0 },
        { inf, 1.0 },
        { -inf, -1.0 },
    };
    for (const auto& c : cases)
    {
        TestEngine e (48000.0);
        reverbSetParameter (e.holder(), kParamDrive, 0.0);
        // The inputs straddle the clip point only if the gain is exactly 1, so the table means
        // nothing otherwise.
        ASSERT_EQ (e.state().driveGain, 1.0);
        // One sample from a fresh engine lands at position 0 of the early ring, where the driven
        // value can be read before any tap, mix or level changes it.
        processBlock (e, { c.in }, { 0.0 });
        EXPECT_EQ (e.state().preLine[0][0], c.driven) << c.in;
    }
}

TEST (ReverbProcess, NaNInputCountsAsZero)
{
    auto l = testNoise (600, 3);
    auto r = testNoise (600, 4);
    auto lNaN = l;
    auto lZero = l;
    lNaN[100] = qnan;
    lZero[100] = 0.0;

    // At 40% the dry term carries 0.6 of the input. At 100% its factor is 0, yet 0 * NaN is still
    // NaN, so an unscrubbed sample would show at either setting.
    for (double mixPct : { 100.0, 40.0 })
    {
        TestEngine a (48000.0);
        TestEngine b (48000.0);
        reverbSetParameter (a.holder(), kParamMix, mixPct);
        reverbSetParameter (b.holder(), kParamMix, mixPct);
        EXPECT_TRUE (sameBits (processBlock (a, lNaN, r), processBlock (b, lZero, r)));
    }

    // Bypass copies input to output, so the scrub has to come before that branch. The sign check
    // requires a positive zero.
    TestEngine bypassed (48000.0);
    reverbSetParameter (bypassed.holder(), kParamBypass, 1.0);
    const auto out = processBlock (bypassed, lNaN, r);
    EXPECT_EQ (out[100], 0.0);
    EXPECT_FALSE (std::signbit (out[100]));
}

// An infinite sample is not scrubbed: the network takes it clipped, the dry term carries it.
TEST (ReverbProcess, InfiniteInputPoisonsOnlyItsOwnDrySample)
{
    TestEngine e (48000.0);
    std::vector<double> l (6000, 0.0);
    std::vector<double> r (6000, 0.0);
    l[0] = inf;
    const auto out = processBlock (e, l, r);
    EXPECT_TRUE (std::isnan (out[0])); // (1 - mix) * inf with mix 1
    EXPECT_EQ (e.state().preLine[0][0], 1.0 / e.state().driveGain);
    EXPECT_TRUE (std::all_of (out.begin() + 1, out.end(), [] (double x) { return std::isfinite (x); }));
    // Shows that the clipped impulse did enter the reverb and was not simply dropped.
    EXPECT_GT (std::fabs (out[5000]), 0.0);
}

TEST (ReverbProcess, MixZeroPassesTheInputButRunsTheReverb)
{
    TestEngine e (48000.0);
    reverbSetParameter (e.holder(), kParamMix, 0.0);
    auto l = testNoise (3000, 5);
    auto r = testNoise (3000, 6);
    l[7] = qnan;
    const auto out = processBlock (e, l, r);
    // From here l serves as the expected output, in which the NaN has become 0.
    l[7] = 0.0;
    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_EQ (out[i], l[i]);
        ASSERT_EQ (out[i + l.size()], r[i]);
    }
    EXPECT_EQ (e.state().lfoCount, 3000.0);
    // Position 2999 is the last one the 3000-sample block wrote, so a nonzero value shows that the
    // network ran although none of it is heard.
    EXPECT_NE (e.state().lateLine[0][2999], 0.0);
}

TEST (ReverbProcess, BypassFreezesTheReverbButMovesThePositions)
{
    TestEngine e (48000.0);
    processBlock (e, testNoise (1000, 7), testNoise (1000, 8));
    // The snapshot has to be taken after the noise has filled the rings and before bypass is set;
    // the checks below compare against it.
    const auto before = std::make_unique<ReverbState> (e.state());

    reverbSetParameter (e.holder(), kParamBypass, 1.0);
    auto l = testNoise (777, 9);
    auto r = testNoise (777, 10);
    const auto out = processBlock (e, l, r);
    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_EQ (out[i], l[i]);
        ASSERT_EQ (out[i + l.size()], r[i]);
    }

    const ReverbState& s = e.state();
    // The positions go from 1000 to 1777 while the LFO count stays at 1000. Ring contents and
    // filter memory must be untouched, byte for byte.
    EXPECT_EQ (s.fdnIndex, before->fdnIndex + 777);
    EXPECT_EQ (s.preIndex, before->preIndex + 777);
    EXPECT_EQ (s.lfoCount, before->lfoCount);
    EXPECT_EQ (std::memcmp (s.lpfState, before->lpfState, sizeof s.lpfState), 0);
    EXPECT_EQ (std::memcmp (s.preLine, before->preLine, sizeof s.preLine), 0);
    EXPECT_EQ (std::memcmp (s.fdnLine, before->fdnLine, sizeof s.fdnLine), 0);
    EXPECT_EQ (std::memcmp (s.lateLine, before->lateLine, sizeof s.lateLine), 0);
}

// With the same signal on both sides, any difference must come from the sides having their own
// early taps, network delays and phases.
TEST (ReverbProcess, LeftAndRightDifferForIdenticalInput)
{
    TestEngine e (44100.0);
    const auto noise = testNoise (5000, 11);
    const auto out = processBlock (e, noise, noise);
    EXPECT_FALSE (std::equal (out.begin(), out.begin() + 5000, out.begin() + 5000));
}

// A zero late delay passes the network output through at once; the longest late delay at 96 kHz
// (200 ms, 19,200 samples) is a real delay.
TEST (ReverbProcess, LateDelayEdges)
{
    // 200 ms at 96 samples per ms is 19,200. Both rows allow 800 further samples for the network's
    // own delay before its first output.
    const struct
    {
        double lateMs;
        size_t earliest, latest;
    } cases[] = { { 0.0, 1, 800 }, { 200.0, 19200, 19200 + 800 } };
    for (const auto& c : cases)
    {
        TestEngine e (96000.0);
        reverbSetParameter (e.holder(), kParamTLate, c.lateMs);
        // Turned down so that the first early tap is not mistaken for the start of the tail.
        reverbSetParameter (e.holder(), kParamEarly, -100.0);
        std::vector<double> l (21000, 0.0);
        std::vector<double> r (21000, 0.0);
        l[0] = 0.1;
        const auto out = processBlock (e, l, r);
        // Early reflections at -100 dB stay below 1e-6; the tail's onset is far above it.
        const auto onset = firstAbove (std::vector<double> (out.begin(), out.begin() + 21000), 1e-4);
        EXPECT_GE (onset, c.earliest) << c.lateMs;
        EXPECT_LE (onset, c.latest) << c.lateMs;
    }
}

TEST (ReverbProcess, BlockSizeDoesNotChangeTheOutput)
{
    const auto l = testNoise (10000, 12);
    const auto r = testNoise (10000, 13);
    std::vector<double> refL = l;
    std::vector<double> refR = r;
    TestEngine ref (48000.0);
    ref.process (refL, refR);

    // Blocks of one sample force everything carried between samples through the stored state; 7
    // and 512 do not divide 10000, so they also end on a shorter block.
    for (int32_t chunk : { 1, 7, 512 })
    {
        TestEngine e (48000.0);
        std::vector<double> outL = l;
        std::vector<double> outR = r;
        e.process (outL, outR, chunk);
        EXPECT_TRUE (sameBits (outL, refL)) << chunk;
        EXPECT_TRUE (sameBits (outR, refR)) << chunk;
    }
}

TEST (ReverbProcess, FullScaleNoiseAtExtremeSettingsStaysFinite)
{
    for (double rate : { 44100.0, 192000.0, 384000.0 })
    {
        TestEngine e (rate);
        // With damp at 0 the lines store the unfiltered sum, so the low-pass takes nothing out of
        // the loop. Together with the longest decay and full drive, this favours build-up in the
        // network.
        const double extreme[][2] = { { kParamT60, 4.0 },        { kParamDrive, 20.0 },   { kParamEarly, 0.0 },
                                      { kParamTail, 0.0 },       { kParamDamp, 0.0 },     { kParamLpf, 20000.0 },
                                      { kParamModDepth, 100.0 }, { kParamModFreq, 10.0 }, { kParamTPre, 200.0 },
                                      { kParamTLate, 200.0 } };
        for (const auto& p : extreme)
            reverbSetParameter (e.holder(), static_cast<int32_t> (p[0]), p[1]);
        // Ten seconds at every rate, well beyond the 4 s decay, so that slow growth has time to
        // show.
        auto l = testNoise (static_cast<size_t> (rate) * 10, 14);
        auto r = testNoise (l.size(), 15);
        e.process (l, r);
        EXPECT_TRUE (std::all_of (l.begin(), l.end(), [] (double x) { return std::isfinite (x); }));
        EXPECT_TRUE (std::all_of (r.begin(), r.end(), [] (double x) { return std::isfinite (x); }));
    }
}

TEST (ReverbProcess, SilenceAfterTheTailGivesSilence)
{
    TestEngine e (48000.0);
    reverbSetParameter (e.holder(), kParamT60, 0.1);
    auto l = testNoise (4800, 16);
    auto r = testNoise (4800, 17);
    l.resize (48000 * 8, 0.0);
    r.resize (l.size(), 0.0);
    e.process (l, r);
    // The noise lasts 0.1 s and the last second starts at 7 s, leaving 6.9 s of decay, or 69
    // reverb times. At 60 dB each, 1e-30 (-600 dB) is passed after about ten.
    const auto tail = l.size() - 48000;
    EXPECT_TRUE (
        std::all_of (l.begin() + static_cast<long> (tail), l.end(), [] (double x) { return std::fabs (x) < 1e-30; }));
}
