#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Paints the component and its children into a transparent software image of its size.
juce::Image renderComponent (juce::Component&);

// A transparent software image for drawing into directly.
juce::Image blankImage (int width, int height);

// PNG bytes of a strip of `frames` frames of frameWidth x frameHeight, stacked vertically or laid
// side by side, each frame filled opaquely with red = its index, green = 255 - index, blue 7.
// Extra pixels (extraLength, along the strip) are filled with white. The bytes stay at their
// address until the process ends, as the image cache, keyed by address, requires.
const juce::MemoryBlock& indexedStrip (int frameWidth, int frameHeight, int frames, bool vertical, int extraLength = 0);

// The index of the frame drawn at (x, y) of an image painted from indexedStrip, or -1 where
// nothing was drawn.
int frameIndexAt (const juce::Image&, int x, int y);

// The same bytes, stored for the life of the process.
const juce::MemoryBlock& keepForever (juce::MemoryBlock);

// True when every pixel of `area` in `image` is exactly `colour`.
bool allPixelsAre (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour);

// The number of pixels in `area` that are not fully transparent.
int countDrawnPixels (const juce::Image& image, juce::Rectangle<int> area);
