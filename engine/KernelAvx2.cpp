// The kernel for AVX2 (built with -mavx2; never -mfma), 4 lanes.
#include "engine/EnginePath.h"
#include "engine/ReverbKernel.h"

void reverbKernelAvx2 (ReverbState& state, const double* x, double* y, int32_t n)
{
    processLanes<Lanes<4>> (state, x, y, n);
}
