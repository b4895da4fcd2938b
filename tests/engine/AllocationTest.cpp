#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

// Counts operator new calls made on this thread while counting is on.
namespace
{
thread_local bool counting = false;
thread_local int allocations = 0;
} // namespace

void* operator new (size_t size)
{
    if (counting)
        ++allocations;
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

TEST (Allocation, SteadyStateBlocksNeverAllocate)
{
    TestEngine e (48000.0);
    std::vector<double> l = testNoise (10000, 1);
    std::vector<double> r = testNoise (10000, 2);
    std::vector<double> outL (l.size());
    std::vector<double> outR (r.size());

    counting = true;
    allocations = 0;
    for (int32_t block : { 64, 512, 4096, 1, 0, 10000 })
    {
        int32_t n = block;
        int32_t sizeL = 0;
        int32_t sizeR = 0;
        reverbProcessBlock (e.holder(), block, l.data(), &n, r.data(), &n, outL.data(), &sizeL, outR.data(), &sizeR);
        reverbSetParameter (e.holder(), kParamT60, 1.0 + block / 10000.0);
    }
    counting = false;
    EXPECT_EQ (allocations, 0);
}
