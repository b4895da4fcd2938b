#pragma once

#include "engine/Reverb.h"

#include <cstdint>
#include <memory>
#include <vector>

// An engine record on the heap (it is several megabytes), started up with its defaults loaded.
struct TestEngine
{
    std::unique_ptr<ReverbState> storage = std::make_unique<ReverbState>();
    ReverbState* engine = storage.get();

    TestEngine()
    {
        reverbStartUp (&engine);
        reverbAttach (&engine);
    }

    explicit TestEngine (double rate) : TestEngine() { reverbPrepare (&engine, rate); }

    ReverbState& state() { return *engine; }
    ReverbState** holder() { return &engine; }

    // In place through the block entry, in chunks of at most `chunk` samples.
    void process (std::vector<double>& left, std::vector<double>& right, int32_t chunk = kMaxBlockSamples)
    {
        const auto total = static_cast<int32_t> (left.size());
        for (int32_t offset = 0; offset < total; offset += chunk)
        {
            int32_t len = std::min (chunk, total - offset);
            int32_t outL = 0;
            int32_t outR = 0;
            reverbProcessBlock (&engine, len, left.data() + offset, &len, right.data() + offset, &len,
                                left.data() + offset, &outL, right.data() + offset, &outR);
        }
    }
};

// Deterministic white noise in -1..1 (a 64-bit LCG, top bits).
inline std::vector<double> testNoise (size_t n, uint64_t seed, double gain = 1.0)
{
    std::vector<double> v (n);
    for (auto& x : v)
    {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        x = gain * (static_cast<double> (seed >> 11) * (2.0 / 9007199254740992.0) - 1.0);
    }
    return v;
}
