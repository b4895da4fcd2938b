/*
 * Pins down how a DoubleArray sizes, grows and borrows its storage by checking its fields after
 * each call. sizeFor rounds the capacity up to a power of two and sets the size, reserve takes the
 * exact count and leaves the size alone, and wrap works on memory owned by the caller.
 */
#include "engine/DoubleArray.h"

#include <gtest/gtest.h>

TEST (DoubleArray, SizingRuleGivesPowersOfTwoFromSixteen)
{
    const struct
    {
        int32_t n, capacity;
    } cases[] = { { 0, 0 }, { -5, 0 }, { 1, 16 }, { 16, 16 }, { 17, 32 }, { 4097, 8192 }, { 8192, 8192 } };
    for (const auto& c : cases)
    {
        DoubleArray a;
        a.sizeFor (c.n);
        EXPECT_EQ (a.capacity, c.capacity) << c.n;
        EXPECT_EQ (a.size, c.n > 0 ? c.n : 0) << c.n;
        EXPECT_EQ (a.ownsData, c.n > 0) << c.n;
    }
}

TEST (DoubleArray, NeverShrinksAndKeepsItsElementsWhenGrowing)
{
    DoubleArray a;
    a.sizeFor (20);
    for (int32_t i = 0; i < 20; ++i)
        a[i] = i;
    double* before = a.data;

    a.sizeFor (5);
    EXPECT_EQ (a.capacity, 32);
    EXPECT_EQ (a.data, before);

    // Size is put back to 20 first; 33 then no longer fits in 32, so the elements must survive the
    // move to 64.
    a.sizeFor (20);
    a.sizeFor (33);
    EXPECT_EQ (a.capacity, 64);
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_EQ (a[i], i);
}

TEST (DoubleArray, SizingCapacityStopsAtTheLargest32BitCount)
{
    // 1073741824 is 2^30, the largest power of two an int32_t holds; one more would need 2^31, so
    // the capacity is capped at 2^31 - 1.
    EXPECT_EQ (sizedCapacity (0, 1073741824), 1073741824);
    EXPECT_EQ (sizedCapacity (0, 1073741825), 2147483647);
    EXPECT_EQ (sizedCapacity (1073741824, 2000000000), 2147483647);
}

TEST (DoubleArray, ReserveGrowsToExactlyTheCountAndIgnoresNegatives)
{
    DoubleArray a;
    a.reserve (-1);
    EXPECT_EQ (a.capacity, 0);
    EXPECT_EQ (a.data, nullptr);
    a.reserve (37);
    EXPECT_EQ (a.capacity, 37);
    EXPECT_EQ (a.size, 0);
}

TEST (DoubleArray, WrappedStorageIsUsedInPlaceAndNeverFreed)
{
    double storage[64] = {};
    {
        // The inner scope destroys the array before storage is read again.
        DoubleArray a;
        a.wrap (storage, 64);
        a.sizeFor (64);
        EXPECT_EQ (a.data, storage);
        EXPECT_FALSE (a.ownsData);
        a[63] = 1.0;
    }
    EXPECT_EQ (storage[63], 1.0);
}
