#include "HostFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace hosttest;

namespace
{
constexpr double rateHz = 48000.0;
constexpr int32_t blockSize = 256;
constexpr int32_t numBlocks = 1000;
constexpr int32_t numWriters = 3;

// Each writer thread owns parameters that no other thread sets. They are the ones that only
// scale or select what the engine reads (levels, mix, read positions), never what it writes into
// its rings, so the engine's state after a block does not depend on which of them reached it: a
// block whose output matches leaves no hidden difference for later blocks.
constexpr int32_t owned[numWriters][2] = { { mix, tPre }, { gEarly, tLateDel }, { gDiff, gDiff } };

struct Random
{
    uint32_t state;

    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

void spinFor (std::chrono::microseconds duration)
{
    const auto until = std::chrono::steady_clock::now() + duration;

    while (std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}
} // namespace

// Writer threads call setParameter while the audio thread processes. In each phase k the audio
// thread releases the writers, processes block k, and waits until each writer has made its one
// change of the phase. A change of phase k may reach block k or only block k + 1, but a block must
// run wholly with or wholly without each change: its output must equal the engine's, in blocks,
// with some subset of the phase's changes applied before the block and the rest after it. Output
// that matches no subset means a block saw a change half applied (or torn, or reordered).
TEST (AutomationStress, EveryBlockSeesEachChangeWhollyOrNotAtAll)
{
    auto plugin = openResumedPlugin (rateHz, blockSize);
    ASSERT_TRUE (plugin);

    // The change each writer makes in each phase, fixed up front.
    Random random { 2024 };
    std::vector<std::array<ExactSetting, numWriters>> plan (numBlocks);

    for (auto& phaseChanges : plan)
        for (int32_t w = 0; w < numWriters; ++w)
            phaseChanges[w] = exactSetting (owned[w][random.next() % 2], static_cast<int32_t> (random.next() % 65));

    std::vector<double> noiseLeft (numBlocks * blockSize);
    std::vector<double> noiseRight (numBlocks * blockSize);

    for (size_t i = 0; i < noiseLeft.size(); ++i)
    {
        noiseLeft[i] = 0.3 * (static_cast<double> (random.next() >> 8) / 8388608.0 - 1.0);
        noiseRight[i] = 0.3 * (static_cast<double> (random.next() >> 8) / 8388608.0 - 1.0);
    }

    std::atomic<int32_t> phase { -1 };
    std::atomic<int32_t> changesMade { 0 };
    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;

    for (int32_t w = 0; w < numWriters; ++w)
    {
        threads.emplace_back (
            [&, w]
            {
                Random delays { 77u + static_cast<uint32_t> (w) };

                for (int32_t k = 0; k < numBlocks; ++k)
                {
                    while (phase.load() < k)
                    {
                        if (stop.load())
                            return;

                        std::this_thread::yield();
                    }

                    // Land somewhere in or after the block (processing 256 samples takes tens of us).
                    spinFor (std::chrono::microseconds (delays.next() % 100));
                    plugin->setParameter (plan[k][w].index, plan[k][w].position);
                    ++changesMade;
                }
            });
    }

    // Hosts read parameters from any thread too.
    threads.emplace_back (
        [&]
        {
            while (! stop.load())
                for (int32_t i = 0; i < numParameters; ++i)
                    (void) plugin->getParameter (i);
        });

    ReferenceEngine applied (rateHz); // the engine before block k, with every change of phases < k
    ReferenceEngine candidate (rateHz);
    std::vector<double> expectedLeft (blockSize);
    std::vector<double> expectedRight (blockSize);
    std::vector<double> outLeft (blockSize);
    std::vector<double> outRight (blockSize);
    std::vector<float> floatIn (2 * blockSize);
    std::vector<float> floatOut (2 * blockSize);
    std::array<int32_t, 3> landed {}; // blocks with none, some, all of their phase's changes
    std::array<float, numParameters> lastSet; // the position the host set last, -1 for none
    lastSet.fill (-1.0f);

    // Subsets of the phase's changes as bit masks: none and all first, they are the common ones.
    std::vector<uint32_t> subsets { 0, (1u << numWriters) - 1 };

    for (uint32_t mask = 1; mask + 1 < (1u << numWriters); ++mask)
        subsets.push_back (mask);

    for (int32_t k = 0; k < numBlocks; ++k)
    {
        const auto offset = static_cast<size_t> (k) * blockSize;
        double* inputs[2] = { noiseLeft.data() + offset, noiseRight.data() + offset };
        const bool useFloat = k % 2 == 1;

        phase.store (k);

        if (useFloat)
        {
            // The float path widens exactly, so the engine sees the float samples as doubles.
            float* in[2] = { floatIn.data(), floatIn.data() + blockSize };
            float* out[2] = { floatOut.data(), floatOut.data() + blockSize };

            for (int32_t i = 0; i < blockSize; ++i)
            {
                in[0][i] = static_cast<float> (inputs[0][i]);
                in[1][i] = static_cast<float> (inputs[1][i]);
                inputs[0][i] = in[0][i];
                inputs[1][i] = in[1][i];
            }

            plugin->processReplacing (in, out, blockSize);

            for (int32_t i = 0; i < blockSize; ++i)
            {
                outLeft[i] = out[0][i];
                outRight[i] = out[1][i];
            }
        }
        else
        {
            double* out[2] = { outLeft.data(), outRight.data() };
            plugin->processDoubleReplacing (inputs, out, blockSize);
        }

        while (changesMade.load() < numWriters * (k + 1))
            std::this_thread::yield();

        for (const auto& change : plan[k])
            lastSet[change.index] = change.position;

        bool matched = false;

        for (auto mask : subsets)
        {
            candidate = applied;

            for (int32_t w = 0; w < numWriters; ++w)
                if ((mask & (1u << w)) != 0)
                    candidate.setParameter (plan[k][w].index, plan[k][w].value);

            std::copy (inputs[0], inputs[0] + blockSize, expectedLeft.begin());
            std::copy (inputs[1], inputs[1] + blockSize, expectedRight.begin());
            candidate.process (expectedLeft.data(), expectedRight.data(), blockSize);

            if (useFloat)
            {
                for (int32_t i = 0; i < blockSize; ++i)
                {
                    expectedLeft[i] = static_cast<float> (expectedLeft[i]);
                    expectedRight[i] = static_cast<float> (expectedRight[i]);
                }
            }

            if (expectedLeft == outLeft && expectedRight == outRight)
            {
                matched = true;
                applied = candidate;

                for (int32_t w = 0; w < numWriters; ++w)
                    if ((mask & (1u << w)) == 0)
                        applied.setParameter (plan[k][w].index, plan[k][w].value);

                ++landed[mask == 0 ? 0 : (mask == subsets[1] ? 2 : 1)];
                break;
            }
        }

        if (! matched)
        {
            // A parameter that no longer holds what the host set last lost a change.
            std::string lost;

            for (int32_t i = 0; i < numParameters; ++i)
                if (lastSet[i] >= 0.0f && plugin->getParameter (i) != lastSet[i])
                    lost += "\n  parameter " + std::to_string (i) + ": the host set " + std::to_string (lastSet[i])
                            + ", the plug-in holds " + std::to_string (plugin->getParameter (i));

            ADD_FAILURE() << "block " << k << " (" << (useFloat ? "float" : "double")
                          << ") matches no whole set of the changes made around it" << lost;
            break;
        }
    }

    stop.store (true);
    phase.store (numBlocks);

    for (auto& t : threads)
        t.join();

    RecordProperty ("blocksWithNoneOfTheirPhase", landed[0]);
    RecordProperty ("blocksWithSomeOfTheirPhase", landed[1]);
    RecordProperty ("blocksWithAllOfTheirPhase", landed[2]);
}
