// The built plug-in on a real-time audio thread: after its first block, the thread makes no heap
// call at all (allocation or free) in 32- or 64-bit processing, while another thread automates
// every parameter, the host restores chunks and the editor is open; and the only lock that the
// plug-in takes on it is the framework's callback lock, once per block.
#include "AudioThreadCounter.h"
#include "HostFixture.h"
#include "MessageLoop.h"
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <set>

namespace
{
constexpr int32_t blockSize = 512;
constexpr int64_t blocksToCount = 3000; // 32 s of audio at 48 kHz

// The base address of the binary that holds `address`, or nullptr.
const void* binaryOf (const void* address)
{
    Dl_info info {};
    return dladdr (address, &info) != 0 ? info.dli_fbase : nullptr;
}

const void* pluginBinary (vsthost::PluginInstance& plugin)
{
    return binaryOf (reinterpret_cast<const void*> (plugin.getEffect().dispatcher));
}

// The locks that the plug-in itself took among the events counted.
std::vector<const void*> locksTakenByThePlugin (const void* plugin)
{
    std::vector<const void*> taken;

    for (size_t i = 0; i < counter::numLockEvents(); ++i)
        if (binaryOf (counter::lockEvent (i).caller) == plugin)
            taken.push_back (counter::lockEvent (i).object);

    return taken;
}

class RealTime : public ::testing::TestWithParam<bool>
{
};
} // namespace

TEST (RealTimeCounter, SeesTheHeapCallsAndLocksThatThePluginMakes)
{
    if (! counter::available())
        GTEST_SKIP() << "sanitizer builds own malloc and the locks";

    auto plugin = hosttest::openPlugin();
    ASSERT_TRUE (plugin);
    const auto* binary = pluginBinary (*plugin);

    counter::reset();
    counter::begin();
    (void) plugin->getChunk(); // the framework copies the chunk into memory of its own
    plugin->resume(); // preparation holds the callback lock
    counter::end();

    size_t fromPlugin = 0;
    for (size_t i = 0; i < counter::numAllocationEvents(); ++i)
        fromPlugin += binaryOf (counter::allocationEvent (i).caller) == binary ? 1 : 0;

    EXPECT_GT (fromPlugin, 0u);
    EXPECT_GT (counter::frees(), 0);
    EXPECT_FALSE (locksTakenByThePlugin (binary).empty());
}

TEST_P (RealTime, AudioThreadMakesNoHeapCallAndTakesOnlyTheCallbackLock)
{
    if (! counter::available())
        GTEST_SKIP() << "sanitizer builds own malloc and the locks";

    const bool useDouble = GetParam();
    torture::ParentWindow parent;
    auto plugin = hosttest::openPlugin();
    ASSERT_TRUE (plugin);
    const auto* binary = pluginBinary (*plugin);

    plugin->setSampleRate (48000.0);
    plugin->setBlockSize (blockSize);
    ASSERT_TRUE (plugin->setProcessPrecision (useDouble));

    // The locks that preparation takes, the callback lock among them.
    counter::reset();
    counter::begin();
    plugin->resume();
    counter::end();
    const auto preparationLocks = locksTakenByThePlugin (binary);
    const std::set<const void*> preparation (preparationLocks.begin(), preparationLocks.end());
    ASSERT_FALSE (preparation.empty());

    if (parent.exists())
        ASSERT_TRUE (plugin->openEditor (parent.handle()));
    else
        std::fprintf (stderr, "realtime: no X display, counting without the editor\n");

    // Chunks to restore while audio runs: every parameter changes with each.
    const auto defaults = plugin->getChunk();
    for (int32_t i = 0; i < plugin->getNumParameters(); ++i)
        plugin->setParameter (i, 0.9f);
    for (int i = 0; i < 35; ++i) // the editor's host thread runs the framework's timers
    {
        plugin->idleEditor();
        vsthost::runMessageLoopFor (std::chrono::milliseconds (20));
    }
    const auto changed = plugin->getChunk();

    counter::reset();
    torture::AutomationThread automation (*plugin, 11);
    torture::AudioThread::Options options;
    options.useDouble = useDouble;
    options.blockSize = blockSize;
    torture::AudioThread audio (*plugin, options,
                                [] (int64_t block)
                                {
                                    // The first block may set up what the framework needs.
                                    if (block == 1)
                                        counter::begin();
                                    else if (block < 0)
                                        counter::end();
                                });

    for (int i = 0; audio.blocksProcessed() < blocksToCount + 1; ++i)
    {
        plugin->idleEditor();

        if (i % 20 == 0)
            plugin->setChunk (i % 40 == 0 ? changed : defaults);

        vsthost::runMessageLoopFor (std::chrono::milliseconds (5));
    }

    audio.stop();
    automation.stop();
    plugin->closeEditor();

    const auto counted = audio.blocksProcessed() - 1;
    const auto pluginLocks = locksTakenByThePlugin (binary);
    const std::set<const void*> distinct (pluginLocks.begin(), pluginLocks.end());

    EXPECT_EQ (counter::allocations(), 0) << "heap allocations on the audio thread in " << counted << " blocks";
    EXPECT_EQ (counter::frees(), 0) << "frees on the audio thread in " << counted << " blocks";
    EXPECT_EQ (static_cast<int64_t> (pluginLocks.size()), counted) << "one lock per block";
    EXPECT_EQ (distinct.size(), 1u) << "the same lock every time";
    if (distinct.size() == 1)
    {
        EXPECT_EQ (preparation.count (*distinct.begin()), 1u) << "a lock that preparation holds too";
    }
    EXPECT_LT (audio.firstNonFiniteBlock(), 0);
    EXPECT_GT (automation.changesMade(), 0);

    RecordProperty ("blocksCounted", static_cast<int> (counted));
    RecordProperty ("audioThreadAllocations", static_cast<int> (counter::allocations()));
    RecordProperty ("audioThreadFrees", static_cast<int> (counter::frees()));
    RecordProperty ("locksTakenByThePlugin", static_cast<int> (pluginLocks.size()));
    RecordProperty ("locksTakenByTheHost", static_cast<int> (counter::locks()) - static_cast<int> (pluginLocks.size()));
}

INSTANTIATE_TEST_SUITE_P (Precision, RealTime, ::testing::Values (false, true),
                          [] (const ::testing::TestParamInfo<bool>& precision)
                          { return precision.param ? std::string ("Double") : std::string ("Float"); });
