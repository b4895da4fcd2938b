#include "ParameterTable.h"
#include "ProcessorTestUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <thread>

// Counts heap allocations made on a thread while that thread has counting on: operator new
// always, and malloc, calloc and realloc too (the framework's own buffers use them) unless a
// sanitizer owns the allocator.
namespace
{
thread_local bool counting = false;
std::atomic<int> allocations { 0 };

void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}
} // namespace

#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);

    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }
}
#endif

void* operator new (size_t size)
{
    noteAllocation();
    if (void* p = std::malloc (size > 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    return operator new (size);
}

void operator delete (void* p) noexcept
{
    std::free (p);
}

void operator delete[] (void* p) noexcept
{
    std::free (p);
}

void operator delete (void* p, size_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, size_t) noexcept
{
    std::free (p);
}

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

    int counted = -1;
    int probed = -1;
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> floats (2, 512);
            juce::AudioBuffer<double> doubles (2, 9000);
            juce::MidiBuffer midi;

            // The counter itself works: one allocation of each kind is seen.
            counting = true;
            int* volatile probe = new int (1); // volatile: the pair may not be optimised away
            delete probe;
            juce::HeapBlock<char> heapBlock (16);
            heapBlock.free();
            counting = false;
            probed = allocations.exchange (0);

            counting = true;
            for (int block = 0; block < 300; ++block)
            {
                floats.clear();
                doubles.clear();
                processor->processBlock (floats, midi);
                processor->processBlock (doubles, midi);
            }
            counting = false;
            counted = allocations.load();
        });

    audio.join();
    done = true;
    automation.join();

    EXPECT_GE (probed, 1);
    EXPECT_EQ (counted, 0);
}
