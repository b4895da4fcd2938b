/*
 * Pins down what a host sees of the twelve parameters: identity, ranges, defaults, display text,
 * text entry and the mapping between real values and the 0..1 scale. The expected values stand in
 * rows, written out separately from parameterTable, so a change to that table shows up here as a
 * mismatch. Tests reach a parameter by its ID or its position, set it on the 0..1 scale and read
 * the real value back with parameterValue. Real values are compared exactly, because they have to
 * survive the conversions bit for bit.
 */
#include "ParameterTable.h"
#include "ProcessorTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// One parameter as the host should see it. The id is also the key with which parameterAt looks the
// parameter up, and defaultText is the display text at the default value, without the unit.
struct Row
{
    const char* id;
    const char* name;
    const char* unit;
    float start, end, defaultValue;
    const char* defaultText;
};

// What the host reads, in index order.
const Row rows[numParameters] = {
    { "t60", "Reverb Time", "s", 0.1f, 4.0f, 2.0f, "2.000" },
    { "tPre", "Early Delay", "ms", 0.0f, 200.0f, 25.0f, "25.000" },
    { "tLateDel", "Late Delay", "ms", 0.0f, 200.0f, 50.0f, "50.000" },
    { "fLpf1", "Damping Freq", "Hz", 20.0f, 20000.0f, 6000.0f, "6000.000" },
    { "damp", "Damping Amount", "x", 0.0f, 1.0f, 0.13f, "0.130" },
    { "gDriveIn_gui", "Input Drive", "dB", -20.0f, 20.0f, 8.0f, "8.000" },
    { "gEarly_dB", "Early Reflections", "dB", -100.0f, 0.0f, -10.0f, "-10.000" },
    { "gDiff_dB", "Reverb Tail", "dB", -100.0f, 0.0f, 0.0f, "0.000" },
    { "mix_gui", "Mix", "%", 0.0f, 100.0f, 100.0f, "100.000" },
    { "bypass", "Master Bypass", "", 0.0f, 1.0f, 0.0f, "In" },
    { "modFreq", "Mod freq", "Hz", 0.1f, 10.0f, 4.0f, "4.000" },
    { "modDepth_gui", "Mod Depth", "%", 0.01f, 100.0f, 2.0f, "2.000" },
};

constexpr int bypassIndex = 9;

// Looks up by ID, not by position in the processor's list. The result is dereferenced at once, so
// the row's id has to exist in the state tree.
juce::RangedAudioParameter& parameterAt (QuorlAudioProcessor& processor, int index)
{
    return *processor.getValueTreeState().getParameter (rows[index].id);
}

bool isLogarithmic (int index)
{
    return parameterTable[(size_t) index].curve == ParameterCurve::logarithmic;
}
} // namespace

TEST (ParameterTable, ProcessorHasTheTwelveParametersInTableOrder)
{
    auto processor = makeProcessor();
    const auto& parameters = processor->getParameters();
    ASSERT_EQ (parameters.size(), numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE (rows[i].id);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        // Stops the test here, since the lines below dereference the pointer.
        ASSERT_NE (parameter, nullptr);
        const auto& range = parameter->getNormalisableRange();

        EXPECT_EQ (parameter->paramID, rows[i].id);
        // 100 is the length limit for the name; the longest one, "Early Reflections", has 17
        // characters, so nothing is cut.
        EXPECT_EQ (parameter->getName (100), rows[i].name);
        EXPECT_EQ (parameter->getLabel(), rows[i].unit);
        EXPECT_EQ (range.start, rows[i].start);
        EXPECT_EQ (range.end, rows[i].end);
        // An interval of 1 snaps bypass to 0 or 1; 0 leaves the other ranges continuous.
        EXPECT_EQ (range.interval, i == bypassIndex ? 1.0f : 0.0f);
        // The default is kept on the 0..1 scale, 25 ms of 0..200 as 0.125, and must convert back
        // to exactly the listed value.
        EXPECT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), rows[i].defaultValue);
        EXPECT_EQ (parameterValue (*processor, i), rows[i].defaultValue);
        EXPECT_EQ (parameter->getCurrentValueAsText(), rows[i].defaultText);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        // Bypass is a two-step discrete parameter but does not report itself as boolean.
        EXPECT_FALSE (parameter->isBoolean());
        EXPECT_EQ (parameter->isDiscrete(), i == bypassIndex);
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (parameter->getNumSteps(),
                   i == bypassIndex ? 2 : juce::AudioProcessor::getDefaultNumParameterSteps());
    }
}

TEST (ParameterTable, ValueTextHasThreeDecimalsWithHalvesAwayFromZero)
{
    // A small negative value keeps its sign when it rounds to zero ("-0.000"), but negative zero
    // itself prints as "0.000".
    const struct
    {
        // Near 20000 floats are about 0.002 apart, so the literal 19999.9995f is already 20000.
        // 0.0625 is exact in binary and therefore a true tie; rounding to even would give 0.062.
        float value;
        const char* text;
    } cases[] = {
        { -0.0004f, "-0.000" },  { 0.0004f, "0.000" },
        { 0.0006f, "0.001" },    { -10.0f, "-10.000" },
        { 6000.0f, "6000.000" }, { 0.0f, "0.000" },
        { -0.0f, "0.000" },      { 0.13f, "0.130" },
        { 0.0625f, "0.063" }, // exactly half a thousandth: away from zero, not to even
        { -0.0625f, "-0.063" },  { 19999.9995f, "20000.000" },
        { 100.0f, "100.000" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (paramValueToText (c.value), c.text) << c.value;
}

TEST (ParameterTable, LogarithmicRangesReachTheirEndsExactly)
{
    // The default's position to five digits, as the table gives it.
    const struct
    {
        int index;
        // For index 3 this is log(6000 / 20) / log(20000 / 20) = 5.7038 / 6.9078 = 0.82571. The
        // tolerance used below is half a unit of the fifth digit.
        float defaultPosition;
    } cases[] = { { 3, 0.82571f }, { 10, 0.80103f }, { 11, 0.57526f } };

    auto processor = makeProcessor();

    for (const auto& c : cases)
    {
        auto& parameter = parameterAt (*processor, c.index);
        const auto& range = parameter.getNormalisableRange();

        // Exact equality, because a logarithmic formula can miss its end by a rounding step. The
        // bare function and the parameter's own range are both checked.
        EXPECT_EQ (logRangeFrom0To1 (rows[c.index].start, rows[c.index].end, 0.0f), rows[c.index].start);
        EXPECT_EQ (logRangeFrom0To1 (rows[c.index].start, rows[c.index].end, 1.0f), rows[c.index].end);
        EXPECT_EQ (range.convertFrom0to1 (0.0f), rows[c.index].start);
        EXPECT_EQ (range.convertFrom0to1 (1.0f), rows[c.index].end);
        EXPECT_NEAR (parameter.getValue(), c.defaultPosition, 5.0e-6);
    }
}

TEST (ParameterTable, EveryValueSurvivesTheTripThroughThe0To1Scale)
{
    // The framework hands listeners and the state tree a parameter's value after converting it to
    // the 0..1 scale and back; that must be the value the parameter holds.
    auto processor = makeProcessor();

    for (int i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE (rows[i].id);
        const auto& range = parameterAt (*processor, i).getNormalisableRange();
        const auto& spec = parameterTable[(size_t) i];
        // Counted and reported once for each parameter, not once for each of the 20001 steps.
        int failures = 0;

        for (int step = 0; step <= 20000; ++step)
        {
            // The trip starts from a value the range itself produced, so it is one the parameter
            // can hold. Only that value must return, not the position: for bypass, 0.3 gives the
            // value 0, whose position is 0.
            const auto value = range.convertFrom0to1 (static_cast<float> (step) / 20000.0f);
            const auto position = range.convertTo0to1 (value);
            failures += range.convertFrom0to1 (position) == value ? 0 : 1;

            // The position stays within a few ulps of the plain formula.
            const auto formula = isLogarithmic (i) ? logRangeTo0To1 (spec.start, spec.end, value)
                                                   : (value - spec.start) / (spec.end - spec.start);
            // The limit keeps a rounding error that takes the formula just outside 0..1 from
            // counting against the position.
            EXPECT_NEAR (position, juce::jlimit (0.0f, 1.0f, formula), 4.0e-7);
        }

        EXPECT_EQ (failures, 0);
        // Checked separately, since a default need not fall on one of the steps above.
        EXPECT_EQ (range.convertFrom0to1 (range.convertTo0to1 (rows[i].defaultValue)), rows[i].defaultValue);
    }
}

TEST (ParameterTable, BypassShowsInBelowHalfAndOutFromHalf)
{
    auto processor = makeProcessor();
    auto& bypass = parameterAt (*processor, bypassIndex);

    bypass.setValueNotifyingHost (0.49f);
    EXPECT_EQ (bypass.getCurrentValueAsText(), "In");
    EXPECT_EQ (parameterValue (*processor, bypassIndex), 0.0f);

    // With an interval of 1 the midpoint rounds up, so 0.5 already belongs to "Out".
    bypass.setValueNotifyingHost (0.5f);
    EXPECT_EQ (bypass.getCurrentValueAsText(), "Out");
    EXPECT_EQ (parameterValue (*processor, bypassIndex), 1.0f);
}

TEST (ParameterTable, TextEntrySetsValuesThroughTheRange)
{
    // Numbers outside the range are clamped to its nearer end ("9" gives 4.0, "-5" gives 20), and
    // text without a number reads as 0 and is clamped too, so "abc" gives 0.1.
    const struct
    {
        int index;
        const char* text;
        // For bypass only the exact text "Out" gives 1. Other spellings, and even "1", end at 0.
        float expected;
    } cases[] = {
        { 0, "2.5 s", 2.5f },
        { 0, "9", 4.0f },
        { 0, "abc", 0.1f },
        { 0, "  3", 3.0f },
        { 3, "-5", 20.0f },
        { 3, "0", 20.0f },
        { 3, "30000", 20000.0f },
        // Exponents too long for the framework's reader: the value they mean, clamped.
        { 0, "1e12345678901", 4.0f },
        { 0, "1e-12345678901 s", 0.1f },
        { 0, "3e000000000000000", 3.0f },
        { bypassIndex, "Out", 1.0f },
        { bypassIndex, "In", 0.0f },
        { bypassIndex, "out", 0.0f },
        { bypassIndex, "OUT", 0.0f },
        { bypassIndex, " Out", 0.0f },
        { bypassIndex, "1", 0.0f },
    };

    auto processor = makeProcessor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto& parameter = parameterAt (*processor, c.index);

        // Start elsewhere, so that the expected value is a change.
        parameter.setValueNotifyingHost (c.expected == rows[c.index].end ? 0.0f : 1.0f);
        // getValueForText returns a position on the 0..1 scale, which is what
        // setValueNotifyingHost takes.
        parameter.setValueNotifyingHost (parameter.getValueForText (c.text));
        EXPECT_EQ (parameterValue (*processor, c.index), c.expected);
    }

    setParameterValue (*processor, 0, 2.5f);
    EXPECT_EQ (parameterAt (*processor, 0).getCurrentValueAsText(), "2.500");
}

TEST (ParameterTable, NoParameterEverTakesANaN)
{
    auto processor = makeProcessor();
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (int i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE (rows[i].id);
        auto& parameter = parameterAt (*processor, i);

        for (const char* text : { "nan", "NaN", "-nan", "inf", "-inf", "-5", "0" })
        {
            parameter.setValueNotifyingHost (parameter.getValueForText (text));
            const auto value = parameterValue (*processor, i);
            // A NaN fails both comparisons, so this range check also rejects one that got through.
            EXPECT_TRUE (value >= rows[i].start && value <= rows[i].end) << text << " gave " << value;
        }

        // A host may send a NaN position too: it reads as the range's start.
        parameter.setValueNotifyingHost (1.0f);
        // The parameter stands at its range's end at this point, so reading the start afterwards
        // shows that the NaN was taken as position 0 and not ignored.
        parameter.setValueNotifyingHost (nan);
        EXPECT_EQ (parameterValue (*processor, i), rows[i].start);
        EXPECT_EQ (parameter.getNormalisableRange().convertTo0to1 (nan), 0.0f);
    }
}

TEST (ParameterTable, ChoiceFunctionsCompareAndIndexExactly)
{
    const ChoiceValueToText toText { bypassChoices() };
    const ChoiceTextToValue toValue { bypassChoices() };

    const struct
    {
        // The index is value + 0.5, truncated: 0.49 gives 0.99 and index 0, while 0.5 gives index
        // 1. 1.5 gives index 2 and -1.5 gives -1; both lie outside the two choices and yield empty
        // text.
        float value;
        const char* text;
    } texts[] = { { 0.0f, "In" },  { 0.49f, "In" }, { 0.5f, "Out" },
                  { 1.0f, "Out" }, { -0.7f, "In" }, // -0.2 truncates towards zero, to index 0
                  { 1.5f, "" },    { -1.5f, "" } };

    for (const auto& c : texts)
        EXPECT_EQ (toText (c.value), c.text) << c.value;

    EXPECT_EQ (toValue ("In"), 0.0f);
    EXPECT_EQ (toValue ("Out"), 1.0f);

    // Case and surrounding spaces count, and a number is not taken as an index. -1 means that no
    // choice matched.
    for (const char* text : { "out", "OUT", " Out", "Out ", "1", "" })
        EXPECT_EQ (toValue (text), -1.0f) << text;
}

TEST (ParameterTable, IdsMatchExactlyAndCaseSensitively)
{
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (parameterIndexForId (rows[i].id), i);

    // Near misses in case or spacing must not find a parameter; -1 is the answer for an unknown
    // ID.
    for (const char* id : { "T60", "t60 ", " t60", "Bypass", "modfreq", "", "value" })
        EXPECT_EQ (parameterIndexForId (id), -1) << id;
}
