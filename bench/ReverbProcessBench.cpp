/*
 * Times two ways of running the same reverb state: "engine" calls reverbProcessBlock, and "plain"
 * calls referenceProcessInPlace. engineArgs and plainArgs supply rate, block, depth and input
 * kind, which runEngine reads back by position through state.range. Each call builds a fresh
 * BenchEngine, optionally fills it with noise, and then times blocks processed in place. Because
 * processing overwrites its buffers, every iteration writes its input again inside the timed loop.
 */
#include "ReferenceReverb.h"
#include "engine/EnginePath.h"
#include "engine/Reverb.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

// ns per stereo sample: items are samples (one left and one right value each). The real-time
// factor is the sample rate divided by items per second. The engine runs the kernel path that
// QUORL_ENGINE_PATH names (else the widest this machine has); the run's context records it as
// engine_path.
namespace
{
// Owns one started and prepared state. The raw pointer is a member because the engine's functions
// take the address of a pointer; storage is declared first because engine is initialised from it.
struct BenchEngine
{
    std::unique_ptr<ReverbState> storage = std::make_unique<ReverbState>();
    ReverbState* engine = storage.get();

    BenchEngine (double rate, double modDepthPct)
    {
        // The state is started, then given its rate, then its depth. No other parameter is set
        // here.
        reverbStartUp (&engine);
        reverbPrepare (&engine, rate);
        reverbSetParameter (&engine, kParamModDepth, modDepthPct);
    }
};

std::vector<double> noise (size_t n, uint64_t seed)
{
    std::vector<double> v (n);
    for (auto& x : v)
    {
        // Unsigned arithmetic wraps modulo 2^64, so the sequence is well defined and depends on
        // the seed alone.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        x = 0.25 * (static_cast<double> (seed >> 11) * (2.0 / 9007199254740992.0) - 1.0);
    }
    return v;
}

// The values travel as the fourth benchmark argument, so the "tail" field in a result's name reads
// 0 for noise and 1 for silence.
enum Input
{
    noiseInput,
    silentTail
};

// The implementation is chosen at compile time, so the timed loop holds no run-time branch between
// the two.
template <bool plain>
void runEngine (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    const auto block = static_cast<int32_t> (state.range (1));
    const double depth = static_cast<double> (state.range (2));
    const auto input = static_cast<Input> (state.range (3));

    BenchEngine e (rate, depth);
    const auto sourceL = noise (static_cast<size_t> (block), 1);
    const auto sourceR = noise (static_cast<size_t> (block), 2);
    std::vector<double> left (sourceL);
    std::vector<double> right (sourceR);

    // The division rounds down and the extra block makes up for it: 48000 / 512 is 93, so 94
    // blocks or 48128 samples run. Both variants fill the state through the reference code, so
    // their tails start alike.
    if (input == silentTail)
    {
        // Run a second of noise, then time the decaying tail on silent input.
        for (int k = 0; k < static_cast<int> (rate) / block + 1; ++k)
        {
            left = sourceL;
            right = sourceR;
            referenceProcessInPlace (*e.engine, left.data(), right.data(), block);
        }
    }

    for (auto _ : state)
    {
        if (input == noiseInput)
        {
            std::memcpy (left.data(), sourceL.data(), left.size() * sizeof (double));
            std::memcpy (right.data(), sourceR.data(), right.size() * sizeof (double));
        }
        else
        {
            std::fill (left.begin(), left.end(), 0.0);
            std::fill (right.begin(), right.end(), 0.0);
        }
        if constexpr (plain)
        {
            referenceProcessInPlace (*e.engine, left.data(), right.data(), block);
        }
        else
        {
            // Set anew for each call, so that nothing a previous call wrote through these pointers
            // carries over. Input and output share buffers, as in the plain variant.
            int32_t n = block;
            int32_t outL = 0;
            int32_t outR = 0;
            reverbProcessBlock (&e.engine, block, left.data(), &n, right.data(), &n, left.data(), &outL, right.data(),
                                &outR);
        }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["ns_per_sample"] = benchmark::Counter (static_cast<double> (state.iterations() * block),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Divides by this run's own rate: 50 million samples per second is about 1134 times real time
    // at 44100 Hz but 260 at 192000 Hz.
    state.counters["x_realtime"] = benchmark::Counter (static_cast<double> (state.iterations() * block) / rate,
                                                       benchmark::Counter::kIsRate);
}

// The order of names and values must match the state.range indices in runEngine. The loops give 4
// x 3 x 2 = 24 noise cases, and one tail case follows.
void engineArgs (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "rate", "block", "depth", "tail" });
    for (int64_t rate : { 44100, 48000, 96000, 192000 })
        for (int64_t block : { 64, 512, 4096 })
            for (int64_t depth : { 2, 100 })
                b->Args ({ rate, block, depth, noiseInput });
    b->Args ({ 48000, 512, 2, silentTail });
}

// Each combination here also appears in engineArgs, so every plain result has an engine result to
// compare with.
void plainArgs (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "rate", "block", "depth", "tail" });
    for (int64_t depth : { 2, 100 })
        b->Args ({ 48000, 512, depth, noiseInput });
    b->Args ({ 48000, 512, 2, silentTail });
}
} // namespace

BENCHMARK (runEngine<false>)->Name ("engine")->Apply (engineArgs);
BENCHMARK (runEngine<true>)->Name ("plain")->Apply (plainArgs);

int main (int argc, char** argv)
{
    // Added before the run because the context is printed ahead of the results.
    benchmark::AddCustomContext ("engine_path", reverbEnginePath());
    benchmark::Initialize (&argc, argv);
    // Initialize removes the flags it knows; anything left over, such as a mistyped flag, ends the
    // program before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
