/*
 * Cuts one rectangle into three parts: the lower label takes its strip first, then the upper
 * label, and the button gets the rest. The button is attached to its parameter before the body
 * runs, which then sets its state or disables it.
 */
#include "ToggleRocker.h"

ToggleRocker::ToggleRocker (juce::Component& parent, juce::AudioProcessorValueTreeState& valueTreeState,
                            const juce::String& paramID, const juce::String& labelPosition,
                            const juce::StringArray& stateLabels, juce::Rectangle<int> labelBounds,
                            juce::Rectangle<int> bounds, juce::LookAndFeel* lookAndFeel)
    : ParamWidget (parent, valueTreeState, paramID, labelBounds, labelPosition),
      button (nameOf (valueTreeState.getParameter (paramID))),
      attachment (attachIfKnown<juce::AudioProcessorValueTreeState::ButtonAttachment> (valueTreeState, paramID, button))
{
    // StringArray's operator[] gives an empty text for a missing entry.
    parent.addAndMakeVisible (lowerLabel);
    // `bounds` is a local copy that shrinks with each cut. A height of 100 leaves 60 for the
    // button; a height of 30 gives 20, 10 and 0.
    lowerLabel.setBounds (bounds.removeFromBottom (juce::jmin (20, bounds.getHeight())));
    lowerLabel.setJustificationType (juce::Justification::centred);
    lowerLabel.setText (stateLabels[0], juce::dontSendNotification);
    lowerLabel.setColour (juce::Label::textColourId, juce::Colour (0xff000000));

    parent.addAndMakeVisible (upperLabel);
    upperLabel.setBounds (bounds.removeFromTop (juce::jmin (20, bounds.getHeight())));
    upperLabel.setJustificationType (juce::Justification::centred);
    upperLabel.setText (stateLabels[1], juce::dontSendNotification);
    upperLabel.setColour (juce::Label::textColourId, juce::Colour (0xff000000));

    parent.addAndMakeVisible (button);
    button.setBounds (bounds);
    button.setTooltip (label.getText());

    // The raw value is not normalised: 0.49 gives off, 0.5 on. Without a notification, this step
    // writes nothing back to the parameter.
    if (auto* raw = valueTreeState.getRawParameterValue (paramID))
        button.setToggleState (raw->load() >= 0.5f, juce::dontSendNotification);
    else
        button.setEnabled (false);

    button.setLookAndFeel (lookAndFeel);
}

ToggleRocker::~ToggleRocker() = default;
