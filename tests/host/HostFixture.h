#pragma once

#include "PluginInstance.h"
#include "PluginModule.h"
#include "Render.h"
#include "TestSignal.h"

#include "engine/Reverb.h"

#include <cstdint>
#include <memory>
#include <string>

namespace hosttest
{

// The plug-in binary under test (set by CMake).
std::string pluginPath();

// The module, loaded on first use and kept loaded for the rest of the process.
std::shared_ptr<vsthost::PluginModule> loadedModule();

// A new instance after effOpen; nullptr (and a test failure) if the plug-in does not load.
std::unique_ptr<vsthost::PluginInstance> openPlugin();

// A new instance given `rateHz` and `blockSize` and resumed, for processing.
std::unique_ptr<vsthost::PluginInstance> openResumedPlugin (double rateHz, int32_t blockSize);

// The engine on its own, as the plug-in runs it: started up with its defaults, prepared for a
// rate, processing in place in chunks of at most 4096 samples with denormals flushed to zero.
// Copyable (a plain record of a few megabytes on the heap).
class ReferenceEngine
{
public:
    explicit ReferenceEngine (double rateHz);
    ReferenceEngine (const ReferenceEngine& other);
    ReferenceEngine& operator= (const ReferenceEngine& other);

    // `value` in user units, as the plug-in's listener hands it over (a float widened).
    void setParameter (int32_t index, float value);
    void process (double* left, double* right, size_t numSamples);
    void process (vsthost::StereoBuffer<double>& signal)
    {
        process (signal.left.data(), signal.right.data(), signal.size());
    }

private:
    std::unique_ptr<ReverbState> storage;
    ReverbState* engine = nullptr;
};

// Parameter indices in table order.
enum ParameterIndex : int32_t
{
    t60 = 0,
    tPre,
    tLateDel,
    fLpf1,
    damp,
    gDriveIn,
    gEarly,
    gDiff,
    mix,
    bypass,
    modFreq,
    modDepth,
    numParameters
};

// A normalised position whose value in user units the plug-in computes exactly (linear ranges
// at multiples of 1/64), so that a test can hand the same value to the engine.
struct ExactSetting
{
    int32_t index;
    float position; // 0..1
    float value; // user units
};

// start + (end - start) * position for the linear ranges with exact ends.
ExactSetting exactSetting (int32_t index, int32_t sixtyFourths);

} // namespace hosttest
