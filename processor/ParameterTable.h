#pragma once

#include "engine/ParameterInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The framework's side of the parameter table (engine/ParameterInfo.h): the parameter objects,
// their ranges and their texts. Values are in user units everywhere; the host sees them on a 0..1
// scale.

constexpr int numParameters = kNumReverbParams;

// The place of an ID in the table (exact, case-sensitive comparison), or -1.
int parameterIndexForId (const juce::String& parameterID) noexcept;

// The value text of the continuous parameters: exactly three decimals, halves away from zero,
// "-" for every value below zero (so -0.0004 gives -0.000). Any thread.
juce::String paramValueToText (float value);

// The logarithmic mapping in single precision: value = start * (end / start)^p and back.
float logRangeFrom0To1 (float rangeStart, float rangeEnd, float proportion);
float logRangeTo0To1 (float rangeStart, float rangeEnd, float value);

// The texts of "bypass" (bypassChoiceTexts); each function object holds its own copy of the list.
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
juce::NormalisableRange<float> makeParameterRange (const ParameterInfo& info);

// A new parameter object for the row, with its texts and flags.
std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterInfo& info);
