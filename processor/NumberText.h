#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The framework's number reader (juce::CharacterFunctions::readDoubleValue) overflows an int on an
// exponent of ten or more significant digits.
struct ExponentDigits
{
    size_t begin; // the first digit, after any sign
    size_t end; // one past the last digit
};

// The first exponent in `text` (an 'e' or 'E' after a digit or a point) that is that long.
std::optional<ExponentDigits> findOverlongExponent (std::string_view text);
