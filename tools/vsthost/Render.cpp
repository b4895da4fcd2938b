/*
 * Feeds a stereo signal through a plug-in block by block and collects what it writes. The template
 * render walks both channels by pointer offsets, and overload resolution on the sample type picks
 * the processBlock that makes the matching plug-in call. Only that call is timed, not the copying
 * before it.
 */
#include "Render.h"

#include <algorithm>
#include <chrono>

namespace vsthost
{

void processBlock (PluginInstance& plugin, float** inputs, float** outputs, int32_t numSamples)
{
    plugin.processReplacing (inputs, outputs, numSamples);
}

void processBlock (PluginInstance& plugin, double** inputs, double** outputs, int32_t numSamples)
{
    plugin.processDoubleReplacing (inputs, outputs, numSamples);
}

template <typename Sample>
StereoBuffer<Sample> render (PluginInstance& plugin, const StereoBuffer<Sample>& input, const RenderOptions& options,
                             double* processSeconds)
{
    using Clock = std::chrono::steady_clock;

    const auto total = input.size();
    // Raised to at least 1, because a step of zero would keep the loop below from ever advancing.
    const auto blockSize = static_cast<size_t> (std::max<int32_t> (1, options.blockSize));

    // In place, the output starts as a copy of the input; otherwise the input is copied to a
    // scratch pair so that the plug-in never writes into the caller's data.
    StereoBuffer<Sample> output = options.inPlace ? input : StereoBuffer<Sample> (total);
    StereoBuffer<Sample> source = options.inPlace ? StereoBuffer<Sample>() : input;
    Clock::duration busy {};

    for (size_t offset = 0; offset < total; offset += blockSize)
    {
        // With 1000 samples and blocks of 512, the calls get 512 and then 488 samples.
        const auto n = std::min (blockSize, total - offset);
        Sample* outs[2] = { output.left.data() + offset, output.right.data() + offset };
        Sample* ins[2] = { outs[0], outs[1] };

        if (! options.inPlace)
        {
            ins[0] = source.left.data() + offset;
            ins[1] = source.right.data() + offset;
        }

        const auto start = Clock::now();
        processBlock (plugin, ins, outs, static_cast<int32_t> (n));
        busy += Clock::now() - start;
    }

    if (processSeconds != nullptr)
        *processSeconds = std::chrono::duration<double> (busy).count();

    return output;
}

// The template's body is visible only in this source file, so both sample types are instantiated
// here for other files to link against.
template StereoBuffer<float> render (PluginInstance&, const StereoBuffer<float>&, const RenderOptions&, double*);
template StereoBuffer<double> render (PluginInstance&, const StereoBuffer<double>&, const RenderOptions&, double*);

} // namespace vsthost
