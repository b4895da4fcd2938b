#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Mends a lost update in the framework's value-tree state: when two threads change one parameter
// at the same moment, its adapter can keep the earlier value (the one it hands the listener and
// writes into the tree) while the parameter holds the later one, until the parameter next
// changes. A message-thread timer compares the two and, where they differ, announces the
// parameter's value again, which the adapter then takes, passes to the listener and writes into
// the tree at its next tick.
class ParameterResync : private juce::Timer
{
public:
    explicit ParameterResync (juce::AudioProcessorValueTreeState& state);
    ~ParameterResync() override;

private:
    void timerCallback() override;

    struct Watched
    {
        juce::RangedAudioParameter* parameter;
        std::atomic<float>* adapterValue;
    };

    juce::Array<Watched> watched;

    JUCE_DECLARE_NON_COPYABLE (ParameterResync)
};
