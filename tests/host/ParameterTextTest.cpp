#include "HostFixture.h"

#include <gtest/gtest.h>

using namespace hosttest;

TEST (ParameterText, HostReadsNamesUnitsAndDefaultTexts)
{
    struct Row
    {
        const char* name;
        const char* label;
        const char* display;
    };

    const Row table[numParameters] = {
        { "Reverb Time", "s", "2.000" },
        { "Early Delay", "ms", "25.000" },
        { "Late Delay", "ms", "50.000" },
        { "Damping Freq", "Hz", "6000.000" },
        { "Damping Amount", "x", "0.130" },
        { "Input Drive", "dB", "8.000" },
        { "Early Reflections", "dB", "-10.000" },
        { "Reverb Tail", "dB", "0.000" },
        { "Mix", "%", "100.000" },
        { "Master Bypass", "", "In" },
        { "Mod freq", "Hz", "4.000" },
        { "Mod Depth", "%", "2.000" },
    };

    auto plugin = openPlugin();
    ASSERT_TRUE (plugin);
    ASSERT_EQ (plugin->getNumParameters(), numParameters);

    for (int32_t i = 0; i < numParameters; ++i)
    {
        EXPECT_EQ (plugin->getParameterName (i), table[i].name) << "parameter " << i;
        EXPECT_EQ (plugin->getParameterLabel (i), table[i].label) << "parameter " << i;
        EXPECT_EQ (plugin->getParameterDisplay (i), table[i].display) << "parameter " << i;
    }
}

TEST (ParameterText, DefaultsSitAtTheirPositionsOnTheHostScale)
{
    // Positions of the defaults on the 0..1 scale; the logarithmic ones are rounded, so they get
    // a tolerance of 1e-5 (the position is computed in single precision).
    const float positions[numParameters] = { 1.9f / 3.9f, 0.125f, 0.25f, 0.82571f, 0.13f,    0.7f,
                                             0.9f,        1.0f,   1.0f,  0.0f,     0.80103f, 0.57526f };

    auto plugin = openPlugin();
    ASSERT_TRUE (plugin);

    for (int32_t i = 0; i < numParameters; ++i)
        EXPECT_NEAR (plugin->getParameter (i), positions[i], 1e-5f) << "parameter " << i;
}

TEST (ParameterText, DisplayFollowsPositionsSetByTheHost)
{
    struct Case
    {
        int32_t index;
        float position;
        const char* display;
    };

    const Case cases[] = {
        { t60, 0.0f, "0.100" },       { t60, 1.0f, "4.000" },        { fLpf1, 0.0f, "20.000" },
        { fLpf1, 1.0f, "20000.000" }, { modFreq, 0.0f, "0.100" },    { modFreq, 1.0f, "10.000" },
        { modDepth, 0.0f, "0.010" },  { modDepth, 1.0f, "100.000" }, { gEarly, 0.0f, "-100.000" },
        { gDriveIn, 0.5f, "0.000" },  { bypass, 0.49f, "In" },       { bypass, 0.5f, "Out" },
        { bypass, 1.0f, "Out" },      { mix, 0.5f, "50.000" },
    };

    for (const auto& c : cases)
    {
        auto plugin = openPlugin();
        ASSERT_TRUE (plugin);
        plugin->setParameter (c.index, c.position);
        EXPECT_EQ (plugin->getParameterDisplay (c.index), c.display)
            << "parameter " << c.index << " at position " << c.position;
    }
}

TEST (ParameterText, HostTextEntryParsesInTheParameterUnit)
{
    struct Case
    {
        int32_t index;
        const char* text;
        const char* display;
    };

    const Case cases[] = {
        { t60, "2.5 s", "2.500" }, { t60, "9", "4.000" }, { t60, "abc", "0.100" },   { bypass, "Out", "Out" },
        { bypass, "OUT", "In" },   { bypass, "1", "In" }, { mix, "12.5", "12.500" }, { fLpf1, "1000", "1000.000" },
    };

    for (const auto& c : cases)
    {
        auto plugin = openPlugin();
        ASSERT_TRUE (plugin);

        if (c.index == bypass)
            plugin->setParameter (bypass, 1.0f); // so that a text read as "In" shows a change

        plugin->setParameterFromText (c.index, c.text);
        EXPECT_EQ (plugin->getParameterDisplay (c.index), c.display)
            << "parameter " << c.index << " from \"" << c.text << "\"";
    }
}

TEST (ParameterText, NonNumbersNeverBecomeParameterValues)
{
    // The framework's parse reads "nan"; a logarithmic range turns values at or below 0 into no
    // number. Either way the parameter must keep a number.
    const char* texts[] = { "nan", "NaN", "-5", "0", "inf", "-inf" };

    // The reverb time has a linear range and the other three logarithmic ones, so both ways to
    // lose the number are tried.
    for (auto index : { t60, fLpf1, modFreq, modDepth })
    {
        for (auto* text : texts)
        {
            auto plugin = openPlugin();
            ASSERT_TRUE (plugin);
            plugin->setParameterFromText (index, text);
            const auto position = plugin->getParameter (index);
            // Comparisons with NaN are false, so this fails for NaN as well as for a position
            // outside 0..1.
            EXPECT_TRUE (position >= 0.0f && position <= 1.0f)
                << "parameter " << index << " from \"" << text << "\" is at " << position;
            // A display of "nan" or "inf" has no digit in it, so one digit is enough to tell a
            // number from these.
            EXPECT_NE (plugin->getParameterDisplay (index).find_first_of ("0123456789"), std::string::npos)
                << "parameter " << index << " from \"" << text << "\" shows " << plugin->getParameterDisplay (index);
        }
    }
}
