#include "engine/EnginePath.h"
#include "engine/Reverb.h"

#include <algorithm>
#include <cstdint>

// The block set-up and bypass; the processing itself is the kernel of the chosen path
// (ReverbKernel.h says how it stays bit for bit the reference's).
void reverbProcess (ReverbState& s, DoubleMatrix& in, DoubleMatrix& out)
{
    const int32_t n = std::max (in.rows, int32_t { 0 });
    out.values.sizeFor (2 * n);
    out.rows = n;
    out.cols = 2;
    std::fill (out.values.data, out.values.data + 2 * n, 0.0);

    double* x = in.values.data;
    for (int32_t k = 0; k < 2 * n; ++k)
        if (x[k] != x[k])
            x[k] = 0.0;

    double* y = out.values.data;
    if (s.bypass)
    {
        // Output is the scrubbed input; rings, filters and the LFO rest, the positions move on.
        std::copy (x, x + 2 * n, y);
        s.fdnIndex = (static_cast<int> (s.fdnIndex) + n) % kFdnRingLength;
        s.preIndex = (static_cast<int> (s.preIndex) + n) % kPreRingLength;
        return;
    }
    reverbKernel (s, x, y, n);
}
