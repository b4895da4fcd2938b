/*
 * Walks a hand-written list of expected rows in step with parameterTable, using the row number as
 * the engine's parameter index. Each row is checked three ways: the table entry itself, the range
 * reported by reverbParameterRange, and the state of a fresh engine before and after out-of-range
 * values are set. The two bypass texts are checked last.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

// The parameter table against the design's values, and the engine's use of it: the engine's
// defaults are the table's and every value is clamped to the table's range.
TEST (ParameterInfo, TableHoldsTheDesignsParametersAndTheEngineFollowsIt)
{
    const struct
    {
        const char* id;
        const char* name;
        const char* unit;
        float start, end;
        double defaultValue;
        ParameterCurve curve;
        double ReverbState::*field; // where the engine keeps it; none for the switch
    } rows[] = {
        { "t60", "Reverb Time", "s", 0.1f, 4.0f, 2.0, ParameterCurve::linear, &ReverbState::t60 },
        { "tPre", "Early Delay", "ms", 0.0f, 200.0f, 25.0, ParameterCurve::linear, &ReverbState::tPreMs },
        { "tLateDel", "Late Delay", "ms", 0.0f, 200.0f, 50.0, ParameterCurve::linear, &ReverbState::tLateMs },
        { "fLpf1", "Damping Freq", "Hz", 20.0f, 20000.0f, 6000.0, ParameterCurve::logarithmic, &ReverbState::lpfHz },
        { "damp", "Damping Amount", "x", 0.0f, 1.0f, 0.13, ParameterCurve::linear, &ReverbState::damp },
        { "gDriveIn_gui", "Input Drive", "dB", -20.0f, 20.0f, 8.0, ParameterCurve::linear, &ReverbState::driveDb },
        { "gEarly_dB", "Early Reflections", "dB", -100.0f, 0.0f, -10.0, ParameterCurve::linear, &ReverbState::earlyDb },
        { "gDiff_dB", "Reverb Tail", "dB", -100.0f, 0.0f, 0.0, ParameterCurve::linear, &ReverbState::tailDb },
        { "mix_gui", "Mix", "%", 0.0f, 100.0f, 100.0, ParameterCurve::linear, &ReverbState::mixPct },
        { "bypass", "Master Bypass", "", 0.0f, 1.0f, 0.0, ParameterCurve::choice, nullptr },
        { "modFreq", "Mod freq", "Hz", 0.1f, 10.0f, 4.0, ParameterCurve::logarithmic, &ReverbState::modFreqHz },
        { "modDepth_gui", "Mod Depth", "%", 0.01f, 100.0f, 2.0, ParameterCurve::logarithmic,
          &ReverbState::modDepthPct },
    };
    // The loop pairs rows[i] with parameterTable[i], so a row missing from either list stops the
    // build instead of shifting the pairs.
    static_assert (std::size (rows) == parameterTable.size());

    for (int i = 0; i < kNumReverbParams; ++i)
    {
        const auto& row = rows[i];
        const ParameterInfo& info = parameterTable[static_cast<size_t> (i)];
        SCOPED_TRACE (row.id);

        EXPECT_EQ (info.engineIndex, i);
        // std::string makes this a comparison of characters; row.id is a bare pointer, and
        // pointers would compare by address.
        EXPECT_EQ (std::string (info.id), row.id);
        EXPECT_EQ (std::string (info.name), row.name);
        EXPECT_EQ (std::string (info.unit), row.unit);
        EXPECT_EQ (info.start, row.start);
        EXPECT_EQ (info.end, row.end);
        EXPECT_EQ (info.defaultValue, row.defaultValue);
        EXPECT_EQ (info.curve, row.curve);

        double lowest = 0.0;
        double highest = 0.0;
        ASSERT_TRUE (reverbParameterRange (i, lowest, highest));
        // The limits are floats widened to double, so 0.1f arrives as about 0.1000000015 and would
        // not equal the double 0.1.
        EXPECT_EQ (lowest, double { row.start });
        EXPECT_EQ (highest, double { row.end });

        // A new engine for each row, so the default is read before any setting has touched it.
        TestEngine e;
        if (row.field == nullptr)
        {
            // The switch has no double field to point at, so only its default is checked and the
            // clamping steps are skipped.
            EXPECT_FALSE (e.state().bypass);
            continue;
        }
        EXPECT_EQ (e.state().*row.field, row.defaultValue);
        // One million lies outside every row on both sides: the lowest start is -100 and the
        // highest end is 20000.
        reverbSetParameter (e.holder(), i, -1.0e6);
        EXPECT_EQ (e.state().*row.field, double { row.start });
        reverbSetParameter (e.holder(), i, 1.0e6);
        EXPECT_EQ (e.state().*row.field, double { row.end });
    }

    EXPECT_EQ (std::string (bypassChoiceTexts[0]), "In");
    EXPECT_EQ (std::string (bypassChoiceTexts[1]), "Out");
}
