/*
 * Pins down the slider's value text and its two mappings between value and position, each test on
 * a fresh slider so that they can run in any order. The linear mapping stops at the ends of the
 * range, while the logarithmic one runs on beyond them and gives way to the linear one when the
 * range has no logarithm.
 */
#include "BetterSlider.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (BetterSlider, ValueTextEndsWithTheSuffixAlsoFromAFunction)
{
    BetterSlider slider;
    slider.textFromValueFunction = [] (double v) { return juce::String (v, 3); };

    slider.setTextValueSuffix (" s");
    EXPECT_EQ (slider.getTextFromValue (2.0), "2.000 s");

    // An empty suffix must take effect on the very next call, leaving only the function's own
    // text.
    slider.setTextValueSuffix ({});
    EXPECT_EQ (slider.getTextFromValue (2.0), "2.000");
}

TEST (BetterSlider, ValueTextWithoutAFunctionFollowsTheDecimalPlaces)
{
    BetterSlider slider;
    slider.setTextValueSuffix (" ms");

    slider.setNumDecimalPlacesToDisplay (3);
    EXPECT_EQ (slider.getTextFromValue (2.0), "2.000 ms");

    // roundToInt rounds halves to the even neighbour.
    slider.setNumDecimalPlacesToDisplay (0);
    EXPECT_EQ (slider.getTextFromValue (2.4), "2 ms");
    EXPECT_EQ (slider.getTextFromValue (2.5), "2 ms");
    EXPECT_EQ (slider.getTextFromValue (3.5), "4 ms");
}

TEST (BetterSlider, LinearMappingIsTheFrameworksAndLimited)
{
    BetterSlider slider;
    slider.setRange (20.0, 20000.0);

    // Unlimited, 1.2 would give 20 + 1.2 * 19980 = 23996.
    EXPECT_DOUBLE_EQ (slider.proportionOfLengthToValue (1.2), 20000.0);
    EXPECT_DOUBLE_EQ (slider.valueToProportionOfLength (40000.0), 1.0);
    EXPECT_DOUBLE_EQ (slider.valueToProportionOfLength (10010.0), 0.5);
}

TEST (BetterSlider, LogarithmicMappingIsExactAtTheEndsAndUnlimited)
{
    BetterSlider slider;
    slider.setRange (20.0, 20000.0);
    slider.logarithmic = true;

    // Compared exactly, not within a tolerance: the ends must not pick up rounding errors from the
    // logarithm or the power.
    EXPECT_EQ (slider.proportionOfLengthToValue (0.0), 20.0);
    EXPECT_EQ (slider.proportionOfLengthToValue (1.0), 20000.0);
    EXPECT_EQ (slider.valueToProportionOfLength (20.0), 0.0);
    EXPECT_EQ (slider.valueToProportionOfLength (20000.0), 1.0);

    // Expected values to the six or so digits quoted for this mapping.
    EXPECT_NEAR (slider.proportionOfLengthToValue (0.5), 632.456, 1.0e-3);
    // Beyond the end the curve simply continues: 20 * 1000^1.1 is about 39905.2.
    EXPECT_NEAR (slider.proportionOfLengthToValue (1.1), 39905.2, 1.0e-1);
    EXPECT_NEAR (slider.proportionOfLengthToValue (-0.1), 10.0237, 1.0e-4);
    // Half the start value lies below 0: log(0.5) / log(1000) = -0.100343.
    EXPECT_NEAR (slider.valueToProportionOfLength (10.0), -0.100343, 1.0e-6);
    EXPECT_NEAR (slider.valueToProportionOfLength (40000.0), 1.100343, 1.0e-6);

    // Each tenth of the length multiplies the value by the same factor.
    const double step = std::pow (1000.0, 0.1);
    for (int i = 0; i < 10; ++i)
    {
        const double p = 0.1 * i;
        EXPECT_NEAR (slider.proportionOfLengthToValue (p + 0.1) / slider.proportionOfLengthToValue (p), step, 1.0e-12);
        EXPECT_NEAR (slider.valueToProportionOfLength (slider.proportionOfLengthToValue (p)), p, 1.0e-12);
    }
}

TEST (BetterSlider, DefaultsOfTheLogarithmicKnobsGiveTheirProportions)
{
    // The limits reach the slider in single precision, as the parameters hold them.
    struct Case
    {
        float start, end, defaultValue;
        double midValue, defaultProportion;
        int frame;
    };

    const Case cases[] = {
        { 20.0f, 20000.0f, 6000.0f, 632.456, 0.825707, 83 },
        { 0.1f, 10.0f, 4.0f, 1.0, 0.801030, 80 },
        { 0.01f, 100.0f, 2.0f, 1.0, 0.575257, 58 },
    };

    for (const auto& c : cases)
    {
        BetterSlider slider;
        slider.setRange ((double) c.start, (double) c.end);
        slider.logarithmic = true;

        const double proportion = slider.valueToProportionOfLength ((double) c.defaultValue);
        // The middle of the length is the geometric mean of the limits, such as sqrt(20 * 20000) =
        // 632.456.
        EXPECT_NEAR (slider.proportionOfLengthToValue (0.5), c.midValue, 1.0e-3) << c.start;
        EXPECT_NEAR (proportion, c.defaultProportion, 1.0e-6) << c.start;
        // 101 frames, rounded down: 101 * 0.801030 = 80.9 gives frame 80, where rounding to the
        // nearest would give 81.
        EXPECT_EQ ((int) std::floor (101.0f * (float) proportion), c.frame) << c.start;
    }
}

TEST (BetterSlider, LogarithmicFlagOverARangeWithoutALogarithmFallsBack)
{
    BetterSlider slider;
    // A start of 0 has no logarithm, so the flag must have no effect here and 5 lies halfway.
    slider.setRange (0.0, 10.0);
    slider.logarithmic = true;

    EXPECT_DOUBLE_EQ (slider.valueToProportionOfLength (5.0), 0.5);
    EXPECT_DOUBLE_EQ (slider.proportionOfLengthToValue (0.5), 5.0);
}

TEST (BetterSlider, TypedTextWithOrWithoutTheSuffixGivesTheSameValue)
{
    BetterSlider slider;
    slider.setRange (0.1, 4.0);
    slider.setTextValueSuffix (" s");

    EXPECT_DOUBLE_EQ (slider.getValueFromText ("3.5 s"), 3.5);
    EXPECT_DOUBLE_EQ (slider.getValueFromText ("3.5"), 3.5);
}
