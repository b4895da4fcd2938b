/*
 * Counts heap allocations while one thread processes 300 rounds of float and double blocks and
 * another keeps changing parameters. The count is first tried on known allocations, since a
 * counter that sees nothing would also report zero.
 */
#include "HeapCounter.h"
#include "ParameterTable.h"
#include "ProcessorTestUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

TEST (Allocation, SteadyProcessingNeverAllocatesWhileOtherThreadsAutomate)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, 512);
    std::atomic<bool> done { false };

    std::thread automation (
        [&]
        {
            std::mt19937 random (1);
            std::uniform_real_distribution<float> position (0.0f, 1.0f);
            auto& parameters = processor->getParameters();

            for (int i = 0; ! done; ++i)
                parameters[i % numParameters]->setValueNotifyingHost (position (random));
        });

    // -1 marks a count that was never stored, which fails both checks at the end.
    int counted = -1;
    int probed = -1;
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> floats (2, 512);
            // Far more than the 512 samples announced in prepareToPlay: an oversized block must
            // not allocate either. The buffers are built before counting starts.
            juce::AudioBuffer<double> doubles (2, 9000);
            juce::MidiBuffer midi;

            // The counter itself works: one allocation of each kind is seen.
            heapcounter::take();
            heapcounter::setCounting (true);
            int* volatile probe = new int (1); // volatile: the pair may not be optimised away
            delete probe;
            juce::HeapBlock<char> heapBlock (16);
            heapBlock.free();
            heapcounter::setCounting (false);
            probed = heapcounter::take();

            heapcounter::setCounting (true);
            for (int block = 0; block < 300; ++block)
            {
                floats.clear();
                doubles.clear();
                processor->processBlock (floats, midi);
                processor->processBlock (doubles, midi);
            }
            heapcounter::setCounting (false);
            counted = heapcounter::take();
        });

    // The audio thread is joined first, so automation runs throughout the measurement. Its loop
    // ends only once `done` is set; joining it earlier would wait forever.
    audio.join();
    done = true;
    automation.join();

    EXPECT_GE (probed, 1);
    EXPECT_EQ (counted, 0);
}
