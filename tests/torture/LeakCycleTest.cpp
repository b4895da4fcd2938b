// A hundred lifetimes of an instance of the built plug-in: created, switched on, processing float
// and double blocks, automated, its state saved and restored, its editor opened and closed, and
// destroyed. Each lifetime ends with the last instance gone, so the framework shuts down and starts
// again every time. Under LeakSanitizer (the sanitizer build) anything unreachable at exit is
// reported and fails the run; in every build the heap in use must not grow from cycle to cycle.
#include "HostFixture.h"
#include "MessageLoop.h"
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define QUORL_ASAN 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__)
 #define QUORL_ASAN 1
#endif

#if QUORL_ASAN
// The sanitizer runtime's count of bytes in use (gcc installs no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{
constexpr int numCycles = 100;
// Cycles before the heap is first measured: the first lifetimes fill caches that stay (the X and
// font libraries', the C++ runtime's), which here take some 130 KB over about 40 cycles and then
// hold still.
constexpr int warmUpCycles = 40;
// Growth allowed over the remaining 60 cycles, for the noise of the framework's own threads (a few
// KB here). A leak of 300 bytes or more per lifetime exceeds it; the engine alone is 6.6 MB.
constexpr size_t allowedGrowthBytes = 16 * 1024;

size_t heapInUse()
{
#if QUORL_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

void lifetime (int cycle, torture::ParentWindow& parent)
{
    auto plugin = hosttest::openPlugin();
    ASSERT_TRUE (plugin);

    const bool useDouble = cycle % 2 == 1;
    plugin->setSampleRate (cycle % 3 == 0 ? 44100.0 : 96000.0);
    plugin->setBlockSize (512);
    plugin->setProcessPrecision (useDouble);
    plugin->resume();

    torture::Random random (static_cast<uint32_t> (cycle + 1));
    vsthost::StereoBuffer<float> floats (2048);
    vsthost::StereoBuffer<double> doubles (2048);
    torture::fillNoise (random, 0.5f, floats.left.data(), floats.right.data(), floats.size());
    torture::fillNoise (random, 0.5, doubles.left.data(), doubles.right.data(), doubles.size());

    for (int32_t i = 0; i < plugin->getNumParameters(); ++i)
        plugin->setParameter (i, random.unit());

    vsthost::RenderOptions options;
    options.blockSize = 512;

    if (useDouble)
        (void) vsthost::render (*plugin, doubles, options);
    else
        (void) vsthost::render (*plugin, floats, options);

    const auto chunk = plugin->getChunk();
    plugin->setChunk (chunk);

    if (parent.exists())
    {
        ERect rect {};
        EXPECT_TRUE (plugin->getEditorRect (rect));
        ASSERT_TRUE (plugin->openEditor (parent.handle()));

        for (int i = 0; i < 3; ++i)
        {
            plugin->idleEditor();
            vsthost::runMessageLoopFor (std::chrono::milliseconds (10));
        }

        plugin->closeEditor();
    }

    if (useDouble)
        (void) vsthost::render (*plugin, doubles, options);
    else
        (void) vsthost::render (*plugin, floats, options);
}
} // namespace

TEST (LeakCycles, HundredLifetimesLeaveTheHeapAsTheyFoundIt)
{
    torture::ParentWindow parent;

    if (! parent.exists())
        std::fprintf (stderr, "leaks: no X display, cycles run without the editor\n");

    size_t afterWarmUp = 0;

    for (int cycle = 0; cycle < numCycles; ++cycle)
    {
        lifetime (cycle, parent);

        if (HasFatalFailure())
            return;

        if (cycle + 1 == warmUpCycles)
            afterWarmUp = heapInUse();
    }

    const auto atEnd = heapInUse();
    const auto growth = atEnd > afterWarmUp ? atEnd - afterWarmUp : 0;
    EXPECT_LE (growth, allowedGrowthBytes) << "heap in use after " << warmUpCycles << " cycles: " << afterWarmUp
                                           << " bytes, after " << numCycles << ": " << atEnd;
    RecordProperty ("heapGrowthBytes", static_cast<int> (growth));
}
