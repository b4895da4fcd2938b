/*
 * Scans the text by index, converting nothing, and stops at the first exponent too long to read.
 */
#include "NumberText.h"

namespace
{
bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

std::optional<ExponentDigits> findOverlongExponent (std::string_view text)
{
    // Written as i + 1 so that empty text cannot wrap size_t.
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        if ((text[i + 1] != 'e' && text[i + 1] != 'E') || ! (isDigit (text[i]) || text[i] == '.'))
            continue;

        auto begin = i + 2;
        if (begin < text.size() && (text[begin] == '+' || text[begin] == '-'))
            ++begin;

        auto end = begin;
        while (end < text.size() && isDigit (text[end]))
            ++end;

        // Leading zeros add no magnitude: e0000000012 has two significant digits and passes.
        auto significant = begin;
        while (significant < end && text[significant] == '0')
            ++significant;

        // The range returned still includes the leading zeros.
        if (end - significant >= 10)
            return ExponentDigits { begin, end };
    }

    return std::nullopt;
}
