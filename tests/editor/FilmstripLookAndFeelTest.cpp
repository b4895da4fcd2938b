#include "FilmstripLookAndFeel.h"
#include "TestImages.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <limits>

namespace
{
// Returning the constructor expression builds the object directly in the caller's variable under
// the C++17 rules, which matters because a juce::LookAndFeel cannot be copied.
FilmstripLookAndFeel makeLookAndFeel (const juce::MemoryBlock& data, int frameWidth, int frameHeight)
{
    return FilmstripLookAndFeel (data.getData(), (int) data.getSize(), frameWidth, frameHeight);
}

// The frame that drawFrame picks for a proportion, read back from a 4 x 4 box.
int frameDrawnFor (FilmstripLookAndFeel& lookAndFeel, float proportion)
{
    // With 4 x 4 frames the frame fills the box exactly, so pixel (1, 1) belongs to it; if nothing
    // is drawn, the pixel stays blank and the result is -1.
    auto image = blankImage (4, 4);
    juce::Graphics g (image);
    lookAndFeel.drawFrame (g, 0, 0, 4, 4, proportion);
    return frameIndexAt (image, 1, 1);
}
} // namespace

TEST (FilmstripLookAndFeel, FindsOrientationAndFrameCountFromTheStrip)
{
    struct Case
    {
        const char* what;
        int frameWidth, frameHeight, frames;
        bool vertical;
        int extraLength;
        int expectedFrames;
        bool expectedVertical;
    };

    // Extra pixels shorter than a frame must not count: 101 frames of 10 pixels plus 5 make 1015,
    // and 1015 / 10 is still 101, while 9 pixels alone give 0. A strip of exactly one frame fits
    // both directions and is expected to be reported as vertical.
    const Case cases[] = {
        { "101 stacked frames", 10, 10, 101, true, 0, 101, true },
        { "two stacked frames", 4, 9, 2, true, 0, 2, true },
        { "ten frames side by side", 10, 10, 10, false, 0, 10, false },
        { "one frame", 10, 10, 1, true, 0, 1, true },
        { "a partial frame at the end", 10, 10, 101, true, 5, 101, true },
        { "less than one frame side by side", 10, 10, 0, false, 9, 0, false },
    };

    for (const auto& c : cases)
    {
        const auto& data = indexedStrip (c.frameWidth, c.frameHeight, c.frames, c.vertical, c.extraLength);
        auto lookAndFeel = makeLookAndFeel (data, c.frameWidth, c.frameHeight);
        EXPECT_EQ (lookAndFeel.getNumFrames(), c.expectedFrames) << c.what;
        EXPECT_EQ (lookAndFeel.isVerticalStrip(), c.expectedVertical) << c.what;
    }
}

TEST (FilmstripLookAndFeel, EmbeddedStripsDecodeToTheirFrameGrids)
{
    // The sizes confirm the grids: 10100 / 100 gives the 101 knob frames, and 180 / 90 gives the
    // two of the rocker.
    FilmstripLookAndFeel knob (QuorlBinaryData::knob_filmstrip_png, QuorlBinaryData::knob_filmstrip_pngSize, 100, 100);
    EXPECT_EQ (knob.getFilmstrip().getWidth(), 100);
    EXPECT_EQ (knob.getFilmstrip().getHeight(), 10100);
    EXPECT_TRUE (knob.isVerticalStrip());
    EXPECT_EQ (knob.getNumFrames(), 101);

    FilmstripLookAndFeel rocker (QuorlBinaryData::rocker_filmstrip_png, QuorlBinaryData::rocker_filmstrip_pngSize, 40,
                                 90);
    EXPECT_EQ (rocker.getFilmstrip().getWidth(), 40);
    EXPECT_EQ (rocker.getFilmstrip().getHeight(), 180);
    EXPECT_TRUE (rocker.isVerticalStrip());
    EXPECT_EQ (rocker.getNumFrames(), 2);
}

TEST (FilmstripLookAndFeel, PicksTheFrameByFlooringAndKeepsTheLastOne)
{
    // The table below holds pointers to these three, so they have to live until the loop is done.
    auto knobLike = makeLookAndFeel (indexedStrip (4, 4, 101, true), 4, 4);
    auto rockerLike = makeLookAndFeel (indexedStrip (4, 4, 2, true), 4, 4);
    auto sideBySide = makeLookAndFeel (indexedStrip (4, 4, 10, false), 4, 4);

    struct Case
    {
        FilmstripLookAndFeel* lookAndFeel;
        float proportion;
        int expectedFrame;
    };

    // The expected frame is floor (frames * proportion), held at the last index. With 101 frames,
    // 0.99 gives 99.99 and so frame 99, 0.9901 just passes 100, and 1.0 gives 101, which is held
    // at 100. Huge and infinite proportions end there too, so the limit has to come before a
    // conversion to int, which cannot hold 1.0e30. A negative product floors to -1 and draws
    // nothing, as does NaN; plain truncation would turn -0.101 into frame 0.
    const Case cases[] = {
        { &knobLike, 0.0f, 0 },
        { &knobLike, 0.5f, 50 },
        { &knobLike, 0.99f, 99 },
        { &knobLike, 0.9901f, 100 },
        { &knobLike, 1.0f, 100 },
        { &knobLike, 7.5f, 100 },
        { &knobLike, 1.0e30f, 100 },
        { &knobLike, std::numeric_limits<float>::infinity(), 100 },
        { &knobLike, -0.001f, -1 },
        { &knobLike, -std::numeric_limits<float>::infinity(), -1 },
        { &knobLike, std::numeric_limits<float>::quiet_NaN(), -1 },
        { &rockerLike, 0.0f, 0 },
        { &rockerLike, 1.0f, 1 },
        { &sideBySide, 0.35f, 3 },
        { &sideBySide, 1.0f, 9 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (frameDrawnFor (*c.lookAndFeel, c.proportion), c.expectedFrame) << "proportion " << c.proportion;
}

TEST (FilmstripLookAndFeel, CentresTheFrameUnscaledWithTruncatedHalving)
{
    auto lookAndFeel = makeLookAndFeel (indexedStrip (100, 100, 1, true), 100, 100);

    struct Case
    {
        juce::Rectangle<int> box;
        juce::Rectangle<int> expectedFrame;
    };

    const Case cases[] = {
        { { 0, 0, 100, 130 }, { 0, 15, 100, 100 } }, // the rotary area above a 20-pixel value box
        { { 10, 10, 97, 100 }, { 9, 10, 100, 100 } }, // -3 halves to -1, not -2
        { { 5, 5, 120, 120 }, { 15, 15, 100, 100 } }, // margin around the frame
    };

    for (const auto& c : cases)
    {
        auto image = blankImage (140, 150);
        {
            juce::Graphics g (image);
            lookAndFeel.drawFrame (g, c.box.getX(), c.box.getY(), c.box.getWidth(), c.box.getHeight(), 0.0f);
        }

        EXPECT_EQ (countDrawnPixels (image, c.expectedFrame), 100 * 100) << c.box.toString();
        EXPECT_EQ (countDrawnPixels (image, image.getBounds()), 100 * 100) << c.box.toString();
    }
}

TEST (FilmstripLookAndFeel, LinearSlidersGiveTheProportionAlongTheTrack)
{
    // 100 frames: frame = floor (100 * proportion).
    auto lookAndFeel = makeLookAndFeel (indexedStrip (4, 4, 100, true), 4, 4);
    // Stays unchanged through the four calls, so the differing frames can only come from the
    // style, the track and the position passed in.
    juce::Slider slider;

    auto frameFor = [&] (juce::Slider::SliderStyle style, int x, int y, int width, int height, float pos)
    {
        // The frame is centred on the track, so the middle of the area lies inside it: for the 4 x
        // 200 track at (10, 10) it covers rows 108 to 111, and the pixel read is (12, 110).
        auto image = blankImage (220, 220);
        juce::Graphics g (image);
        lookAndFeel.drawLinearSlider (g, x, y, width, height, pos, 0.0f, 0.0f, style, slider);
        return frameIndexAt (image, x + width / 2, y + height / 2);
    };

    // A vertical track counts from its bottom end: (10 + 200 - 60) / 200 = 0.75 gives frame 75. A
    // horizontal one counts from the left: (60 - 10) / 200 = 0.25 gives frame 25. At position 210
    // the vertical proportion is 0, while the horizontal one is 1, where frame 100 is held at 99.
    EXPECT_EQ (frameFor (juce::Slider::LinearVertical, 10, 10, 4, 200, 60.0f), 75);
    EXPECT_EQ (frameFor (juce::Slider::LinearHorizontal, 10, 10, 200, 4, 60.0f), 25);
    EXPECT_EQ (frameFor (juce::Slider::LinearVertical, 10, 10, 4, 200, 210.0f), 0);
    EXPECT_EQ (frameFor (juce::Slider::LinearHorizontal, 10, 10, 200, 4, 210.0f), 99);
}

TEST (FilmstripLookAndFeel, BarAndMultiValueSlidersAreTheBaseDrawings)
{
    auto lookAndFeel = makeLookAndFeel (indexedStrip (4, 4, 100, true), 4, 4);
    juce::LookAndFeel_V4 base;

    const juce::Slider::SliderStyle styles[] = {
        juce::Slider::LinearBar,        juce::Slider::LinearBarVertical,    juce::Slider::TwoValueHorizontal,
        juce::Slider::TwoValueVertical, juce::Slider::ThreeValueHorizontal, juce::Slider::ThreeValueVertical
    };

    for (const auto style : styles)
    {
        juce::Slider slider (style, juce::Slider::NoTextBox);
        slider.setBounds (0, 0, 120, 120);

        auto drawn = blankImage (120, 120);
        auto expected = blankImage (120, 120);
        {
            juce::Graphics g (drawn);
            lookAndFeel.drawLinearSlider (g, 10, 10, 100, 100, 40.0f, 20.0f, 80.0f, style, slider);
        }
        {
            juce::Graphics g (expected);
            base.drawLinearSlider (g, 10, 10, 100, 100, 40.0f, 20.0f, 80.0f, style, slider);
        }

        EXPECT_GT (countDrawnPixels (drawn, drawn.getBounds()), 0) << style;

        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x)
                ASSERT_EQ (drawn.getPixelAt (x, y).getARGB(), expected.getPixelAt (x, y).getARGB())
                    << "style " << style << " at " << x << ", " << y;
    }
}

TEST (FilmstripLookAndFeel, ToggleButtonShowsOnlyItsToggleState)
{
    auto lookAndFeel = makeLookAndFeel (indexedStrip (40, 90, 2, true), 40, 90);

    juce::ToggleButton button ("Master Bypass");
    button.setBounds (0, 0, 100, 110);

    for (const bool on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);

        // Hovering and pressing must leave the picture alone, so each toggle state is drawn in all
        // four combinations and has to give the same frame and the same pixel count.
        for (const bool highlighted : { false, true })
        {
            for (const bool down : { false, true })
            {
                auto image = blankImage (100, 110);
                {
                    juce::Graphics g (image);
                    lookAndFeel.drawToggleButton (g, button, highlighted, down);
                }

                // The 40 x 90 frame sits at (30, 10) of the 100 x 110 button; nothing else is drawn.
                EXPECT_EQ (frameIndexAt (image, 50, 50), on ? 1 : 0);
                EXPECT_EQ (countDrawnPixels (image, { 30, 10, 40, 90 }), 40 * 90);
                EXPECT_EQ (countDrawnPixels (image, image.getBounds()), 40 * 90);
            }
        }
    }
}

TEST (FilmstripLookAndFeel, DataThatIsNoImageDrawsNothingAndFailsNowhere)
{
    // PNG stands in bytes 1 to 3, but no PNG structure follows. The length of 24 leaves out the
    // literal's terminating zero.
    const auto& garbage = keepForever (juce::MemoryBlock ("\x89PNG not really an image", 24));
    auto lookAndFeel = makeLookAndFeel (garbage, 100, 100);

    EXPECT_TRUE (lookAndFeel.getFilmstrip().isNull());
    EXPECT_FALSE (lookAndFeel.isVerticalStrip());
    EXPECT_EQ (lookAndFeel.getNumFrames(), 0);

    juce::Slider slider;
    juce::ToggleButton button;
    button.setBounds (0, 0, 100, 100);
    button.setToggleState (true, juce::dontSendNotification);

    auto image = blankImage (200, 200);
    {
        // The calls get real areas and a switched-on button, so a picture that stays blank shows
        // that they draw nothing without frames, not even a base drawing in place of the strip.
        juce::Graphics g (image);
        lookAndFeel.drawRotarySlider (g, 0, 0, 200, 200, 0.5f, 0.0f, 1.0f, slider);
        lookAndFeel.drawLinearSlider (g, 0, 0, 200, 200, 50.0f, 0.0f, 0.0f, juce::Slider::LinearVertical, slider);
        lookAndFeel.drawLinearSlider (g, 0, 0, 200, 200, 50.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
        lookAndFeel.drawToggleButton (g, button, true, true);
        lookAndFeel.drawFrame (g, 0, 0, 200, 200, 1.0f);
    }
    EXPECT_EQ (countDrawnPixels (image, image.getBounds()), 0);

    // Frame sizes below 1 give no frames instead of a division by zero.
    auto zeroSized = makeLookAndFeel (indexedStrip (4, 4, 3, true), 0, 0);
    EXPECT_EQ (zeroSized.getNumFrames(), 0);
    EXPECT_EQ (frameDrawnFor (zeroSized, 0.5f), -1);
}
