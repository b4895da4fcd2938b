// Seeded random host sequences on the built plug-in, through the test host: instances created and
// closed, switched on and off, sample rates from 8 to 384 kHz and 0, negative and NaN, block sizes
// from 0 to 100,000, float and double processing in place and not, parameters set by the host and
// by a second thread, chunks passed between instances, host bypass, and the editor opened and
// closed while an audio thread processes. Every sequence must end without a crash or a hang, give
// finite output for finite input throughout, and leave chunks that restore to identical values.
#include "HostFixture.h"
#include "MessageLoop.h"
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <sstream>

#include <unistd.h>

using torture::Random;

namespace
{
// The suite at the end of the file runs one test for each seed from 1 to this number, so raising
// it adds sequences and leaves the existing ones as they were.
constexpr int numSequences = 40;
constexpr int actionsPerSequence = 120;
constexpr int maxInstances = 3;
// The length of one channel in the sequence's buffers. randomLength() must not return more than
// this, or processWith() would run from one channel into the next and past the end of the last
// one.
constexpr size_t maxBlock = 100000;
// Samples processed per sequence, all blocks together: keeps a sequence to a few seconds.
constexpr size_t sampleBudget = 1500000;
// A chunk taken right after a change may predate the framework's next copy of the values into its
// state (every 20 to 500 ms, later under a sanitizer on a loaded machine); a chunk that still
// restores other values after this long is wrong.
constexpr auto chunkSettleTime = std::chrono::seconds (10);
// An action that takes longer than this has hung.
constexpr auto hangTime = std::chrono::seconds (120);

// The order matters: create() draws from the first 13 entries only, which are the usable rates,
// while sampleRate() draws from all 16, with 0, the negative rate and NaN at the end. A usable
// rate added here belongs before the 0.0, and the 13 in create() must grow with it.
const double sampleRates[] = { 8000.0,   11025.0,  16000.0,  22050.0,
                               32000.0,  44100.0,  48000.0,  88200.0,
                               96000.0,  176400.0, 192000.0, 352800.0,
                               384000.0, 0.0,      -44100.0, std::numeric_limits<double>::quiet_NaN() };

// Positions outside the 0..1 scale or at its ends. 1.0e-40f is denormal, as the smallest normal
// float is about 1.18e-38. checkPositions() expects a position within 0..1 after each of them.
const float oddPositions[] = {
    std::numeric_limits<float>::quiet_NaN(), -0.5f,    1.5f, std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(), 1.0e-40f, 0.0f, 1.0f
};

// The parameters used here have the indices 0 to 11, so 12 is the first one past the end.
const int32_t oddIndices[] = { -1, 12, 1000, std::numeric_limits<int32_t>::min() };

// 1e39 is too large for a float (about 3.4e38 at most) but fits a double, while 1e9999999999 is
// too large for both, so each width of number parsing meets an overflow.
const char* const parameterTexts[] = { "1.5", "0",  "-1e39", "1e39", "nan",  "inf",         "",
                                       "abc", "In", "Out",   "200",  "-100", "1e9999999999" };

// Factors for noise that runs from -1 to 1: 0 gives pure silence, and 4 gives peaks about 12 dB
// above full scale.
const float signalLevels[] = { 0.0f, 1.0e-3f, 0.5f, 1.0f, 4.0f };

// Aborts the process, naming the action in progress, when one action runs longer than hangTime.
class Watchdog
{
public:
    Watchdog()
    {
        // The thread starts in the constructor's body, after every member has been initialised, so
        // it never sees a mutex or a start time that is not there yet.
        thread = std::thread (
            [this]
            {
                std::unique_lock<std::mutex> lock (mutex);

                while (! stopping)
                {
                    // begin() does not wake this thread; it only moves the start time. With one
                    // action begun at 0 s and the next at 100 s, the wait ends at 120 s, finds
                    // that 100 + 120 s has not come, and goes round again to wait until 220 s.
                    const auto deadline = started + hangTime;

                    // The time is compared with the current start once more because a new action
                    // may have begun during the wait. A timeout alone says only that the old
                    // deadline has passed.
                    if (wakeUp.wait_until (lock, deadline) == std::cv_status::timeout && ! stopping
                        && std::chrono::steady_clock::now() >= started + hangTime)
                    {
                        std::fprintf (stderr, "torture: hang in \"%s\"\n", action.c_str());
                        // SIGABRT also reaches the LastWords handler, which adds the line with the
                        // seed and the action.
                        std::abort();
                    }
                }
            });
    }

    ~Watchdog()
    {
        {
            // The flag is set under the mutex so that the change cannot fall between the thread's
            // check of it and its wait. The notification would then be lost, and the join would
            // last until the deadline.
            const std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
        }

        wakeUp.notify_all();
        thread.join();
    }

    // Starts the clock anew for an action. Nothing marks an action's end, so the time limit also
    // covers what runs between it and the next call, such as the check of the positions.
    void begin (const std::string& description)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        action = description;
        started = std::chrono::steady_clock::now();
    }

private:
    std::mutex mutex;
    std::condition_variable wakeUp;
    std::string action;
    // Starts at the current time, not at the clock's epoch, so that the first deadline lies ahead
    // even before any action has begun.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool stopping = false;
    std::thread thread;
};

// The action in progress, written out when the process dies of a signal (a crash in the plug-in):
// fixed storage, and only write() in the handler. The handler then puts back the handler it
// replaced (a sanitizer's, or the default) and returns: a fault happens again at once and meets
// that handler, with its own context; abort() raises its signal again itself.
class LastWords
{
public:
    // Keeps the handler found for each signal in the slot of that signal's number, where handler()
    // looks it up. The object below is a global, so this happens before main() and the handlers
    // stay for the whole run.
    LastWords()
    {
        struct sigaction action
        {
        };
        action.sa_handler = &LastWords::handler;
        sigemptyset (&action.sa_mask);

        for (int signalNumber : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT })
            sigaction (signalNumber, &action, &previous[signalNumber]);
    }

    void note (uint32_t seed, const std::string& description)
    {
        // The text is formatted here, ahead of any crash, because snprintf is not among the
        // functions that a signal handler may call. A description that is too long is cut to fit
        // the buffer and still ends in a zero.
        std::snprintf (text, sizeof (text), "torture: seed %u died in \"%s\"\n", seed, description.c_str());
    }

private:
    static void handler (int signalNumber)
    {
        // If even the write fails, the process ends at once with the shell's usual status for a
        // signal, for example 139 for signal 11.
        if (write (2, text, std::strlen (text)) < 0)
            _exit (128 + signalNumber);

        sigaction (signalNumber, &previous[signalNumber], nullptr);
    }

    // The state is static because a signal handler is a plain function and gets no object.
    static inline char text[512] = {};
    static inline struct sigaction previous[NSIG] = {};
};

LastWords lastWords;

// One open instance with its optional automation thread. The thread refers to the plug-in object
// itself, which stays where it is on the heap when the vector moves its slots. The plug-in is
// declared first, so that destroying a slot joins the thread before the plug-in goes.
struct Slot
{
    // Taken from a counter and never used twice within a sequence, so "#3" in the trace means the
    // same instance throughout, whatever its place in the vector.
    int id = 0;
    std::unique_ptr<vsthost::PluginInstance> plugin;
    std::unique_ptr<torture::AutomationThread> automation;
};

// One random run over up to three instances. Each random choice comes from the one generator on
// the test's own thread, and act() notes each step before it runs, so that a failure, a hang or a
// crash can be traced to the seed and the step. The first failure ends the run.
class Sequence
{
public:
    // The multiplier is odd, so different seeds stay different modulo 2^32 while neighbours end up
    // far apart: 1 becomes 2654435761 and 2 becomes 1013904226. Each buffer has four channels of
    // maxBlock samples, two for input and then two for output.
    Sequence (uint32_t seedToUse, torture::ParentWindow& parentToUse)
        : seed (seedToUse),
          random (seedToUse * 2654435761u),
          parent (parentToUse),
          floatBuffer (4 * maxBlock),
          doubleBuffer (4 * maxBlock)
    {
    }

    ~Sequence()
    {
        for (auto& slot : slots)
            slot.automation.reset();
    }

    void run()
    {
        // The first instance is opened outside the loop because randomAction() picks a slot before
        // anything else and needs at least one. If opening fails, the loop does not start.
        act ("create", [this] { create(); });

        for (int step = 0; step < actionsPerSequence && ! failed; ++step)
        {
            randomAction();
            // Checked after every action, so that a position out of range is reported with the
            // action that led to it as the last line of the trace.
            checkPositions();
        }

        // Every instance still open gives a chunk that restores to its values.
        for (size_t i = 0; i < slots.size() && ! failed; ++i)
        {
            act ("final chunk check of #" + std::to_string (slots[i].id),
                 [this, i]
                 {
                     // The automation has to stop first: verifiedChunk() compares with values that
                     // must hold still. A fresh instance as the target shows that the chunk alone
                     // carries the values.
                     slots[i].automation.reset();
                     auto fresh = hosttest::openPlugin();
                     if (fresh != nullptr)
                         verifiedChunk (*slots[i].plugin, *fresh);
                 });
        }

        // After a failure the checks above are cut short and some automation threads may still
        // run, so they are all joined before the instances close.
        for (auto& slot : slots)
            slot.automation.reset();

        act ("close all", [this] { slots.clear(); });
        ::testing::Test::RecordProperty ("samplesProcessed", static_cast<int> (samplesProcessed));
    }

private:
    // ---- Bookkeeping ----------------------------------------------------------------------

    template <typename Action>
    void act (const std::string& description, Action&& action)
    {
        // The records are made before the action runs, since the action may never return. It is
        // called directly, within this call, so the lambdas may capture the callers' locals by
        // reference. create() relies on its own entry being the last in the trace.
        trace.push_back (description);
        watchdog.begin ("seed " + std::to_string (seed) + ": " + description);
        lastWords.note (seed, description);
        action();
    }

    void fail (const std::string& message)
    {
        // Only the first failure is reported. Later ones may just follow from it, and each would
        // repeat the whole trace.
        if (failed)
            return;

        failed = true;
        std::ostringstream text;
        text << "seed " << seed << ": " << message << "\nactions so far:";

        for (const auto& line : trace)
            text << "\n  " << line;

        ADD_FAILURE() << text.str();
    }

    // Needs at least one open slot. The reference holds only until the vector next grows or
    // shrinks.
    Slot& pick() { return slots[random.below (static_cast<uint32_t> (slots.size()))]; }

    std::string name (const Slot& slot) const { return "#" + std::to_string (slot.id); }

    static std::string number (double x)
    {
        std::ostringstream text;
        text << x;
        return text.str();
    }

    // The host sees every parameter on the 0..1 scale, whatever was set.
    void checkPositions()
    {
        for (auto& slot : slots)
        {
            const auto positions = torture::parameterPositions (*slot.plugin);

            // The condition is written as a negated range so that NaN fails too: every comparison
            // with NaN is false, and a test for below 0 or above 1 would let it through.
            for (size_t i = 0; i < positions.size(); ++i)
                if (! (positions[i] >= 0.0f && positions[i] <= 1.0f))
                    fail (name (slot) + " parameter " + std::to_string (i) + " is at " + number (positions[i]));
        }
    }

    // ---- Actions ---------------------------------------------------------------------------

    void randomAction()
    {
        auto& slot = pick();
        // The limits below are cumulative percentages, so process() with 30 to 51 has 22 in 100.
        // The first two branches have a second condition and fall through when it is not met: with
        // three instances open a 3 closes one, and with a single one open an 8 switches it on or
        // off. One instance therefore always stays open.
        const auto choice = random.below (100);

        if (choice < 6 && slots.size() < maxInstances)
            act ("create", [this] { create(); });
        else if (choice < 10 && slots.size() > 1)
            act ("close " + name (slot), [this, &slot] { close (slot); });
        else if (choice < 16)
            switchOnOrOff (slot);
        else if (choice < 22)
            sampleRate (slot);
        else if (choice < 27)
            blockSize (slot);
        else if (choice < 30)
            precision (slot);
        else if (choice < 52)
            process (slot);
        else if (choice < 62)
            hostParameter (slot);
        else if (choice < 65)
            textParameter (slot);
        else if (choice < 70)
            toggleAutomation (slot);
        else if (choice < 76)
            chunkTransfer (slot, pick());
        else if (choice < 80)
            verifiedChunkToAnother (slot);
        else if (choice < 84)
            badChunk (slot);
        else if (choice < 91)
            editor (slot);
        else if (choice < 94)
            hostBypass (slot);
        else
            idle();
    }

    void create()
    {
        Slot slot;
        slot.id = nextId++;
        slot.plugin = hosttest::openPlugin();

        // The slot is still local here, so a failed opening leaves no slot without a plug-in for
        // the other actions to meet.
        if (slot.plugin == nullptr)
            return fail ("the plug-in did not open");

        // Most hosts set the rate and block size and switch on; some process straight away.
        if (random.chance (70))
        {
            // Only the 13 usable rates; the odd ones come later through sampleRate().
            slot.plugin->setSampleRate (sampleRates[random.below (13)]);
            slot.plugin->setBlockSize (512);
            slot.plugin->resume();
        }

        trace.back() += " -> " + name (slot);
        slots.push_back (std::move (slot));
    }

    void close (Slot& slot)
    {
        // The thread must be joined before the erase. Erasing moves the later slots down by
        // assignment, member by member, and that replaces the plug-in before the automation, so
        // the old instance would be destroyed while its thread still called it.
        slot.automation.reset();
        const auto id = slot.id;
        slots.erase (std::find_if (slots.begin(), slots.end(), [id] (const Slot& s) { return s.id == id; }));
    }

    void switchOnOrOff (Slot& slot)
    {
        auto& plugin = *slot.plugin;

        // Now and then the raw request, twice on or off in a row as some hosts send it.
        if (random.chance (20))
        {
            const bool on = random.chance (50);
            act ("raw effMainsChanged " + std::to_string (on) + " " + name (slot),
                 [&plugin, on] { plugin.dispatch (effMainsChanged, 0, on ? 1 : 0); });
            return;
        }

        if (plugin.isResumed())
            act ("suspend " + name (slot), [&plugin] { plugin.suspend(); });
        else
            act ("resume " + name (slot), [&plugin] { plugin.resume(); });
    }

    void sampleRate (Slot& slot)
    {
        const auto rate = sampleRates[random.below (sizeof (sampleRates) / sizeof (sampleRates[0]))];
        // An instance that is switched on is restarted around the change in 60 of 100 cases. In
        // the others it gets the new rate while it stays on.
        const bool restart = slot.plugin->isResumed() && random.chance (60);
        auto& plugin = *slot.plugin;

        act ("rate " + number (rate) + (restart ? " (off and on) " : " ") + name (slot),
             [&plugin, rate, restart]
             {
                 if (restart)
                     plugin.suspend();

                 plugin.setSampleRate (rate);

                 if (restart)
                     plugin.resume();
             });
    }

    // Draws a length by class, so that the edges 0, 1, 4096 and maxBlock come up often. The ranges
    // between them are 2 to 64, 65 to 4096 (twice as likely), 4097 to 20096 and 20000 to 99999.
    int32_t randomLength()
    {
        switch (random.below (8))
        {
            case 0:
                return 0;
            case 1:
                return 1;
            case 2:
                return 2 + static_cast<int32_t> (random.below (63));
            case 3:
            case 4:
                return 65 + static_cast<int32_t> (random.below (4032));
            case 5:
                return 4096;
            case 6:
                return 4097 + static_cast<int32_t> (random.below (16000));
            default:
                return random.chance (20) ? static_cast<int32_t> (maxBlock)
                                          : 20000 + static_cast<int32_t> (random.below (80000));
        }
    }

    void blockSize (Slot& slot)
    {
        // Block sizes and processed lengths are drawn separately, so process() may well hand over
        // more samples than the size announced here.
        const auto size = randomLength();
        auto& plugin = *slot.plugin;
        act ("block size " + std::to_string (size) + " " + name (slot),
             [&plugin, size] { plugin.setBlockSize (size); });
    }

    void precision (Slot& slot)
    {
        const bool useDouble = random.chance (50);
        auto& plugin = *slot.plugin;
        act (std::string ("precision ") + (useDouble ? "64" : "32") + " " + name (slot),
             [&plugin, useDouble] { (void) plugin.setProcessPrecision (useDouble); });
    }

    void process (Slot& slot)
    {
        auto length = static_cast<size_t> (randomLength());
        // Cuts the length to what is left of the budget. After 1,450,000 samples a draw of 100,000
        // becomes 50,000, and once the budget is spent every block has length 0. The inner min
        // keeps the unsigned subtraction from wrapping.
        length = std::min (length, sampleBudget - std::min (sampleBudget, samplesProcessed));
        // Drawn without regard to the precision last set by precision(), so the two may differ.
        const bool useDouble = random.chance (50);
        const bool inPlace = random.chance (30);
        const auto level = signalLevels[random.below (sizeof (signalLevels) / sizeof (signalLevels[0]))];
        auto& plugin = *slot.plugin;

        act ("process " + std::to_string (length) + (useDouble ? " double" : " float") + (inPlace ? " in place" : "")
                 + " level " + number (level) + " " + name (slot),
             [&, length, useDouble, inPlace, level]
             {
                 const bool finite = useDouble ? processWith (plugin, doubleBuffer, length, inPlace, level)
                                               : processWith (plugin, floatBuffer, length, inPlace, level);
                 samplesProcessed += length;

                 if (! finite)
                     fail ("output is not finite");
             });
    }

    template <typename Sample>
    bool processWith (vsthost::PluginInstance& plugin, std::vector<Sample>& buffer, size_t length, bool inPlace,
                      float level)
    {
        // The channels lie maxBlock apart: inputs at 0 and 100,000, outputs at 200,000 and
        // 300,000.
        Sample* outputs[2] = { buffer.data() + 2 * maxBlock, buffer.data() + 3 * maxBlock };
        Sample* inputs[2] = { buffer.data(), buffer.data() + maxBlock };

        // Copies the two pointers, not samples: the inputs now point at the output channels. It
        // has to come before the noise is written, so that the noise lands where the plug-in will
        // read it.
        if (inPlace)
            std::copy (outputs, outputs + 2, inputs);

        torture::fillNoise (random, static_cast<Sample> (level), inputs[0], inputs[1], length);

        vsthost::processBlock (plugin, inputs, outputs, static_cast<int32_t> (length));
        return torture::allFinite (outputs[0], length) && torture::allFinite (outputs[1], length);
    }

    void hostParameter (Slot& slot)
    {
        const auto index = random.chance (90) ? static_cast<int32_t> (random.below (12))
                                              : oddIndices[random.below (sizeof (oddIndices) / sizeof (oddIndices[0]))];
        const auto position = random.chance (80)
                                  ? random.unit()
                                  : oddPositions[random.below (sizeof (oddPositions) / sizeof (oddPositions[0]))];
        auto& plugin = *slot.plugin;
        act ("set parameter " + std::to_string (index) + " to " + number (position) + " " + name (slot),
             [&plugin, index, position] { plugin.setParameter (index, position); });
    }

    void textParameter (Slot& slot)
    {
        const auto index = static_cast<int32_t> (random.below (13)); // 12: no such parameter
        const std::string text = parameterTexts[random.below (sizeof (parameterTexts) / sizeof (parameterTexts[0]))];
        auto& plugin = *slot.plugin;
        act ("text \"" + text + "\" for parameter " + std::to_string (index) + " " + name (slot),
             [&plugin, index, text] { (void) plugin.setParameterFromText (index, text); });
    }

    void toggleAutomation (Slot& slot)
    {
        if (slot.automation != nullptr)
            act ("stop automation " + name (slot), [&slot] { slot.automation.reset(); });
        else
            act ("start automation " + name (slot), [&slot, this]
                 { slot.automation = std::make_unique<torture::AutomationThread> (*slot.plugin, random.next()); });
    }

    void chunkTransfer (Slot& from, Slot& to)
    {
        // Either way the values are not compared. Automation may be running on both sides, and the
        // two slots may even be the same one.
        const bool programOnly = random.chance (50);
        act (std::string (programOnly ? "program" : "bank") + " chunk " + name (from) + " -> " + name (to),
             [&from, &to, programOnly]
             {
                 const auto chunk = from.plugin->getChunk (programOnly);
                 to.plugin->setChunk (chunk, programOnly);
             });
    }

    // Into another instance: restored into its own instance, a chunk older than the latest changes
    // takes them back, as it should.
    void verifiedChunkToAnother (Slot& from)
    {
        std::vector<Slot*> others;

        for (auto& slot : slots)
            if (slot.id != from.id)
                others.push_back (&slot);

        // With a single instance there is no target, and the step passes without an entry in the
        // trace.
        if (others.empty())
            return;

        auto& to = *others[random.below (static_cast<uint32_t> (others.size()))];
        act ("verified chunk " + name (from) + " -> " + name (to),
             [this, &from, &to]
             {
                 // Both threads are stopped: one would change the values to be saved, the other
                 // would overwrite the restored ones.
                 from.automation.reset();
                 to.automation.reset();
                 verifiedChunk (*from.plugin, *to.plugin);
             });
    }

    // Neither instance may have automation running. The call retries for up to chunkSettleTime,
    // which is well below hangTime, so a chunk that stays wrong is reported as a failure and not
    // as a hang.
    void verifiedChunk (vsthost::PluginInstance& from, vsthost::PluginInstance& to)
    {
        std::string difference;

        if (! torture::chunkRestoresExactly (from, to, difference, chunkSettleTime))
            fail ("a saved chunk does not restore the saved values" + difference);
    }

    // Chunks that every check turns away: nothing changes.
    void badChunk (Slot& slot)
    {
        // Without this the automation could change a parameter between the two readings, and the
        // chunk would get the blame.
        slot.automation.reset();
        auto& plugin = *slot.plugin;
        auto chunk = plugin.getChunk();
        std::string kind;

        switch (random.below (5))
        {
            case 0:
                kind = "random bytes";
                chunk.resize (1 + random.below (700));
                for (auto& byte : chunk)
                    byte = static_cast<uint8_t> (random.next());
                chunk[0] = 'X'; // never the magic
                break;
            case 1:
                kind = "truncated";
                // At least 21 bytes go: a chunk of 500 bytes keeps between 0 and 479. One of 40
                // bytes or fewer becomes empty and is not sent.
                chunk.resize (chunk.size() > 40 ? random.below (static_cast<uint32_t> (chunk.size() - 20)) : 0);
                break;
            case 2:
                kind = "other magic";
                if (! chunk.empty())
                    chunk[0] ^= 0x20;
                break;
            case 3:
            {
                kind = "other root tag";
                const std::string text (chunk.begin(), chunk.end());
                std::string changed = text;
                // Replaces the fifth letter at every place where the name occurs, so opening and
                // closing tags still match and the chunk keeps its length. Only the name itself is
                // wrong.
                for (size_t at = changed.find ("Quorl"); at != std::string::npos; at = changed.find ("Quorl", at + 1))
                    changed[at + 4] = 'x';
                chunk.assign (changed.begin(), changed.end());
                break;
            }
            default:
                kind = "zero length field";
                if (chunk.size() > 8)
                    std::fill (chunk.begin() + 4, chunk.begin() + 8, 0);
                break;
        }

        act ("bad chunk (" + kind + ", " + std::to_string (chunk.size()) + " bytes) into " + name (slot),
             [&]
             {
                 const auto before = torture::parameterPositions (plugin);
                 // A host hands over no chunk of size 0; the framework would not pass it on either.
                 if (! chunk.empty())
                     plugin.setChunk (chunk);
                 if (torture::parameterPositions (plugin) != before)
                     fail ("a chunk that fails its checks changed parameters");
             });
    }

    void editor (Slot& slot)
    {
        // Returns before anything is drawn, so from here on a seed gives other actions without a
        // display than it does with one.
        if (! parent.exists())
            return;

        torture::AudioThread::Options options;
        options.useDouble = random.chance (50);
        options.blockSize = 64 + static_cast<int32_t> (random.below (1024));
        options.inPlace = random.chance (50);
        options.seed = random.next();
        // Between 3 and 14 rounds. The restore, if drawn, comes in the middle one, for example in
        // round 3 of 0 to 6 when there are 7.
        const auto idles = 3 + random.below (12);
        const bool restoreWhileOpen = random.chance (40);
        const bool askSizeFirst = random.chance (50);
        auto& plugin = *slot.plugin;

        act ("editor open and close (" + std::to_string (idles) + " idles) while audio runs " + name (slot),
             [&]
             {
                 if (! plugin.isResumed())
                     plugin.resume();

                 // Taken before the rounds below change parameters, so restoring it later moves
                 // values while the editor shows them.
                 const auto chunk = plugin.getChunk();
                 torture::AudioThread audio (plugin, options);

                 if (askSizeFirst)
                 {
                     ERect rect {};
                     if (! plugin.getEditorRect (rect))
                         fail ("the plug-in gives no editor size");
                 }

                 // On this early return the destructor of the audio object still stops and joins
                 // its thread.
                 if (! plugin.openEditor (parent.handle()))
                     return fail ("the editor did not open");

                 for (uint32_t i = 0; i < idles; ++i)
                 {
                     plugin.idleEditor();
                     plugin.setParameter (static_cast<int32_t> (random.below (12)), random.unit());

                     if (restoreWhileOpen && i == idles / 2)
                         plugin.setChunk (chunk);

                     vsthost::runMessageLoopFor (std::chrono::milliseconds (10));
                 }

                 // The editor closes first and the audio stops after it, so that closing also
                 // happens while blocks are being processed.
                 plugin.closeEditor();
                 audio.stop();

                 if (audio.firstNonFiniteBlock() >= 0)
                     fail ("output is not finite while the editor was open (block "
                           + std::to_string (audio.firstNonFiniteBlock()) + ")");
             });
    }

    void hostBypass (Slot& slot)
    {
        const bool bypassed = random.chance (50);
        auto& plugin = *slot.plugin;
        act (std::string ("host bypass ") + (bypassed ? "on " : "off ") + name (slot),
             [&plugin, bypassed] { (void) plugin.setBypass (bypassed); });
    }

    void idle()
    {
        const auto milliseconds = random.below (40);
        act ("message loop " + std::to_string (milliseconds) + " ms",
             [milliseconds] { vsthost::runMessageLoopFor (std::chrono::milliseconds (milliseconds)); });
    }

    const uint32_t seed;
    // Not shared with other threads: the automation and audio threads get a seed drawn from it and
    // run generators of their own.
    Random random;
    torture::ParentWindow& parent;
    // Declared before the slots and so destroyed after them, which keeps the time limit in force
    // while instances are being closed.
    Watchdog watchdog;
    std::vector<Slot> slots;
    int nextId = 1;
    bool failed = false;
    size_t samplesProcessed = 0;
    std::vector<std::string> trace;
    std::vector<float> floatBuffer;
    std::vector<double> doubleBuffer;
};

class TortureSequence : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (TortureSequence, EndsWithFiniteOutputAndChunksThatRestore)
{
    // Declared before the sequence so that the window outlives every editor opened in it.
    torture::ParentWindow parent;

    if (! parent.exists())
        std::fprintf (stderr, "torture: no X display, sequences run without the editor\n");

    Sequence sequence (static_cast<uint32_t> (GetParam()), parent);
    sequence.run();
}

// The end of the range is exclusive, hence the + 1. The test names count from 0, so the test that
// ends in /6 runs seed 7.
INSTANTIATE_TEST_SUITE_P (Seeds, TortureSequence, ::testing::Range (1, numSequences + 1));
