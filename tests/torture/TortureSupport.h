#pragma once

#include "PluginInstance.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace torture
{

// xorshift32: the same sequence from the same seed on every machine.
struct Random
{
    uint32_t state;

    explicit Random (uint32_t seed) : state (seed != 0 ? seed : 0x9e3779b9u) {}

    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // 0 .. n - 1
    uint32_t below (uint32_t n) { return n == 0 ? 0 : next() % n; }
    // 0 .. 1
    float unit() { return static_cast<float> (next() >> 8) / 16777215.0f; }
    bool chance (uint32_t percent) { return below (100) < percent; }
};

// A top-level X11 window to open editors in; no window when there is no display. Prepares a
// bare X server (no window manager) so that the plug-in's windows can live on it.
class ParentWindow
{
public:
    ParentWindow();
    ~ParentWindow();

    ParentWindow (const ParentWindow&) = delete;
    ParentWindow& operator= (const ParentWindow&) = delete;

    bool exists() const noexcept { return window != 0; }
    // The native parent for effEditOpen: the X11 Window id.
    void* handle() const noexcept { return reinterpret_cast<void*> (window); }

private:
    void* display = nullptr;
    unsigned long window = 0;
};

// A stereo test signal, finite, between -level and level.
void fillNoise (Random& random, float level, float* left, float* right, size_t numSamples);
void fillNoise (Random& random, double level, double* left, double* right, size_t numSamples);

template <typename Sample>
bool allFinite (const Sample* samples, size_t numSamples)
{
    for (size_t i = 0; i < numSamples; ++i)
        if (! std::isfinite (samples[i]))
            return false;

    return true;
}

// Processes one plug-in on a thread of its own, block after block, until stopped: the host's
// audio thread. Buffers are allocated before the thread starts; the thread allocates nothing.
// The hook runs on the audio thread before each block (0, 1, ...) and once with -1 at the end.
class AudioThread
{
public:
    struct Options
    {
        bool useDouble = false;
        int32_t blockSize = 512;
        bool inPlace = false;
        float level = 0.5f;
        uint32_t seed = 1;
    };

    AudioThread (vsthost::PluginInstance& plugin, Options options, std::function<void (int64_t)> hook = {});
    ~AudioThread();

    void stop();
    int64_t blocksProcessed() const noexcept { return blocks.load(); }
    // The first block whose output held a sample that is not finite, or -1.
    int64_t firstNonFiniteBlock() const noexcept { return nonFinite.load(); }

private:
    void run();

    vsthost::PluginInstance& plugin;
    Options options;
    std::function<void (int64_t)> hook;
    std::vector<float> floatIn, floatOut;
    std::vector<double> doubleIn, doubleOut;
    std::atomic<bool> stopping { false };
    std::atomic<int64_t> blocks { 0 };
    std::atomic<int64_t> nonFinite { -1 };
    std::thread thread;
};

// Sets parameters of one plug-in from a thread of its own, as hosts automate, until stopped:
// random indices and positions, with a read-back after each set.
class AutomationThread
{
public:
    AutomationThread (vsthost::PluginInstance& plugin, uint32_t seed);
    ~AutomationThread();

    void stop();
    int64_t changesMade() const noexcept { return changes.load(); }

private:
    vsthost::PluginInstance& plugin;
    std::atomic<bool> stopping { false };
    std::atomic<int64_t> changes { 0 };
    std::thread thread;
};

// The host-side parameter values of an instance (0..1 each).
std::vector<float> parameterPositions (vsthost::PluginInstance& plugin);

// Restores `from`'s chunk into `to` until `to` holds exactly `from`'s positions: at once when the
// chunk is up to date, else after the framework's next copy of the values into its state (every
// 20 to 500 ms; seconds late under a sanitizer on a loaded machine). False after `patience`, with
// the positions that differ and the last chunk in `difference`. Main thread; `from` and `to` are
// different instances.
bool chunkRestoresExactly (vsthost::PluginInstance& from, vsthost::PluginInstance& to, std::string& difference,
                           std::chrono::milliseconds patience = std::chrono::seconds (10));

// The bytes as text, with everything outside printable ASCII as \xNN.
std::string printable (const std::vector<uint8_t>& bytes);

} // namespace torture
