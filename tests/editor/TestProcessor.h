#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A bare processor that holds a value-tree state over a parameter layout of the test's choosing,
// for testing widgets without the plug-in's processor.
class TestProcessor : public juce::AudioProcessor
{
public:
    explicit TestProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout);

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    const juce::String getName() const override { return "Test"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState parameters;
};

// A continuous parameter with three-decimal value text and the given unit.
std::unique_ptr<juce::RangedAudioParameter> makeFloatParameter (const juce::String& id, const juce::String& name,
                                                                const juce::String& unit,
                                                                juce::NormalisableRange<float> range,
                                                                float defaultValue);

// A range whose positions map logarithmically to values between start and end.
juce::NormalisableRange<float> makeLogRange (float start, float end);

// Stand-ins for a few of the plug-in's parameters: "t60" (0.1..4 s, 2), "fLpf1" (20..20000 Hz log,
// 6000), "unitless" (0..1, empty unit, 0.5), "bypass" (choice "In"/"Out", 0) and "half" (0..1
// float, 0.5, for the switch's threshold).
juce::AudioProcessorValueTreeState::ParameterLayout makeTestLayout();
