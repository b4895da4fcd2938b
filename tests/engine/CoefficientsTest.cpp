/*
 * Follows a parameter from its setter, through refusal or clamping, into the stored field and on
 * to the coefficients derived from it. Expected values are worked out by hand or by repeating the
 * formula, and most are compared exactly. Where a call must leave the coefficients alone, or two
 * routes must agree, sameDerived compares whole states. Sample-rate changes are covered too, since
 * the delays and coefficients depend on the rate in force.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const double inf = std::numeric_limits<double>::infinity();
const double qnan = std::numeric_limits<double>::quiet_NaN();

// The ten derived fields, compared bit for bit.
bool sameDerived (const ReverbState& a, const ReverbState& b)
{
    // Arrays are compared by their bytes and scalars with ==, so a NaN in a scalar makes the
    // result false even when a state is compared with itself.
    return std::memcmp (a.fdnGain, b.fdnGain, sizeof a.fdnGain) == 0 && a.lpfCoef == b.lpfCoef
           && a.earlyGain == b.earlyGain && a.tailGain == b.tailGain && a.modDepth == b.modDepth
           && std::memcmp (a.phaseDeg, b.phaseDeg, sizeof a.phaseDeg) == 0 && a.lateSamples == b.lateSamples
           && a.mix == b.mix && a.preSamples == b.preSamples && a.driveGain == b.driveGain;
}
} // namespace

TEST (Coefficients, DefaultsAt48k)
{
    TestEngine e (48000.0);
    const ReverbState& s = e.state();
    // 25 ms at 48 samples per millisecond is 1200, and 50 ms is 2400.
    EXPECT_EQ (s.preSamples, 1200.0);
    EXPECT_EQ (s.lateSamples, 2400.0);
    EXPECT_EQ (s.mix, 1.0);
    EXPECT_EQ (s.modDepth, 0.02);
    EXPECT_EQ (s.tailGain, 1.0);
    // The tolerance is the six decimals in which these figures are quoted.
    EXPECT_NEAR (s.earlyGain, 0.316228, 5e-7);
    EXPECT_NEAR (s.driveGain, 2.511886, 5e-7);
    EXPECT_NEAR (s.lpfCoef, 0.544062, 5e-7);
    EXPECT_NEAR (s.fdnGain[0], 0.346427, 5e-7);
    EXPECT_NEAR (s.fdnGain[7], 0.275038, 5e-7);

    // The arithmetic itself, in its fixed order.
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ (s.fdnGain[j], std::pow (10.0, (s.fdnDelay[j] / (2.0 * 48000.0)) * -3.0) / 2.8284271247461903);
    // The exponent comes to about -0.7854, giving 1 - 0.455938 = 0.544062. The comparison is
    // exact, so regrouping the factors in the engine may change the last bit and fail here.
    EXPECT_EQ (s.lpfCoef, 1.0 - std::exp (6000.0 * -6.283185307179586 / 48000.0));
}

TEST (Coefficients, DelaysInSamplesRoundUp)
{
    // A fraction of a sample counts as a whole one: 25 ms at 44100 Hz is 1102.5 and becomes 1103,
    // and 0.01 ms at 48000 Hz is 0.48 and becomes 1. At 384 kHz, 200 ms would be 76800 samples, so
    // the expected value there is the limit constant.
    const struct
    {
        double rate;
        int param;
        double ms;
        double samples;
    } cases[] = {
        { 44100.0, kParamTPre, 25.0, 1103.0 },
        { 44100.0, kParamTLate, 50.0, 2205.0 },
        { 48000.0, kParamTPre, 0.01, 1.0 },
        { 48000.0, kParamTPre, 0.0, 0.0 },
        { 96000.0, kParamTLate, 200.0, 19200.0 },
        { 192000.0, kParamTLate, 200.0, 38400.0 },
        { 192000.0, kParamTPre, 200.0, 38400.0 },
        { 384000.0, kParamTLate, 200.0, kMaxLateSamples },
        { 384000.0, kParamTPre, 200.0, kMaxPreSamples },
    };
    for (const auto& c : cases)
    {
        TestEngine e (c.rate);
        reverbSetParameter (e.holder(), c.param, c.ms);
        const double got = c.param == kParamTPre ? e.state().preSamples : e.state().lateSamples;
        EXPECT_EQ (got, c.samples) << c.rate << " Hz, " << c.ms << " ms";
    }
}

TEST (Coefficients, PhaseTableIsFixed)
{
    TestEngine e (44100.0);
    // This is 360 / 7: eight lines spread from 0 to 360 degrees inclusive leave seven steps
    // between them.
    const double s = 51.42857142857143;
    const double expected[16] = { 0,   s,       2 * s,       3 * s,       4 * s,       5 * s,       6 * s,       360,
                                  360, 360 - s, 360 - 2 * s, 360 - 3 * s, 360 - 4 * s, 360 - 5 * s, 360 - 6 * s, 0 };
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (e.state().phaseDeg[i], expected[i]) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (e.state().phaseDeg[8 + i], 360.0 - e.state().phaseDeg[i]);
}

TEST (Coefficients, BypassSetsOnlyTheFlag)
{
    TestEngine e (48000.0);
    // The copy goes on the heap because the record is several megabytes, too large to put on the
    // stack comfortably.
    const auto beforeCopy = std::make_unique<ReverbState> (e.state());
    const ReverbState& before = *beforeCopy;
    // Anything that does not compare equal to zero switches bypass on, NaN and negative values
    // included; -0.0 equals zero and switches it off.
    const struct
    {
        double value;
        bool bypass;
    } cases[] = { { 0.5, true }, { 0.0, false }, { 1.0, true }, { -0.0, false }, { qnan, true }, { -3.0, true } };
    for (const auto& c : cases)
    {
        reverbSetParameter (e.holder(), kParamBypass, c.value);
        EXPECT_EQ (e.state().bypass, c.bypass) << c.value;
        EXPECT_TRUE (sameDerived (e.state(), before));
    }
}

TEST (Coefficients, EveryIndexWritesItsField)
{
    // The member pointer lets one loop check that each index reaches its own field. The values lie
    // inside their ranges, so clamping does not alter them.
    const struct
    {
        int index;
        double value;
        double ReverbState::*field;
    } cases[] = {
        { kParamT60, 3.5, &ReverbState::t60 },
        { kParamTPre, 10.0, &ReverbState::tPreMs },
        { kParamTLate, 20.0, &ReverbState::tLateMs },
        { kParamLpf, 1000.0, &ReverbState::lpfHz },
        { kParamDamp, 0.5, &ReverbState::damp },
        { kParamDrive, -3.0, &ReverbState::driveDb },
        { kParamEarly, -20.0, &ReverbState::earlyDb },
        { kParamTail, -6.0, &ReverbState::tailDb },
        { kParamMix, 40.0, &ReverbState::mixPct },
        { kParamModFreq, 0.5, &ReverbState::modFreqHz },
        { kParamModDepth, 50.0, &ReverbState::modDepthPct },
    };
    for (const auto& c : cases)
    {
        TestEngine byIndex (48000.0);
        reverbSetParameter (byIndex.holder(), c.index, c.value);
        EXPECT_EQ (byIndex.state().*c.field, c.value) << c.index;

        // The widened single-precision value is stored unchanged.
        const double widened = static_cast<double> (static_cast<float> (c.value / 3.0));
        // Dividing by 3 mostly gives values that a float can only approximate, so rounding the
        // stored number again to a decimal would show.
        reverbSetParameter (byIndex.holder(), c.index, widened);
        EXPECT_EQ (byIndex.state().*c.field, widened) << c.index;
    }

    TestEngine a (48000.0);
    TestEngine b (48000.0);
    // Setting by index and calling the setter directly must end in the same coefficients; 40
    // percent becomes a mix of 0.4.
    reverbSetParameter (a.holder(), kParamMix, 40.0);
    reverbSetMix (b.state(), 40.0);
    EXPECT_EQ (a.state().mix, 0.4);
    EXPECT_TRUE (sameDerived (a.state(), b.state()));
}

// Values in range are taken as they are; what is not finite is turned away and what lies outside
// the range is clamped, so no value can leave a ring or poison the network.
TEST (Coefficients, ValuesOutsideTheRangeNeverReachTheArithmetic)
{
    TestEngine e (48000.0);
    const auto beforeCopy = std::make_unique<ReverbState> (e.state());
    const ReverbState& before = *beforeCopy;
    for (int index = 0; index < kNumReverbParams; ++index)
    {
        // Bypass is left out because it accepts non-finite values: NaN switches it on.
        if (index == kParamBypass)
            continue;
        for (double bad : { qnan, inf, -inf, -qnan })
        {
            reverbSetParameter (e.holder(), index, bad);
            EXPECT_TRUE (sameDerived (e.state(), before)) << index;
        }
    }

    // The lower limits written as double (0.1f) are the widened floats, slightly off the double
    // 0.1, so a literal 0.1 would not compare equal. Values sitting exactly on such a limit must
    // pass unchanged.
    const struct
    {
        int index;
        double value;
        double stored;
        double ReverbState::*field;
    } clamps[] = {
        { kParamT60, -1.0, double (0.1f), &ReverbState::t60 },
        { kParamT60, 1e300, 4.0, &ReverbState::t60 },
        { kParamTPre, -5.0, 0.0, &ReverbState::tPreMs },
        { kParamLpf, -1.0, 20.0, &ReverbState::lpfHz },
        { kParamDamp, 7.0, 1.0, &ReverbState::damp },
        { kParamDrive, 400.0, 20.0, &ReverbState::driveDb },
        { kParamModDepth, 0.0, double (0.01f), &ReverbState::modDepthPct },
        { kParamModDepth, double (0.01f), double (0.01f), &ReverbState::modDepthPct },
        { kParamModFreq, double (0.1f), double (0.1f), &ReverbState::modFreqHz },
    };
    for (const auto& c : clamps)
    {
        reverbSetParameter (e.holder(), c.index, c.value);
        EXPECT_EQ (e.state().*c.field, c.stored) << c.index << " " << c.value;
    }
}

TEST (Coefficients, PowCheckedSpecialCases)
{
    // Comes before the first powChecked call, as this test starts no engine.
    initNonFinite();
    // A negative base with a whole exponent keeps the sign that the exponent's parity gives:
    // (-8)^2 is 64 and (-8)^3 is -512.
    const struct
    {
        double a, b, result;
    } cases[] = {
        { -1, inf, 1 }, { 2, inf, inf }, { 0.5, inf, 0 }, { 2, -inf, 0 }, { 0.5, -inf, inf },
        { 1, -inf, 1 }, { -8, 2, 64 },   { -8, 3, -512 }, { 4, 0.5, 2 },  { 0, -1, inf },
        { 5, 1, 5 },    { 4, -1, 0.25 }, { 7, 0, 1 },     { 7, -0.0, 1 }, { 10, -2, std::pow (10.0, -2.0) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (powChecked (c.a, c.b), c.result) << c.a << "^" << c.b;

    // The first two differ from std::pow, which returns 1 for 1^NaN and for NaN^0; here a NaN on
    // either side must come through. The other two are negative bases with fractional exponents.
    const double nanCases[][2] = { { 1.0, qnan }, { qnan, 0.0 }, { -4.0, 0.5 }, { -8.0, 1.0 / 3.0 } };
    for (const auto& c : nanCases)
        EXPECT_TRUE (std::isnan (powChecked (c[0], c[1]))) << c[0] << "^" << c[1];
}

TEST (Coefficients, SetSampleRateThenResetEqualsPrepare)
{
    TestEngine prepared (48000.0);
    reverbPrepare (prepared.holder(), 96000.0);

    TestEngine reset (48000.0);
    reverbSetSampleRate (reset.state(), 96000.0);
    EXPECT_EQ (reverbGetSampleRate (reset.state()), 96000.0);
    // Setting the rate only records it. The engine keeps running at the old fs until reverbReset
    // takes the new one up, so delays and rate change together.
    EXPECT_EQ (reset.state().fs, 48000.0);
    reverbReset (reset.state());

    EXPECT_EQ (reset.state().fs, 96000.0);
    EXPECT_EQ (std::memcmp (reset.state().fdnDelay, prepared.state().fdnDelay, sizeof prepared.state().fdnDelay), 0);
    EXPECT_TRUE (sameDerived (reset.state(), prepared.state()));

    // A rate of zero is refused and the pending 96000 stays in place.
    reverbSetSampleRate (reset.state(), 0.0);
    EXPECT_EQ (reverbGetSampleRate (reset.state()), 96000.0);
}

TEST (Coefficients, ParameterRangesAreTheTablesSinglePrecisionEnds)
{
    double lo = 0;
    double hi = 0;
    ASSERT_TRUE (reverbParameterRange (kParamModDepth, lo, hi));
    // The limit is the float 0.01f widened to double, which is not the same number as the double
    // 0.01.
    EXPECT_EQ (lo, double (0.01f));
    EXPECT_EQ (hi, 100.0);
    // Valid indices run from 0 to 11, so 12 and -1 are the nearest ones outside on either side.
    EXPECT_FALSE (reverbParameterRange (12, lo, hi));
    EXPECT_FALSE (reverbParameterRange (-1, lo, hi));
}
