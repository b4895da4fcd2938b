/*
 * Supplies the images the drawing tests need and reads results back from them. Components or
 * direct drawing calls paint into transparent software images, whose pixels are then compared or
 * counted. Filmstrips are encoded as PNG with the frame index stored in red, so a painted pixel
 * tells which frame it came from.
 */
#include "TestImages.h"

#include <list>

juce::Image renderComponent (juce::Component& component)
{
    auto image = blankImage (component.getWidth(), component.getHeight());
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

juce::Image blankImage (int width, int height)
{
    // A size of zero is raised to 1, so a component without bounds still gets a valid image.
    return juce::Image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true,
                        juce::SoftwareImageType());
}

const juce::MemoryBlock& keepForever (juce::MemoryBlock block)
{
    // A list never moves its elements, so references returned earlier stay valid as blocks are
    // added.
    static std::list<juce::MemoryBlock> store;
    store.push_back (std::move (block));
    return store.back();
}

const juce::MemoryBlock& indexedStrip (int frameWidth, int frameHeight, int frames, bool vertical, int extraLength)
{
    const int width = vertical ? frameWidth : frameWidth * frames + extraLength;
    const int height = vertical ? frameHeight * frames + extraLength : frameHeight;

    juce::Image strip (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (strip);
        g.fillAll (juce::Colours::white);

        for (int k = 0; k < frames; ++k)
        {
            // The index is cut to 8 bits, so frame 256 would look like frame 0.
            g.setColour (juce::Colour ((juce::uint8) k, (juce::uint8) (255 - k), (juce::uint8) 7));
            g.fillRect (vertical ? juce::Rectangle<int> (0, k * frameHeight, frameWidth, frameHeight)
                                 : juce::Rectangle<int> (k * frameWidth, 0, frameWidth, frameHeight));
        }
    }

    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (strip, out);
    return keepForever (out.getMemoryBlock());
}

int frameIndexAt (const juce::Image& image, int x, int y)
{
    const auto pixel = image.getPixelAt (x, y);

    // Must come first: a transparent pixel has red 0 and would pass for frame 0.
    if (pixel.getAlpha() == 0)
        return -1;

    return pixel.getRed();
}

bool allPixelsAre (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // An empty area counts as a match.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getARGB() != colour.getARGB())
                return false;

    return true;
}

int countDrawnPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                ++count;

    return count;
}
