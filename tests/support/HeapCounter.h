#pragma once

// Counts heap allocations made on a thread while that thread has counting on: operator new
// always, and malloc, calloc and realloc too unless a sanitizer owns the allocator. A test
// program that links HeapCounter.cpp has its global allocation functions replaced by it.
namespace heapcounter
{
// This thread only.
void setCounting (bool on) noexcept;

// The allocations counted on every thread since the last call; starts again from 0.
int take() noexcept;
} // namespace heapcounter
