/*
 * Grows storage in two steps: sizeFor gets a rounded-up capacity from sizedCapacity, then reserve
 * moves the elements into a new block of that length.
 */
#include "engine/DoubleArray.h"

#include <algorithm>
#include <cstring>
#include <new>

int32_t sizedCapacity (int32_t capacity, int32_t n)
{
    if (n <= capacity)
        return capacity;

    int32_t c = std::max (capacity, int32_t { 16 });
    while (c < n)
        c = c > 1073741823 ? 2147483647 : c * 2;
    return c;
}

template <typename T>
GrowableArray<T>::~GrowableArray()
{
    if (ownsData)
        delete[] data;
}

template <typename T>
void GrowableArray<T>::reserve (int32_t n)
{
    if (n <= capacity)
        return;

    T* grown = new T[static_cast<size_t> (n)];
    if (size > 0)
        std::memcpy (grown, data, static_cast<size_t> (size) * sizeof (T));
    // Wrapped storage stays with its owner; only the copy belongs to this array.
    if (ownsData)
        delete[] data;
    data = grown;
    capacity = n;
    ownsData = true;
}

template <typename T>
void GrowableArray<T>::sizeFor (int32_t n)
{
    if (n <= 0)
    {
        size = std::max (n, int32_t { 0 });
        return;
    }
    reserve (sizedCapacity (capacity, n));
    size = n;
}

template <typename T>
void GrowableArray<T>::wrap (T* storage, int32_t storageCapacity)
{
    if (ownsData)
        delete[] data;
    data = storage;
    capacity = storageCapacity;
    size = 0;
    ownsData = false;
}

template struct GrowableArray<double>;
template struct GrowableArray<uint8_t>;
