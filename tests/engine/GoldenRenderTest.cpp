#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gnu/libc-version.h>

// Golden renders: any change to a single output bit fails here. The engine's arithmetic is fixed,
// but glibc picks its sin, pow and exp variants by CPU, so the stored hashes hold for the libm that
// recorded them. The key below identifies that libm by its results on a fixed set of arguments;
// on another libm the hash checks are skipped (the property tests still run everywhere).
namespace
{
uint64_t fnv1a (const void* data, size_t bytes, uint64_t h = 1469598103934665603ull)
{
    const auto* p = static_cast<const unsigned char*> (data);
    for (size_t i = 0; i < bytes; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

uint64_t libmFingerprint()
{
    uint64_t h = fnv1a (gnu_get_libc_version(), std::strlen (gnu_get_libc_version()));
    const auto args = testNoise (4096, 99);
    for (double a : args)
    {
        const double values[] = { std::sin (a * 40.0), std::pow (a, 3.0), std::pow (10.0, a * 5.0),
                                  std::exp (a * -3.0) };
        h = fnv1a (values, sizeof values, h);
    }
    return h;
}

bool recording()
{
    return std::getenv ("QUORL_GOLDEN_RECORD") != nullptr;
}

constexpr uint64_t recordedLibm = 0xd58da274af5a1b8cull;

bool hashesApply()
{
    return recording() || libmFingerprint() == recordedLibm;
}

// An impulse and a burst of noise, with parameter changes at multiples of 4096 samples so that
// every block size sees them at the same sample.
uint64_t renderHash (double rate, int32_t block)
{
    TestEngine e (rate);
    const size_t length = 40960;
    std::vector<double> left = testNoise (length, 1, 0.1);
    std::vector<double> right = testNoise (length, 2, 0.1);
    std::fill (left.begin() + 12000, left.end(), 0.0);
    std::fill (right.begin() + 16000, right.end(), 0.0);
    left[0] = 0.5;
    right[3] = -0.5;

    const struct
    {
        size_t at;
        int32_t param;
        double value;
    } changes[] = {
        { 8192, kParamT60, 3.0 },      { 8192, kParamModDepth, 30.0 }, { 8192, kParamLpf, 2000.0 },
        { 16384, kParamMix, 70.0 },    { 16384, kParamTPre, 100.0 },   { 16384, kParamTLate, 150.0 },
        { 16384, kParamDrive, 14.0 },  { 20480, kParamBypass, 1.0 },   { 24576, kParamBypass, 0.0 },
        { 28672, kParamModFreq, 9.0 }, { 28672, kParamDamp, 0.9 },
    };

    uint64_t h = 1469598103934665603ull;
    for (size_t offset = 0; offset < length; offset += static_cast<size_t> (block))
    {
        for (const auto& c : changes)
            if (c.at == offset)
                reverbSetParameter (e.holder(), c.param, c.value);
        int32_t n = block;
        int32_t outL = 0;
        int32_t outR = 0;
        double* l = left.data() + offset;
        double* r = right.data() + offset;
        reverbProcessBlock (e.holder(), block, l, &n, r, &n, l, &outL, r, &outR);
    }
    h = fnv1a (left.data(), length * sizeof (double), h);
    return fnv1a (right.data(), length * sizeof (double), h);
}

// Modulation at its least depth: at 44.1 and 48 kHz every offset rounds to 0, so sin plays no part.
uint64_t unmodulatedHash (double rate)
{
    TestEngine e (rate);
    reverbSetParameter (e.holder(), kParamModDepth, 0.0);
    std::vector<double> left = testNoise (20000, 3, 0.3);
    std::vector<double> right = testNoise (20000, 4, 0.3);
    e.process (left, right);
    return fnv1a (right.data(), right.size() * sizeof (double), fnv1a (left.data(), left.size() * sizeof (double)));
}

// Every delay at its longest (pre-delay, late delay, full-depth modulation at its highest rate), with
// noise throughout and past the longest ring, so that a read of the write position would show.
uint64_t longestDelaysHash (double rate)
{
    TestEngine e (rate);
    reverbSetParameter (e.holder(), kParamTPre, 200.0);
    reverbSetParameter (e.holder(), kParamTLate, 200.0);
    reverbSetParameter (e.holder(), kParamModDepth, 100.0);
    reverbSetParameter (e.holder(), kParamModFreq, 10.0);
    std::vector<double> left = testNoise (65536, 5, 0.3);
    std::vector<double> right = testNoise (65536, 6, 0.3);
    e.process (left, right);
    return fnv1a (right.data(), right.size() * sizeof (double), fnv1a (left.data(), left.size() * sizeof (double)));
}

struct Golden
{
    double rate;
    uint64_t modulated;
    uint64_t unmodulated;
};

const Golden goldens[] = {
    { 44100.0, 0x096965ca2a74fbeaull, 0x36ab535be31c7c47ull },
    { 48000.0, 0x1fb870f896f018d6ull, 0x2fb03e2f25f869c5ull },
    { 96000.0, 0x6bdc50ec23172b45ull, 0xd89696ecc7bb4680ull },
    { 192000.0, 0x2351835d9dc33034ull, 0x48d7c5e3a712fd69ull },
    { 200000.0, 0x625196ff698e6a01ull, 0x1e3ac0c3b63268bcull },
    { 384000.0, 0xd970a77d8cd9001dull, 0x01bfdea5979909abull },
    { 768000.0, 0x66fb17eebe150383ull, 0x08253a0bd2599b83ull },
};

// From 192 kHz up, where the rings' limits come into play.
const struct
{
    double rate;
    uint64_t hash;
} longestGoldens[] = {
    { 192000.0, 0xb9ea4705fab55a95ull },
    { 200000.0, 0x51d4ca7327c32190ull },
    { 384000.0, 0x0151e8d3d8a9cdaaull },
    { 768000.0, 0x0c26767666024925ull },
};
} // namespace

TEST (GoldenRender, HashesMatchTheRecordedRenders)
{
    if (! hashesApply())
        GTEST_SKIP() << "libm differs from the one that recorded the hashes";
    if (recording())
        std::printf ("libm 0x%016llxull\n", static_cast<unsigned long long> (libmFingerprint()));

    for (const auto& g : goldens)
    {
        const uint64_t modulated = renderHash (g.rate, 4096);
        const uint64_t unmodulated = unmodulatedHash (g.rate);
        if (recording())
            std::printf ("{ %.1f, 0x%016llxull, 0x%016llxull },\n", g.rate, static_cast<unsigned long long> (modulated),
                         static_cast<unsigned long long> (unmodulated));
        else
        {
            EXPECT_EQ (modulated, g.modulated) << g.rate;
            EXPECT_EQ (unmodulated, g.unmodulated) << g.rate;
        }
    }
    for (const auto& g : longestGoldens)
    {
        const uint64_t longest = longestDelaysHash (g.rate);
        if (recording())
            std::printf ("{ %.1f, 0x%016llxull },\n", g.rate, static_cast<unsigned long long> (longest));
        else
            EXPECT_EQ (longest, g.hash) << g.rate;
    }
}

TEST (GoldenRender, EveryBlockSizeGivesTheSameRender)
{
    for (const auto& g : goldens)
    {
        const uint64_t whole = renderHash (g.rate, 4096);
        EXPECT_EQ (renderHash (g.rate, 512), whole) << g.rate;
        EXPECT_EQ (renderHash (g.rate, 1), whole) << g.rate;
    }
}

// The derived fields at 48 kHz, bit for bit, where the libm is the recorded one.
TEST (GoldenRender, DerivedFieldsAt48k)
{
    if (! hashesApply())
        GTEST_SKIP() << "libm differs from the one that recorded the hashes";
    TestEngine e (48000.0);
    const ReverbState& s = e.state();
    uint64_t h = fnv1a (s.fdnGain, sizeof s.fdnGain);
    for (double x : { s.lpfCoef, s.earlyGain, s.tailGain, s.modDepth, s.lateSamples, s.mix, s.preSamples, s.driveGain })
        h = fnv1a (&x, sizeof x, h);
    h = fnv1a (s.phaseDeg, sizeof s.phaseDeg, h);
    if (recording())
        std::printf ("derived 0x%016llxull\n", static_cast<unsigned long long> (h));
    else
        EXPECT_EQ (h, 0x851a3a9bbd49ebaeull);
}
