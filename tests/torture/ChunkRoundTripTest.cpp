// A chunk saved by one instance restores every parameter exactly in another, for positions that
// hosts send at the edges of the scale: tiny ones (denormals among them, from automation curves
// that approach 0) and those just below 1.
#include "HostFixture.h"
#include "MessageLoop.h"
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace
{
class ChunkRoundTrip : public ::testing::TestWithParam<float>
{
};
} // namespace

TEST_P (ChunkRoundTrip, RestoresTheSavedPositionsExactly)
{
    auto saved = hosttest::openPlugin();
    auto restored = hosttest::openPlugin();
    ASSERT_TRUE (saved && restored);

    // After the framework's first copy of the values into the state (100 ms after construction):
    // parameters that the host sets while that copy runs can be lost, a race this test leaves alone.
    vsthost::runMessageLoopFor (std::chrono::milliseconds (300));

    for (int32_t i = 0; i < saved->getNumParameters(); ++i)
        saved->setParameter (i, GetParam());

    std::string difference;
    EXPECT_TRUE (torture::chunkRestoresExactly (*saved, *restored, difference)) << difference;
}

// Values in user units are the range's start plus up to 200 times the position; the chunk holds
// them with twenty decimals, of which the framework reads eighteen back: too few below 1e-10.
INSTANTIATE_TEST_SUITE_P (Positions, ChunkRoundTrip,
                          ::testing::Values (1.0e-40f, 1.0e-30f, 1.0e-20f, 1.0e-12f, 1.0e-11f, 3.3e-11f, 1.0e-9f,
                                             1.0e-7f, 0.5f, std::nextafter (1.0f, 0.0f)));
