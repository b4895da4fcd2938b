#include "engine/ReverbKernel.h"

#include "EngineFixture.h"
#include "ReferenceReverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// The kernel's building blocks at the baseline width, in whichever lane form this build uses.
namespace
{
using Two = Lanes<2>;

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

// sin and cos of w from the reduced pair, as the kernel forms them.
void sinCosOf (double w0, double w1, double (&sinW)[2], double (&cosW)[2])
{
    const double w[2] = { w0, w1 };
    Two sinR, cosR;
    int32_t quadrant[2];
    sinCosReduced (Two::load (w), sinR, cosR, quadrant);
    for (int l = 0; l < 2; ++l)
    {
        const int q = quadrant[l] & 3;
        sinW[l] = (q & 1) != 0 ? cosR[l] : sinR[l];
        cosW[l] = (q & 1) != 0 ? sinR[l] : cosR[l];
        if ((q & 2) != 0)
            sinW[l] = -sinW[l];
        if (((q + 1) & 2) != 0)
            cosW[l] = -cosW[l];
    }
}
} // namespace

// The modulation's tolerance takes the pair within 1e-14 of the exact values. The library is
// within an ulp (below 2.3e-16 here), so 1e-14 + 2.3e-16 bounds the difference from it. Angles
// from 0 up past 2^26 rad (where the pair defers to the library) and the quadrant boundaries.
TEST (ReverbKernel, SinCosPairStaysWithinItsBound)
{
    std::mt19937_64 rng (12);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    const double bound = 1.0e-14 + 2.3e-16;
    double worst = 0.0;
    for (int i = 0; i < 400000; ++i)
    {
        double w0 = std::exp2 (unit (rng) * 30.0 - 4.0) - 0.0625;
        double w1 = (i % 1000) * 0.7853981633974483 + (unit (rng) - 0.5) * 1e-9;
        if (i % 7 == 0)
            w0 = -w0;
        double sinW[2], cosW[2];
        sinCosOf (w0, w1, sinW, cosW);
        const double w[2] = { w0, w1 };
        for (int l = 0; l < 2; ++l)
        {
            const double error = std::max (std::fabs (sinW[l] - std::sin (w[l])),
                                           std::fabs (cosW[l] - std::cos (w[l])));
            worst = std::max (worst, error);
            ASSERT_LE (error, bound) << std::hexfloat << w[l];
        }
    }
    // A pair far looser than the proof says would still pass the bound above; this catches it.
    EXPECT_LT (worst, 2.0e-15);
}

// The lane form of the cube against pow, both lanes at once, zeros and every magnitude.
TEST (ReverbKernel, LaneCubesEqualPowBitForBit)
{
    initNonFinite();
    std::mt19937_64 rng (3);
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    std::uniform_int_distribution<int> exponent (-340, 340);
    const Two::Mask both = lessThan (Two::broadcast (0.0), Two::broadcast (1.0));
    for (int i = 0; i < 1000000; ++i)
    {
        double x[2] = { unit (rng) * (i % 3 == 0 ? 16.0 : 1.0), std::ldexp (unit (rng), exponent (rng)) };
        if (i % 101 == 0)
            x[i % 2] = i % 4 == 0 ? -0.0 : 0.0;
        double cube[2];
        cubeLanes (Two::load (x), both).store (cube);
        for (int l = 0; l < 2; ++l)
            ASSERT_TRUE (sameBits (cube[l], powChecked (x[l], 3.0))) << std::hexfloat << x[l];
    }
}

namespace
{
// The kernel at width W in the plain lane form against the reference path: the widths this
// machine cannot run in vector registers (AVX-512's eight lanes) get their arithmetic and their
// bookkeeping (groups, steps, wraps, lane masks) checked everywhere.
template <typename L>
void expectKernelMatchesReference()
{
    const struct
    {
        double rate, depthPct, count;
    } cases[] = { { 48000.0, 2.0, 0.0 }, { 96000.0, 100.0, 0.0 }, { 22050.0, 100.0, 3.0e9 }, { 3868.0, 40.0, 1.0e5 } };
    std::mt19937_64 rng (static_cast<uint64_t> (L::width));
    std::uniform_int_distribution<int32_t> pickBlock (1, 700);
    for (const auto& c : cases)
    {
        TestEngine kernel (c.rate);
        TestEngine plain (c.rate);
        for (TestEngine* e : { &kernel, &plain })
        {
            reverbSetParameter (e->holder(), kParamModDepth, c.depthPct);
            if (c.depthPct == 100.0)
                reverbSetParameter (e->holder(), kParamTLate, 0.0); // the late ring reads this sample's write
            e->state().lfoCount = c.count;
        }
        const size_t length = 9000;
        auto left = testNoise (length, 11, 0.7);
        auto right = testNoise (length, 12, 0.7);
        auto expectL = left;
        auto expectR = right;
        referenceProcessInPlace (plain.state(), expectL.data(), expectR.data(), static_cast<int32_t> (length));

        std::vector<double> x (2 * 4096), y (2 * 4096);
        for (size_t offset = 0; offset < length;)
        {
            const auto n = static_cast<int32_t> (
                std::min<size_t> (static_cast<size_t> (pickBlock (rng)), length - offset));
            std::copy (left.begin() + static_cast<long> (offset), left.begin() + static_cast<long> (offset) + n,
                       x.begin());
            std::copy (right.begin() + static_cast<long> (offset), right.begin() + static_cast<long> (offset) + n,
                       x.begin() + n);
            processLanes<L> (kernel.state(), x.data(), y.data(), n);
            std::copy (y.begin(), y.begin() + n, left.begin() + static_cast<long> (offset));
            std::copy (y.begin() + n, y.begin() + 2 * n, right.begin() + static_cast<long> (offset));
            offset += static_cast<size_t> (n);
        }
        ASSERT_EQ (std::memcmp (left.data(), expectL.data(), length * sizeof (double)), 0) << L::width << " " << c.rate;
        ASSERT_EQ (std::memcmp (right.data(), expectR.data(), length * sizeof (double)), 0)
            << L::width << " " << c.rate;
        ASSERT_EQ (std::memcmp (&kernel.state(), &plain.state(), offsetof (ReverbState, blockIn)), 0) << L::width;
    }
}
} // namespace

TEST (ReverbKernel, EveryWidthMatchesTheReferenceBitForBit)
{
    expectKernelMatchesReference<Lanes<2>>();
    expectKernelMatchesReference<PlainLanes<1>>();
    expectKernelMatchesReference<PlainLanes<4>>();
    expectKernelMatchesReference<PlainLanes<8>>();
}
