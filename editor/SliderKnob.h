#pragma once

#include "BetterSlider.h"
#include "ParamWidget.h"

#include <memory>

// A knob bound to one parameter: the name label of the base, and a BetterSlider with an editable
// 75 x 20 value box whose text ends in " " + the parameter's unit. A paramID that names no
// parameter builds an inert, disabled slider that is bound to nothing. Message thread only.
class SliderKnob : public ParamWidget
{
public:
    // sliderStyle: "hslider", "vslider", anything else a rotary knob dragged both ways.
    // textBoxPosition: "editleft", "editright", "editabove", "editbelow", anything else no box.
    // lookAndFeel may be null; it belongs to the caller and must outlive the widget.
    SliderKnob (juce::Component& parent, juce::AudioProcessorValueTreeState& valueTreeState,
                const juce::String& paramID, const juce::String& labelPosition, const juce::String& sliderStyle,
                const juce::String& textBoxPosition, bool logarithmic, juce::Rectangle<int> labelBounds,
                juce::Rectangle<int> sliderBounds, juce::LookAndFeel* lookAndFeel);
    ~SliderKnob() override;

    BetterSlider slider;

    // Null only for an unknown paramID. Declared after the slider, so it detaches first.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE (SliderKnob)
};
