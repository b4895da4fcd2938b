/*
 * Builds the processor and the parameters that widget tests attach to. A layout from
 * makeTestLayout is moved into the constructor, which registers its parameters with the value-tree
 * state; tests then reach them by ID.
 */
#include "TestProcessor.h"

#include <cmath>

TestProcessor::TestProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo())
                                .withOutput ("Output", juce::AudioChannelSet::stereo())),
      parameters (*this, nullptr, "Test", std::move (layout))
{
}

std::unique_ptr<juce::RangedAudioParameter> makeFloatParameter (const juce::String& id, const juce::String& name,
                                                                const juce::String& unit,
                                                                juce::NormalisableRange<float> range,
                                                                float defaultValue)
{
    auto attributes = juce::AudioParameterFloatAttributes().withLabel (unit).withStringFromValueFunction (
        [] (float v, int) { return juce::String ((double) v, 3); });
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range, defaultValue,
                                                        attributes);
}

juce::NormalisableRange<float> makeLogRange (float start, float end)
{
    // The two functions are inverses. For 20 to 20000, position 0.5 gives 20 * 1000^0.5, about
    // 632, and log (632 / 20) / log (1000) gives 0.5 again. Both ends must be positive and
    // different, or the divisions break down.
    return { start, end, [] (float s, float e, float p) { return s * std::pow (e / s, p); },
             [] (float s, float e, float v) { return std::log (v / s) / std::log (e / s); } };
}

juce::AudioProcessorValueTreeState::ParameterLayout makeTestLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (makeFloatParameter ("t60", "Reverb Time", "s", { 0.1f, 4.0f }, 2.0f));
    layout.add (makeFloatParameter ("fLpf1", "Damping Freq", "Hz", makeLogRange (20.0f, 20000.0f), 6000.0f));
    layout.add (makeFloatParameter ("unitless", "No Unit", "", { 0.0f, 1.0f }, 0.5f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "bypass", 1 }, "Master Bypass",
                                                              juce::StringArray { "In", "Out" }, 0));
    // With a range of 0 to 1 the value equals its normalised position.
    layout.add (makeFloatParameter ("half", "Half", "", { 0.0f, 1.0f }, 0.5f));
    return layout;
}
