// The kernel for AVX-512F (built with -mavx512f; never -mfma), 8 lanes.
#include "engine/EnginePath.h"
#include "engine/ReverbKernel.h"

void reverbKernelAvx512 (ReverbState& state, const double* x, double* y, int32_t n)
{
    processLanes<Lanes<8>> (state, x, y, n);
}
