#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The knobs' slider. Its value text always ends with the text-value suffix, also when a
// value-to-text function supplies the number, and with `logarithmic` set it maps positions to
// values as min * (max / min)^p between its range limits, in double precision.
// Message thread only.
class BetterSlider : public juce::Slider
{
public:
    BetterSlider() = default;
    ~BetterSlider() override;

    juce::String getTextFromValue (double value) override;

    // Logarithmic: min * (max / min)^proportion, the proportion not limited.
    double proportionOfLengthToValue (double proportion) override;

    // Logarithmic: ln (value / min) / ln (max / min), the result not limited.
    double valueToProportionOfLength (double value) override;

    // Read at every mapping call. Has effect only while the range has 0 < min and min != max;
    // otherwise the framework's mapping applies.
    bool logarithmic = false;

private:
    bool useLogarithmicMapping() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BetterSlider)
};
