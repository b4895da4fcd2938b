/*
 * Sets up a parameter's name label inside the parent component, taking the text from the value
 * tree and the alignment from a position word.
 */
#include "ParamWidget.h"

#include <limits>

ParamWidget::ParamWidget (juce::Component& parent, juce::AudioProcessorValueTreeState& valueTreeState,
                          const juce::String& paramID, juce::Rectangle<int> labelBounds,
                          const juce::String& labelPosition)
{
    parent.addAndMakeVisible (label);
    label.setBounds (labelBounds);

    // The word aligns the text inside the label's own rectangle; it never moves the label.
    if (labelPosition == "above")
        label.setJustificationType (juce::Justification::centredTop);
    else if (labelPosition == "below")
        label.setJustificationType (juce::Justification::centredBottom);
    else if (labelPosition == "left")
        label.setJustificationType (juce::Justification::centredLeft);
    else if (labelPosition == "right")
        label.setJustificationType (juce::Justification::centredRight);

    // An unknown ID arrives here as a null parameter, which nameOf turns into an empty text.
    // Setting the text notifies no label listeners.
    label.setText (nameOf (valueTreeState.getParameter (paramID)), juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, juce::Colour (0xff000000));
}

ParamWidget::~ParamWidget() = default;

// Accepts null, so callers can pass a failed lookup straight in.
juce::String ParamWidget::nameOf (const juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return {};

    // getName takes a maximum length; the largest int keeps long names from being shortened.
    return parameter->getName (std::numeric_limits<int>::max());
}
