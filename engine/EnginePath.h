#pragma once

#include "engine/ReverbState.h"

#include <cstdint>

// The engine's processing comes in one kernel compiled for several instruction sets. The path is
// chosen once, when the engine library is loaded: the widest the CPU and the operating system
// support (cpuid, and the register state the OS saves, read with xgetbv), unless the environment
// variable QUORL_ENGINE_PATH names another one (sse2, avx2 or avx512). A path the machine cannot
// run is never chosen; a build with QUORL_ENGINE_PLAIN, or for a CPU other than x86-64, has the
// one path "plain". Every path gives the same output, bit for bit.

// The path in use: "sse2", "avx2", "avx512" or "plain".
const char* reverbEnginePath();

// Whether this build and this machine can run the named path.
bool reverbEnginePathAvailable (const char* name);

// The chosen kernel: processes n samples that are not bypassed (x[i] left, x[i + n] right, NaN
// already scrubbed) into y and advances the state. Audio thread; never allocates.
void reverbKernel (ReverbState& state, const double* x, double* y, int32_t n);

// The kernels themselves (KernelSse2.cpp, KernelAvx2.cpp, KernelAvx512.cpp); call them only
// through reverbKernel, which knows which ones this machine can run.
void reverbKernelBaseline (ReverbState& state, const double* x, double* y, int32_t n);
void reverbKernelAvx2 (ReverbState& state, const double* x, double* y, int32_t n);
void reverbKernelAvx512 (ReverbState& state, const double* x, double* y, int32_t n);
