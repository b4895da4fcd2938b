/*
 * Draws toggle buttons, tick boxes, combo boxes and linear sliders with plain rectangles and
 * paths. The constructor fills the colour table that the combo box drawing later reads back
 * through the component, while the tick box and slider use the fixed colours below. The toggle
 * button drawing calls the tick box drawing and then adds its text. Nothing is kept between calls
 * apart from the colour table, so the drawing methods can run in any order.
 */
#include "TesselLookAndFeel.h"

namespace
{
// Fixed colours as alpha, red, green, blue. They bypass the colour table, so setColour on a
// component does not change what is drawn with them.
const juce::Colour tickBoxFill { 0xffffffff };
const juce::Colour outlineGrey { 0xff999999 };
const juce::Colour black { 0xff000000 };
const juce::Colour pointerFill { 0xfff5f5f5 };
const juce::Colour pointerOutline { 0xffa6a6a6 };
} // namespace

// These are defaults: a colour set on a single component takes precedence, because findColour asks
// the component before its look-and-feel.
TesselLookAndFeel::TesselLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xfff9f9f9));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xff000000));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffa6dbff));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff000000));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff00ffff));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xfff5f5f5));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xff000000));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff999999));
    setColour (juce::ComboBox::buttonColourId, juce::Colour (0xff00ffff));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff000000));
    setColour (juce::ComboBox::focusedOutlineColourId, juce::Colour (0xffff00ff));
}

TesselLookAndFeel::~TesselLookAndFeel() = default;

void TesselLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const float buttonHeight = (float) button.getHeight();
    // One size serves as text height and as the side of the square tick box. A button 16 high
    // gives 12; from a height of 20 upwards it stays at 15.
    const float fontSize = juce::jmin (0.75f * buttonHeight, 15.0f);

    // Centres the box vertically: for a height of 24 the size is 15 and the top lies at (24 - 15)
    // / 2 = 4.5.
    drawTickBox (g, button, 4.0f, (buttonHeight - fontSize) * 0.5f, fontSize, fontSize, button.getToggleState(),
                 button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // The colour has to be set before the opacity below, because setColour replaces the alpha as
    // well and would undo the fading.
    g.setColour (button.findColour (juce::ToggleButton::textColourId, false));
    g.setFont (g.getCurrentFont().withHeight (fontSize));

    // Only the text fades; the tick box above is already drawn.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // At size 15 the text starts at 25. The box spans 4 to 19, which leaves a gap of 6 pixels.
    const int textLeft = juce::roundToInt (fontSize) + 10;
    const int textWidth = juce::jmax (0, button.getWidth() - textLeft) - 2;

    // Long text is squeezed or wrapped into at most 10 lines within the button's height.
    g.drawFittedText (button.getButtonText(), textLeft, 0, textWidth, button.getHeight(),
                      juce::Justification::centredLeft, 10);
}

void TesselLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                     bool ticked, bool, bool, bool)
{
    const juce::Rectangle<float> box (x, y, w, h);

    g.setColour (tickBoxFill);
    g.fillRect (box);

    // Four bands inside the rectangle.
    g.setColour (outlineGrey);
    g.drawRect (box, 0.6f);

    if (ticked)
    {
        // The height passed here does not show in the picture, since the transform below rescales
        // the shape to the box anyway. A box of 15 by 15 gives a tick 11 wide and 9 high.
        const auto tick = getTickShape (0.75f);

        // Stretched to fit the box less 2 pixels left and right and 3 top and bottom; the
        // proportions are not kept.
        const auto transform = tick.getTransformToScaleToFit (x + 2.0f, y + 3.0f, juce::jmax (0.0f, w - 4.0f),
                                                              juce::jmax (0.0f, h - 6.0f), false);
        g.setColour (black);
        g.fillPath (tick, transform);
    }
}

// Paints background, outline and arrow only; the selected text is shown by the combo box's own
// label.
void TesselLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    const float w = (float) width;
    const float h = (float) height;

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId, false));
    // A stroke is centred on its path, so the half-pixel inset keeps the 1-pixel line inside the
    // component. At width 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 5.0f, 1.0f);

    // A downward triangle 8 wide and 7 tall, 15 pixels from the right edge.
    const float arrowX = w - 15.0f;
    // For a height of 24 the top edge lies at 9 and the tip at 16. At width 100 the arrow spans 85
    // to 93.
    const float arrowY = 0.5f * h - 3.0f;

    juce::Path arrow;
    arrow.addTriangle (arrowX, arrowY, arrowX + 4.0f, arrowY + 7.0f, arrowX + 8.0f, arrowY);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId, false));
    g.fillPath (arrow);
}

void TesselLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // isHorizontal covers LinearHorizontal, LinearBar and the two- and three-value horizontal styles.
    const bool horizontal = slider.isHorizontal();

    // The extent across the track, which sets its thickness: 8 pixels give 2, and 12 or more give
    // the full 3.
    const float cross = horizontal ? (float) height : (float) width;
    const float thickness = juce::jmin (0.25f * cross, 3.0f);

    const float centreY = (float) y + 0.5f * (float) height;
    const float centreX = (float) x + 0.5f * (float) width;

    juce::Path track;

    if (horizontal)
    {
        track.startNewSubPath ((float) x, centreY);
        track.lineTo ((float) (x + width), centreY);
    }
    else
    {
        // Runs from bottom to top, the same direction in which the tick offsets below count.
        track.startNewSubPath (centreX, (float) (y + height));
        track.lineTo (centreX, (float) y);
    }

    g.setColour (outlineGrey);
    // Butt caps end the line exactly at the track's ends; square caps would lengthen it by half
    // its thickness at each end.
    g.strokePath (track, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // Ticks at 0, 1/4, 1/2, 3/4 and 1 of the signed track length, the vertical track starting at
    // its bottom.
    const float length = horizontal ? (float) width : -(float) height;
    const float offsets[] = { 0.0f, length * 0.25f, length * 0.5f, (3.0f * length) * 0.25f, length };

    g.setColour (black);

    for (const float offset : offsets)
    {
        // The ticks start 7 pixels from the centre line, one pixel beyond the pointer's tip at 6.
        // Each one extends right or down from its offset, so the tick at the right or bottom end
        // lies just past the track.
        if (horizontal)
            g.fillRect (juce::Rectangle<float> ((float) x + offset, centreY + 7.0f, 1.0f, 8.0f));
        else
            g.fillRect (juce::Rectangle<float> (centreX + 7.0f, (float) (y + height) + offset, 8.0f, 1.0f));
    }

    // The pentagon's tip points towards the ticks; the position is not clamped to the track.
    juce::Path pointer;

    if (horizontal)
    {
        // With sliderPos 50 and centreY 20 the tip is at (50, 26), the shoulders at x 45 and 55 on
        // the centre line, and the flat top at y 13.
        pointer.startNewSubPath (sliderPos, centreY + 6.0f);
        pointer.lineTo (sliderPos - 5.0f, centreY);
        pointer.lineTo (sliderPos - 5.0f, centreY - 7.0f);
        pointer.lineTo (sliderPos + 5.0f, centreY - 7.0f);
        pointer.lineTo (sliderPos + 5.0f, centreY);
    }
    else
    {
        // The same shape with the axes swapped, so the tip points right.
        pointer.startNewSubPath (centreX + 6.0f, sliderPos);
        pointer.lineTo (centreX, sliderPos - 5.0f);
        pointer.lineTo (centreX - 7.0f, sliderPos - 5.0f);
        pointer.lineTo (centreX - 7.0f, sliderPos + 5.0f);
        pointer.lineTo (centreX, sliderPos + 5.0f);
    }

    // Adds the edge from the last corner back to the tip; without it the outline would stay open
    // there.
    pointer.closeSubPath();

    // Drawn after the track and ticks so that the pointer covers the track beneath it.
    g.setColour (pointerFill);
    g.fillPath (pointer);
    g.setColour (pointerOutline);
    g.strokePath (pointer, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
}
