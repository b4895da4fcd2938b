/*
 * Pairs parameters with their adapter values once, at construction, so any parameter added later
 * goes unwatched; the timer then polls the pairs four times a second.
 */
#include "ParameterResync.h"

ParameterResync::ParameterResync (juce::AudioProcessorValueTreeState& state)
{
    for (auto* p : state.processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (auto* value = state.getRawParameterValue (parameter->paramID))
                watched.add ({ parameter, value });

    startTimer (250);
}

ParameterResync::~ParameterResync()
{
    stopTimer();
}

void ParameterResync::timerCallback()
{
    for (const auto& w : watched)
    {
        const auto position = w.parameter->getValue();

        // The adapter stores the result of this same conversion, so exact comparison gives no
        // rounding mismatches.
        if (w.adapterValue->load() != w.parameter->convertFrom0to1 (position))
            w.parameter->sendValueChangedMessageToListeners (position);
    }
}
