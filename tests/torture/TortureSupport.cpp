/*
 * Gives the torture tests a bare X window as the editor's parent, threads that play the host's
 * audio and automation, and checks on parameters and chunks. Both threads start in their
 * constructors and run until stop() sets an atomic flag and joins them; the destructors call it
 * too, so the plug-in must outlive these objects. The audio thread prepares its signal before it
 * starts, then reports to its hook and records the first block with output that is not finite. The
 * chunk check polls, running the message loop between attempts, until the restored values match or
 * time runs out.
 */
#include "TortureSupport.h"

#include "MessageLoop.h"

#include "../editor/BareXServer.h"

#include <X11/Xlib.h>

namespace torture
{

namespace
{
// Before anything of the plug-in's framework runs: it looks the window manager's atoms up once,
// when it first connects to the display, and would keep "none" for them on a bare server.
const bool xServerPrepared = []
{
    prepareBareXServer();
    return true;
}();
} // namespace

ParentWindow::ParentWindow()
{
    prepareBareXServer();
    auto* connection = XOpenDisplay (nullptr);

    // Without a display the window is left out and the destructor has nothing to release.
    if (connection == nullptr)
        return;

    const auto screen = DefaultScreen (connection);
    window = XCreateSimpleWindow (connection, DefaultRootWindow (connection), 0, 0, 800, 800, 0,
                                  BlackPixel (connection, screen), BlackPixel (connection, screen));
    XMapWindow (connection, window);
    // Waits until the server has handled the requests, so that the window exists before another
    // connection uses its id.
    XSync (connection, False);
    display = connection;
}

ParentWindow::~ParentWindow()
{
    if (display == nullptr)
        return;

    auto* connection = static_cast<Display*> (display);
    XDestroyWindow (connection, window);
    XCloseDisplay (connection);
}

// Maps a draw from 0..1 to -level..level: 0.75 at level 0.5 gives 0.25. Left and right take turns
// drawing, so the channels differ.
template <typename Sample>
static void fill (Random& random, Sample level, Sample* left, Sample* right, size_t numSamples)
{
    for (size_t i = 0; i < numSamples; ++i)
    {
        left[i] = level * static_cast<Sample> (2.0f * random.unit() - 1.0f);
        right[i] = level * static_cast<Sample> (2.0f * random.unit() - 1.0f);
    }
}

void fillNoise (Random& random, float level, float* left, float* right, size_t numSamples)
{
    fill (random, level, left, right, numSamples);
}

void fillNoise (Random& random, double level, double* left, double* right, size_t numSamples)
{
    fill (random, level, left, right, numSamples);
}

AudioThread::AudioThread (vsthost::PluginInstance& pluginToUse, Options optionsToUse,
                          std::function<void (int64_t)> hookToUse)
    : plugin (pluginToUse), options (optionsToUse), hook (std::move (hookToUse))
{
    // Each buffer holds the left channel in its first n samples and the right one in the next n.
    // All are sized here, so the loop in run() needs no allocation of its own.
    const auto n = static_cast<size_t> (options.blockSize);
    Random random (options.seed);

    if (options.useDouble)
    {
        doubleIn.resize (2 * n);
        doubleOut.resize (2 * n);
        fillNoise (random, static_cast<double> (options.level), doubleIn.data(), doubleIn.data() + n, n);
    }
    else
    {
        floatIn.resize (2 * n);
        floatOut.resize (2 * n);
        fillNoise (random, options.level, floatIn.data(), floatIn.data() + n, n);
    }

    // Comes last, since run() uses the buffers at once.
    thread = std::thread ([this] { run(); });
}

AudioThread::~AudioThread()
{
    stop();
}

// May be called more than once: after the first join the thread is no longer joinable. The block
// in progress is finished first.
void AudioThread::stop()
{
    stopping = true;

    if (thread.joinable())
        thread.join();
}

void AudioThread::run()
{
    const auto n = static_cast<size_t> (options.blockSize);

    for (int64_t block = 0; ! stopping.load(); ++block)
    {
        // Called on the audio thread itself before each block, so a hook can start measuring that
        // very thread.
        if (hook)
            hook (block);

        bool finite = true;

        if (options.useDouble)
        {
            // In place, the block's input is a fresh copy of the signal each time.
            if (options.inPlace)
                std::copy (doubleIn.begin(), doubleIn.end(), doubleOut.begin());

            double* ins[2] = { doubleIn.data(), doubleIn.data() + n };
            double* outs[2] = { doubleOut.data(), doubleOut.data() + n };
            plugin.processDoubleReplacing (options.inPlace ? outs : ins, outs, options.blockSize);
            finite = allFinite (doubleOut.data(), doubleOut.size());
        }
        else
        {
            if (options.inPlace)
                std::copy (floatIn.begin(), floatIn.end(), floatOut.begin());

            float* ins[2] = { floatIn.data(), floatIn.data() + n };
            float* outs[2] = { floatOut.data(), floatOut.data() + n };
            plugin.processReplacing (options.inPlace ? outs : ins, outs, options.blockSize);
            finite = allFinite (floatOut.data(), floatOut.size());
        }

        // The block number is stored only while the field still holds -1, so the first bad block
        // stays on record. A failed exchange overwrites this local, which is why it is set anew
        // for each block.
        int64_t none = -1;
        if (! finite)
            nonFinite.compare_exchange_strong (none, block);

        ++blocks;
    }

    // The last call, with -1 for the block, comes from the same thread and also when no block was
    // processed.
    if (hook)
        hook (-1);
}

AutomationThread::AutomationThread (vsthost::PluginInstance& pluginToUse, uint32_t seed) : plugin (pluginToUse)
{
    thread = std::thread (
        [this, seed]
        {
            // A generator of the thread's own, so nothing is shared with the caller's.
            Random random (seed);
            const auto count = static_cast<uint32_t> (plugin.getNumParameters());

            while (! stopping.load())
            {
                const auto index = static_cast<int32_t> (random.below (count));
                plugin.setParameter (index, random.unit());
                (void) plugin.getParameter (index);
                ++changes;

                // Bursts with gaps, as a host's automation lanes come.
                if (random.below (16) == 0)
                    std::this_thread::sleep_for (std::chrono::microseconds (random.below (500)));
            }
        });
}

AutomationThread::~AutomationThread()
{
    stop();
}

void AutomationThread::stop()
{
    stopping = true;

    if (thread.joinable())
        thread.join();
}

std::vector<float> parameterPositions (vsthost::PluginInstance& plugin)
{
    std::vector<float> positions;

    for (int32_t i = 0; i < plugin.getNumParameters(); ++i)
        positions.push_back (plugin.getParameter (i));

    return positions;
}

// Nothing else may change either instance during the call, as the wanted values are read only
// once. There is at least one attempt, even with no patience, and the difference is written only
// on failure.
bool chunkRestoresExactly (vsthost::PluginInstance& from, vsthost::PluginInstance& to, std::string& difference,
                           std::chrono::milliseconds patience)
{
    const auto wanted = parameterPositions (from);
    const auto deadline = std::chrono::steady_clock::now() + patience;

    for (;;)
    {
        // A new chunk is taken for each attempt, because an earlier one may still hold old values.
        const auto chunk = from.getChunk();
        to.setChunk (chunk);
        const auto restored = parameterPositions (to);

        if (restored == wanted)
            return true;

        if (std::chrono::steady_clock::now() > deadline)
        {
            difference.clear();

            for (size_t i = 0; i < wanted.size(); ++i)
                if (restored[i] != wanted[i])
                    difference += "\n  parameter " + std::to_string (i) + ": saved " + std::to_string (wanted[i])
                                  + ", restored " + std::to_string (restored[i]);

            difference += "\nthe chunk: " + printable (chunk);
            return false;
        }

        // Lets the timers of the framework run, which bring its saved state up to date; a plain
        // sleep would hold them up.
        vsthost::runMessageLoopFor (std::chrono::milliseconds (20));
    }
}

// Keeps printable ASCII and writes other bytes as two hex digits: the byte 10 becomes \x0a.
std::string printable (const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;

    for (auto byte : bytes)
    {
        if (byte >= 32 && byte < 127)
        {
            text += static_cast<char> (byte);
        }
        else
        {
            text += "\\x";
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
    }

    return text;
}

} // namespace torture
