/*
 * Turns a changed parameter's ID into its index and queues the value.
 */
#include "onParamChangeListener.h"

void onParamChangeListener::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto index = parameterIndexForId (parameterID);

    if (index >= 0)
        queue.push (index, newValue);
}
