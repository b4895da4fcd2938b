/*
 * Picks one kernel during static initialisation and sends later blocks straight to it. The
 * processor probe fills the availability flags of the path table, the chooser walks that table
 * once, and the kernel call uses the stored choice without testing again. Probe, table and choice
 * must stay declared in that order, as each initialiser reads the one before.
 */
#include "engine/EnginePath.h"

#include <cstdlib>
#include <cstring>

#if ! defined(QUORL_ENGINE_PLAIN) && defined(__x86_64__)
 #define QUORL_WIDE_KERNELS 1
 #include <cpuid.h>
#endif

namespace
{
using Kernel = void (*) (ReverbState&, const double*, double*, int32_t);

struct Path
{
    const char* name;
    Kernel kernel;
    bool available;
};

#if QUORL_WIDE_KERNELS
// The OS must save the wider registers on a context switch (XCR0, read with xgetbv) as well as
// the CPU having the instructions (cpuid leaves 1 and 7).
struct WideSupport
{
    bool avx2 = false;
    bool avx512 = false;
};

WideSupport wideSupport()
{
    WideSupport support;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid (1, &a, &b, &c, &d) == 0)
        return support;
    const bool osSavesState = (c & bit_OSXSAVE) != 0;
    const bool avx = (c & bit_AVX) != 0;
    // xgetbv is an illegal instruction unless OSXSAVE is set, so this return must come before it.
    // Leaf 7 is read only if the CPU reports it.
    if (! osSavesState || ! avx || __get_cpuid_max (0, nullptr) < 7)
        return support;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0)); // XCR0
    const unsigned long long xcr0 = low | static_cast<unsigned long long> (high) << 32;
    // An XCR0 of 0x07 passes this test but not the next, since 0x07 & 0xe6 is 0x06; 0xe7 passes
    // both.
    const bool ymm = (xcr0 & 0x06) == 0x06; // SSE and AVX state
    const bool zmm = (xcr0 & 0xe6) == 0xe6; // and the opmask, ZMM_Hi256 and Hi16_ZMM state
    __cpuid_count (7, 0, a, b, c, d);
    support.avx2 = ymm && (b & bit_AVX2) != 0;
    support.avx512 = ymm && zmm && (b & bit_AVX512F) != 0;
    return support;
}

const WideSupport support = wideSupport();

// Narrowest first.
const Path paths[] = {
    { "sse2", reverbKernelBaseline, true },
    { "avx2", reverbKernelAvx2, support.avx2 },
    { "avx512", reverbKernelAvx512, support.avx512 },
};
#else
const Path paths[] = { { "plain", reverbKernelBaseline, true } };
#endif

const Path& choosePath()
{
    // An unknown name, or "avx512" where only avx2 is available, matches nothing, so the last
    // available entry wins.
    const char* wanted = std::getenv ("QUORL_ENGINE_PATH");
    const Path* widest = &paths[0];
    for (const Path& p : paths)
    {
        if (! p.available)
            continue;
        if (wanted != nullptr && std::strcmp (wanted, p.name) == 0)
            return p;
        widest = &p;
    }
    return *widest;
}

const Path& chosen = choosePath();
} // namespace

const char* reverbEnginePath()
{
    return chosen.name;
}

bool reverbEnginePathAvailable (const char* name)
{
    // `name` must not be null, as strcmp reads it.
    for (const Path& p : paths)
        if (p.available && std::strcmp (name, p.name) == 0)
            return true;
    return false;
}

void reverbKernel (ReverbState& state, const double* x, double* y, int32_t n)
{
    chosen.kernel (state, x, y, n);
}
