#include "engine/Reverb.h"

#include <algorithm>
#include <cmath>

double roundHalfAway (double x)
{
    if (! (std::fabs (x) < 4503599627370496.0)) // 2^52 and above are whole; NaN passes through
        return x;
    if (x >= 0.5)
        return std::floor (x + 0.5);
    if (x > -0.5)
        return x * 0.0;
    return std::ceil (x - 0.5);
}

uint32_t isqrtFloor (uint32_t a)
{
    if (a == 0)
        return 0;

    uint32_t hi = std::min (a / 2 + 1, uint32_t { 65535 });
    if (a >= hi * hi)
        return hi;

    uint32_t lo = 0;
    uint32_t mid = hi / 2;
    for (;;)
    {
        if (mid <= lo)
            return mid;
        const uint32_t sq = mid * mid;
        if (sq == a)
            return mid;
        if (sq < a)
            lo = mid;
        else
            hi = mid;
        mid = lo + (hi - lo) / 2;
    }
}

void reverbPrimeList (double x, DoubleArray& primes)
{
    // One flag per odd number up to n: the flag count must fit the array's 32-bit size.
    x = std::min (x, 4294967293.0);
    primes.size = 0;
    if (! (x >= 2.0))
        return;
    if (x < 3.0)
    {
        primes.sizeFor (1);
        primes[0] = 2.0;
        return;
    }

    const uint32_t n = static_cast<uint32_t> (x);

    // Odd-only sieve: flag t stands for 2t + 1; flag 0 (the number 1) becomes the prime 2.
    const uint32_t numFlags = n / 2 + (n % 2);
    FlagArray flags;
    flags.sizeFor (static_cast<int32_t> (numFlags));
    std::fill (flags.data, flags.data + numFlags, uint8_t { 1 });
    uint32_t count = numFlags;

    const uint32_t r = isqrtFloor (n);
    for (uint32_t j = 3; j <= r; j += 2)
    {
        if (flags[static_cast<int32_t> (j / 2)] == 0)
            continue;
        for (uint64_t m = uint64_t { j } * j; m <= n; m += 2 * uint64_t { j })
        {
            uint8_t& flag = flags.data[m / 2];
            if (flag != 0)
            {
                flag = 0;
                --count;
            }
        }
    }

    primes.sizeFor (static_cast<int32_t> (count));
    primes[0] = 2.0;
    int32_t next = 1;
    for (uint32_t t = 1; t < numFlags; ++t)
        if (flags.data[t] != 0)
            primes[next++] = 2.0 * t + 1.0;
}

void reverbSetupDelays (ReverbState& s)
{
    // Too low a rate gives too few primes; too high a rate would make the sieve huge.
    if (! isUsableSampleRate (s.fs))
        return;

    DoubleArray primes;
    reverbPrimeList (s.fs * 0.25, primes);

    // The highest entry used is P[162]; with fewer primes the previous delays stay.
    if (primes.size < 163)
        return;

    for (int32_t i = 0; i < primes.size; ++i)
        primes[i] = primes[i] * 0.1; // tenths of a millisecond, in ms

    // The product first, then the division. Above 192 kHz a delay may exceed what its ring holds.
    auto samples = [&s, &primes] (int index, double limit)
    { return std::min (roundHalfAway (s.fs * primes[index] / 1000.0), limit); };

    for (int k = 0; k < 8; ++k)
    {
        s.fdnDelay[k] = samples (16 * (k + 1), kMaxLineSamples);
        s.fdnDelay[8 + k] = samples (16 * (k + 1) + 1, kMaxLineSamples);
        s.erTapL[k] = samples (34 + 16 * k, kMaxTapSamples);
        s.erTapR[k] = samples (50 + 16 * k, kMaxTapSamples);
    }
}
