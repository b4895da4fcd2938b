#include "HostFixture.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <thread>

using namespace hosttest;

namespace
{
// Positions away from every default, bypass "Out" included.
const std::array<float, numParameters> savedPositions = { 0.8f,  0.3f,  0.6f,  0.2f, 0.9f,  0.35f,
                                                          0.45f, 0.55f, 0.65f, 1.0f, 0.15f, 0.95f };

std::array<std::string, numParameters> displays (vsthost::PluginInstance& plugin)
{
    std::array<std::string, numParameters> texts;

    for (int32_t i = 0; i < numParameters; ++i)
        texts[i] = plugin.getParameterDisplay (i);

    return texts;
}

// The framework copies parameter values into its saved tree from a timer on its own message
// thread, every 20 to 500 ms, so a chunk taken right after a change may not hold it yet. Takes
// chunks from `source` until one restores `source`'s display texts into a new instance.
std::vector<uint8_t> waitForChunkHoldingTheValues (vsthost::PluginInstance& source)
{
    const auto wanted = displays (source);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    std::vector<uint8_t> chunk;

    do
    {
        chunk = source.getChunk();
        auto probe = openPlugin();

        if (probe == nullptr)
            return {};

        probe->setChunk (chunk);

        if (displays (*probe) == wanted)
            return chunk;

        vsthost::runMessageLoopFor (std::chrono::milliseconds (50));
    } while (std::chrono::steady_clock::now() < deadline);

    return chunk;
}
} // namespace

TEST (StateChunk, ChunkFromOneInstanceRestoresEveryParameterInAnother)
{
    auto saved = openResumedPlugin (48000.0, 512);
    ASSERT_TRUE (saved);

    for (int32_t i = 0; i < numParameters; ++i)
        saved->setParameter (i, savedPositions[i]);

    const auto chunk = waitForChunkHoldingTheValues (*saved);
    ASSERT_FALSE (chunk.empty());

    auto restored = openResumedPlugin (48000.0, 512);
    ASSERT_TRUE (restored);
    restored->setChunk (chunk);

    for (int32_t i = 0; i < numParameters; ++i)
    {
        EXPECT_EQ (restored->getParameterDisplay (i), saved->getParameterDisplay (i)) << "parameter " << i;
        // The chunk holds values in user units; turning them back into 0..1 positions goes
        // through the range's inverse in single precision, a few units in the last place.
        EXPECT_NEAR (restored->getParameter (i), saved->getParameter (i), 1e-6f) << "parameter " << i;
    }

    // The plug-in told the host about the restored values.
    EXPECT_FALSE (restored->takeAutomationEvents().empty());
}

TEST (StateChunk, BankAndProgramChunksAreTheSame)
{
    auto plugin = openPlugin();
    ASSERT_TRUE (plugin);

    const auto bank = plugin->getChunk (false);
    const auto program = plugin->getChunk (true);
    EXPECT_FALSE (bank.empty());
    EXPECT_EQ (bank, program);

    // The framework's envelope: magic "VC2!" and the text length, total size minus 9.
    ASSERT_GE (bank.size(), 9u);
    EXPECT_EQ (std::memcmp (bank.data(), "VC2!", 4), 0);
    const uint32_t length = bank[4] | bank[5] << 8 | bank[6] << 16 | static_cast<uint32_t> (bank[7]) << 24;
    EXPECT_EQ (length, bank.size() - 9);
}

TEST (StateChunk, BadChunksChangeNothing)
{
    auto good = openPlugin();
    ASSERT_TRUE (good);
    const auto valid = good->getChunk();
    ASSERT_GE (valid.size(), 9u);

    auto withByte = [&] (size_t at, uint8_t byte)
    {
        auto copy = valid;
        copy[at] = byte;
        return copy;
    };

    auto withLength = [&] (uint32_t length)
    {
        auto copy = valid;

        for (size_t i = 0; i < 4; ++i)
            copy[4 + i] = static_cast<uint8_t> (length >> (8 * i));

        return copy;
    };

    // The same text with every `from` replaced by `to` (of the same length).
    auto withTag = [&] (const std::string& from, const std::string& to)
    {
        std::string text (valid.begin() + 8, valid.end());

        for (auto at = text.find (from); at != std::string::npos; at = text.find (from, at + to.size()))
            text.replace (at, from.size(), to);

        std::vector<uint8_t> copy (valid.begin(), valid.begin() + 8);
        copy.insert (copy.end(), text.begin(), text.end());
        return copy;
    };

    auto bytes = [] (const std::string& text) { return std::vector<uint8_t> (text.begin(), text.end()); };

    auto noise = []
    {
        std::vector<uint8_t> c (300);
        uint32_t x = 12345;

        for (auto& b : c)
        {
            x = x * 1664525u + 1013904223u;
            b = static_cast<uint8_t> (x >> 24);
        }

        return c;
    };

    struct Case
    {
        const char* what;
        std::vector<uint8_t> chunk;
    };

    const Case cases[] = {
        { "eight bytes", std::vector<uint8_t> (valid.begin(), valid.begin() + 8) },
        { "one byte", { 0x56 } },
        { "another magic", withByte (0, 0x57) },
        { "length 0", withLength (0) },
        { "length with the sign bit", withLength (0x80000000u | static_cast<uint32_t> (valid.size() - 9)) },
        { "text cut in half",
          std::vector<uint8_t> (valid.begin(), valid.begin() + static_cast<long> (valid.size() / 2)) },
        { "another root tag", withTag ("Quorl", "Quorn") },
        { "no XML", bytes (std::string ("VC2!\x05\0\0\0hello", 13)) },
        { "random bytes", noise() },
    };

    for (const auto& c : cases)
    {
        auto plugin = openPlugin();
        ASSERT_TRUE (plugin);

        for (int32_t i = 0; i < numParameters; ++i)
            plugin->setParameter (i, savedPositions[i]);

        const auto before = displays (*plugin);
        plugin->setChunk (c.chunk);
        EXPECT_EQ (displays (*plugin), before) << c.what;
        EXPECT_TRUE (plugin->takeAutomationEvents().empty()) << c.what;
    }

    // A host that passes no data at all.
    auto plugin = openPlugin();
    ASSERT_TRUE (plugin);
    plugin->setChunk (nullptr, 0);
    plugin->setChunk (nullptr, 100);
    EXPECT_EQ (plugin->getParameterDisplay (t60), "2.000");
}

TEST (StateChunk, RepeatedIdsRestoreTheFirstChildWithOneAutomateCall)
{
    auto chunkOf = [] (const std::string& xml)
    {
        std::vector<uint8_t> chunk { 'V', 'C', '2', '!' };
        const auto length = static_cast<uint32_t> (xml.size());

        for (int shift = 0; shift < 32; shift += 8)
            chunk.push_back (static_cast<uint8_t> (length >> shift));

        chunk.insert (chunk.end(), xml.begin(), xml.end());
        chunk.push_back (0);
        return chunk;
    };

    const struct
    {
        const char* xml;
        const char* firstValue;
    } cases[] = {
        { "<Quorl><PARAM id=\"t60\" value=\"1.0\"/><PARAM id=\"t60\" value=\"3.0\"/></Quorl>", "1.0" },
        { "<Quorl><FOO id=\"t60\" value=\"3.0\"/><PARAM id=\"t60\" value=\"1.0\"/></Quorl>", "3.0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        auto reference = openPlugin();
        ASSERT_TRUE (reference);
        reference->setChunk (
            chunkOf (std::string ("<Quorl><PARAM id=\"t60\" value=\"") + c.firstValue + "\"/></Quorl>"));

        auto plugin = openPlugin();
        ASSERT_TRUE (plugin);
        (void) plugin->takeAutomationEvents();

        plugin->setChunk (chunkOf (c.xml));

        EXPECT_EQ (plugin->getParameterDisplay (t60), reference->getParameterDisplay (t60));
        EXPECT_EQ (plugin->getParameter (t60), reference->getParameter (t60));

        int t60Events = 0;
        for (const auto& event : plugin->takeAutomationEvents())
            t60Events += event.index == t60 ? 1 : 0;

        EXPECT_EQ (t60Events, 1);
    }
}
