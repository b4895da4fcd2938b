// quorl_host: loads a VST 2.4 plug-in and renders WAV files through it.

#include "PluginInstance.h"
#include "PluginModule.h"
#include "Render.h"
#include "TestSignal.h"
#include "WavFile.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vsthost;

namespace
{
const char* const usage = "usage:\n"
                          "  quorl_host info <plugin.so>\n"
                          "  quorl_host render <plugin.so> <in.wav> <out.wav> [options]\n"
                          "  quorl_host demo <plugin.so> <out-dir> [options] [--rate HZ] [--seconds S]\n"
                          "  quorl_host generate <out.wav> [--rate HZ] [--seconds S]\n"
                          "options:\n"
                          "  --block N               samples per process call (default 512)\n"
                          "  --precision float|double  processReplacing or processDoubleReplacing (default float)\n"
                          "  --param NAME=TEXT       set a parameter (by name or index) from text in its own unit\n"
                          "demo writes <out-dir>/dry.wav (a fixed-seed test signal) and <out-dir>/wet.wav.\n";

// The command line after the command word. Defaults apply to options not given, and parameters
// keep their order so that they are applied as typed.
struct Options
{
    std::vector<std::string> positional;
    int32_t blockSize = 512;
    bool useDouble = false;
    double rateHz = 48000.0;
    double seconds = 4.0;
    std::vector<std::pair<std::string, std::string>> parameters;
};

// Prints the message and returns false, so a bool function can report and leave in one statement.
bool fail (const std::string& message)
{
    std::fprintf (stderr, "quorl_host: %s\n", message.c_str());
    return false;
}

// Exit code 2 means a bad command line, while failWith gives 1 for work that was attempted and
// failed.
int usageError()
{
    std::fputs (usage, stderr);
    return 2;
}

int failWith (const std::string& message)
{
    fail (message);
    return 1;
}

// Accepts text only if strtod consumes all of it, so "48k" is refused. Empty text needs its own
// test, because there the end pointer also rests on a terminator. Infinity and NaN are refused
// too, which lets callers rely on plain range comparisons. The value is overwritten even on
// failure.
bool parseNumber (const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod (text.c_str(), &end);
    return ! text.empty() && end != nullptr && *end == 0 && std::isfinite (value);
}

bool parseOptions (int argc, char** argv, Options& options)
{
    // Starts at 2 because argv[1] is the command. Options and positional arguments may be mixed in
    // any order.
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];

        if (arg.rfind ("--", 0) != 0)
        {
            options.positional.push_back (arg);
            continue;
        }

        if (i + 1 >= argc)
            return fail (arg + " needs a value");

        // Takes the next argument whatever it looks like, even if it starts with two dashes, and
        // advances i so that it is not parsed again.
        const std::string value = argv[++i];
        double number = 0.0;

        if (arg == "--block")
        {
            if (! parseNumber (value, number) || number < 1.0 || number > 1 << 20)
                return fail ("--block wants a sample count from 1 to 1048576");

            // A fraction is dropped, so 512.7 becomes 512. The range check above comes first and
            // keeps the value within int32_t.
            options.blockSize = static_cast<int32_t> (number);
        }
        else if (arg == "--precision")
        {
            if (value != "float" && value != "double")
                return fail ("--precision wants float or double");

            options.useDouble = value == "double";
        }
        else if (arg == "--rate")
        {
            if (! parseNumber (value, number) || number < 8000.0 || number > 192000.0)
                return fail ("--rate wants a sample rate from 8000 to 192000 Hz");

            options.rateHz = number;
        }
        else if (arg == "--seconds")
        {
            if (! parseNumber (value, number) || number <= 0.0 || number > 600.0)
                return fail ("--seconds wants a duration up to 600 s");

            options.seconds = number;
        }
        else if (arg == "--param")
        {
            // Splits at the first equals sign, so the text may contain more of them: "A=b=c" gives
            // name "A" and text "b=c". An empty text is allowed, an empty name is not.
            const auto equals = value.find ('=');

            if (equals == std::string::npos || equals == 0)
                return fail ("--param wants NAME=TEXT");

            options.parameters.emplace_back (value.substr (0, equals), value.substr (equals + 1));
        }
        else
        {
            return fail ("unknown option " + arg);
        }
    }

    return true;
}

std::string lowerCase (std::string text)
{
    // The cast to unsigned char is required, since tolower is undefined for negative char values
    // other than EOF.
    for (auto& c : text)
        c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));

    return text;
}

// Resolves a parameter given by index or by name, and returns -1 if neither matches.
int32_t findParameter (PluginInstance& plugin, const std::string& nameOrIndex)
{
    double number = 0.0;

    // A whole number within range is taken as an index before names are tried, so "2" selects
    // index 2 even if another parameter has that name. "2.0" works as well, while "1.5" or an
    // index out of range falls through to the name search.
    if (parseNumber (nameOrIndex, number) && number >= 0.0 && number < plugin.getNumParameters()
        && number == static_cast<double> (static_cast<int32_t> (number)))
        return static_cast<int32_t> (number);

    // Case is ignored, and the lowest index wins if two names are equal.
    for (int32_t i = 0; i < plugin.getNumParameters(); ++i)
        if (lowerCase (plugin.getParameterName (i)) == lowerCase (nameOrIndex))
            return i;

    return -1;
}

std::string fourCharacters (VstInt32 code)
{
    std::string text;

    // Takes the bytes from the highest down: 0x41424364 gives "ABCd". Bytes that cannot be printed
    // become question marks, so the result has four characters for any code.
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto c = static_cast<char> ((static_cast<uint32_t> (code) >> shift) & 0xff);
        text += std::isprint (static_cast<unsigned char> (c)) ? c : '?';
    }

    return text;
}

// Loads the module, creates an instance and opens it. Returns null after printing the reason, so
// callers just stop without a message of their own.
std::unique_ptr<PluginInstance> loadPlugin (const std::string& path, bool offline)
{
    std::string error;
    auto module = PluginModule::load (path, error);

    if (module == nullptr)
    {
        fail (error);
        return nullptr;
    }

    HostSettings settings;
    settings.offline = offline;
    auto plugin = PluginInstance::create (module, error, settings);

    if (plugin == nullptr)
    {
        fail (error);
        return nullptr;
    }

    plugin->open();

    // The rendering code works on StereoBuffer, which has a left and a right channel, so any other
    // layout is refused here, before audio is processed. Both info and the rendering commands go
    // through this check.
    if (plugin->getEffect().numInputs != 2 || plugin->getEffect().numOutputs != 2)
    {
        fail (path + " is not a stereo effect (" + std::to_string (plugin->getEffect().numInputs) + " in, "
              + std::to_string (plugin->getEffect().numOutputs) + " out)");
        return nullptr;
    }

    return plugin;
}

int runInfo (const Options& options)
{
    if (options.positional.size() != 1)
        return usageError();

    // Info processes no audio, so the plug-in is not told that it runs offline, unlike in
    // renderSignal.
    auto plugin = loadPlugin (options.positional[0], false);

    if (plugin == nullptr)
        return 1;

    const auto& effect = plugin->getEffect();
    std::printf ("effect name     %s\n", plugin->getEffectName().c_str());
    std::printf ("product         %s\n", plugin->getProductString().c_str());
    std::printf ("vendor          %s\n", plugin->getVendorString().c_str());
    std::printf ("unique ID       '%s' (0x%08x)\n", fourCharacters (effect.uniqueID).c_str(),
                 static_cast<unsigned> (effect.uniqueID));
    std::printf ("version         0x%x, vendor version 0x%llx\n", static_cast<unsigned> (effect.version),
                 static_cast<unsigned long long> (plugin->getVendorVersion()));
    std::printf ("category        %lld\n", static_cast<long long> (plugin->getPlugCategory()));
    std::printf ("flags           0x%x\n", static_cast<unsigned> (effect.flags));
    std::printf ("inputs/outputs  %d/%d\n", effect.numInputs, effect.numOutputs);
    std::printf ("programs        %d\n", effect.numPrograms);
    std::printf ("initial delay   %d\n", effect.initialDelay);
    std::printf ("tail size       %lld\n", static_cast<long long> (plugin->getTailSize()));
    std::printf ("parameters      %d\n", effect.numParams);

    // Values are shown as they stand after opening, since nothing here sets a parameter.
    for (int32_t i = 0; i < effect.numParams; ++i)
        std::printf ("  %2d  %-20s %-10s %s%s\n", i, plugin->getParameterName (i).c_str(),
                     plugin->getParameterDisplay (i).c_str(), plugin->getParameterLabel (i).c_str(),
                     plugin->canBeAutomated (i) ? "" : "  (not automatable)");

    return 0;
}

// Renders `input` and writes `outPath`; prints the real-time factor.
template <typename Sample>
bool renderToFile (PluginInstance& plugin, const StereoBuffer<Sample>& input, double rateHz, const Options& options,
                   const std::string& outPath)
{
    RenderOptions renderOptions;
    renderOptions.blockSize = options.blockSize;
    double processSeconds = 0.0;
    // The sample type of the input selects the precision here, so it must agree with the
    // setProcessPrecision call in renderSignal.
    const auto output = render (plugin, input, renderOptions, &processSeconds);

    std::string error;

    if (! writeWav (outPath, output, rateHz, error))
        return fail (error);

    const auto audioSeconds = static_cast<double> (input.size()) / rateHz;
    std::printf ("wet: %s\n", outPath.c_str());
    // The factor is audio time over processing time: 4 s processed in 0.05 s prints 80.0x. If no
    // time was measured it prints 0.0 instead of dividing by zero.
    std::printf ("real-time factor: %.1fx (%.3f s of audio processed in %.4f s; %s, %d-sample blocks)\n",
                 processSeconds > 0.0 ? audioSeconds / processSeconds : 0.0, audioSeconds, processSeconds,
                 options.useDouble ? "double" : "float", options.blockSize);
    return true;
}

// The path shared by render and demo: loads the plug-in, configures it, applies the parameters and
// writes the processed signal to outPath.
bool renderSignal (const std::string& pluginPath, const StereoBuffer<double>& input, double rateHz,
                   const Options& options, const std::string& outPath)
{
    auto plugin = loadPlugin (pluginPath, true);

    if (plugin == nullptr)
        return false;

    if (options.useDouble && ! plugin->canProcessDouble())
        return fail (pluginPath + " cannot process double-precision samples");

    // VST 2.4 expects sample rate, block size and precision to be set while the effect is
    // suspended, so these calls come before resume.
    plugin->setSampleRate (rateHz);
    plugin->setBlockSize (options.blockSize);
    plugin->setProcessPrecision (options.useDouble);
    plugin->resume();

    // Applied in command-line order, so the last setting wins if a parameter is repeated. The line
    // printed is read back from the plug-in and shows the value it took, which may differ from the
    // text typed.
    for (const auto& [name, text] : options.parameters)
    {
        const auto index = findParameter (*plugin, name);

        if (index < 0)
            return fail ("no parameter " + name);

        plugin->setParameterFromText (index, text);
        std::printf ("%s = %s %s\n", plugin->getParameterName (index).c_str(),
                     plugin->getParameterDisplay (index).c_str(), plugin->getParameterLabel (index).c_str());
    }

    // The input arrives as double; for single precision it is converted once, before rendering, so
    // the conversion is not part of the plug-in's processing.
    const bool written = options.useDouble ? renderToFile (*plugin, input, rateHz, options, outPath)
                                           : renderToFile (*plugin, toFloat (input), rateHz, options, outPath);
    plugin->suspend();
    return written;
}

// Takes the plug-in, the input and the output, in that order. The sample rate comes from the input
// file, so --rate and --seconds have no effect here.
int runRender (const Options& options)
{
    if (options.positional.size() != 3)
        return usageError();

    StereoBuffer<double> input;
    double rateHz = 0.0;
    std::string error;

    if (! readWav (options.positional[1], input, rateHz, error))
        return failWith (error);

    return renderSignal (options.positional[0], input, rateHz, options, options.positional[2]) ? 0 : 1;
}

int runGenerate (const Options& options)
{
    if (options.positional.size() != 1)
        return usageError();

    std::string error;

    // The signal is stored as 32-bit floats, as in runDemo, so the same rate and duration describe
    // the same dry signal in both.
    if (! writeWav (options.positional[0], toFloat (makeTestSignal (options.rateHz, options.seconds)), options.rateHz,
                    error))
        return failWith (error);

    std::printf ("dry: %s\n", options.positional[0].c_str());
    return 0;
}

int runDemo (const Options& options)
{
    if (options.positional.size() != 2)
        return usageError();

    const auto& directory = options.positional[1];
    const auto dryPath = directory + "/dry.wav";
    const auto wetPath = directory + "/wet.wav";

    // The dry file holds 32-bit floats; render what it holds.
    const auto dry = toFloat (makeTestSignal (options.rateHz, options.seconds));
    std::string error;

    // Written before the plug-in is loaded, so dry.wav remains even if loading or rendering fails.
    if (! writeWav (dryPath, dry, options.rateHz, error))
        return failWith (error);

    std::printf ("dry: %s\n", dryPath.c_str());

    StereoBuffer<double> input (dry.size());

    // Widening float to double is exact, so the plug-in receives the very samples stored in
    // dry.wav, without the extra precision of the generated signal.
    for (size_t i = 0; i < dry.size(); ++i)
    {
        input.left[i] = dry.left[i];
        input.right[i] = dry.right[i];
    }

    return renderSignal (options.positional[0], input, options.rateHz, options, wetPath) ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return usageError();

    Options options;

    // Options are parsed before the command is looked at, so a bad option is reported first even
    // if the command is unknown too. parseOptions has already printed the reason, so the usage
    // text is not added.
    if (! parseOptions (argc, argv, options))
        return 2;

    const std::string command = argv[1];

    if (command == "info")
        return runInfo (options);

    if (command == "render")
        return runRender (options);

    if (command == "demo")
        return runDemo (options);

    if (command == "generate")
        return runGenerate (options);

    return usageError();
}
