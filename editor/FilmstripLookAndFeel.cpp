#include "FilmstripLookAndFeel.h"

#include "PngDataCheck.h"

#include <cmath>

FilmstripLookAndFeel::FilmstripLookAndFeel (const void* imageData, int imageDataSize, int frameWidthToUse,
                                            int frameHeightToUse)
    : frameWidth (frameWidthToUse), frameHeight (frameHeightToUse)
{
    // Decoded once per process while the cache holds the image, which it keys by the data's
    // address. Data that the loader cannot survive is never handed to it.
    const auto cacheKey = (juce::int64) (juce::pointer_sized_int) imageData;
    filmstrip = juce::ImageCache::getFromHashCode (cacheKey);

    if (filmstrip.isNull() && imageDataSize > 0 && isSafeToDecode (imageData, (size_t) imageDataSize))
        filmstrip = juce::ImageCache::getFromMemory (imageData, imageDataSize);

    isVertical = filmstrip.getWidth() == frameWidth;

    if (frameWidth >= 1 && frameHeight >= 1)
        numFrames = isVertical ? filmstrip.getHeight() / frameHeight : filmstrip.getWidth() / frameWidth;
}

FilmstripLookAndFeel::~FilmstripLookAndFeel() = default;

void FilmstripLookAndFeel::drawFrame (juce::Graphics& g, int x, int y, int width, int height, float proportion)
{
    // Single precision, as the frame rule is defined: 0.9901 of 101 frames is frame 100.
    const float position = std::floor ((float) numFrames * proportion);

    // NaN and negative positions select no frame; large ones are clamped before the conversion to
    // int so that nothing overflows.
    if (! (position >= 0.0f))
        return;

    const int frameIndex = position >= (float) numFrames ? numFrames - 1 : (int) position;

    // An empty strip gives frame -1, which lies outside the image.
    if (frameIndex < 0 || filmstrip.isNull())
        return;

    const int srcX = isVertical ? 0 : frameIndex * frameWidth;
    const int srcY = isVertical ? frameIndex * frameHeight : 0;

    // Integer halving truncates toward zero: a box 3 pixels narrower than the frame moves it 1 left.
    const int destX = x + (width - frameWidth) / 2;
    const int destY = y + (height - frameHeight) / 2;

    g.drawImage (filmstrip, destX, destY, frameWidth, frameHeight, srcX, srcY, frameWidth, frameHeight, false);
}

void FilmstripLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPosProportional, float, float, juce::Slider&)
{
    drawFrame (g, x, y, width, height, sliderPosProportional);
}

void FilmstripLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                             juce::Slider& slider)
{
    if (style == juce::Slider::LinearVertical)
    {
        // 1 at the top of the track, 0 at its bottom.
        const float proportion = ((float) (y + height) - sliderPos) / (float) height;
        drawFrame (g, x, y, width, height, proportion);
    }
    else if (style == juce::Slider::LinearHorizontal)
    {
        const float proportion = (sliderPos - (float) x) / (float) width;
        drawFrame (g, x, y, width, height, proportion);
    }
    else
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
    }
}

void FilmstripLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // Off shows frame 0, on the last frame; text, tick box and highlight are not drawn.
    drawFrame (g, 0, 0, button.getWidth(), button.getHeight(), button.getToggleState() ? 1.0f : 0.0f);
}
