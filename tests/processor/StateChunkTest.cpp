/*
 * Checks how parameter values travel between the processor, its value-tree state and the saved
 * chunk. Chunks are forged with makeChunk or taken from saveState, fed to restoreState, and the
 * outcome is read from the parameters, the engine, the tree and the next saved chunk. Timing
 * matters throughout: the chunk takes up a changed value when the tree's timer ticks, which needs
 * the message loop, while the engine needs applyPendingChanges. Tests that start from
 * makeTickedProcessor are past the first tick; those that start from makeProcessor are not unless
 * they pump messages themselves. The last tests run several threads against the timer and pin down
 * which child a parameter is linked to.
 */
#include "ParameterTable.h"
#include "ProcessorTestUtils.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace
{
// Each default as the chunk writes it: the 32-bit value widened, twenty decimals.
const char* const defaultTexts[numParameters] = {
    "2.00000000000000000000",   "25.00000000000000000000", "50.00000000000000000000",  "6000.00000000000000000000",
    "0.12999999523162841797",   "8.00000000000000000000",  "-10.00000000000000000000", "0.00000000000000000000",
    "100.00000000000000000000", "0.00000000000000000000",  "4.00000000000000000000",   "2.00000000000000000000",
};

// Builds the expected text by hand instead of through the XML classes, so that a change in
// attribute order, spacing or number format shows up as a difference in bytes.
std::string defaultXml (bool withValues)
{
    std::string xml = "<Quorl>";

    for (int i = 0; i < numParameters; ++i)
    {
        xml += std::string ("<PARAM id=\"") + parameterTable[(size_t) i].id + "\"";
        if (withValues)
            xml += std::string (" value=\"") + defaultTexts[i] + "\"";
        xml += "/>";
    }

    return xml + "</Quorl>";
}

// Reads bytes 4 to 7, just after the magic, so the chunk must hold at least eight bytes.
juce::int32 lengthField (const std::string& chunk)
{
    return static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (chunk.data() + 4));
}

// A processor whose tree holds every value (its timer has ticked once).
std::unique_ptr<QuorlAudioProcessor> makeTickedProcessor()
{
    auto processor = makeProcessor();
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function with a
    // result cannot do. After a timeout the test therefore goes on with a processor that has not
    // ticked.
    EXPECT_TRUE (pumpUntilTheChunkHoldsEveryValue (*processor));
    return processor;
}

// The root counts as a level: nested (3) gives <Quorl><a><a></a></a></Quorl>. The second loop runs
// backwards so that the root is closed last.
std::string nested (int levels)
{
    std::string xml;
    for (int i = 0; i < levels; ++i)
        xml += i == 0 ? "<Quorl>" : "<a>";
    for (int i = levels; --i >= 0;)
        xml += i == 0 ? "</Quorl>" : "</a>";
    return xml;
}

// The names differ (a0, a1, a2 and so on), so that a refusal comes from their number and not from
// a repeated attribute.
std::string manyAttributes (int count)
{
    std::string xml = "<Quorl";
    for (int i = 0; i < count; ++i)
        xml += " a" + std::to_string (i) + "=\"\"";
    return xml + "/>";
}

// Binary mode keeps the chunk's bytes as they are on every platform. A file that cannot be opened
// gives an empty string, which the caller has to check.
std::string readFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return std::string (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
}
} // namespace

TEST (StateChunk, SavedBeforeTheFirstTickHoldsTheIdsAlone)
{
    auto processor = makeProcessor();
    const auto chunk = saveState (*processor);

    // The envelope adds 9 bytes to the 268 of text: 4 for the magic, 4 for the length and 1 for
    // the terminating zero. The length field counts the text without that zero.
    EXPECT_EQ (chunk.size(), 277u);
    EXPECT_EQ (lengthField (chunk), 268);
    EXPECT_EQ (chunk, makeChunk (defaultXml (false)));
}

TEST (StateChunk, SavedAfterTheFirstTickHoldsEveryDefault)
{
    auto processor = makeTickedProcessor();
    const auto chunk = saveState (*processor);

    // The values add 381 bytes to the 268: twelve times 9 for the attribute's name, quotes and
    // leading space, and 273 for the numbers.
    EXPECT_EQ (chunk.size(), 658u);
    EXPECT_EQ (lengthField (chunk), 649);
    EXPECT_EQ (chunk, makeChunk (defaultXml (true)));
}

TEST (StateChunk, AChangeReachesTheChunkAtTheTimersNextTick)
{
    auto processor = makeTickedProcessor();

    setParameterValue (*processor, 0, 3.0f);
    // No message loop has run since the change, so the timer could not tick and the chunk still
    // shows the default of 2.
    EXPECT_EQ (saveState (*processor), makeChunk (defaultXml (true)));

    EXPECT_TRUE (pumpUntilTheChunkHoldsEveryValue (*processor));
    EXPECT_NE (chunkText (saveState (*processor)).find ("<PARAM id=\"t60\" value=\"3.00000000000000000000\"/>"),
               std::string::npos);
}

TEST (StateChunk, RestoresEveryParameterAndThenReportsNothingForItsOwnChunk)
{
    auto source = makeProcessor();
    // Each value differs from its default, so a parameter that the restore skipped would be
    // noticed in the target.
    const float values[numParameters] = { 3.25f,   120.0f, 0.0f,  250.0f, 0.5f, -6.0f,
                                          -100.0f, -3.0f,  42.0f, 1.0f,   0.1f, 77.0f };
    for (int i = 0; i < numParameters; ++i)
        setParameterValue (*source, i, values[i]);

    ASSERT_TRUE (pumpUntilTheChunkHoldsEveryValue (*source));
    const auto chunk = saveState (*source);

    auto target = makeProcessor();
    restoreState (*target, chunk);
    applyPendingChanges (*target);

    // The comparison is with what the source reports, not with values[i]: the trip through the
    // 0..1 scale may round a number, and the chunk carries the rounded one.
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (parameterValue (*target, i), parameterValue (*source, i)) << parameterTable[(size_t) i].id;

    EXPECT_EQ (target->getEngineState().t60, static_cast<double> (parameterValue (*source, 0)));
    EXPECT_TRUE (target->getEngineState().bypass);

    // Registered after the changes above, so the count starts at zero. Restoring a chunk whose
    // values the parameters already have must not call the listeners.
    CountingListener counter (source->getValueTreeState());
    restoreState (*source, chunk);
    EXPECT_EQ (counter.calls, 0);
}

TEST (StateChunk, IgnoresChunksThatFailAnyCheck)
{
    const auto valid = defaultXml (true);
    auto otherMagic = makeChunk (valid);
    // Turns "VC2!" into "VC2?" and leaves the length and text valid, so the magic alone can be the
    // reason for the refusal.
    otherMagic[3] = '?';

    // Most rows break a single thing, so that another check cannot hide a missing one. The length
    // rows carry valid text, and the text rows a correct length. In the row cut by the length, 10
    // bytes leave "<Quorl><PA". The row with the zero byte passes a count of 9, since a plain
    // literal would end at that zero and give an empty string.
    const struct
    {
        const char* what;
        std::string chunk;
    } cases[] = {
        { "empty", "" },
        { "eight bytes", makeChunk ("", 0, false) },
        { "another magic", otherMagic },
        { "length 0", makeChunk (valid, 0, true) },
        { "length -1", makeChunk (valid, -1, true) },
        { "sign bit set",
          makeChunk (valid, static_cast<juce::int32> (0x80000000u | (juce::uint32) valid.size()), true) },
        { "not XML", makeChunk ("Quorl t60=3") },
        { "another root", makeChunk ("<Hall><PARAM id=\"t60\" value=\"3\"/></Hall>") },
        { "unterminated", makeChunk ("<Quorl><PARAM id=\"t60\" value=\"3\"/>") },
        { "root cut by the length", makeChunk ("<Quorl><PARAM id=\"t60\" value=\"3\"/></Quorl>", 10, true) },
        { "deep nesting", makeChunk (nested (200000)) },
        { "33 levels", makeChunk (nested (33)) },
        { "too many attributes", makeChunk (manyAttributes (20000)) },
        { "entity expansion",
          makeChunk ("<!DOCTYPE Quorl [<!ENTITY a \"&a;&a;\">]><Quorl><PARAM id=\"t60\" value=\"&a;\"/></Quorl>") },
        { "unterminated reference at the end", makeChunk ("<Quorl><PARAM id=\"t60\" value=\"&#x4") },
        { "unknown entity", makeChunk ("<Quorl><PARAM id=\"t60\" value=\"&three;\"/></Quorl>") },
        { "zero byte before the root", makeChunk (std::string ("\0<Quorl/>", 9)) },
        // The framework's parser loops for ever on this one.
        { "instruction and text inside an element",
          makeChunk ("<Quorl><?pi x?>text<PARAM id=\"t60\" value=\"3\"/></Quorl>") },
        { "exponent of ten digits", makeChunk ("<Quorl><PARAM id=\"t60\" value=\"3e-1234567890\"/></Quorl>") },
        { "repeated attribute", makeChunk ("<Quorl><PARAM id=\"t60\" value=\"3\" value=\"1\"/></Quorl>") },
        { "not UTF-8", makeChunk ("<Quorl><PARAM id=\"t60\" value=\"3\"/><x a=\"\xff\"/></Quorl>") },
    };

    auto processor = makeTickedProcessor();
    // Moves tPre away from its default of 25, so that a chunk which wrongly reset the parameters
    // would be caught as well as one which set t60 to 3.
    setParameterValue (*processor, 1, 150.0f);
    pumpMessages (100);
    applyPendingChanges (*processor);
    const auto before = saveState (*processor);
    CountingListener counter (processor->getValueTreeState());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restoreState (*processor, c.chunk);

        // The counter is not reset between rows, so it shows that no chunk up to this one changed
        // a parameter. If one does, the later rows fail too; the first failing trace names the
        // culprit.
        EXPECT_EQ (counter.calls, 0);
        EXPECT_EQ (saveState (*processor), before);
        EXPECT_EQ (parameterValue (*processor, 1), 150.0f);
        EXPECT_EQ (parameterValue (*processor, 0), 2.0f);
        // The engine takes changes over when a block is processed, so without this call a wrongly
        // accepted t60 would stay unseen in the engine.
        applyPendingChanges (*processor);
        EXPECT_EQ (processor->getEngineState().t60, 2.0);
    }

    // The framework passes no null pointer, but nothing breaks if a host does.
    processor->setStateInformation (nullptr, 100);
    EXPECT_EQ (saveState (*processor), before);
}

TEST (StateChunk, AcceptsARootTagInAnotherLetterCaseAndKeepsIt)
{
    auto processor = makeTickedProcessor();

    restoreState (*processor, makeChunk ("<quorl><PARAM id=\"t60\" value=\"3.5\"/></quorl>"));
    EXPECT_EQ (parameterValue (*processor, 0), 3.5f);
    // The tree takes its type from the restored root, so the lower-case tag also appears in what
    // is saved next.
    EXPECT_EQ (processor->getValueTreeState().state.getType().toString(), "quorl");

    pumpMessages (100);
    const auto text = chunkText (saveState (*processor));
    EXPECT_EQ (text.substr (0, 7), "<quorl>");
    EXPECT_EQ (text.substr (text.size() - 8), "</quorl>");

    // Later restores compare with the tree's new type, still without regard to case.
    restoreState (*processor, makeChunk ("<QUORL><PARAM id=\"t60\" value=\"1.5\"/></QUORL>"));
    EXPECT_EQ (parameterValue (*processor, 0), 1.5f);
}

TEST (StateChunk, ReadsTextCutToTheDataAndWithoutTheTerminatingZero)
{
    const std::string xml = "<Quorl><PARAM id=\"t60\" value=\"3.5\"/></Quorl>";

    // With 44 bytes of text, the first chunk claims 100000 and is read up to the end of the data.
    // The second lacks the final zero. The third counts 8 more bytes, but reading stops at the
    // zero in front of "garbage".
    for (const auto& chunk : { makeChunk (xml, 100000, true), makeChunk (xml, (juce::int32) xml.size(), false),
                               makeChunk (xml + std::string ("\0garbage", 8), (juce::int32) xml.size() + 8, true) })
    {
        // A new processor for each chunk, so that 3.5 cannot be left over from the one before.
        auto processor = makeProcessor();
        restoreState (*processor, chunk);
        EXPECT_EQ (parameterValue (*processor, 0), 3.5f);
    }
}

TEST (StateChunk, AMissingChildOrValueReturnsItsParameterToTheDefault)
{
    auto processor = makeTickedProcessor();
    setParameterValue (*processor, 0, 3.0f);
    setParameterValue (*processor, 4, 0.5f);
    // Registered after the two changes above, so that the restore's own calls are counted alone.
    CountingListener counter (processor->getValueTreeState());

    restoreState (*processor, makeChunk ("<Quorl><PARAM id=\"damp\"/><PARAM id=\"mix_gui\" value=\"50\"/></Quorl>"));

    EXPECT_EQ (parameterValue (*processor, 0), 2.0f);
    EXPECT_EQ (parameterValue (*processor, 4), 0.13f);
    EXPECT_EQ (parameterValue (*processor, 8), 50.0f);
    EXPECT_EQ (counter.calls, 3); // t60, damp and mix changed; nothing else did

    // The tree gains a child for every parameter it lacked, in table order, after its own.
    const auto tree = processor->getValueTreeState().state;
    ASSERT_EQ (tree.getNumChildren(), numParameters);
    EXPECT_EQ (tree.getChild (0).getProperty ("id").toString(), "damp");
    EXPECT_EQ (tree.getChild (1).getProperty ("id").toString(), "mix_gui");

    // Children 0 and 1 are the restored damp (table index 4) and mix_gui (index 8), which the loop
    // skips. Index 0 is therefore child 2, index 3 is child 5, and index 5 follows as child 6.
    int child = 2;
    for (int i = 0; i < numParameters; ++i)
    {
        if (i == 4 || i == 8)
            continue;

        EXPECT_EQ (tree.getChild (child++).getProperty ("id").toString(), parameterTable[(size_t) i].id);
    }
}

TEST (StateChunk, KeepsWhatTheSystemDoesNotUse)
{
    auto processor = makeTickedProcessor();

    restoreState (
        *processor,
        makeChunk ("<Quorl version=\"7\"><PARAM id=\"t60\" value=\"3\" note=\"x &amp; y\"/><Extra a='b'/></Quorl>"));
    EXPECT_EQ (parameterValue (*processor, 0), 3.0f);

    // "3" already equals the parameter's value, so it is not rewritten; the other parameters did
    // not change, so their new children have no value yet.
    std::string expected = "<Quorl version=\"7\"><PARAM id=\"t60\" value=\"3\" note=\"x &amp; y\"/><Extra a=\"b\"/>";
    // Starts at 1 because t60, index 0, came with the chunk and keeps its place ahead of the added
    // children.
    for (int i = 1; i < numParameters; ++i)
        expected += std::string ("<PARAM id=\"") + parameterTable[(size_t) i].id + "\"/>";
    expected += "</Quorl>";

    pumpMessages (100);
    EXPECT_EQ (chunkText (saveState (*processor)), expected);
}

TEST (StateChunk, LoadsTheChunkSavedByRelease100)
{
    const auto chunk = readFile (QUORL_TEST_DATA_DIR "/state-1.0.0.bin");
    ASSERT_FALSE (chunk.empty());

    auto processor = makeProcessor();
    restoreState (*processor, chunk);

    const float expected[numParameters] = { 3.5f,   40.0f, 120.0f, 2500.0f, 0.25f, 3.0f,
                                            -18.0f, -4.5f, 65.0f,  1.0f,    0.5f,  12.5f };
    // The tolerance is relative: for 2500 it is 0.001, about four steps of a float at that size.
    // abs keeps it positive for the negative values, as a negative tolerance could not be met.
    for (int i = 0; i < numParameters; ++i)
        EXPECT_NEAR (parameterValue (*processor, i), expected[i], 4.0e-7f * std::abs (expected[i]))
            << parameterTable[(size_t) i].id; // logarithmic values were stored within a few ulps of these

    pumpMessages (150);
    // Equal bytes, after time for the timer to run, mean that neither the restore nor a tick
    // rewrote a number in a different form.
    EXPECT_EQ (saveState (*processor), chunk);
}

TEST (StateChunk, OnlySafeTextReachesTheParser)
{
    // These texts go straight to the check, without envelope or processor. Some rows mark a limit
    // from both sides, such as 32 and 33 levels. "&#x000000041;" is refused for its nine digits
    // although its value is the accepted 0x41. In "<!-->" the opening dashes do not count as the
    // closing ones. After the root has ended, trailing text is not held against it.
    const struct
    {
        const char* what;
        std::string text;
        bool safe;
    } cases[] = {
        { "the saved state", defaultXml (true), true },
        { "declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quorl/>", true },
        { "comments and instructions", "<!-- a --><Quorl><!-- <b> --><?pi x?><PARAM id='t60'/></Quorl>", true },
        { "text, CDATA and references", "<Quorl>a &amp; b &#65;&#x41; &LT;<![CDATA[<not markup>]]></Quorl>", true },
        { "gap after the bracket", "< Quorl />", true },
        { "32 levels", nested (32), true },
        { "trailing junk", "<Quorl/><<<", true },
        { "33 levels", nested (33), false },
        { "document type", "<!DOCTYPE Quorl><Quorl/>", false },
        { "unknown entity", "<Quorl a=\"&nbsp;\"/>", false },
        { "unterminated hex reference", "<Quorl a=\"&#x41\"/>", false },
        { "empty reference", "<Quorl>&#;</Quorl>", false },
        { "nine hex digits", "<Quorl>&#x000000041;</Quorl>", false },
        { "unquoted attribute", "<Quorl a=1/>", false },
        { "attribute without value", "<Quorl a/>", false },
        { "name outside ASCII", "<Quorl \xc3\xa9=\"1\"/>", false },
        { "unterminated comment", "<Quorl><!-- </Quorl>", false },
        { "a comment that only looks closed", "<Quorl><!--></Quorl>", false },
        { "no element", "just text", false },
        { "empty", "", false },
        { "too many elements",
          "<Quorl>" +
              []
              {
                  // The elements lie side by side, two levels deep with the root, so the limit on
                  // nesting cannot be what refuses them.
                  std::string s;
                  for (int i = 0; i < 17000; ++i)
                      s += "<a/>";
                  return s;
              }()
              + "</Quorl>",
          false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isSafeStateText (c.text.c_str()), c.safe) << c.what;
}

TEST (StateChunk, SavingAndRestoringOnOtherThreadsNeverDisturbTheTimer)
{
    // The timer writes on this thread while other threads save, restore and automate. Run under
    // ThreadSanitizer this shows any overlap; here it must at least leave a valid state.
    auto processor = makeProcessor();
    const auto chunkA = makeChunk (
        "<Quorl><PARAM id=\"t60\" value=\"1.0\"/><PARAM id=\"mix_gui\" value=\"20\"/></Quorl>");
    const auto chunkB = makeChunk (defaultXml (true));
    std::atomic<bool> done { false };

    std::thread saver (
        [&]
        {
            // Whatever the other threads are doing, a save must give a chunk with its root tag.
            // The lower-case root of another test cannot occur here, since both restored chunks
            // use "<Quorl>".
            while (! done)
                EXPECT_NE (chunkText (saveState (*processor)).find ("<Quorl>"), std::string::npos);
        });
    std::thread restorer (
        [&]
        {
            // Alternates a chunk with two children and one with twelve, so that restores keep
            // replacing the tree and keep having to add ten children.
            for (int i = 0; ! done; ++i)
                restoreState (*processor, (i & 1) != 0 ? chunkA : chunkB);
        });
    std::thread automation (
        [&]
        {
            auto& parameters = processor->getParameters();
            for (int i = 0; ! done; ++i)
                parameters[i % numParameters]->setValueNotifyingHost (static_cast<float> (i % 101) / 100.0f);
        });

    // The timer needs this thread's message loop, so the other work is given to threads and the
    // loop runs here. The threads use locals by reference and must be joined before the test ends.
    pumpMessages (600);
    done = true;
    saver.join();
    restorer.join();
    automation.join();
    pumpMessages (100);

    const auto chunk = saveState (*processor);
    auto xml = readStateChunk (chunk.data(), (int) chunk.size());
    ASSERT_NE (xml, nullptr);
    // Even if the last restore was chunkA, with its two children, the tree must have been
    // completed to one child for each parameter.
    EXPECT_EQ (xml->getNumChildElements(), numParameters);
}

TEST (StateChunk, TwoThreadsSettingOneParameterLeaveTreeEngineAndParameterAgreeing)
{
    // Once the threads stop, the value the listener got last (and the engine with it), the value
    // the framework hands the tree and the chunk all equal the parameter's.
    auto processor = makeTickedProcessor();
    auto& parameter = *processor->getParameters()[0];
    auto& raw = *processor->getValueTreeState().getRawParameterValue ("t60");

    for (int round = 0; round < 5; ++round)
    {
        std::atomic<bool> go { false };
        // The threads spin on go so that they begin together. At step i they write different
        // values: at i = 0 these are 0, 0.001, 0.002 and 0.003. Their last writes, at i = 4999,
        // are 0.996 to 0.999, so which value remains depends on the thread that came last. The
        // test therefore compares the copies with each other and not with a fixed number.
        auto hammer = [&] (int thread)
        {
            while (! go)
            {
            }
            for (int i = 0; i < 5000; ++i)
                parameter.setValueNotifyingHost (static_cast<float> ((i * 4 + thread) % 1000) / 1000.0f);
        };

        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back (hammer, t);
        go = true;
        for (auto& t : threads)
            t.join();

        // The order matters: the threads are joined, then the timer brings the tree up to date,
        // then an empty block does so for the engine. Read earlier, the copies could differ for
        // want of time alone.
        EXPECT_TRUE (pumpUntilTheChunkHoldsEveryValue (*processor));
        applyPendingChanges (*processor);
        const auto value = parameterValue (*processor, 0);
        SCOPED_TRACE (round);
        EXPECT_EQ (raw.load(), value);
        EXPECT_EQ (processor->getEngineState().t60, static_cast<double> (value));

        const auto chunk = saveState (*processor);
        auto xml = readStateChunk (chunk.data(), (int) chunk.size());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ ((float) xml->getChildElement (0)->getDoubleAttribute ("value"), value);
    }
}

namespace
{
// Counts the changes the host is told of (the VST client's automate calls).
struct HostNotifications : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::atomic<int> changes { 0 };
};

// Counts the listener calls made on the message thread, where the value-tree state's timer runs.
struct MessageThreadCalls : juce::AudioProcessorValueTreeState::Listener
{
    void parameterChanged (const juce::String&, float) override
    {
        // The host thread's own changes call this listener too, on that thread. Leaving them out
        // means that a count above zero points to a change made from the message loop.
        if (juce::MessageManager::existsAndIsCurrentThread())
            ++calls;
    }

    std::atomic<int> calls { 0 };
};
} // namespace

TEST (StateChunk, AHostChangeIsNeverUndoneByTheTimersFirstTick)
{
    // One thread moves the reverb time step by step across the timer's first tick. The timer
    // copies values into the tree and must never set a parameter itself: that would hand the
    // listener, and the engine, a value older than the host's latest.
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE (round);
        auto processor = makeProcessor();
        auto& parameter = *processor->getParameters()[0];
        MessageThreadCalls timerCalls;
        processor->getValueTreeState().addParameterListener ("t60", &timerCalls);

        std::atomic<bool> done { false };
        std::atomic<bool> interrupted { false };
        std::thread host (
            [&]
            {
                // Up to 2^23 a float holds whole numbers exactly and dividing by a power of two
                // loses nothing, so each step is a new value. With repeated values the calls might
                // not count as changes.
                constexpr int steps = 1 << 23;
                for (int i = 1; i <= steps && ! done; ++i)
                    parameter.setValueNotifyingHost (static_cast<float> (i) / static_cast<float> (steps));

                // False if the steps ran out before done was set. The tick would then have met a
                // parameter at rest, and the round would have proved nothing.
                interrupted = done.load();
            });

        // Until the timer's first tick has passed: the chunk then holds values.
        EXPECT_TRUE (pumpMessagesUntil (
            [&] { return chunkText (saveState (*processor)).find (" value=") != std::string::npos; }));
        done = true;
        host.join();

        EXPECT_TRUE (interrupted) << "the changes ended before the tick";
        EXPECT_EQ (timerCalls.calls, 0);
        // This listener does not unregister itself, and it is destroyed before the processor at
        // the end of the round. It must be removed first, or the state would keep a dangling
        // pointer.
        processor->getValueTreeState().removeParameterListener ("t60", &timerCalls);
    }
}

TEST (StateChunk, SavedBeforeTheFirstTickHoldsNoValueEvenAfterAChange)
{
    auto processor = makeProcessor();
    setParameterValue (*processor, 0, 3.0f);
    EXPECT_EQ (saveState (*processor), makeChunk (defaultXml (false)));

    // The tree itself holds the values all along.
    for (const auto& child : processor->getValueTreeState().state)
        EXPECT_TRUE (child.hasProperty ("value")) << child.getProperty ("id").toString();

    EXPECT_TRUE (pumpUntilTheChunkHoldsEveryValue (*processor));
    EXPECT_NE (chunkText (saveState (*processor)).find ("<PARAM id=\"t60\" value=\"3.00000000000000000000\"/>"),
               std::string::npos);
    // The size is that of the defaults' chunk, because "3." with twenty decimals is as long as
    // "2." with twenty.
    EXPECT_EQ (saveState (*processor).size(), 658u);
}

TEST (StateChunk, ARestoreBeforeTheFirstTickSavesEveryValueAtOnce)
{
    // Every parameter counts as changed until the first tick, so the framework writes them all.
    auto processor = makeProcessor();
    // The restored text has no values, so the numbers saved next can come from the parameters
    // alone. No message loop runs in between, which rules out the timer as their source.
    restoreState (*processor, makeChunk (defaultXml (false)));
    EXPECT_EQ (saveState (*processor), makeChunk (defaultXml (true)));
}

TEST (StateChunk, AValueMissingFromARestoredChunkIsSavedOnceItsParameterChanges)
{
    auto processor = makeTickedProcessor();
    setParameterValue (*processor, 0, 3.0f);
    EXPECT_TRUE (pumpUntilTheChunkHoldsEveryValue (*processor));

    // t60 goes back to its default, which the framework writes at once; tPre keeps its default and
    // its child stays without a value until tPre changes and the timer writes it.
    restoreState (*processor, makeChunk ("<Quorl><PARAM id=\"t60\"/><PARAM id=\"tPre\"/></Quorl>"));
    auto text = chunkText (saveState (*processor));
    // The 79 characters are 7 for the root tag, 48 for t60 with its value, 18 for tPre without
    // one, and 6 for the start of the next child.
    EXPECT_EQ (text.substr (0, 79),
               "<Quorl><PARAM id=\"t60\" value=\"2.00000000000000000000\"/><PARAM id=\"tPre\"/><PARAM");
    // First and last match are the same, so t60 is the one child with a value.
    EXPECT_EQ (text.find ("value"), text.rfind ("value"));

    setParameterValue (*processor, 1, 40.0f);
    EXPECT_EQ (chunkText (saveState (*processor)), text);
    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            return chunkText (saveState (*processor)).find ("<PARAM id=\"tPre\" value=\"40.00000000000000000000\"/>")
                   != std::string::npos;
        }));
}

TEST (StateChunk, RestoreLinksEachParameterToTheFirstChildWithItsId)
{
    // The first child with the id decides, whatever its tag, even if it has no value: the
    // parameter then takes its default of 2, which is no change after a tick. In the last row t60
    // goes from 2 to 1 and mix_gui from 100 to 50, hence two changes; the later t60 children and
    // the FOO have no effect.
    const struct
    {
        const char* what;
        std::string children;
        float t60;
        int changes;
    } cases[] = {
        { "two PARAM children", "<PARAM id=\"t60\" value=\"1.0\"/><PARAM id=\"t60\" value=\"3.0\"/>", 1.0f, 1 },
        { "another element first", "<FOO id=\"t60\" value=\"3.0\"/><PARAM id=\"t60\" value=\"1.0\"/>", 3.0f, 1 },
        { "another element alone", "<FOO id=\"t60\" value=\"3.0\"/>", 3.0f, 1 },
        { "another element without a value first", "<FOO id=\"t60\"/><PARAM id=\"t60\" value=\"3.0\"/>", 2.0f, 0 },
        { "the first without a value", "<PARAM id=\"t60\"/><PARAM id=\"t60\" value=\"3.0\"/>", 2.0f, 0 },
        { "several, between others",
          "<PARAM id=\"t60\" value=\"1.0\"/><X/><PARAM id=\"t60\" value=\"3.0\"/><PARAM id=\"mix_gui\" value=\"50\"/>"
          "<FOO id=\"mix_gui\"/><PARAM id=\"t60\" value=\"4.0\"/>",
          1.0f, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto processor = makeTickedProcessor();
        CountingListener listener (processor->getValueTreeState());
        HostNotifications host;
        processor->addListener (&host);

        const auto chunk = makeChunk ("<Quorl>" + c.children + "</Quorl>");
        restoreState (*processor, chunk);
        // The host listener is destroyed before the processor, so it has to be removed. Its count
        // covers the first restore and not the one further down.
        processor->removeListener (&host);

        EXPECT_EQ (parameterValue (*processor, 0), c.t60);
        EXPECT_EQ (listener.calls, c.changes);
        EXPECT_EQ (host.changes, c.changes);
        applyPendingChanges (*processor);
        EXPECT_EQ (processor->getEngineState().t60, static_cast<double> (c.t60));

        // The saved chunk keeps every child at its place; restoring it changes nothing.
        pumpMessages (100);
        const auto saved = saveState (*processor);
        // 7 is the length of "<Quorl>". The children added for the missing parameters come after
        // this part, so they are left out. The text "1.0" must survive as written, since it
        // already equals the parameter's value.
        EXPECT_EQ (chunkText (saved).substr (0, 7 + c.children.size()), "<Quorl>" + c.children);
        restoreState (*processor, saved);
        EXPECT_EQ (listener.calls, c.changes);
        EXPECT_EQ (saveState (*processor), saved);
    }
}
