/*
 * Draws toggle buttons, tick boxes, combo boxes and linear sliders straight into transparent
 * images and checks the resulting pixels, so no window or message loop is involved. The fixture's
 * helpers create the image, call one drawing method of the look and feel and hand the image back.
 * Expected positions are whole-pixel readings of fractional geometry: fully covered pixels are
 * compared exactly, partly covered ones only by a bound. Where two drawings must look the same,
 * they are compared pixel by pixel.
 */
#include "TesselLookAndFeel.h"
#include "TestImages.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour white (0xffffffff);
const juce::Colour grey (0xff999999);
const juce::Colour black (0xff000000);
const juce::Colour pointerFill (0xfff5f5f5);

struct TesselLookAndFeelTest : ::testing::Test
{
    TesselLookAndFeel lookAndFeel;

    // The image takes its size from the button, so setSize must come before the call. The two
    // false arguments are the highlighted and pressed states. Returning the image is cheap, as
    // juce::Image shares its pixel data by reference count.
    juce::Image drawToggle (juce::ToggleButton& button)
    {
        auto image = blankImage (button.getWidth(), button.getHeight());
        juce::Graphics g (image);
        lookAndFeel.drawToggleButton (g, button, false, false);
        return image;
    }

    // Draws on a 40 x 40 image, so the box must lie within that for the counts to take in all of
    // it. The plain component only fills the parameter; the enabled state is passed separately.
    juce::Image drawTick (juce::Rectangle<float> box, bool ticked, bool enabled = true)
    {
        juce::Component component;
        auto image = blankImage (40, 40);
        juce::Graphics g (image);
        lookAndFeel.drawTickBox (g, component, box.getX(), box.getY(), box.getWidth(), box.getHeight(), ticked, enabled,
                                 false, false);
        return image;
    }

    // The canvas is larger than any area used here, because tick marks reach beyond the area (rows
    // 17 to 24 for one 20 high) and a pointer may lie past the track's end. `pos` is in pixels,
    // not a slider value. The minimum and maximum positions stay at 0 and 1000 for every style, so
    // drawings in different styles can be compared.
    juce::Image drawSlider (juce::Slider::SliderStyle style, juce::Rectangle<int> area, float pos)
    {
        juce::Slider slider (style, juce::Slider::NoTextBox);
        auto image = blankImage (260, 220);
        juce::Graphics g (image);
        lookAndFeel.drawLinearSlider (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), pos, 0.0f,
                                      1000.0f, style, slider);
        return image;
    }
};

// The first and last columns in which anything is drawn, or (-1, -1).
juce::Range<int> drawnColumns (const juce::Image& image, int fromX = 0)
{
    // `last` is the last drawn column itself, not one past it: drawing in columns 40 to 52 gives
    // getEnd() 52. With nothing drawn the start stays -1, which fails a lower bound on the text's
    // left edge.
    int first = -1, last = -1;

    for (int x = fromX; x < image.getWidth(); ++x)
    {
        if (countDrawnPixels (image, { x, 0, 1, image.getHeight() }) > 0)
        {
            if (first < 0)
                first = x;

            last = x;
        }
    }

    return { first, last };
}

// The strongest alpha stands for the text's opacity, since most glyph edges are only partly
// covered. An empty area gives 0.
int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, (int) image.getPixelAt (x, y).getAlpha());

    return best;
}
} // namespace

TEST_F (TesselLookAndFeelTest, SetsItsPopupMenuAndComboBoxColours)
{
    struct Case
    {
        int id;
        juce::uint32 argb;
    };

    const Case cases[] = {
        { juce::PopupMenu::backgroundColourId, 0xfff9f9f9 },
        { juce::PopupMenu::textColourId, 0xff000000 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffa6dbff },
        { juce::PopupMenu::highlightedTextColourId, 0xff000000 },
        { juce::PopupMenu::headerTextColourId, 0xff00ffff },
        { juce::ComboBox::backgroundColourId, 0xfff5f5f5 },
        { juce::ComboBox::textColourId, 0xff000000 },
        { juce::ComboBox::outlineColourId, 0xff999999 },
        { juce::ComboBox::buttonColourId, 0xff00ffff },
        { juce::ComboBox::arrowColourId, 0xff000000 },
        { juce::ComboBox::focusedOutlineColourId, 0xffff00ff },
    };

    // A failure prints the colour ID in hex, the form in which JUCE's headers define these IDs.
    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;
}

TEST_F (TesselLookAndFeelTest, ToggleButtonPlacesTickBoxAndTextByItsHeight)
{
    struct Case
    {
        int height;
        juce::Rectangle<float> box; // the tick box
        int textLeft; // first column of the text area, which ends 2 short of the right edge
    };

    // The expected side is 0.75 of the height, at most 15, centred vertically: height 40 gives 30,
    // cut to 15, at y (40 - 15) / 2 = 12.5. The text starts at the side plus 10, with halves going
    // to the even number: 10.5 + 10 gives 20 and 7.5 + 10 gives 18.
    const Case cases[] = {
        { 16, { 4.0f, 2.0f, 12.0f, 12.0f }, 22 },
        { 40, { 4.0f, 12.5f, 15.0f, 15.0f }, 25 },
        { 14, { 4.0f, 1.75f, 10.5f, 10.5f }, 20 },
        { 10, { 4.0f, 1.25f, 7.5f, 7.5f }, 18 },
    };

    for (const auto& c : cases)
    {
        // Too long for its 30-pixel area, so it is squeezed to fill it.
        juce::ToggleButton button ("Master Bypass Master Bypass");
        // 30 columns of text plus the 2 left free at the right edge.
        const int width = c.textLeft + 32;
        button.setSize (width, c.height);
        const auto image = drawToggle (button);

        // The tick box, white inside; nothing between it and the text area.
        const auto inside = c.box.reduced (1.0f).getSmallestIntegerContainer().reduced (1);
        EXPECT_TRUE (allPixelsAre (image, inside, white)) << c.height;
        // Rounding up leaves a partly covered last column to the box: a right edge at 14.5 gives
        // 15, so the gap is checked from column 15 on.
        const int boxRight = (int) std::ceil (c.box.getRight());
        EXPECT_EQ (countDrawnPixels (image, { boxRight, 0, c.textLeft - boxRight, c.height }), 0) << c.height;
        EXPECT_EQ (countDrawnPixels (image, { 0, 0, 4, c.height }), 0) << c.height;

        // The text starts at the area's left edge and stays inside it.
        const auto text = drawnColumns (image, c.textLeft);
        // Two columns of slack allow for the blank space at the left of the first glyph. The end
        // is bounded on both sides: with width 54 the last drawn column must lie in 43 to 51,
        // which shows that the text is squeezed to fill the area rather than cut short or run
        // over.
        EXPECT_GE (text.getStart(), c.textLeft) << c.height;
        EXPECT_LE (text.getStart(), c.textLeft + 2) << c.height;
        EXPECT_GT (text.getEnd(), width - 12) << c.height;
        EXPECT_LT (text.getEnd(), width - 2) << c.height;
    }
}

TEST_F (TesselLookAndFeelTest, NarrowToggleButtonDrawsNoText)
{
    juce::ToggleButton button ("Master Bypass");
    // The text area would start at 22 and end at 24 - 2 = 22, so it has no width, while the box in
    // columns 4 to 15 still fits.
    button.setSize (24, 16); // r + 12 with r = 12
    const auto image = drawToggle (button);

    EXPECT_GT (countDrawnPixels (image, { 4, 2, 12, 12 }), 0);
    EXPECT_EQ (countDrawnPixels (image, { 17, 0, 7, 16 }), 0);
}

TEST_F (TesselLookAndFeelTest, DisabledToggleButtonFadesOnlyItsText)
{
    juce::ToggleButton button ("Master Bypass");
    button.setSize (200, 16);
    // Switched on so that the comparison covers the tick as well as the empty box.
    button.setToggleState (true, juce::dontSendNotification);
    const auto enabled = drawToggle (button);
    button.setEnabled (false);
    const auto disabled = drawToggle (button);

    const juce::Rectangle<int> box { 0, 0, 22, 16 };
    const juce::Rectangle<int> text { 22, 0, 178, 16 };

    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 22; ++x)
            ASSERT_EQ (enabled.getPixelAt (x, y), disabled.getPixelAt (x, y)) << x << ", " << y;

    // Guards the comparison above, which two blank images would also pass.
    EXPECT_GT (countDrawnPixels (enabled, box), 0);
    // Opacity 0.5 halves the alpha of the strongest text pixel (one step of rounding either way).
    EXPECT_NEAR (maxAlpha (disabled, text), maxAlpha (enabled, text) / 2, 1);
}

TEST_F (TesselLookAndFeelTest, TickBoxIsAWhiteSquareWithAGreyOutlineAndABlackTick)
{
    const juce::Rectangle<float> box { 5.0f, 5.0f, 20.0f, 20.0f };
    const auto unticked = drawTick (box, false);
    const auto ticked = drawTick (box, true);

    EXPECT_TRUE (allPixelsAre (unticked, { 6, 6, 18, 18 }, white));
    // 20 x 20 pixels, so nothing spills outside the box.
    EXPECT_EQ (countDrawnPixels (unticked, unticked.getBounds()), 400);

    // The 0.6-pixel outline band covers the outer ring of pixels partly, over the white fill.
    const auto edge = unticked.getPixelAt (5, 15);
    // Grey 0x99 (153) covering 0.6 of a white pixel gives a red of about 255 - 0.6 * 102 = 194,
    // hence bounds instead of an exact colour.
    EXPECT_LT (edge.getRed(), 255);
    EXPECT_GT (edge.getRed(), 0x99);

    // The tick is black and stays inside the box less 2 left and right and 3 top and bottom.
    int darkPixels = 0;
    for (int y = 0; y < 40; ++y)
    {
        for (int x = 0; x < 40; ++x)
        {
            // The unticked drawing serves as the background, so each differing pixel belongs to
            // the tick, whatever its shade.
            if (ticked.getPixelAt (x, y) != unticked.getPixelAt (x, y))
            {
                EXPECT_TRUE (juce::Rectangle<int> (7, 8, 16, 14).contains (x, y)) << x << ", " << y;
                ++darkPixels;
            }
        }
    }
    EXPECT_GT (darkPixels, 20);
    // The count above includes smoothed edge pixels; here only pure black counts, which a grey
    // tick would fail.
    int blackPixels = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            blackPixels += ticked.getPixelAt (x, y) == black ? 1 : 0;
    EXPECT_GT (blackPixels, 5);

    // Disabled looks the same.
    const auto disabled = drawTick (box, true, false);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (disabled.getPixelAt (x, y), ticked.getPixelAt (x, y));
}

TEST_F (TesselLookAndFeelTest, TinyTickBoxShowsNoTick)
{
    // The tick's margins use up these boxes exactly: width 4 less 2 on each side, and height 6
    // less 3 at top and bottom, both leave 0.
    for (const auto box :
         { juce::Rectangle<float> (5.0f, 5.0f, 4.0f, 20.0f), juce::Rectangle<float> (5.0f, 5.0f, 20.0f, 6.0f) })
    {
        const auto ticked = drawTick (box, true);
        const auto unticked = drawTick (box, false);

        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ (ticked.getPixelAt (x, y), unticked.getPixelAt (x, y)) << box.toString();
    }
}

TEST_F (TesselLookAndFeelTest, ComboBoxIsARoundedBoxWithADownArrow)
{
    juce::ComboBox box;
    box.setSize (100, 24);
    // Colours not set on the box itself are looked up here, which is where the expected fill and
    // outline come from.
    box.setLookAndFeel (&lookAndFeel);

    // Captures the box by reference, so a second call sees colours set in between.
    auto draw = [&]
    {
        auto image = blankImage (100, 24);
        juce::Graphics g (image);
        lookAndFeel.drawComboBox (g, 100, 24, false, 80, 0, 20, 24, box);
        return image;
    };

    const auto image = draw();
    EXPECT_EQ (image.getPixelAt (50, 12), juce::Colour (0xfff5f5f5));
    EXPECT_EQ (image.getPixelAt (50, 0), grey);
    EXPECT_EQ (image.getPixelAt (50, 23), grey);
    EXPECT_EQ (image.getPixelAt (0, 12), grey);
    EXPECT_EQ (image.getPixelAt (99, 12), grey);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha() < 255, true) << "rounded corner";

    // The arrow through (85, 9), (89, 16) and (93, 9), filled, not stroked.
    EXPECT_EQ (image.getPixelAt (89, 11), black);
    // The arrow's left edge crosses this pixel, running from x 85.6 at y 10 to 86.1 at y 11, so it
    // need only be darker than the background.
    EXPECT_EQ (image.getPixelAt (86, 10).getRed() < 0xf5, true);
    EXPECT_EQ (image.getPixelAt (89, 17), juce::Colour (0xfff5f5f5));
    EXPECT_EQ (image.getPixelAt (84, 12), juce::Colour (0xfff5f5f5));
    EXPECT_EQ (image.getPixelAt (94, 12), juce::Colour (0xfff5f5f5));

    // A colour set on the box itself wins.
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::red);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::blue);
    const auto recoloured = draw();
    EXPECT_EQ (recoloured.getPixelAt (50, 12), juce::Colours::red);
    EXPECT_EQ (recoloured.getPixelAt (89, 11), juce::Colours::blue);
    box.setLookAndFeel (nullptr);
}

TEST_F (TesselLookAndFeelTest, HorizontalSliderHasTrackTicksAndPointer)
{
    const auto image = drawSlider (juce::Slider::LinearHorizontal, { 0, 0, 200, 20 }, 50.0f);

    // Track from (0, 10) to (200, 10), 3 thick: rows 9 and 10 fully, rows 8 and 11 half.
    EXPECT_EQ (image.getPixelAt (150, 9), grey);
    EXPECT_EQ (image.getPixelAt (150, 10), grey);
    // Columns near 150 are used because the pointer at 50 cannot reach them and the tick there
    // starts only at row 17.
    EXPECT_EQ (image.getPixelAt (150, 12).getAlpha(), 0);
    // The track ends before column 200, although a tick stands in that column lower down.
    EXPECT_EQ (image.getPixelAt (200, 10).getAlpha(), 0);

    // Ticks 1 wide, from y 17 to 25, at x 0, 50, 100, 150, 200.
    for (const int x : { 0, 50, 100, 150, 200 })
    {
        EXPECT_TRUE (allPixelsAre (image, { x, 17, 1, 8 }, black)) << x;
        EXPECT_EQ (countDrawnPixels (image, { x, 25, 1, 4 }), 0) << x;
    }
    // Covers the space between two ticks, from below the track downwards, so an extra tick would
    // show.
    EXPECT_EQ (countDrawnPixels (image, { 101, 13, 48, 20 }), 0);

    // Pointer: tip (50, 16), body x 45 to 55, y 3 to 10, light fill inside.
    EXPECT_TRUE (allPixelsAre (image, { 46, 4, 8, 6 }, pointerFill));
    // The light fill just checked includes rows 8 and 9, which belong to the track, so the pointer
    // has to be painted after it. Below the body it narrows to the tip, which ends above the tick
    // in the same column.
    EXPECT_NE (image.getPixelAt (50, 14).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (52, 18).getAlpha(), 0);
    EXPECT_EQ (countDrawnPixels (image, { 38, 0, 5, 8 }), 0);
    EXPECT_EQ (countDrawnPixels (image, { 57, 0, 5, 8 }), 0);
}

TEST_F (TesselLookAndFeelTest, ThinHorizontalSliderHasAThinnerTrack)
{
    const auto image = drawSlider (juce::Slider::LinearHorizontal, { 0, 0, 200, 8 }, 20.0f);

    // Thickness min (0.25 * 8, 3) = 2, around y 4: rows 3 and 4 exactly.
    EXPECT_EQ (image.getPixelAt (150, 3), grey);
    EXPECT_EQ (image.getPixelAt (150, 4), grey);
    EXPECT_EQ (image.getPixelAt (150, 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (150, 5).getAlpha(), 0);
}

TEST_F (TesselLookAndFeelTest, VerticalSliderRunsFromTheBottom)
{
    const auto image = drawSlider (juce::Slider::LinearVertical, { 0, 0, 20, 200 }, 150.0f);

    EXPECT_EQ (image.getPixelAt (9, 50), grey);
    EXPECT_EQ (image.getPixelAt (10, 50), grey);
    EXPECT_EQ (image.getPixelAt (12, 50).getAlpha(), 0);

    for (const int y : { 0, 50, 100, 150, 200 })
        EXPECT_TRUE (allPixelsAre (image, { 17, y, 8, 1 }, black)) << y;
    // Rows 101 to 140 lie between the ticks at 100 and 150 and stop short of the pointer, which
    // begins at 145.
    EXPECT_EQ (countDrawnPixels (image, { 13, 101, 20, 40 }), 0);

    // Pointer: tip (16, 150), body x 3 to 10, y 145 to 155.
    EXPECT_TRUE (allPixelsAre (image, { 4, 146, 6, 8 }, pointerFill));
    EXPECT_NE (image.getPixelAt (14, 150).getAlpha(), 0);
    EXPECT_EQ (countDrawnPixels (image, { 0, 138, 8, 5 }), 0);
    EXPECT_EQ (countDrawnPixels (image, { 0, 157, 8, 5 }), 0);
}

TEST_F (TesselLookAndFeelTest, OtherStylesDrawAsThePlainOnesWithOnePointer)
{
    struct Case
    {
        juce::Slider::SliderStyle style, drawnAs;
        juce::Rectangle<int> area;
    };

    const Case cases[] = {
        { juce::Slider::LinearBar, juce::Slider::LinearHorizontal, { 0, 0, 200, 20 } },
        { juce::Slider::TwoValueHorizontal, juce::Slider::LinearHorizontal, { 0, 0, 200, 20 } },
        { juce::Slider::ThreeValueHorizontal, juce::Slider::LinearHorizontal, { 0, 0, 200, 20 } },
        { juce::Slider::LinearBarVertical, juce::Slider::LinearVertical, { 0, 0, 20, 200 } },
        { juce::Slider::TwoValueVertical, juce::Slider::LinearVertical, { 0, 0, 20, 200 } },
        { juce::Slider::ThreeValueVertical, juce::Slider::LinearVertical, { 0, 0, 20, 200 } },
    };

    for (const auto& c : cases)
    {
        // Compares the whole canvas, not just the area, so a second pointer or a bar fill anywhere
        // would be caught. Position 60 keeps the pointer's centre off a tick.
        const auto drawn = drawSlider (c.style, c.area, 60.0f);
        const auto expected = drawSlider (c.drawnAs, c.area, 60.0f);

        for (int y = 0; y < drawn.getHeight(); ++y)
            for (int x = 0; x < drawn.getWidth(); ++x)
                ASSERT_EQ (drawn.getPixelAt (x, y), expected.getPixelAt (x, y)) << c.style << " at " << x << ", " << y;
    }
}

TEST_F (TesselLookAndFeelTest, PointerOutsideTheTrackIsDrawnWhereItIs)
{
    // The track ends at 200 and the pointer's body spans 235 to 245. Limiting the position to the
    // track would move the fill to about 196 to 204 and fail the check.
    const auto image = drawSlider (juce::Slider::LinearHorizontal, { 0, 0, 200, 20 }, 240.0f);
    EXPECT_TRUE (allPixelsAre (image, { 236, 4, 8, 6 }, pointerFill));
}
