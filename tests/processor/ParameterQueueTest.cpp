/*
 * Checks that a queue of parameter changes hands its consumer the newest value of a parameter, on
 * one thread, on overflow and with several producers at once. Producers call push with an index
 * and a value, and one consumer calls drain, whose callback receives what is pending. In the two
 * larger tests the values rise with time, so a stale one shows up in a plain comparison.
 */
#include "ParameterQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace
{
std::vector<std::pair<int, float>> drainAll (ParameterQueue& queue)
{
    std::vector<std::pair<int, float>> applied;
    queue.drain ([&] (int index, float value) { applied.emplace_back (index, value); });
    return applied;
}
} // namespace

TEST (ParameterQueue, AppliesTheLatestValueOfEachChangedParameterOnce)
{
    ParameterQueue queue;
    EXPECT_TRUE (drainAll (queue).empty());

    queue.push (7, 1.0f);
    queue.push (2, 5.0f);
    queue.push (7, -3.0f);
    queue.push (12, 9.0f); // outside the table
    queue.push (-1, 9.0f);

    // The order is by index, not by arrival: 7 was pushed first but comes after 2.
    const std::vector<std::pair<int, float>> expected { { 2, 5.0f }, { 7, -3.0f } };
    EXPECT_EQ (drainAll (queue), expected);
    EXPECT_TRUE (drainAll (queue).empty());
}

TEST (ParameterQueue, KeepsTheLatestValueWhenFarMoreChangesArriveThanItHolds)
{
    ParameterQueue queue;

    // The value round * 100 + index names both its round and its parameter: 307 is round 3, index
    // 7.
    for (int round = 0; round < 10 * ParameterQueue::capacity; ++round)
        for (int index = 0; index < numParameters; ++index)
            queue.push (index, static_cast<float> (round * 100 + index));

    const auto applied = drainAll (queue);
    ASSERT_EQ (applied.size(), (size_t) numParameters);

    for (int index = 0; index < numParameters; ++index)
        EXPECT_EQ (applied[(size_t) index].second,
                   static_cast<float> ((10 * ParameterQueue::capacity - 1) * 100 + index));

    // The overflow slots were emptied: nothing old comes back later.
    queue.push (3, -1.0f);
    const std::vector<std::pair<int, float>> expected { { 3, -1.0f } };
    EXPECT_EQ (drainAll (queue), expected);
}

TEST (ParameterQueue, NeverAppliesAnOlderValueAfterANewerOneUnderConcurrentProducers)
{
    // Each producer owns some parameters and sends them rising values, fast enough to overflow the
    // FIFO; the consumer drains meanwhile. Every parameter must rise monotonically at the consumer
    // and end at its last value.
    ParameterQueue queue;
    constexpr int producers = 3;
    constexpr int valuesPerParameter = 20000;
    std::atomic<int> running { producers };
    // Starts below the first value sent, 0, so that one is not counted as a regression.
    std::vector<float> lastApplied (numParameters, -1.0f);
    int regressions = 0;

    const auto consume = [&]
    {
        queue.drain (
            [&] (int index, float value)
            {
                regressions += value < lastApplied[(size_t) index] ? 1 : 0;
                lastApplied[(size_t) index] = value;
            });
    };

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
    {
        threads.emplace_back (
            [&, p]
            {
                // Producer 1 of 3 sends to 1, 4, 7 and 10. With a single sender for each
                // parameter, "older" and "newer" are well defined.
                for (int v = 0; v < valuesPerParameter; ++v)
                    for (int index = p; index < numParameters; index += producers)
                        queue.push (index, static_cast<float> (v));

                --running;
            });
    }

    while (running > 0)
        consume();

    for (auto& t : threads)
        t.join();

    // A producer may push after the loop's last drain and before running reaches 0; this drain
    // collects those values.
    consume();

    EXPECT_EQ (regressions, 0);
    for (int index = 0; index < numParameters; ++index)
        EXPECT_EQ (lastApplied[(size_t) index], static_cast<float> (valuesPerParameter - 1)) << index;
}
