/*
 * Tests one SliderKnob at a time, bound to a parameter of a small test processor and placed in a
 * bare parent component. `make` builds a knob with defaults for whatever a test does not vary, and
 * the knob adds its label and slider to the parent. Tests then read the slider's properties, or
 * render it and let frameShown find the matching filmstrip frame. Knobs are local to the tests, so
 * they are gone before the fixture's look-and-feel, parent and processor.
 */
#include "FilmstripLookAndFeel.h"
#include "SliderKnob.h"
#include "TestImages.h"
#include "TestProcessor.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
struct SliderKnobTest : ::testing::Test
{
    TestProcessor processor { makeTestLayout() };
    juce::Component parent;
    // The knob's own strip as used in the editor, so that frame numbers are the same here as
    // there.
    FilmstripLookAndFeel knobLookAndFeel { QuorlBinaryData::knob_filmstrip_png, QuorlBinaryData::knob_filmstrip_pngSize,
                                           100, 100 };

    SliderKnobTest() { parent.setSize (400, 400); }

    // The caller owns the knob. The option words are passed on unchanged, so tests can also hand
    // in invalid ones. Without a look-and-feel argument the slider gets null and draws no
    // filmstrip.
    std::unique_ptr<SliderKnob> make (const juce::String& paramID, const juce::String& labelPosition = "above",
                                      const juce::String& style = "rotaryknob",
                                      const juce::String& textBox = "editbelow", bool logarithmic = false,
                                      juce::LookAndFeel* lookAndFeel = nullptr)
    {
        // The label's rectangle comes before the control's. Both have the same type, so swapping
        // them would compile.
        return std::make_unique<SliderKnob> (parent, processor.parameters, paramID, labelPosition, style, textBox,
                                             logarithmic, juce::Rectangle<int> { 10, 250, 100, 15 },
                                             juce::Rectangle<int> { 10, 70, 100, 150 }, lookAndFeel);
    }

    // The knob frame that the slider shows: its rotary area compared with every frame of the strip.
    int frameShown (juce::Slider& slider)
    {
        const auto image = renderComponent (slider);
        const auto& strip = knobLookAndFeel.getFilmstrip();

        for (int k = 0; k < knobLookAndFeel.getNumFrames(); ++k)
        {
            bool same = true;

            // The row offset of 15 holds only for a slider of 100 x 150 with a value box 20 high
            // below the knob, so tests that call this use "editbelow" or set up the same geometry.
            for (int y = 0; y < 100 && same; ++y)
                for (int x = 0; x < 100 && same; ++x)
                    same = image.getPixelAt (x, 15 + y) == strip.getPixelAt (x, 100 * k + y);

            if (same)
                return k;
        }

        // No frame matches, for example because the slider is drawn by another look-and-feel.
        return -1;
    }
};
} // namespace

TEST_F (SliderKnobTest, BindsTheSliderWithNameTooltipSuffixAndValueBox)
{
    auto knob = make ("t60", "above", "rotaryknob", "editbelow", false, &knobLookAndFeel);
    auto& slider = knob->slider;

    EXPECT_EQ (knob->label.getText(), "Reverb Time");
    EXPECT_EQ (slider.getTooltip(), "Reverb Time");
    EXPECT_EQ (knob->label.getBounds(), juce::Rectangle<int> (10, 250, 100, 15));
    EXPECT_EQ (knob->label.getJustificationType().getFlags(), (int) juce::Justification::centredTop);
    EXPECT_EQ (knob->label.findColour (juce::Label::textColourId), juce::Colour (0xff000000));
    EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (10, 70, 100, 150));
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (slider.isTextBoxEditable());
    EXPECT_EQ (slider.getTextBoxWidth(), 75);
    EXPECT_EQ (slider.getTextBoxHeight(), 20);
    EXPECT_EQ (slider.findColour (juce::Slider::textBoxTextColourId), juce::Colour (0xff000000));
    // The suffix is a blank followed by the parameter's unit.
    EXPECT_EQ (slider.getTextValueSuffix(), " s");
    EXPECT_EQ (&slider.getLookAndFeel(), &knobLookAndFeel);
    // Only the slider gets the filmstrip look-and-feel; the label keeps what it inherits from the
    // parent.
    EXPECT_EQ (&knob->label.getLookAndFeel(), &parent.getLookAndFeel());

    // Children in order: label, then slider in front of it.
    ASSERT_EQ (parent.getNumChildComponents(), 2);
    EXPECT_EQ (parent.getChildComponent (0), &knob->label);
    EXPECT_EQ (parent.getChildComponent (1), &slider);

    // The parameter's range is stored in single precision, so the minimum is the float nearest to
    // 0.1 and differs from the double 0.1 by more than this comparison allows.
    EXPECT_DOUBLE_EQ (slider.getMinimum(), (double) 0.1f);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), 4.0);
    EXPECT_DOUBLE_EQ (slider.getValue(), 2.0);
    EXPECT_EQ (slider.getTextFromValue (slider.getValue()), "2.000 s");
}

TEST_F (SliderKnobTest, ValueBoxLiesBelowTheFrameInTheCell)
{
    auto knob = make ("t60", "above", "rotaryknob", "editbelow", false, &knobLookAndFeel);
    auto& slider = knob->slider;

    // The value box is the slider's only child.
    ASSERT_EQ (slider.getNumChildComponents(), 1);
    auto* valueBox = dynamic_cast<juce::Label*> (slider.getChildComponent (0));
    ASSERT_NE (valueBox, nullptr);
    // The box of 75 is centred in a width of 100, (100 - 75) / 2 rounded down to 12, and takes the
    // lowest 20 of the 150 rows.
    EXPECT_EQ (valueBox->getBounds(), juce::Rectangle<int> (12, 130, 75, 20));
    EXPECT_EQ (valueBox->getText(), "2.000 s");
    EXPECT_TRUE (valueBox->isEditableOnDoubleClick() || valueBox->isEditableOnSingleClick());

    // The frame at (0, 15) of the cell, on the value: (2 - 0.1) / 3.9 of 101 frames is frame 49.
    EXPECT_EQ (frameShown (slider), 49);
}

TEST_F (SliderKnobTest, FollowsTheParameterBothWays)
{
    auto knob = make ("t60", "above", "rotaryknob", "editbelow", false, &knobLookAndFeel);
    auto* parameter = processor.parameters.getParameter ("t60");

    // The update runs synchronously on this thread, so the slider can be read in the next line.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (4.0f));
    EXPECT_DOUBLE_EQ (knob->slider.getValue(), 4.0);
    EXPECT_EQ (frameShown (knob->slider), 100);

    // The double 0.1 is slightly below the range's minimum, which comes from a float, so the
    // slider settles on the minimum itself and shows the first frame.
    knob->slider.setValue (0.1, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("t60")->load(), 0.1f);
    EXPECT_EQ (frameShown (knob->slider), 0);

    // Typed text with or without the unit.
    knob->slider.setValue (knob->slider.getValueFromText ("3.5 s"), juce::sendNotificationSync);
    // The raw value is in seconds, not normalised, and so compares directly with the typed number.
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("t60")->load(), 3.5f);
}

TEST_F (SliderKnobTest, LogarithmicFlagChangesThePicture)
{
    auto logarithmicKnob = make ("fLpf1", "above", "rotaryknob", "editbelow", true, &knobLookAndFeel);
    EXPECT_TRUE (logarithmicKnob->slider.logarithmic);
    EXPECT_EQ (frameShown (logarithmicKnob->slider), 83);

    // The framework's own mapping over a plain 20 to 20,000 range puts 6,000 Hz at frame 30.
    BetterSlider plain;
    // Style, box and size repeat what the knob sets up, because frameShown depends on that
    // geometry.
    plain.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    plain.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 75, 20);
    plain.setRange (20.0, 20000.0);
    plain.setValue (6000.0);
    plain.setBounds (0, 0, 100, 150);
    plain.setLookAndFeel (&knobLookAndFeel);
    // (6000 - 20) / 19980 is 0.299, and that part of 101 frames is frame 30.
    EXPECT_EQ (frameShown (plain), 30);
    plain.logarithmic = true;
    // Only the flag has changed, not the range or the value. The picture now follows ln (6000 /
    // 20) / ln (20000 / 20) = 0.826, which gives the same frame as the bound knob above.
    EXPECT_EQ (frameShown (plain), 83);
    plain.setLookAndFeel (nullptr);
}

TEST_F (SliderKnobTest, OptionWordsMatchExactlyOrFallBack)
{
    struct LabelCase
    {
        const char* word;
        int justification;
    };

    // Case and a trailing blank count. Unknown words fall back to centredLeft, so "left" gives the
    // same result as a word that is not recognised.
    const LabelCase labelCases[] = {
        { "above", juce::Justification::centredTop },   { "below", juce::Justification::centredBottom },
        { "left", juce::Justification::centredLeft },   { "right", juce::Justification::centredRight },
        { "Above", juce::Justification::centredLeft },  { "", juce::Justification::centredLeft },
        { "above ", juce::Justification::centredLeft }, { "middle", juce::Justification::centredLeft },
    };

    // The temporary knob lives until the end of the statement, so its label can be read, and it is
    // out of the parent again before the next case.
    for (const auto& c : labelCases)
        EXPECT_EQ (make ("t60", c.word)->label.getJustificationType().getFlags(), c.justification) << c.word;

    struct StyleCase
    {
        const char* word;
        juce::Slider::SliderStyle style;
    };

    // Anything but the two linear words gives a rotary knob, including the empty word and a
    // different case.
    const StyleCase styleCases[] = {
        { "hslider", juce::Slider::LinearHorizontal },
        { "vslider", juce::Slider::LinearVertical },
        { "rotaryknob", juce::Slider::RotaryHorizontalVerticalDrag },
        { "", juce::Slider::RotaryHorizontalVerticalDrag },
        { "HSlider", juce::Slider::RotaryHorizontalVerticalDrag },
    };

    for (const auto& c : styleCases)
        EXPECT_EQ (make ("t60", "above", c.word)->slider.getSliderStyle(), c.style) << c.word;

    struct BoxCase
    {
        const char* word;
        juce::Slider::TextEntryBoxPosition position;
    };

    // Here the fallback is no box at all, so a mistyped word hides the value instead of moving it.
    const BoxCase boxCases[] = {
        { "editleft", juce::Slider::TextBoxLeft },   { "editright", juce::Slider::TextBoxRight },
        { "editabove", juce::Slider::TextBoxAbove }, { "editbelow", juce::Slider::TextBoxBelow },
        { "EditBelow", juce::Slider::NoTextBox },    { "", juce::Slider::NoTextBox },
        { "none", juce::Slider::NoTextBox },
    };

    for (const auto& c : boxCases)
    {
        auto knob = make ("t60", "above", "rotaryknob", c.word);
        EXPECT_EQ (knob->slider.getTextBoxPosition(), c.position) << c.word;
        // Size and editability are stored also without a box.
        EXPECT_EQ (knob->slider.getTextBoxWidth(), 75) << c.word;
        EXPECT_EQ (knob->slider.getTextBoxHeight(), 20) << c.word;
        EXPECT_TRUE (knob->slider.isTextBoxEditable()) << c.word;
    }
}

TEST_F (SliderKnobTest, EmptyUnitGivesASuffixOfOneBlank)
{
    auto knob = make ("unitless");
    // The separating blank is added even without a unit, so it also ends the displayed text below.
    EXPECT_EQ (knob->slider.getTextValueSuffix(), " ");
    EXPECT_EQ (knob->slider.getTextFromValue (0.5), "0.500 ");
}

TEST_F (SliderKnobTest, NullLookAndFeelLeavesTheParentsDrawing)
{
    juce::LookAndFeel_V4 parentLookAndFeel;
    // The parent gets a look-and-feel of its own, so that an inherited one can be told from the
    // framework's default.
    parent.setLookAndFeel (&parentLookAndFeel);
    {
        auto knob = make ("t60");
        EXPECT_EQ (&knob->slider.getLookAndFeel(), &parentLookAndFeel);
    }
    // Needed because the parent belongs to the fixture and outlives the local look-and-feel. The
    // inner scope has deleted the knob by then.
    parent.setLookAndFeel (nullptr);
}

TEST_F (SliderKnobTest, UnknownIDBuildsAnInertKnob)
{
    auto* parameter = processor.parameters.getParameter ("t60");

    // A name that does not exist, one that differs only in case, and an empty one: IDs have to
    // match exactly.
    for (const char* id : { "nope", "T60", "" })
    {
        // Asks for the logarithmic mapping on purpose, to show that the flag is not taken over
        // when no parameter is found.
        auto knob = make (id, "above", "rotaryknob", "editbelow", true, &knobLookAndFeel);
        EXPECT_EQ (knob->attachment, nullptr) << id;
        EXPECT_TRUE (knob->label.getText().isEmpty()) << id;
        EXPECT_TRUE (knob->slider.getTooltip().isEmpty()) << id;
        EXPECT_FALSE (knob->slider.isEnabled()) << id;
        EXPECT_FALSE (knob->slider.logarithmic) << id;

        // It still draws, and moving it changes no parameter.
        EXPECT_GE (frameShown (knob->slider), 0) << id;
        // 7 lies inside the 0 to 10 that a slider has without an attachment, so the slider really
        // moves, while "t60" has to stay at its default of 2 s.
        knob->slider.setValue (7.0, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->convertTo0to1 (2.0f)) << id;
    }
}

TEST_F (SliderKnobTest, DestructionTakesTheComponentsOutOfTheParent)
{
    auto knob = make ("t60", "above", "rotaryknob", "editbelow", false, &knobLookAndFeel);
    EXPECT_EQ (parent.getNumChildComponents(), 2);
    // Deleting the knob deletes its label and slider, and each leaves the parent as it goes.
    knob.reset();
    EXPECT_EQ (parent.getNumChildComponents(), 0);

    // The parameter carries on without the detached knob.
    auto* parameter = processor.parameters.getParameter ("t60");
    // Notifies whoever still listens to the parameter. An attachment that had not deregistered
    // would be called here after its deletion. The value is normalised, a quarter of the range.
    parameter->setValueNotifyingHost (0.25f);
    EXPECT_FLOAT_EQ (parameter->getValue(), 0.25f);
}
