#pragma once

#include "ParameterQueue.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The one road by which parameter values reach the engine. Registered with the value-tree state
// for each of the twelve IDs; called on whichever thread changed the parameter (host, editor,
// restore), sometimes on several at once. It only records the change: the processor applies it
// to the engine before its next engine call.
struct onParamChangeListener : public juce::AudioProcessorValueTreeState::Listener
{
    explicit onParamChangeListener (ParameterQueue& queueToUse) noexcept : queue (queueToUse) {}

    // Any thread. Never allocates. An ID outside the table (compared exactly) changes nothing;
    // the value, in user units, is passed on unchecked (the engine turns away what is not finite
    // and clamps to the range; "bypass" is "Out" for any value but 0).
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    ParameterQueue& queue;
};
