#include "BetterSlider.h"

#include <cmath>

BetterSlider::~BetterSlider() = default;

juce::String BetterSlider::getTextFromValue (double value)
{
    if (textFromValueFunction != nullptr)
        return textFromValueFunction (value) + getTextValueSuffix();

    if (getNumDecimalPlacesToDisplay() > 0)
        return juce::String (value, getNumDecimalPlacesToDisplay()) + getTextValueSuffix();

    return juce::String (juce::roundToInt (value)) + getTextValueSuffix();
}

bool BetterSlider::useLogarithmicMapping() const
{
    // A range that starts at or below zero, or has no width, has no logarithmic mapping; falling
    // back keeps every proportion finite, so no drawing picks a frame from NaN.
    return logarithmic && getMinimum() > 0.0 && getMaximum() > 0.0 && getMaximum() != getMinimum();
}

double BetterSlider::proportionOfLengthToValue (double proportion)
{
    if (! useLogarithmicMapping())
        return juce::Slider::proportionOfLengthToValue (proportion);

    const double min = getMinimum();
    const double ratio = getMaximum() / min;
    return min * std::pow (ratio, proportion);
}

double BetterSlider::valueToProportionOfLength (double value)
{
    if (! useLogarithmicMapping())
        return juce::Slider::valueToProportionOfLength (value);

    const double min = getMinimum();
    const double max = getMaximum();
    return std::log (value / min) / std::log (max / min);
}
