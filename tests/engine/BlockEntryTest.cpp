/*
 * Feeds noise through reverbProcessBlock and checks how its frame size, input counts, output
 * counts and buffers relate. Most tests run two fresh engines at 48 kHz on the same noise and
 * demand exactly equal doubles, so any difference in how a block is delivered shows up. An engine
 * keeps state between calls, so each run being compared needs an engine of its own.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
struct Block
{
    std::vector<double> inL, inR, outL, outR;
    // A count no call should hand back, so that even a returned 0 can be told from an argument
    // that was never written.
    int32_t outLSize = -7;
    int32_t outRSize = -7;

    // Two Blocks with the same n and seed hold identical noise, which is what makes runs on
    // separate engines comparable. The outputs start at 99.0, far outside the noise, to mark
    // samples that were not written.
    explicit Block (int32_t n, uint64_t seed = 1)
        : inL (testNoise (static_cast<size_t> (n), seed)),
          inR (testNoise (static_cast<size_t> (n), seed + 1)),
          outL (static_cast<size_t> (n), 99.0),
          outR (static_cast<size_t> (n), 99.0)
    {
    }

    void run (TestEngine& e, double frameSize)
    {
        // Both inputs report their full length whatever frameSize says, so a test can ask for
        // fewer or more samples than the inputs hold.
        auto n = static_cast<int32_t> (inL.size());
        reverbProcessBlock (e.holder(), frameSize, inL.data(), &n, inR.data(), &n, outL.data(), &outLSize, outR.data(),
                            &outRSize);
    }
};
} // namespace

TEST (BlockEntry, InPlaceGivesTheSameResultAsSeparateOutputs)
{
    TestEngine separate (48000.0);
    Block a (1000);
    a.run (separate, 1000);

    TestEngine inPlace (48000.0);
    Block b (1000);
    auto n = int32_t { 1000 };
    int32_t sizeL = 0;
    int32_t sizeR = 0;
    // The inputs double as outputs here, so each input sample has to be read before its place is
    // overwritten.
    reverbProcessBlock (inPlace.holder(), 1000, b.inL.data(), &n, b.inR.data(), &n, b.inL.data(), &sizeL, b.inR.data(),
                        &sizeR);
    EXPECT_EQ (sizeL, 1000);
    EXPECT_EQ (sizeR, 1000);
    EXPECT_EQ (b.inL, a.outL);
    EXPECT_EQ (b.inR, a.outR);
}

TEST (BlockEntry, FrameSizeDecidesHowManySamplesComeBack)
{
    // The count handed back is frameSize cut towards zero and held within 0 to n: 2.9 gives 2,
    // 1e300 gives 3, and -3.0 and NaN give 0.
    const struct
    {
        int32_t n;
        double frameSize;
        int32_t handedBack;
    } cases[] = { { 0, 0.0, 0 },
                  { 5, 0.0, 0 },
                  { 5, 0.5, 0 },
                  { 5, -3.0, 0 },
                  { 3, 2.9, 2 },
                  { 3, 3.0, 3 },
                  { 3, std::numeric_limits<double>::quiet_NaN(), 0 },
                  { 3, 1e300, 3 } };
    for (const auto& c : cases)
    {
        TestEngine e (48000.0);
        Block b (c.n);
        b.run (e, c.frameSize);
        EXPECT_EQ (b.outLSize, c.handedBack) << c.n << " " << c.frameSize;
        EXPECT_EQ (b.outRSize, c.handedBack);
        // The index moves one step per input sample, not per sample handed back: 5 samples with
        // frame size 0 still leave it at 5.
        EXPECT_EQ (e.state().fdnIndex, c.n) << "the whole block is processed";
        for (int32_t k = c.handedBack; k < c.n; ++k)
        {
            EXPECT_EQ (b.outL[static_cast<size_t> (k)], 99.0);
            EXPECT_EQ (b.outR[static_cast<size_t> (k)], 99.0);
        }
    }
}

TEST (BlockEntry, LoadsTheDefaultsOfAFreshState)
{
    auto storage = std::make_unique<ReverbState>();
    ReverbState* engine = storage.get();
    // Unlike TestEngine, this calls neither reverbAttach nor reverbPrepare, so the first block has
    // to initialise the state itself.
    reverbStartUp (&engine);
    // Bytes of 0x55 make nonzero doubles, so the 0.0 found later shows that the line was cleared
    // and not merely zero from allocation.
    std::memset (engine->preLine, 0x55, sizeof engine->preLine);

    std::vector<double> l (8, 0.25);
    std::vector<double> r (8, 0.25);
    int32_t n = 8;
    int32_t outL = 0;
    int32_t outR = 0;
    reverbProcessBlock (&engine, 8, l.data(), &n, r.data(), &n, l.data(), &outL, r.data(), &outR);
    EXPECT_TRUE (engine->initialised);
    EXPECT_EQ (engine->preLine[0][100], 0.0);
    EXPECT_EQ (engine->fdnIndex, 8.0);
}

// Blocks longer than the working storage run in steps, as if the caller had split them.
TEST (BlockEntry, LongBlocksMatchSplitBlocks)
{
    TestEngine whole (48000.0);
    Block a (10000);
    a.run (whole, 10000);
    EXPECT_EQ (a.outLSize, 10000);

    TestEngine split (48000.0);
    // The temporary Blocks use the default seed, so l and r equal the inputs of a. They are
    // processed in place as 4096, 4096 and 1808 samples.
    auto l = Block (10000).inL;
    auto r = Block (10000).inR;
    split.process (l, r, 4096);
    EXPECT_EQ (a.outL, l);
    EXPECT_EQ (a.outR, r);
}

TEST (BlockEntry, ShortRightInputIsPaddedWithSilence)
{
    TestEngine e (48000.0);
    TestEngine ref (48000.0);
    Block b (100);
    Block padded (100);
    // The reference gets its 60 zeros explicitly. In b, samples 40 to 99 of the right input remain
    // noise, so reading past nRight would change the result.
    std::fill (padded.inR.begin() + 40, padded.inR.end(), 0.0);

    int32_t n = 100;
    int32_t nRight = 40;
    reverbProcessBlock (e.holder(), 100, b.inL.data(), &n, b.inR.data(), &nRight, b.outL.data(), &b.outLSize,
                        b.outR.data(), &b.outRSize);
    padded.run (ref, 100);
    EXPECT_EQ (b.outL, padded.outL);
    EXPECT_EQ (b.outR, padded.outR);
}
