#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws rotary sliders, the two plain linear slider styles and toggle buttons as one frame of a
// filmstrip: an image of equal frames stacked top to bottom (when the strip is one frame wide) or
// laid left to right. The control's position (0..1) picks the frame, which is drawn unscaled and
// centred in the area the framework hands over. Message thread only.
class FilmstripLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // imageData is the image cache's key: the bytes must stay at that address, unchanged, for the
    // life of the process (compiled-in data). Data that does not decode leaves the strip null, and
    // the overrides then draw nothing. Frame sizes are in pixels; below 1 gives no frames.
    FilmstripLookAndFeel (const void* imageData, int imageDataSize, int frameWidth, int frameHeight);
    ~FilmstripLookAndFeel() override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // Draws frame floor (numFrames * proportion), limited to the last frame, centred in the box
    // (x, y, width, height). A proportion below 0 or not finite draws nothing.
    void drawFrame (juce::Graphics&, int x, int y, int width, int height, float proportion);

    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    int getNumFrames() const noexcept { return numFrames; }
    bool isVerticalStrip() const noexcept { return isVertical; }
    const juce::Image& getFilmstrip() const noexcept { return filmstrip; }

private:
    juce::Image filmstrip;
    int frameWidth;
    int frameHeight;
    int numFrames = 0;
    bool isVertical = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripLookAndFeel)
};
