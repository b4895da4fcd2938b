#include "HostFixture.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

using namespace hosttest;
using vsthost::RenderOptions;
using vsthost::StereoBuffer;

namespace
{
constexpr double rateHz = 48000.0;

// Settings whose values in user units are exact, so the engine can be given the same numbers.
std::vector<ExactSetting> changedSettings()
{
    return { exactSetting (mix, 32), exactSetting (tPre, 16), exactSetting (tLateDel, 24), exactSetting (gDriveIn, 40),
             exactSetting (gEarly, 48) };
}

StereoBuffer<double> testInput()
{
    // 2.5 s at 48 kHz are 120000 samples, which neither 333 nor 4096 divides, so block ends fall
    // at ever new places in the engine's chunks.
    return vsthost::makeTestSignal (rateHz, 2.5, 7);
}

// Every float has an exact double, so the engine gets the very values the plug-in is given.
StereoBuffer<double> widen (const StereoBuffer<float>& signal)
{
    StereoBuffer<double> wide (signal.size());

    for (size_t i = 0; i < signal.size(); ++i)
    {
        wide.left[i] = signal.left[i];
        wide.right[i] = signal.right[i];
    }

    return wide;
}

// The engine's own render of `input` in 4096-sample chunks, with `settings` applied first.
StereoBuffer<double> engineRender (StereoBuffer<double> input, const std::vector<ExactSetting>& settings)
{
    ReferenceEngine engine (rateHz);

    // The settings go in before the first sample, as in pluginRender, so both sides start from the
    // same state.
    for (const auto& s : settings)
        engine.setParameter (s.index, s.value);

    engine.process (input);
    return input;
}

template <typename Sample>
StereoBuffer<Sample> pluginRender (const StereoBuffer<Sample>& input, const std::vector<ExactSetting>& settings,
                                   const RenderOptions& options)
{
    auto plugin = openResumedPlugin (rateHz, options.blockSize);

    // An empty signal makes the later comparison fail on its length, so a plug-in that did not
    // open cannot pass.
    if (plugin == nullptr)
        return {};

    for (const auto& s : settings)
        plugin->setParameter (s.index, s.position);

    return vsthost::render (*plugin, input, options);
}

// Empty when the two signals are equal sample for sample; else where and how they first differ.
template <typename Sample>
std::string difference (const StereoBuffer<Sample>& actual, const StereoBuffer<Sample>& expected)
{
    // Lengths come first, since the loop below indexes both signals by the length of one.
    if (actual.size() != expected.size())
        return std::to_string (actual.size()) + " samples instead of " + std::to_string (expected.size());

    for (size_t i = 0; i < actual.size(); ++i)
    {
        // NaN is unequal even to itself, so a NaN in either signal counts as a difference; 0.0 and
        // -0.0 count as equal.
        if (actual.left[i] != expected.left[i] || actual.right[i] != expected.right[i])
        {
            std::ostringstream text;
            // 17 significant digits tell any two doubles apart, so a difference in the last bit is
            // visible.
            text << std::setprecision (17) << "sample " << i << ": left " << actual.left[i] << ", right "
                 << actual.right[i] << " instead of " << expected.left[i] << ", " << expected.right[i];
            return text.str();
        }
    }

    return {};
}

struct ProcessingCase
{
    int32_t blockSize;
    bool inPlace;
    bool changed; // parameters moved away from their defaults
};

std::string describe (const ProcessingCase& c)
{
    return std::to_string (c.blockSize) + "-sample blocks" + (c.inPlace ? ", in place" : "")
           + (c.changed ? ", changed parameters" : ", defaults");
}

// 1: a call per sample; 333: blocks that do not divide 4096; 4096: one engine call per block;
// 10000: blocks the plug-in splits into 4096, 4096 and 1808.
const ProcessingCase processingCases[] = {
    { 1, false, true },    { 333, false, true },   { 333, true, false },
    { 4096, false, true }, { 10000, false, true }, { 10000, true, false },
};
} // namespace

TEST (Processing, DoubleOutputEqualsTheEngineExactly)
{
    // The engine renders once for each set of parameters, and all block sizes are held against
    // these two results.
    const auto input = testInput();
    const auto expectedChanged = engineRender (input, changedSettings());
    const auto expectedDefaults = engineRender (input, {});

    for (const auto& c : processingCases)
    {
        const auto settings = c.changed ? changedSettings() : std::vector<ExactSetting>();
        const auto output = pluginRender (input, settings, { c.blockSize, c.inPlace });
        EXPECT_EQ (difference (output, c.changed ? expectedChanged : expectedDefaults), "") << describe (c);
    }
}

TEST (Processing, FloatOutputEqualsTheEngineOnTheWidenedInputNarrowed)
{
    // The input is narrowed first, so both sides start from the same floats. The engine then works
    // in double and its output is rounded once at the end; a plug-in that rounded anywhere in
    // between would differ.
    const auto input = vsthost::toFloat (testInput());
    const auto expectedChanged = vsthost::toFloat (engineRender (widen (input), changedSettings()));
    const auto expectedDefaults = vsthost::toFloat (engineRender (widen (input), {}));

    for (const auto& c : processingCases)
    {
        const auto settings = c.changed ? changedSettings() : std::vector<ExactSetting>();
        const auto output = pluginRender (input, settings, { c.blockSize, c.inPlace });
        EXPECT_EQ (difference (output, c.changed ? expectedChanged : expectedDefaults), "") << describe (c);
    }
}

TEST (Processing, ProcessingWithoutResumeStartsAtTheDefaultRate)
{
    // A host that never switches the plug-in on: the framework does so itself at 44.1 kHz.
    auto plugin = openPlugin();
    ASSERT_TRUE (plugin);
    const auto input = vsthost::makeTestSignal (44100.0, 1.0, 3);
    const auto output = vsthost::render (*plugin, input, { 512, false });

    auto expected = input;
    ReferenceEngine engine (44100.0);
    engine.process (expected);
    EXPECT_EQ (difference (output, expected), "");
}

TEST (Processing, HostBypassPassesTheInputThroughAndSkipsTheEngine)
{
    // Three stretches: processed, host-bypassed, processed again. While bypassed the output is
    // the input, and the engine sees none of that audio: the third stretch continues the first.
    const auto input = testInput();
    // 120000 samples make three stretches of 40000; the last would take any remainder.
    const size_t third = input.size() / 3;

    auto slice = [] (const StereoBuffer<double>& s, size_t from, size_t to)
    {
        StereoBuffer<double> part;
        part.left.assign (s.left.begin() + static_cast<long> (from), s.left.begin() + static_cast<long> (to));
        part.right.assign (s.right.begin() + static_cast<long> (from), s.right.begin() + static_cast<long> (to));
        return part;
    };

    const auto first = slice (input, 0, third);
    const auto second = slice (input, third, 2 * third);
    const auto last = slice (input, 2 * third, input.size());

    auto plugin = openResumedPlugin (rateHz, 512);
    ASSERT_TRUE (plugin);
    const RenderOptions options { 512, false };

    const auto wetFirst = vsthost::render (*plugin, first, options);
    EXPECT_TRUE (plugin->setBypass (true));
    const auto bypassedDouble = vsthost::render (*plugin, second, options);
    // The same stretch again in single precision, because the float and double calls must each
    // honour the bypass.
    const auto bypassedFloat = vsthost::render (*plugin, vsthost::toFloat (second), options);
    EXPECT_TRUE (plugin->setBypass (false));
    const auto wetLast = vsthost::render (*plugin, last, options);

    EXPECT_EQ (difference (bypassedDouble, second), "");
    EXPECT_EQ (difference (bypassedFloat, vsthost::toFloat (second)), "");
    EXPECT_EQ (plugin->getParameter (bypass), 0.0f) << "host bypass is not the bypass parameter";

    // One engine renders both stretches back to back, so the reverb of the first rings on into the
    // last. Had bypassed audio reached the plug-in's engine, or had switching the bypass reset it,
    // the last stretch would differ.
    ReferenceEngine engine (rateHz);
    auto expectedFirst = first;
    auto expectedLast = last;
    engine.process (expectedFirst);
    engine.process (expectedLast);
    EXPECT_EQ (difference (wetFirst, expectedFirst), "");
    EXPECT_EQ (difference (wetLast, expectedLast), "");
}

TEST (Processing, BypassParameterOutPassesTheInputThroughUnchanged)
{
    auto plugin = openResumedPlugin (rateHz, 512);
    ASSERT_TRUE (plugin);
    // Set before the first block, so the whole render must equal the input, from the first sample
    // on.
    plugin->setParameter (bypass, 1.0f);

    const auto input = testInput();
    EXPECT_EQ (difference (vsthost::render (*plugin, input, { 512, false }), input), "");
}

TEST (Processing, ZeroLengthBlocksChangeNothing)
{
    auto plugin = openResumedPlugin (rateHz, 512);
    ASSERT_TRUE (plugin);

    // One sample per channel, used as input and output at once: any write would show in the two
    // values.
    float left = 0.25f;
    float right = -0.25f;
    float* channels[2] = { &left, &right };
    plugin->processReplacing (channels, channels, 0);
    EXPECT_EQ (left, 0.25f);
    EXPECT_EQ (right, -0.25f);

    const auto input = testInput();
    auto expected = input;
    ReferenceEngine engine (rateHz);
    engine.process (expected);
    // The empty call must leave no trace in the engine's state either, so the render after it has
    // to match a new engine's.
    EXPECT_EQ (difference (vsthost::render (*plugin, input, { 512, false }), expected), "");
}
