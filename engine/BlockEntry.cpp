#include "engine/Reverb.h"

#include <algorithm>
#include <cmath>

namespace
{
// Frames to hand back: trunc(frameSize), 0 below 1 or for NaN, never more than processed.
int32_t handBackCount (double frameSize, int32_t processed)
{
    if (! (frameSize >= 1.0))
        return 0;
    return frameSize >= static_cast<double> (processed) ? processed : static_cast<int32_t> (frameSize);
}
} // namespace

void reverbProcessBlock (ReverbState** holder, double frameSize, const double* inL, const int32_t* inLSize,
                         const double* inR, const int32_t* inRSize, double* outL, int32_t* outLSize, double* outR,
                         int32_t* outRSize)
{
    ReverbState& s = *reverbGetState (holder);
    const int32_t n = std::max (*inLSize, int32_t { 0 });
    const int32_t nRight = std::clamp (*inRSize, int32_t { 0 }, n);
    const int32_t c = handBackCount (frameSize, n);

    // The working matrices wrap the state's own storage: no block allocates. All input of a step is
    // copied before any output is written, which makes in-place use safe. Longer blocks than the
    // storage holds run in steps of kMaxBlockSamples.
    DoubleMatrix input;
    DoubleMatrix output;
    input.values.wrap (s.blockIn, 2 * kMaxBlockSamples);
    output.values.wrap (s.blockOut, 2 * kMaxBlockSamples);

    int32_t offset = 0;
    do
    {
        const int32_t len = std::min (n - offset, int32_t { kMaxBlockSamples });
        input.rows = len;
        input.cols = 2;
        input.values.sizeFor (2 * len);
        std::copy (inL + offset, inL + offset + len, input.values.data);
        const int32_t rightLen = std::clamp (nRight - offset, int32_t { 0 }, len);
        std::copy (inR + offset, inR + offset + rightLen, input.values.data + len);
        std::fill (input.values.data + len + rightLen, input.values.data + 2 * len, 0.0);

        reverbProcess (s, input, output);

        const int32_t outLen = std::clamp (c - offset, int32_t { 0 }, len);
        std::copy (output.values.data, output.values.data + outLen, outL + offset);
        std::copy (output.values.data + output.rows, output.values.data + output.rows + outLen, outR + offset);
        offset += len;
    } while (offset < n);

    *outLSize = c;
    *outRSize = c;
}
