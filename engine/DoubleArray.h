#pragma once

#include <cstdint>

// The engine's growable array: data, size, capacity and whether it owns its storage.
// Grows by the sizing rule (capacities 16, 32, 64, ...) and never shrinks. An array may also
// wrap storage that someone else owns (ownsData false); it then never frees it.
template <typename T>
struct GrowableArray
{
    T* data = nullptr;
    int32_t size = 0;
    int32_t capacity = 0;
    bool ownsData = false;

    GrowableArray() = default;
    ~GrowableArray();
    GrowableArray (const GrowableArray&) = delete;
    GrowableArray& operator= (const GrowableArray&) = delete;

    // Grows the storage to exactly n elements when n exceeds the capacity, keeping the first
    // `size` elements; a negative n never grows anything. Allocates; throws std::bad_alloc.
    void reserve (int32_t n);

    // The sizing rule: when n exceeds the capacity, grow to max(capacity, 16) doubled until it
    // holds n (2,147,483,647 past 1,073,741,823); then size = n. A count of 0 or less allocates
    // nothing.
    void sizeFor (int32_t n);

    // Uses `storage` (capacity elements, owned by the caller) without copying or freeing it.
    void wrap (T* storage, int32_t storageCapacity);

    T& operator[] (int32_t i) { return data[i]; }
    const T& operator[] (int32_t i) const { return data[i]; }
};

using DoubleArray = GrowableArray<double>;
using FlagArray = GrowableArray<uint8_t>;

// The capacity that the sizing rule gives for n elements, starting from `capacity`.
int32_t sizedCapacity (int32_t capacity, int32_t n);
