/*
 * The base supplies the name label and the initialiser list binds the slider to its parameter
 * before the body styles and places it. The body relies on that order, reading the label's text
 * and the range set by the attachment. The parameter lookup decides between a live and a disabled
 * slider.
 */
#include "SliderKnob.h"

SliderKnob::SliderKnob (juce::Component& parent, juce::AudioProcessorValueTreeState& valueTreeState,
                        const juce::String& paramID, const juce::String& labelPosition, const juce::String& sliderStyle,
                        const juce::String& textBoxPosition, bool logarithmic, juce::Rectangle<int> labelBounds,
                        juce::Rectangle<int> sliderBounds, juce::LookAndFeel* lookAndFeel)
    : ParamWidget (parent, valueTreeState, paramID, labelBounds, labelPosition),
      attachment (attachIfKnown<juce::AudioProcessorValueTreeState::SliderAttachment> (valueTreeState, paramID, slider))
{
    auto* parameter = valueTreeState.getParameter (paramID);

    parent.addAndMakeVisible (slider);

    // The attachment has given the slider its parameter's range; the logarithmic mapping runs
    // between those limits. An inert slider keeps the framework's linear mapping.
    slider.logarithmic = parameter != nullptr && logarithmic;
    slider.setBounds (sliderBounds);
    slider.setTooltip (label.getText());

    // The match is exact and case-sensitive: "HSlider" gives a rotary knob.
    if (sliderStyle == "hslider")
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
    else if (sliderStyle == "vslider")
        slider.setSliderStyle (juce::Slider::LinearVertical);
    else
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);

    auto textBox = juce::Slider::NoTextBox;

    if (textBoxPosition == "editleft")
        textBox = juce::Slider::TextBoxLeft;
    else if (textBoxPosition == "editright")
        textBox = juce::Slider::TextBoxRight;
    else if (textBoxPosition == "editabove")
        textBox = juce::Slider::TextBoxAbove;
    else if (textBoxPosition == "editbelow")
        textBox = juce::Slider::TextBoxBelow;

    slider.setTextBoxStyle (textBox, false, 75, 20);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff000000));

    // The space parts number and unit: 12.5 with the unit "ms" reads "12.5 ms". An empty unit
    // still adds the space.
    if (parameter != nullptr)
        slider.setTextValueSuffix (" " + parameter->getLabel());
    else
        slider.setEnabled (false);

    // The slider does not take ownership. With null it uses its parent's look-and-feel.
    slider.setLookAndFeel (lookAndFeel);
}

SliderKnob::~SliderKnob() = default;
