// Every chunk of the state fuzzer's seed corpus (saved chunks, broken and hostile ones, and the
// inputs that found faults) restored into the built plug-in through the host: the restore returns,
// every parameter stays on the 0..1 scale, and a chunk saved afterwards restores exactly in a
// second instance.
#include "HostFixture.h"
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A restore that has not returned after this long has hung.
constexpr auto hangTime = std::chrono::seconds (20);

std::vector<std::string> corpusFiles()
{
    std::vector<std::string> names;
    std::error_code error;

    for (const auto& entry : std::filesystem::directory_iterator (QUORL_STATE_CORPUS, error))
        if (entry.is_regular_file())
            names.push_back (entry.path().filename().string());

    std::sort (names.begin(), names.end());
    return names;
}

std::vector<uint8_t> readCorpusFile (const std::string& name)
{
    std::ifstream in (std::string (QUORL_STATE_CORPUS) + "/" + name, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

// Ends the process, naming the chunk, when the restore does not return in time.
class RestoreWatch
{
public:
    explicit RestoreWatch (const std::string& nameToReport) : name (nameToReport), thread ([this] { watch(); }) {}

    ~RestoreWatch()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        finished.notify_all();
        thread.join();
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock (mutex);

        if (! finished.wait_for (lock, hangTime, [this] { return done; }))
        {
            std::fprintf (stderr, "restoring the chunk %s has hung\n", name.c_str());
            std::abort();
        }
    }

    std::string name;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};

class HostileChunk : public ::testing::TestWithParam<std::string>
{
};
} // namespace

TEST_P (HostileChunk, RestoresOrIsIgnoredAndLeavesAChunkThatRestores)
{
    const auto chunk = readCorpusFile (GetParam());
    ASSERT_FALSE (chunk.empty());

    auto plugin = hosttest::openResumedPlugin (48000.0, 512);
    auto other = hosttest::openPlugin();
    ASSERT_TRUE (plugin && other);

    {
        const RestoreWatch watch (GetParam());
        plugin->setChunk (chunk);
    }

    for (auto position : torture::parameterPositions (*plugin))
        EXPECT_TRUE (position >= 0.0f && position <= 1.0f) << position;

    vsthost::StereoBuffer<float> signal (4096);
    torture::Random random (3);
    torture::fillNoise (random, 0.5f, signal.left.data(), signal.right.data(), signal.size());
    const auto output = vsthost::render (*plugin, signal, {});
    EXPECT_TRUE (torture::allFinite (output.left.data(), output.size()));
    EXPECT_TRUE (torture::allFinite (output.right.data(), output.size()));

    std::string difference;
    EXPECT_TRUE (torture::chunkRestoresExactly (*plugin, *other, difference)) << difference;
}

INSTANTIATE_TEST_SUITE_P (Corpus, HostileChunk, ::testing::ValuesIn (corpusFiles()),
                          [] (const ::testing::TestParamInfo<std::string>& file)
                          {
                              std::string name = file.param;

                              for (auto& c : name)
                                  if (! std::isalnum (static_cast<unsigned char> (c)))
                                      c = '_';

                              return name;
                          });
