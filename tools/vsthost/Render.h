#pragma once

#include "PluginInstance.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vsthost
{

// Two channels of samples, left and right of equal length.
template <typename Sample>
struct StereoBuffer
{
    StereoBuffer() = default;
    explicit StereoBuffer (size_t numSamples) : left (numSamples), right (numSamples) {}

    size_t size() const noexcept { return left.size(); }

    std::vector<Sample> left;
    std::vector<Sample> right;
};

struct RenderOptions
{
    int32_t blockSize = 512; // samples per process call; the last call takes what remains
    bool inPlace = false; // hand the plug-in the same arrays as inputs and outputs
};

// Runs `input` through a resumed plug-in with two inputs and two outputs, on the calling thread
// (which is the plug-in's audio thread meanwhile): processReplacing for float samples,
// processDoubleReplacing for double. Allocates the output up front, nothing while processing.
// *processSeconds receives the wall-clock time spent inside the process calls.
template <typename Sample>
StereoBuffer<Sample> render (PluginInstance& plugin, const StereoBuffer<Sample>& input, const RenderOptions& options,
                             double* processSeconds = nullptr);

// Calls the process function matching Sample once.
void processBlock (PluginInstance& plugin, float** inputs, float** outputs, int32_t numSamples);
void processBlock (PluginInstance& plugin, double** inputs, double** outputs, int32_t numSamples);

} // namespace vsthost
