#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

// The twelve parameters, fixed at build time. A parameter's place in the table is at once the
// host's parameter index, the listener's dispatch index and the engine's parameter index.
// Values are in user units everywhere; the host sees them on a 0..1 scale.

enum class ParameterCurve
{
    linear,
    logarithmic,
    choice
};

struct ParameterSpec
{
    const char* id;
    const char* name;
    const char* unit;
    float start;
    float end;
    float defaultValue;
    ParameterCurve curve;
};

constexpr int numParameters = 12;
extern const std::array<ParameterSpec, numParameters> parameterTable;

// The place of an ID in the table (exact, case-sensitive comparison), or -1.
int parameterIndexForId (const juce::String& parameterID) noexcept;

// The value text of the continuous parameters: exactly three decimals, halves away from zero,
// "-" for every value below zero (so -0.0004 gives -0.000). Any thread.
juce::String paramValueToText (float value);

// The logarithmic mapping in single precision: value = start * (end / start)^p and back.
float logRangeFrom0To1 (float rangeStart, float rangeEnd, float proportion);
float logRangeTo0To1 (float rangeStart, float rangeEnd, float value);

// The texts of "bypass"; each function object holds its own copy of the list.
juce::StringArray bypassChoices();

struct ChoiceValueToText
{
    juce::StringArray choices;
    // Choice at trunc(value + 0.5); the empty text outside the list.
    juce::String operator() (float value) const;
};

struct ChoiceTextToValue
{
    juce::StringArray choices;
    // Index of the first choice equal to the text (case-sensitive), or -1.
    float operator() (const juce::String& text) const;
};

// The row's range. Its conversion functions follow the row's curve, and also:
//  - a position that is not a number gives the range's start, and a value that is not a number
//    gives position 0, so a parameter never holds a NaN (text "nan", a NaN from the host);
//  - the default's own position gives the default exactly (4 and 2 Hz/% are not reachable
//    through powf otherwise), and a value's position is chosen, within a few ulps of the formula,
//    so that it maps back to the same value: the framework hands listeners and the state tree
//    the value after a trip through the 0..1 scale, which must be the value the parameter holds.
juce::NormalisableRange<float> makeParameterRange (const ParameterSpec& spec);

// A new parameter object for the row, with its texts and flags.
std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterSpec& spec);
