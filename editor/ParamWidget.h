#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Base of the editor's parameter widgets: a plain object (not a component) that owns the name
// label of one parameter and shows it as a child of `parent`. Derived widgets add the control.
// A paramID that names no parameter leaves the label empty. Message thread only.
class ParamWidget
{
public:
    // labelPosition: "above", "below", "left" or "right" (exact, case-sensitive) sets the text's
    // justification inside labelBounds; any other word keeps the label's default (centred-left).
    ParamWidget (juce::Component& parent, juce::AudioProcessorValueTreeState& valueTreeState,
                 const juce::String& paramID, juce::Rectangle<int> labelBounds, const juce::String& labelPosition);
    virtual ~ParamWidget();

    juce::Label label;

protected:
    // The parameter's full name, or an empty text when paramID names no parameter.
    static juce::String nameOf (const juce::RangedAudioParameter*);

    JUCE_DECLARE_NON_COPYABLE (ParamWidget)
};

// The framework's attachment of `control` to the parameter, or nullptr when paramID names no
// parameter (the control then stays inert).
template <typename Attachment, typename Control>
std::unique_ptr<Attachment> attachIfKnown (juce::AudioProcessorValueTreeState& state, const juce::String& paramID,
                                           Control& control)
{
    if (state.getParameter (paramID) == nullptr)
        return nullptr;

    return std::make_unique<Attachment> (state, paramID, control);
}
