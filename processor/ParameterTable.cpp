#include "ParameterTable.h"

#include "NumberText.h"

#include <cmath>
#include <cstdint>
#include <string>

int parameterIndexForId (const juce::String& parameterID) noexcept
{
    for (int i = 0; i < numParameters; ++i)
        if (parameterID == parameterTable[(size_t) i].id)
            return i;

    return -1;
}

juce::String paramValueToText (float value)
{
    const auto v = static_cast<double> (value);
    const auto scaled = std::fabs (v) * 1000.0 + 0.5;

    // Values this large never reach a parameter; keep the framework's text rather than overflow.
    if (! (scaled < 9.0e15))
        return juce::String (v, 3);

    const auto n = static_cast<uint64_t> (scaled);
    const auto fraction = static_cast<int> (n % 1000);

    juce::String text;
    if (v < 0.0)
        text << "-";

    text << juce::String (static_cast<juce::int64> (n / 1000)) << "." << juce::String (fraction).paddedLeft ('0', 3);
    return text;
}

float logRangeFrom0To1 (float rangeStart, float rangeEnd, float proportion)
{
    return rangeStart * std::pow (rangeEnd / rangeStart, proportion);
}

float logRangeTo0To1 (float rangeStart, float rangeEnd, float value)
{
    return std::log (value / rangeStart) / std::log (rangeEnd / rangeStart);
}

juce::StringArray bypassChoices()
{
    juce::StringArray choices;
    for (const char* text : bypassChoiceTexts)
        choices.add (text);
    return choices;
}

juce::String ChoiceValueToText::operator() (float value) const
{
    // Truncation towards zero, after the addition in double precision.
    const auto index = std::trunc (static_cast<double> (value) + 0.5);

    if (! (index >= 0.0 && index < static_cast<double> (choices.size())))
        return {};

    return choices[static_cast<int> (index)];
}

float ChoiceTextToValue::operator() (const juce::String& text) const
{
    return static_cast<float> (choices.indexOf (text, false));
}

namespace
{
// The number at the start of the text, as the framework reads it, except that an exponent of ten
// or more significant digits is read as 999999999 (the value is the same: 0 or infinity, which the
// range clamps); on longer ones the framework's reader overflows an int.
float readNumber (const juce::String& text)
{
    const std::string s = text.toStdString();

    if (const auto digits = findOverlongExponent (s))
        return juce::String (s.substr (0, digits->begin) + "999999999" + s.substr (digits->end)).getFloatValue();

    return text.getFloatValue();
}

// The conversion functions of one range. Copied into the range's function objects; no state.
struct ParameterMapping
{
    ParameterCurve curve;
    float start;
    float end;
    float defaultValue;
    float defaultPosition;

    explicit ParameterMapping (const ParameterInfo& info)
        : curve (info.curve),
          start (info.start),
          end (info.end),
          defaultValue (static_cast<float> (info.defaultValue)),
          defaultPosition (formulaTo0To1 (defaultValue))
    {
    }

    float formulaFrom0To1 (float proportion) const
    {
        if (curve == ParameterCurve::logarithmic)
            return logRangeFrom0To1 (start, end, proportion);

        return start + (end - start) * proportion;
    }

    float formulaTo0To1 (float value) const
    {
        const auto proportion = curve == ParameterCurve::logarithmic ? logRangeTo0To1 (start, end, value)
                                                                     : (value - start) / (end - start);
        return juce::jlimit (0.0f, 1.0f, proportion);
    }

    float from0To1 (float proportion) const
    {
        if (std::isnan (proportion))
            return start;

        if (proportion == defaultPosition)
            return defaultValue;

        // The saved state writes values with twenty decimals and the framework reads back at most
        // eighteen digits after the point, which keep every float from about 1e-10 up: smaller
        // values (tiny positions on the ranges that start at 0) are 0, so that every value a
        // parameter holds restores exactly.
        const auto value = formulaFrom0To1 (proportion);
        return std::abs (value) < 1.0e-9f ? 0.0f : value;
    }

    float to0To1 (float value) const
    {
        if (std::isnan (value) || value <= start)
            return 0.0f;

        if (value >= end)
            return 1.0f;

        // The formula's position, unless it does not map back to the value and a neighbour within
        // four ulps does. Four is ample: two always sufficed in a sweep of 2 million positions.
        const auto formula = formulaTo0To1 (value);

        if (from0To1 (formula) == value)
            return formula;

        auto above = formula;
        auto below = formula;

        for (int step = 0; step < 4; ++step)
        {
            above = std::nextafter (above, 1.0f);
            below = std::nextafter (below, 0.0f);

            if (from0To1 (above) == value)
                return above;

            if (from0To1 (below) == value)
                return below;
        }

        return formula;
    }
};
} // namespace

juce::NormalisableRange<float> makeParameterRange (const ParameterInfo& info)
{
    const ParameterMapping mapping (info);

    juce::NormalisableRange<float> range (
        info.start, info.end, [mapping] (float, float, float proportion) { return mapping.from0To1 (proportion); },
        [mapping] (float, float, float value) { return mapping.to0To1 (value); });

    if (info.curve == ParameterCurve::choice)
        range.interval = 1.0f;

    return range;
}

std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterInfo& info)
{
    const bool isChoice = info.curve == ParameterCurve::choice;

    auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                          .withLabel (info.unit)
                          .withMeta (false)
                          .withAutomatable (true)
                          .withDiscrete (isChoice)
                          .withCategory (juce::AudioProcessorParameter::genericParameter)
                          .withBoolean (false);

    if (isChoice)
    {
        const auto choices = bypassChoices();
        attributes = attributes
                         .withStringFromValueFunction ([toText = ChoiceValueToText { choices }] (float v, int)
                                                       { return toText (v); })
                         .withValueFromStringFunction (ChoiceTextToValue { choices });
    }
    else
    {
        attributes = attributes.withStringFromValueFunction ([] (float v, int) { return paramValueToText (v); })
                         .withValueFromStringFunction ([] (const juce::String& text) { return readNumber (text); });
    }

    // The choice range ends at the last index of its list.
    auto row = info;
    if (isChoice)
        row.end = static_cast<float> (bypassChoices().size() - 1);

    return std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
        juce::ParameterID { row.id, 1 }, row.name, makeParameterRange (row), static_cast<float> (row.defaultValue),
        attributes);
}
