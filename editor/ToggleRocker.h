#pragma once

#include "ParamWidget.h"

#include <memory>

// A two-position switch bound to one parameter (on at 0.5 and above), with a state label under it
// (stateLabels[0]) and one over it (stateLabels[1]), each 20 pixels high or what is left of
// `bounds`. A paramID that names no parameter builds an inert, disabled switch that is bound to
// nothing. Message thread only.
class ToggleRocker : public ParamWidget
{
public:
    // lookAndFeel may be null; it belongs to the caller and must outlive the widget.
    ToggleRocker (juce::Component& parent, juce::AudioProcessorValueTreeState& valueTreeState,
                  const juce::String& paramID, const juce::String& labelPosition, const juce::StringArray& stateLabels,
                  juce::Rectangle<int> labelBounds, juce::Rectangle<int> bounds, juce::LookAndFeel* lookAndFeel);
    ~ToggleRocker() override;

    juce::Label lowerLabel;
    juce::Label upperLabel;
    juce::ToggleButton button;

    // Null only for an unknown paramID. Declared last, so it detaches first.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE (ToggleRocker)
};
