// Quorl.dll against the Linux build's Quorl.so: the same input, parameters, rate and block size
// must give the same samples in 32 and 64 bits, within the last bits in which the two C libraries'
// sin and pow differ. The Linux renders come from LinuxReference.cmake (a CTest fixture).

#include "FloatWav.h"
#include "HostFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct ReferenceCase
{
    std::string name;
    double rateHz = 0.0;
    std::string seconds;
    int32_t blockSize = 0;
    bool useDouble = false;
    std::vector<std::pair<int32_t, std::string>> parameters;
};

std::vector<ReferenceCase> readCases()
{
    std::vector<ReferenceCase> cases;
    std::ifstream file (QUORL_LINUX_CASES);
    std::string line;

    while (std::getline (file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;

        std::istringstream fields (line);
        ReferenceCase c;
        std::string precision;
        fields >> c.name >> c.rateHz >> c.seconds >> c.blockSize >> precision;
        c.useDouble = precision == "double";

        for (std::string setting; fields >> setting;)
        {
            const auto equals = setting.find ('=');
            c.parameters.emplace_back (std::stoi (setting.substr (0, equals)), setting.substr (equals + 1));
        }

        cases.push_back (c);
    }

    return cases;
}

std::string referencePath (const std::string& file)
{
    return std::string (QUORL_LINUX_REFERENCE_DIR) + "/" + file;
}

// The test host's render command, step for step (tools/vsthost/HostMain.cpp): an offline host
// opens the plug-in, sets rate, block size and precision, resumes, sets the parameters from text
// and renders in blocks of the given size.
vsthost::StereoBuffer<double> renderLikeTheLinuxHost (const ReferenceCase& c,
                                                      const vsthost::StereoBuffer<double>& input)
{
    auto module = hosttest::loadedModule();

    if (module == nullptr)
        return {};

    std::string error;
    vsthost::HostSettings settings;
    settings.offline = true;
    auto plugin = vsthost::PluginInstance::create (module, error, settings);

    if (plugin == nullptr)
    {
        ADD_FAILURE() << error;
        return {};
    }

    plugin->open();
    plugin->setSampleRate (c.rateHz);
    plugin->setBlockSize (c.blockSize);
    plugin->setProcessPrecision (c.useDouble);
    plugin->resume();

    for (const auto& [index, text] : c.parameters)
        plugin->setParameterFromText (index, text);

    const vsthost::RenderOptions options { c.blockSize, false };

    if (c.useDouble)
        return vsthost::render (*plugin, input, options);

    const auto narrow = vsthost::render (*plugin, vsthost::toFloat (input), options);
    vsthost::StereoBuffer<double> wide (narrow.size());
    std::copy (narrow.left.begin(), narrow.left.end(), wide.left.begin());
    std::copy (narrow.right.begin(), narrow.right.end(), wide.right.begin());
    return wide;
}

struct Difference
{
    double largest = 0.0; // absolute, over both channels
    size_t differing = 0; // samples not bit-identical
    double peak = 0.0; // of the reference
};

Difference compare (const vsthost::StereoBuffer<double>& actual, const vsthost::StereoBuffer<double>& expected)
{
    Difference d;

    auto add = [&d] (double a, double e)
    {
        d.peak = std::max (d.peak, std::abs (e));

        if (a != e || std::isnan (a) != std::isnan (e))
        {
            ++d.differing;
            d.largest = std::max (d.largest, std::isnan (a) || std::isnan (e) ? INFINITY : std::abs (a - e));
        }
    };

    for (size_t i = 0; i < std::min (actual.size(), expected.size()); ++i)
    {
        add (actual.left[i], expected.left[i]);
        add (actual.right[i], expected.right[i]);
    }

    return d;
}
} // namespace

TEST (LinuxComparison, SamplesMatchTheLinuxBuildInBothPrecisions)
{
    const auto cases = readCases();
    ASSERT_FALSE (cases.empty()) << "no cases in " << QUORL_LINUX_CASES;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vsthost::StereoBuffer<double> input;
        vsthost::StereoBuffer<double> expected;
        double inputRate = 0.0;
        double expectedRate = 0.0;
        int inputBits = 0;
        int expectedBits = 0;
        std::string error;
        const auto inputFile = "input-" + std::to_string (static_cast<long> (c.rateHz)) + "-" + c.seconds + ".wav";

        ASSERT_TRUE (wintest::readFloatWav (referencePath (inputFile), input, inputRate, inputBits, error)) << error;
        ASSERT_TRUE (
            wintest::readFloatWav (referencePath (c.name + ".wav"), expected, expectedRate, expectedBits, error))
            << error;
        ASSERT_EQ (inputRate, c.rateHz);
        ASSERT_EQ (expectedBits, c.useDouble ? 64 : 32);
        ASSERT_EQ (expected.size(), input.size());

        const auto actual = renderLikeTheLinuxHost (c, input);
        ASSERT_EQ (actual.size(), expected.size());

        const auto d = compare (actual, expected);
        std::printf ("%-20s %zu of %zu samples differ, largest difference %.3g (peak %.3g)\n", c.name.c_str(),
                     d.differing, 2 * actual.size(), d.largest, d.peak);

        // The two builds run the same code on different C libraries, whose sin, pow and exp may
        // round differently in the last place. Those differences enter through the coefficients
        // and the modulation and stay at the rounding error of double arithmetic (measured: at
        // most 2.2e-16, one step at full scale, in a few tenths of the samples). 1e-12 leaves room
        // for longer renders and is still far below what a real fault (a delay off by one sample,
        // a wrong gain) does to these signals. Float output rounds to 24 bits: at most one step
        // of the float grid at the signal's peak (measured: denormals against zero, 1.1e-38).
        const auto tolerance = c.useDouble ? 1e-12 : std::ldexp (std::max (d.peak, 1.0), -23);
        EXPECT_LE (d.largest, tolerance);
        EXPECT_GT (d.peak, 0.01) << "the reference holds no signal";
    }
}
