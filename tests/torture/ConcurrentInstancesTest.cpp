// Several instances of the built plug-in in one process, as a host with several tracks runs them:
// each processes on an audio thread of its own while the main thread creates others, switches them
// on, opens and closes their editors and destroys them. Under ThreadSanitizer (the sanitizer build)
// any state that one instance writes while another's audio thread reads it is reported.
#include "HostFixture.h"
#include "MessageLoop.h"
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr int numLongLived = 3;
constexpr int numShortLived = 6;
// Blocks each audio thread must have processed before it stops: work is counted, never timed.
constexpr int64_t blocksBeforeStop = 4;

void waitForBlocks (const torture::AudioThread& audio, int64_t blocks)
{
    while (audio.blocksProcessed() < blocks)
        std::this_thread::yield();
}

void expectFinite (const torture::AudioThread& audio, const char* what, int which)
{
    EXPECT_EQ (audio.firstNonFiniteBlock(), -1) << what << " instance " << which << " gave output that is not finite";
}
} // namespace

TEST (ConcurrentInstances, ProcessWhileOthersAreCreatedShownAndDestroyed)
{
    torture::ParentWindow parent;

    if (! parent.exists())
        std::fprintf (stderr, "concurrent instances: no X display, editors are not opened\n");

    // Silence keeps the engine's power function busy (every cube of 0 takes its special cases);
    // noise runs the whole path. Float and double blocks, in place and not.
    const double rates[numLongLived] = { 44100.0, 96000.0, 48000.0 };
    std::vector<std::unique_ptr<vsthost::PluginInstance>> longLived;
    std::vector<std::unique_ptr<torture::AudioThread>> audio;

    for (int i = 0; i < numLongLived; ++i)
    {
        torture::AudioThread::Options options;
        options.useDouble = i == 1;
        options.inPlace = i == 2;
        options.level = i == 0 ? 0.0f : 0.5f;
        options.blockSize = 256;
        options.seed = static_cast<uint32_t> (i + 1);

        longLived.push_back (hosttest::openPlugin());
        ASSERT_TRUE (longLived.back());
        auto& plugin = *longLived.back();
        plugin.setSampleRate (rates[i]);
        plugin.setBlockSize (options.blockSize);
        (void) plugin.setProcessPrecision (options.useDouble);
        plugin.resume();
        audio.push_back (std::make_unique<torture::AudioThread> (plugin, options));
    }

    for (const auto& a : audio)
        waitForBlocks (*a, 1);

    for (int cycle = 0; cycle < numShortLived; ++cycle)
    {
        auto plugin = hosttest::openResumedPlugin (cycle % 2 == 0 ? 48000.0 : 192000.0, 512);
        ASSERT_TRUE (plugin);

        torture::AudioThread::Options options;
        options.level = cycle % 3 == 0 ? 0.0f : 0.25f;
        options.seed = static_cast<uint32_t> (100 + cycle);
        torture::AudioThread own (*plugin, options);

        if (parent.exists())
        {
            ASSERT_TRUE (plugin->openEditor (parent.handle()));

            for (int i = 0; i < 3; ++i)
            {
                plugin->idleEditor();
                vsthost::runMessageLoopFor (std::chrono::milliseconds (10));
            }

            plugin->closeEditor();
        }

        waitForBlocks (own, blocksBeforeStop);
        own.stop();
        expectFinite (own, "short-lived", cycle);
    }

    for (int i = 0; i < numLongLived; ++i)
    {
        waitForBlocks (*audio[(size_t) i], blocksBeforeStop);
        audio[(size_t) i]->stop();
        expectFinite (*audio[(size_t) i], "long-lived", i);
    }

    audio.clear();
    longLived.clear();
}
