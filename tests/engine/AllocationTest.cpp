/*
 * Counts heap allocations while a running engine processes blocks of several sizes, including
 * empty and very long ones, and takes parameter changes in between.
 */
#include "EngineFixture.h"
#include "HeapCounter.h"

#include <gtest/gtest.h>

TEST (Allocation, SteadyStateBlocksNeverAllocate)
{
    TestEngine e (48000.0);
    std::vector<double> l = testNoise (10000, 1);
    std::vector<double> r = testNoise (10000, 2);
    std::vector<double> outL (l.size());
    std::vector<double> outR (r.size());

    // Discards what was counted before. The buffers already exist, so setting up the test does not
    // count.
    heapcounter::take();
    heapcounter::setCounting (true);
    for (int32_t block : { 64, 512, 4096, 1, 0, 10000 })
    {
        int32_t n = block;
        int32_t sizeL = 0;
        int32_t sizeR = 0;
        reverbProcessBlock (e.holder(), block, l.data(), &n, r.data(), &n, outL.data(), &sizeL, outR.data(), &sizeR);
        reverbSetParameter (e.holder(), kParamT60, 1.0 + block / 10000.0);
    }
    // Counting stops before the check, which keeps the test framework's own allocations out of the
    // result.
    heapcounter::setCounting (false);
    EXPECT_EQ (heapcounter::take(), 0);
}
