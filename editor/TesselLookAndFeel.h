#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The panel look-and-feel: light popup-menu and combo-box colours and flat, light-grey drawings of
// the toggle button, its tick box, the combo box and the linear slider (a thin track, five scale
// ticks and a pentagon pointer). All geometry in single-precision local pixels. Message thread only.
class TesselLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TesselLookAndFeel();
    ~TesselLookAndFeel() override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    // The component and the enabled, highlighted and down flags do not change the picture.
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;

    // Every style is drawn as one pointer at sliderPos on a horizontal or vertical track; the
    // minimum and maximum positions are not used.
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesselLookAndFeel)
};
