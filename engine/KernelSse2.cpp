// The kernel for the baseline instruction set (SSE2 on x86-64, or the plain lanes), 2 lanes.
#include "engine/EnginePath.h"
#include "engine/ReverbKernel.h"

void reverbKernelBaseline (ReverbState& state, const double* x, double* y, int32_t n)
{
    processLanes<Lanes<2>> (state, x, y, n);
}
