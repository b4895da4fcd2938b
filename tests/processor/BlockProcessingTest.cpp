/*
 * Feeds noise, silence and edge-case blocks through the audio processor and checks what reaches
 * the engine and what comes back. A test usually builds a processor with makePrepared, fills a
 * buffer with noiseBuffer and hands it to process, which overwrites the buffer in place, so copies
 * for comparison have to be taken first. To look inside, tests substitute subclasses that observe
 * the engine calls, or read the engine state after a block or a preparation. Where two results
 * must agree, two processors are given the same history, because the reverb carries its tail from
 * one block into the next.
 */
#include "ParameterTable.h"
#include "ProcessorTestUtils.h"

#include "engine/Reverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>
#include <xmmintrin.h>

namespace
{
// The buses are enabled before prepareToPlay, so preparation sees the final channel layout. The
// template argument lets a test put in a subclass that watches processSlice.
template <typename Processor = QuorlAudioProcessor>
std::unique_ptr<Processor> makePrepared (double rate = 48000.0)
{
    auto processor = std::make_unique<Processor>();
    processor->enableAllBuses();
    processor->prepareToPlay (rate, 512);
    return processor;
}

// The random draws are floats for either sample type, so one seed and size gives the same signal
// in both precisions. Channel 0 is filled completely before channel 1.
template <typename Sample>
juce::AudioBuffer<Sample> noiseBuffer (int channels, int samples, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    juce::AudioBuffer<Sample> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, static_cast<Sample> (uniform (random)));

    return buffer;
}

template <typename Sample>
void process (QuorlAudioProcessor& processor, juce::AudioBuffer<Sample>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// A negative zero counts as zero here and a NaN does not; a count of 0 gives true.
bool allZero (const double* values, int count)
{
    return std::all_of (values, values + count, [] (double v) { return v == 0.0; });
}

// Checks, at every engine call, that the engine's derived values belong to its stored fields and
// that denormals are flushed.
class ProbeProcessor : public QuorlAudioProcessor
{
public:
    // Both counters count engine calls, not samples: a block of 5000 samples is two calls (4096
    // and 904) and adds at most 2.
    std::atomic<int> inconsistent { 0 };
    std::atomic<int> denormalsKept { 0 };

protected:
    void processSlice (double* left, double* right, int numSamples) override
    {
        const auto& e = getEngineState();
        // Exact equality holds only while the engine derives these values by the same operations.
        // Multiplying by 0.01 instead of dividing by 100, for instance, can differ in the last bit
        // and would be counted as inconsistent.
        const bool consistent = e.mix == e.mixPct / 100.0 && e.earlyGain == powChecked (10.0, e.earlyDb / 20.0)
                                && e.tailGain == powChecked (10.0, e.tailDb / 20.0);
        inconsistent += consistent ? 0 : 1;

        // Flush-to-zero and denormals-are-zero (MXCSR bits 15 and 6).
        denormalsKept += (_mm_getcsr() & 0x8040) == 0x8040 ? 0 : 1;

        QuorlAudioProcessor::processSlice (left, right, numSamples);
    }
};
} // namespace

TEST (BlockProcessing, HandsTheEngineAtMost4096SamplesPerCall)
{
    const struct
    {
        // Full slices come first and the remainder last: 10000 is 4096 + 4096 + 1808. An empty
        // block still makes one call, with 0 samples.
        int samples;
        std::vector<int> calls;
    } cases[] = {
        { 4096, { 4096 } }, { 4097, { 4096, 1 } }, { 8192, { 4096, 4096 } }, { 10000, { 4096, 4096, 1808 } },
        { 0, { 0 } },       { 1, { 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.samples);
        // A new processor for each case and precision, because sliceSizes keeps growing from call
        // to call.
        auto doubles = makePrepared<RecordingProcessor>();
        auto doubleBlock = noiseBuffer<double> (2, c.samples, 1);
        process (*doubles, doubleBlock);
        EXPECT_EQ (doubles->sliceSizes, c.calls);

        auto floats = makePrepared<RecordingProcessor>();
        auto floatBlock = noiseBuffer<float> (2, c.samples, 1);
        process (*floats, floatBlock);
        EXPECT_EQ (floats->sliceSizes, c.calls);
    }
}

TEST (BlockProcessing, FloatBlocksGiveTheDoubleResultNarrowed)
{
    auto doubles = makePrepared();
    auto floats = makePrepared();

    // The same two processors run through all four sizes, so a difference in their state after one
    // block can still surface in a later one. 5000 is there to cross the 4096-sample split.
    for (const int samples : { 100, 5000, 37, 4096 })
    {
        auto floatBlock = noiseBuffer<float> (2, samples, (unsigned) samples);
        juce::AudioBuffer<double> doubleBlock;
        // Widening float to double is exact, so both processors start from equal input. The copy
        // has to come before processing, which overwrites floatBlock.
        doubleBlock.makeCopyOf (floatBlock);

        process (*floats, floatBlock);
        process (*doubles, doubleBlock);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < samples; ++i)
                ASSERT_EQ (floatBlock.getSample (c, i), static_cast<float> (doubleBlock.getSample (c, i)))
                    << samples << " " << c << " " << i;
    }
}

TEST (BlockProcessing, FloatConversionsKeepDenormalSamples)
{
    // With "bypass" Out the engine passes its input through, so only the conversions act: a
    // denormal float must be widened exactly and come back as itself, not as zero.
    auto processor = makePrepared();
    // Parameter 9 is "bypass", and 1.0 is its "Out" position.
    setParameterValue (*processor, 9, 1.0f);

    // The first three lie below the smallest normal float, about 1.2e-38. As doubles they are
    // ordinary numbers, so only a float conversion made with flushing on could lose them.
    const float samples[] = { 1.0e-40f, -3.0e-39f, std::numeric_limits<float>::denorm_min(), 0.25f };
    juce::AudioBuffer<float> block (2, 4);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i)
            block.setSample (c, i, samples[i]);

    process (*processor, block);

    // This comparison needs the normal floating-point mode to be back: with denormals-are-zero
    // still set, 1.0e-40f would compare equal to 0.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (block.getSample (c, i), samples[i]) << c << " " << i;
}

TEST (BlockProcessing, LeavesChannelsFromTwoOnAndNarrowBuffersAlone)
{
    auto processor = makePrepared<RecordingProcessor>();

    auto doubles = noiseBuffer<double> (3, 300, 2);
    // The copy owns its samples, so processing the original leaves it as the reference.
    const auto doublesBefore = doubles;
    process (*processor, doubles);
    EXPECT_EQ (0, std::memcmp (doubles.getReadPointer (2), doublesBefore.getReadPointer (2), 300 * sizeof (double)));
    // Channel 0 must have changed; otherwise a processor that did nothing at all would pass the
    // check on channel 2.
    EXPECT_NE (0, std::memcmp (doubles.getReadPointer (0), doublesBefore.getReadPointer (0), 300 * sizeof (double)));

    auto floats = noiseBuffer<float> (4, 300, 3);
    const auto floatsBefore = floats;
    process (*processor, floats);
    for (int c : { 2, 3 })
        EXPECT_EQ (0, std::memcmp (floats.getReadPointer (c), floatsBefore.getReadPointer (c), 300 * sizeof (float)));

    // One channel is not processed as if it were two: left as it is, no engine call.
    processor->sliceSizes.clear();
    auto mono = noiseBuffer<float> (1, 300, 4);
    const auto monoBefore = mono;
    process (*processor, mono);
    auto monoDouble = noiseBuffer<double> (1, 300, 4);
    const auto monoDoubleBefore = monoDouble;
    process (*processor, monoDouble);
    // With no channels there is no sample memory to look at, so the empty call list below is the
    // check for this buffer.
    auto none = juce::AudioBuffer<float> (0, 300);
    process (*processor, none);

    EXPECT_TRUE (processor->sliceSizes.empty());
    EXPECT_EQ (0, std::memcmp (mono.getReadPointer (0), monoBefore.getReadPointer (0), 300 * sizeof (float)));
    EXPECT_EQ (0,
               std::memcmp (monoDouble.getReadPointer (0), monoDoubleBefore.getReadPointer (0), 300 * sizeof (double)));
}

template <typename Sample>
void expectABlockFlaggedClearToBeSilence()
{
    // Both processors first get identical noise and so hold the same tail. Then one is given a
    // buffer that is only flagged clear and the other one real zeros; equal output means that the
    // flag was honoured.
    auto flagged = makePrepared();
    auto zeros = makePrepared();
    auto noise = noiseBuffer<Sample> (2, 2000, 5);
    auto sameNoise = noise;
    process (*flagged, noise);
    process (*zeros, sameNoise);

    // Flagged clear, with other samples in its memory (written through pointers taken before the
    // clearing): read as silence, as the all-zero block beside it is.
    juce::AudioBuffer<Sample> silent (2, 2000);
    // getWritePointer drops the buffer's clear flag, so the pointers are fetched before clear().
    // Fetching them afterwards would turn the 0.25 samples into ordinary input.
    Sample* const memory[2] = { silent.getWritePointer (0), silent.getWritePointer (1) };
    silent.clear();
    for (auto* channel : memory)
        std::fill (channel, channel + 2000, static_cast<Sample> (0.25));
    ASSERT_TRUE (silent.hasBeenCleared());

    juce::AudioBuffer<Sample> reference (2, 2000);
    for (int c = 0; c < 2; ++c)
        std::fill (reference.getWritePointer (c), reference.getWritePointer (c) + 2000, static_cast<Sample> (0));

    process (*flagged, silent);
    process (*zeros, reference);

    // Out comes the tail of the earlier noise, and the buffer no longer counts as clear.
    EXPECT_FALSE (silent.hasBeenCleared());
    // Without this, the comparison below would also pass if both outputs were silent.
    EXPECT_GT (silent.getMagnitude (0, 2000), static_cast<Sample> (0));
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (0, std::memcmp (silent.getReadPointer (c), reference.getReadPointer (c), 2000 * sizeof (Sample)))
            << c;
}

TEST (BlockProcessing, ABlockFlaggedClearIsSilenceInAndTailOutInBothPrecisions)
{
    {
        // The trace lasts until the end of its braces, so a failure is labelled with the precision
        // it came from.
        SCOPED_TRACE ("float");
        expectABlockFlaggedClearToBeSilence<float>();
    }
    {
        SCOPED_TRACE ("double");
        expectABlockFlaggedClearToBeSilence<double>();
    }
}

TEST (BlockProcessing, FlushesDenormalsWhileProcessingAndRestoresTheModeAfter)
{
    auto processor = makePrepared<ProbeProcessor>();
    // MXCSR belongs to the running thread, so both readings and the processing have to stay on
    // this one. The whole register is compared at the end, including the rounding mode and the
    // sticky exception flags.
    const auto before = _mm_getcsr();

    auto floats = noiseBuffer<float> (2, 5000, 6);
    process (*processor, floats);
    auto doubles = noiseBuffer<double> (2, 5000, 7);
    process (*processor, doubles);

    EXPECT_EQ (processor->denormalsKept, 0);
    EXPECT_EQ (_mm_getcsr(), before);
}

TEST (BlockProcessing, PreparationTakesTheRateAndIgnoresTheBlockSize)
{
    // Built without makePrepared, which fixes the block size at 512.
    auto small = std::make_unique<QuorlAudioProcessor>();
    auto large = std::make_unique<QuorlAudioProcessor>();
    small->prepareToPlay (96000.0, 64);
    large->prepareToPlay (96000.0, 8192);

    // These references must stay tied to the live engines: after the second prepareToPlay, a.fs is
    // expected to read 44100 without being fetched again.
    const auto& a = small->getEngineState();
    const auto& b = large->getEngineState();
    EXPECT_EQ (a.fs, 96000.0);
    EXPECT_EQ (0, std::memcmp (a.fdnDelay, b.fdnDelay, sizeof (a.fdnDelay)));
    EXPECT_EQ (0, std::memcmp (a.fdnGain, b.fdnGain, sizeof (a.fdnGain)));
    EXPECT_EQ (a.preSamples, b.preSamples);
    EXPECT_EQ (a.lateSamples, b.lateSamples);

    small->prepareToPlay (44100.0, 64);
    EXPECT_EQ (a.fs, 44100.0);
    // The engine behind b is still at 96000, so differing delays show that they were worked out
    // anew for 44100.
    EXPECT_NE (0, std::memcmp (a.fdnDelay, b.fdnDelay, sizeof (a.fdnDelay)));
}

TEST (BlockProcessing, ASwitchOnClearsTheNetworkButNotThePreAndLateDelays)
{
    auto processor = makePrepared();
    // 6000 samples are 125 ms at 48 kHz, longer than the defaults of 25 ms and 50 ms for the early
    // and late delays.
    auto noise = noiseBuffer<double> (2, 6000, 8);
    process (*processor, noise);

    processor->releaseResources();
    processor->prepareToPlay (48000.0, 512);

    const auto& e = processor->getEngineState();
    // The two-dimensional arrays are scanned as one run of doubles from their first element, so
    // the count must be rings times ring length. The late line is scanned with the network's ring
    // length, not that of the pre line.
    EXPECT_TRUE (allZero (&e.fdnLine[0][0], kNumFdnRings * kFdnRingLength));
    EXPECT_FALSE (allZero (&e.preLine[0][0], 2 * kPreRingLength));
    EXPECT_FALSE (allZero (&e.lateLine[0][0], 2 * kFdnRingLength));
}

TEST (BlockProcessing, ChangesMadeBeforeABlockApplyFromItsFirstEngineCall)
{
    auto processor = makePrepared<RecordingProcessor>();

    // Parameter 0 is the reverb time, 2.0 by default. The 10000 samples take three engine calls,
    // so a change picked up late would leave 2.0 in the first entry. 3.0 and 1.5 are exact in
    // float, so no tolerance is needed.
    setParameterValue (*processor, 0, 3.0f);
    auto block = noiseBuffer<double> (2, 10000, 9);
    process (*processor, block);
    EXPECT_EQ (processor->t60AtSlice, (std::vector<double> { 3.0, 3.0, 3.0 }));

    // Changes made before the switch-on are in the engine when preparation returns.
    setParameterValue (*processor, 0, 1.5f);
    // No block runs between the change and the check, so preparation itself has to bring the value
    // into the engine.
    processor->prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor->getEngineState().t60, 1.5);
}

TEST (BlockProcessing, EveryEngineCallSeesAWholeParameterSet)
{
    // Other threads automate while the audio thread processes: at every engine call the derived
    // coefficients must belong to the stored parameters.
    auto processor = makePrepared<ProbeProcessor>();
    std::atomic<bool> done { false };

    std::vector<std::thread> automation;
    for (int t = 0; t < 2; ++t)
    {
        // t is captured by value because the loop moves on while the thread is running.
        automation.emplace_back (
            [&, t]
            {
                std::mt19937 random ((unsigned) t);
                std::uniform_real_distribution<float> position (0.0f, 1.0f);
                auto& parameters = processor->getParameters();

                // 6, 7 and 8 are the early level, tail level and mix, whose derived values
                // ProbeProcessor compares. 0 is the reverb time, which adds traffic but is not
                // part of that comparison.
                while (! done)
                    for (const int index : { 0, 6, 7, 8 })
                        parameters[index]->setValueNotifyingHost (position (random));
            });
    }

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> floats (2, 256);
            // 4500 samples make two engine calls (4096 and 404), so changes can also arrive
            // between slices of one block. With the 256-sample block that is three calls a round,
            // 600 in all.
            juce::AudioBuffer<double> doubles (2, 4500);
            for (int block = 0; block < 200; ++block)
            {
                // Processing leaves its output in the buffers, so they are emptied again each
                // round to keep the input silent.
                floats.clear();
                doubles.clear();
                process (*processor, floats);
                process (*processor, doubles);
            }
        });

    // The audio thread is joined before done is set, so automation keeps running for as long as
    // blocks are processed.
    audio.join();
    done = true;
    for (auto& t : automation)
        t.join();

    EXPECT_EQ (processor->inconsistent, 0);
}
