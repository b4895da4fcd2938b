/*
 * Replaces the program's global operator new and delete and, outside sanitizer builds, malloc,
 * calloc and realloc, so that allocations can be counted. Each thread has its own switch, but all
 * add to one atomic total. free is not replaced, as the blocks still come from the C library's
 * allocator.
 */
#include "HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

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

namespace heapcounter
{
void setCounting (bool on) noexcept
{
    counting = on;
}

int take() noexcept
{
    // Reads and clears in one step, so an allocation on another thread cannot fall between the two
    // and be lost.
    return allocations.exchange (0);
}
} // namespace heapcounter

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
    // malloc (0) may return null, which would look like a failure here.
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
