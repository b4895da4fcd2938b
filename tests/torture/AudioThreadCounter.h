#pragma once

#include <cstddef>
#include <cstdint>

// Heap and lock calls made by threads that have counting switched on, seen through the C library
// functions that this program defines in place of the C library's own (malloc, calloc, realloc,
// free and the aligned forms; pthread mutex and read-write locks). A plug-in loaded into the
// program calls them too. Counting never allocates or locks. Not available in sanitizer builds,
// whose runtimes own these functions.
namespace counter
{

// Whether this build counts.
bool available() noexcept;

// This thread only: switches counting on or off.
void begin() noexcept;
void end() noexcept;

struct Event
{
    const void* object; // the block allocated or freed, or the lock
    const void* caller; // the return address: where in which binary the call was made
};

// Clears every count and record. Call while no thread is counting.
void reset() noexcept;

int64_t allocations() noexcept;
int64_t frees() noexcept;
int64_t locks() noexcept;

// The first calls counted since reset (up to a fixed number), in order.
size_t numAllocationEvents() noexcept;
const Event& allocationEvent (size_t index) noexcept;
size_t numLockEvents() noexcept;
const Event& lockEvent (size_t index) noexcept;

} // namespace counter
