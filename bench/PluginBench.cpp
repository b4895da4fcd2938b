// The built plug-in through the test host, beside peer reverbs loaded by the same host in the same
// run: real-time factor at 48 kHz with blocks of 512, float and double. Peers come from the
// command line (--peer=NAME=PATH[,index=value...]) or the QUORL_BENCH_PEERS environment variable
// (entries separated by ';'); parameters are set normalised, by index.
#include "PluginInstance.h"
#include "PluginModule.h"
#include "Render.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr double rateHz = 48000.0;

struct PluginSpec
{
    std::string name;
    std::string path;
    std::vector<std::pair<int32_t, float>> parameters;
};

// Only the first '=' parts name from path, and the path runs to the next comma.
// "Foo=/x/foo.so,3=0.5" gives the name Foo, the path /x/foo.so and parameter 3 at 0.5.
PluginSpec parseSpec (const std::string& text)
{
    PluginSpec spec;
    const auto equals = text.find ('=');
    spec.name = text.substr (0, equals);
    std::stringstream rest (text.substr (equals + 1));
    std::string item;
    std::getline (rest, spec.path, ',');
    while (std::getline (rest, item, ','))
    {
        const auto eq = item.find ('=');
        spec.parameters.emplace_back (std::stoi (item.substr (0, eq)), std::stof (item.substr (eq + 1)));
    }
    return spec;
}

// The framework may call this several times while it looks for an iteration count. Each call
// loads, configures and warms up the plug-in again, so the timed loop starts after the same
// preparation. A plug-in that cannot run is reported as an error, and the other benchmarks still
// run.
template <typename Sample>
void runPlugin (benchmark::State& state, PluginSpec spec)
{
    std::string error;
    auto module = vsthost::PluginModule::load (spec.path, error);
    if (module == nullptr)
    {
        state.SkipWithError (error.c_str());
        return;
    }
    auto plugin = vsthost::PluginInstance::create (module, error);
    if (plugin == nullptr)
    {
        state.SkipWithError (error.c_str());
        return;
    }
    constexpr bool isDouble = std::is_same_v<Sample, double>;
    // Only the double run asks for this ability; the float run goes on without a query.
    if (isDouble && ! plugin->canProcessDouble())
    {
        state.SkipWithError ("no double-precision processing");
        return;
    }

    const int32_t block = static_cast<int32_t> (state.range (0));
    // Rate, block size, precision and parameters are all set before resume(), so the first block
    // is already processed with the final configuration.
    plugin->open();
    plugin->setSampleRate (rateHz);
    plugin->setBlockSize (block);
    plugin->setProcessPrecision (isDouble);
    for (const auto& [index, value] : spec.parameters)
        plugin->setParameter (index, value);
    plugin->resume();

    // Every channel the plug-in has gets a buffer; the first two carry noise, the rest silence.
    const auto channels = static_cast<size_t> (
        std::max (plugin->getEffect().numInputs, plugin->getEffect().numOutputs));
    std::vector<std::vector<Sample>> source (channels, std::vector<Sample> (static_cast<size_t> (block)));
    // The seed is fixed and runs on from one channel to the next: each run gets the same noise,
    // but the two channels differ.
    uint64_t seed = 1;
    for (size_t c = 0; c < std::min<size_t> (2, channels); ++c)
        for (auto& x : source[c])
        {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            // The shift leaves 53 bits, which a double holds exactly. Scaling by 2 / 2^53 gives 0
            // up to just under 2, so x lies in [-0.25, 0.25).
            x = static_cast<Sample> (0.25 * (static_cast<double> (seed >> 11) * (2.0 / 9007199254740992.0) - 1.0));
        }
    auto inputs = source;
    std::vector<std::vector<Sample>> outputs (channels, std::vector<Sample> (static_cast<size_t> (block)));
    // These pointers stay valid for the whole run because the buffers are refilled in place and
    // never resized.
    std::vector<Sample*> in (channels);
    std::vector<Sample*> out (channels);
    for (size_t c = 0; c < channels; ++c)
    {
        in[c] = inputs[c].data();
        out[c] = outputs[c].data();
    }

    // One second to fill the delay lines before timing.
    for (int k = 0; k < static_cast<int> (rateHz) / block; ++k)
        vsthost::processBlock (*plugin, in.data(), out.data(), block);

    for (auto _ : state)
    {
        // Restores the input, so that each iteration processes the same block even if the previous
        // call wrote to its input buffers. The copy is part of the measured time.
        for (size_t c = 0; c < channels; ++c)
            std::memcpy (inputs[c].data(), source[c].data(), source[c].size() * sizeof (Sample));
        vsthost::processBlock (*plugin, in.data(), out.data(), block);
        benchmark::DoNotOptimize (out[0]);
        benchmark::ClobberMemory();
    }
    const double samples = static_cast<double> (state.iterations()) * block;
    state.SetItemsProcessed (static_cast<int64_t> (samples));
    // kIsRate divides by the elapsed time and kInvert takes the reciprocal, so the stored value is
    // in seconds per sample: 48 million samples in one second give about 20.8e-9.
    state.counters["ns_per_sample"] = benchmark::Counter (samples,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of audio produced per second of run time; those 48 million samples would give 1000.
    state.counters["x_realtime"] = benchmark::Counter (samples / rateHz, benchmark::Counter::kIsRate);
    plugin->suspend();
}

// Registration keeps its own copy of the spec, so callers may pass a temporary.
void registerPlugin (const PluginSpec& spec)
{
    for (bool isDouble : { false, true })
    {
        const std::string name = spec.name + (isDouble ? "/double" : "/float");
        auto* b = isDouble ? benchmark::RegisterBenchmark (name.c_str(), runPlugin<double>, spec)
                           : benchmark::RegisterBenchmark (name.c_str(), runPlugin<float>, spec);
        b->Arg (512)->ArgName ("block")->Unit (benchmark::kMicrosecond);
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Collects what is left for the benchmark library. The loop starts at 0 so that the program
    // name stays first, where Initialize expects it.
    std::vector<char*> rest;
    registerPlugin ({ "Quorlhall", QUORL_PLUGIN_PATH, {} });
    for (int i = 0; i < argc; ++i)
    {
        if (std::strncmp (argv[i], "--peer=", 7) == 0)
            registerPlugin (parseSpec (argv[i] + 7));
        else
            rest.push_back (argv[i]);
    }
    if (const char* peers = std::getenv ("QUORL_BENCH_PEERS"))
    {
        std::stringstream list (peers);
        std::string entry;
        // Empty entries, as from a doubled ';', are skipped.
        while (std::getline (list, entry, ';'))
            if (! entry.empty())
                registerPlugin (parseSpec (entry));
    }

    int restCount = static_cast<int> (rest.size());
    benchmark::Initialize (&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
