#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The twelve parameters, fixed at build time: every fact about them lives in parameterTable below.
// The engine clamps to its ranges and loads its defaults from it, the processor builds its
// framework parameters from it and the editor binds its controls by its IDs.

// A parameter's place in the table: at once the host's parameter index, the processor listener's
// dispatch index and the index of the engine's parameter entries.
enum ReverbParam : int32_t
{
    kParamT60 = 0,
    kParamTPre,
    kParamTLate,
    kParamLpf,
    kParamDamp,
    kParamDrive,
    kParamEarly,
    kParamTail,
    kParamMix,
    kParamBypass,
    kParamModFreq,
    kParamModDepth,
    kNumReverbParams
};

// How the host's 0..1 scale maps to the value: linearly, logarithmically (value = start *
// (end / start)^p, in single precision), or as a switch between the choices (interval 1).
enum class ParameterCurve
{
    linear,
    logarithmic,
    choice
};

// One parameter's description. Values are in user units (seconds, milliseconds, hertz, a plain
// factor, decibels, percent; a switch as its choice index).
struct ParameterInfo
{
    ReverbParam engineIndex;
    const char* id; // compared exactly (case-sensitive)
    const char* name; // the host's and the editor's label
    const char* unit; // shown after the value, one space between
    float start; // range ends, single precision; the engine widens them to double
    float end;
    double defaultValue; // the engine's default; the processor's is its nearest float
    ParameterCurve curve;
};

// The IDs key every value in the saved state, which hosts keep in their projects for years: they
// are a file format, and stay exactly as they are ("gDiff_dB", "mix_gui", ...), as does the order.
inline constexpr std::array<ParameterInfo, kNumReverbParams> parameterTable { {
    { kParamT60, "t60", "Reverb Time", "s", 0.1f, 4.0f, 2.0, ParameterCurve::linear },
    { kParamTPre, "tPre", "Early Delay", "ms", 0.0f, 200.0f, 25.0, ParameterCurve::linear },
    { kParamTLate, "tLateDel", "Late Delay", "ms", 0.0f, 200.0f, 50.0, ParameterCurve::linear },
    { kParamLpf, "fLpf1", "Damping Freq", "Hz", 20.0f, 20000.0f, 6000.0, ParameterCurve::logarithmic },
    { kParamDamp, "damp", "Damping Amount", "x", 0.0f, 1.0f, 0.13, ParameterCurve::linear },
    { kParamDrive, "gDriveIn_gui", "Input Drive", "dB", -20.0f, 20.0f, 8.0, ParameterCurve::linear },
    { kParamEarly, "gEarly_dB", "Early Reflections", "dB", -100.0f, 0.0f, -10.0, ParameterCurve::linear },
    { kParamTail, "gDiff_dB", "Reverb Tail", "dB", -100.0f, 0.0f, 0.0, ParameterCurve::linear },
    { kParamMix, "mix_gui", "Mix", "%", 0.0f, 100.0f, 100.0, ParameterCurve::linear },
    { kParamBypass, "bypass", "Master Bypass", "", 0.0f, 1.0f, 0.0, ParameterCurve::choice },
    { kParamModFreq, "modFreq", "Mod freq", "Hz", 0.1f, 10.0f, 4.0, ParameterCurve::logarithmic },
    { kParamModDepth, "modDepth_gui", "Mod Depth", "%", 0.01f, 100.0f, 2.0, ParameterCurve::logarithmic },
} };

// The texts of the switch "bypass": value 0 runs the reverb, value 1 passes the input through.
inline constexpr std::array<const char*, 2> bypassChoiceTexts { { "In", "Out" } };

constexpr const ParameterInfo& parameterInfo (ReverbParam index)
{
    return parameterTable[static_cast<size_t> (index)];
}

constexpr bool tableIsInIndexOrder()
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
        if (static_cast<size_t> (parameterTable[i].engineIndex) != i)
            return false;
    return true;
}

static_assert (tableIsInIndexOrder(), "each row sits at its engine index");
