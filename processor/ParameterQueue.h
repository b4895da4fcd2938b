#pragma once

#include "ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

// Parameter changes on their way from the threads that make them to the thread that runs the
// engine. Fixed storage: nothing here allocates.
//
// Producers (any thread, several at once) append (index, value) to a FIFO under a short spin
// lock. When the FIFO is full the change goes to the parameter's overflow slot instead, so the
// latest value of every parameter survives however many changes arrive while no audio runs.
// Every change carries its parameter's own sequence number, so the consumer can tell which of a
// FIFO entry and a slot is newer and never applies an older value after a newer one.
//
// The consumer (one at a time: the audio thread, or preparation, under the processor's callback
// lock) applies each changed parameter once with its latest value. The engine's coefficient update
// is a function of its fields alone, so between two engine calls only the latest value of each
// parameter matters, and a drain costs at most twelve updates however long the queue.
class ParameterQueue
{
public:
    static constexpr int capacity = 256;

    ParameterQueue() noexcept
    {
        for (auto& slot : overflow)
            slot.store (0);
    }

    // Any thread. Never allocates; waits only for another producer's few instructions.
    void push (int index, float value) noexcept
    {
        if (! juce::isPositiveAndBelow (index, numParameters))
            return;

        const juce::SpinLock::ScopedLockType lock (producerLock);

        auto sequence = ++nextSequence[(size_t) index];
        if (sequence == 0) // 0 marks an empty slot
            sequence = ++nextSequence[(size_t) index];

        if (fifo.getFreeSpace() > 0)
        {
            const auto scope = fifo.write (1);
            scope.forEach ([&] (int position) { changes[(size_t) position] = { index, value, sequence }; });
        }
        else
        {
            overflow[(size_t) index].store (pack (value, sequence));
        }
    }

    // The consumer. Calls apply (index, value) once for each parameter changed since the last drain,
    // with its latest value, in index order. Returns the number of calls. Never allocates.
    template <typename Apply>
    int drain (Apply&& apply) noexcept
    {
        auto sequences = appliedSequence;
        std::array<float, numParameters> latest {};
        std::array<bool, numParameters> changed {};

        const auto take = [&] (int index, float value, uint32_t sequence)
        {
            const auto i = (size_t) index;

            if (isNewer (sequence, sequences[i]))
            {
                sequences[i] = sequence;
                latest[i] = value;
                changed[i] = true;
            }
        };

        {
            const auto scope = fifo.read (fifo.getNumReady());
            scope.forEach (
                [&] (int position)
                {
                    const auto& change = changes[(size_t) position];
                    take (change.index, change.value, change.sequence);
                });
        }

        for (int i = 0; i < numParameters; ++i)
        {
            auto& slot = overflow[(size_t) i];
            auto packed = slot.load();

            if (packed == 0)
                continue;

            take (i, unpackValue (packed), static_cast<uint32_t> (packed));

            // Empty the slot unless a producer has refilled it meanwhile (then it is newer and
            // waits for the next drain). An emptied slot can never come back as a stale value.
            slot.compare_exchange_strong (packed, 0);
        }

        int applied = 0;

        for (int i = 0; i < numParameters; ++i)
        {
            if (changed[(size_t) i])
            {
                appliedSequence[(size_t) i] = sequences[(size_t) i];
                apply (i, latest[(size_t) i]);
                ++applied;
            }
        }

        return applied;
    }

private:
    struct Change
    {
        int index;
        float value;
        uint32_t sequence;
    };

    // Sequences of one parameter wrap after 2^32 changes; comparing differences keeps the order
    // right as long as fewer than 2^31 changes of one parameter wait between two drains.
    static bool isNewer (uint32_t candidate, uint32_t current) noexcept
    {
        return static_cast<int32_t> (candidate - current) > 0;
    }

    static uint64_t pack (float value, uint32_t sequence) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return (static_cast<uint64_t> (bits) << 32) | sequence;
    }

    static float unpackValue (uint64_t packed) noexcept
    {
        const auto bits = static_cast<uint32_t> (packed >> 32);
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    juce::AbstractFifo fifo { capacity };
    std::array<Change, capacity> changes {};
    juce::SpinLock producerLock;
    std::array<uint32_t, numParameters> nextSequence {}; // under producerLock
    std::array<std::atomic<uint64_t>, numParameters> overflow;
    std::array<uint32_t, numParameters> appliedSequence {}; // consumer only

    JUCE_DECLARE_NON_COPYABLE (ParameterQueue)
};
