#include "engine/Reverb.h"

#include <algorithm>
#include <cmath>

double powChecked (double a, double b)
{
    if (a != a || b != b)
        return reverbNaN;
    if (b == reverbPosInf || b == reverbNegInf)
    {
        const double m = std::fabs (a);
        if (m == 1.0)
            return 1.0;
        if (m > 1.0)
            return b > 0.0 ? reverbPosInf : 0.0;
        return b > 0.0 ? 0.0 : reverbPosInf;
    }
    if (b == 0.0)
        return 1.0;
    if (std::fabs (b) == 1.0)
        return b > 0.0 ? a : 1.0 / a;
    if (b == 2.0)
        return a * a;
    if (b == 0.5 && a >= 0.0)
        return std::sqrt (a);
    if (a < 0.0 && b > std::floor (b))
        return reverbNaN;
    return std::pow (a, b);
}

void reverbUpdateCoefficients (ReverbState& s)
{
    // 10^(-3D / (T60 fs)): a line of D samples falls by 60 dB in T60 seconds; sqrt(8) makes the
    // unscaled Hadamard matrix orthogonal.
    const double g = s.t60 * s.fs;
    for (int j = 0; j < 16; ++j)
        s.fdnGain[j] = powChecked (10.0, (s.fdnDelay[j] / g) * -3.0) / 2.8284271247461903;

    s.lpfCoef = 1.0 - std::exp (s.lpfHz * -6.283185307179586 / s.fs);
    s.earlyGain = powChecked (10.0, s.earlyDb / 20.0);
    s.tailGain = powChecked (10.0, s.tailDb / 20.0);
    s.modDepth = s.modDepthPct / 100.0;

    // Step 360/7, not 360/8: entries 0 and 7 lie a full turn apart.
    const double step = 51.42857142857143;
    s.phaseDeg[0] = 0.0;
    s.phaseDeg[8] = 360.0;
    for (int k = 1; k <= 6; ++k)
    {
        s.phaseDeg[k] = k * step;
        s.phaseDeg[8 + k] = 360.0 - k * step;
    }
    s.phaseDeg[7] = 360.0;
    s.phaseDeg[15] = 0.0;
    for (int i = 0; i < 16; ++i)
    {
        const double radians = s.phaseDeg[i] * 3.141592653589793 / 180.0;
        s.phaseSin[i] = std::sin (radians);
        s.phaseCos[i] = std::cos (radians);
    }

    // The product first, then the division, then the ceiling. Above 192 kHz the delays are limited
    // to what the rings hold.
    s.lateSamples = std::min (std::ceil (s.fs * s.tLateMs / 1000.0), double { kMaxLateSamples });
    s.mix = s.mixPct / 100.0;
    s.preSamples = std::min (std::ceil (s.fs * s.tPreMs / 1000.0), double { kMaxPreSamples });
    s.driveGain = powChecked (10.0, s.driveDb / 20.0);
}

bool reverbParameterRange (int32_t index, double& lowest, double& highest)
{
    if (index < 0 || index >= kNumReverbParams)
        return false;
    const ParameterInfo& info = parameterTable[static_cast<size_t> (index)];
    lowest = info.start;
    highest = info.end;
    return true;
}

static double* parameterField (ReverbState& s, int32_t index)
{
    switch (index)
    {
        case kParamT60:
            return &s.t60;
        case kParamTPre:
            return &s.tPreMs;
        case kParamTLate:
            return &s.tLateMs;
        case kParamLpf:
            return &s.lpfHz;
        case kParamDamp:
            return &s.damp;
        case kParamDrive:
            return &s.driveDb;
        case kParamEarly:
            return &s.earlyDb;
        case kParamTail:
            return &s.tailDb;
        case kParamMix:
            return &s.mixPct;
        case kParamModFreq:
            return &s.modFreqHz;
        case kParamModDepth:
            return &s.modDepthPct;
        default:
            return nullptr;
    }
}

// Values in range are stored unchanged. A value that is not finite would poison the rings for good
// (a NaN reverb time or drive) or a ring position: it is turned away. A finite value outside the
// range is clamped to it, which keeps every delay inside its ring and the network stable.
static void storeParameter (ReverbState& s, int32_t index, double value)
{
    double* field = parameterField (s, index);
    if (field == nullptr || ! std::isfinite (value))
        return;
    const ParameterInfo& info = parameterTable[static_cast<size_t> (index)];
    *field = std::clamp (value, double { info.start }, double { info.end });
    reverbUpdateCoefficients (s);
}

void reverbSetParameter (ReverbState** holder, int32_t index, double value)
{
    ReverbState& s = *reverbGetState (holder);
    if (index == kParamBypass)
        s.bypass = value != 0.0; // NaN is not equal to 0: "Out"
    else
        storeParameter (s, index, value);
}

void reverbSetT60 (ReverbState& s, double v)
{
    storeParameter (s, kParamT60, v);
}
void reverbSetTPre (ReverbState& s, double v)
{
    storeParameter (s, kParamTPre, v);
}
void reverbSetTLate (ReverbState& s, double v)
{
    storeParameter (s, kParamTLate, v);
}
void reverbSetLpf (ReverbState& s, double v)
{
    storeParameter (s, kParamLpf, v);
}
void reverbSetDamp (ReverbState& s, double v)
{
    storeParameter (s, kParamDamp, v);
}
void reverbSetDrive (ReverbState& s, double v)
{
    storeParameter (s, kParamDrive, v);
}
void reverbSetEarly (ReverbState& s, double v)
{
    storeParameter (s, kParamEarly, v);
}
void reverbSetTail (ReverbState& s, double v)
{
    storeParameter (s, kParamTail, v);
}
void reverbSetMix (ReverbState& s, double v)
{
    storeParameter (s, kParamMix, v);
}
void reverbSetModFreq (ReverbState& s, double v)
{
    storeParameter (s, kParamModFreq, v);
}
void reverbSetModDepth (ReverbState& s, double v)
{
    storeParameter (s, kParamModDepth, v);
}

bool isUsableSampleRate (double rate)
{
    return rate >= kMinSampleRate && rate <= kMaxSampleRate;
}

static void prepareForRate (ReverbState& s, double rate)
{
    // An unusable rate (too low for the prime table, absurdly high, or NaN) is replaced by the
    // current one, so the engine keeps running with valid delays.
    if (isUsableSampleRate (rate))
        s.fs = rate;
    s.pendingFs = s.fs;
    reverbSetupDelays (s);
    std::fill (&s.fdnLine[0][0], &s.fdnLine[0][0] + kNumFdnRings * kFdnRingLength, 0.0);
    reverbUpdateCoefficients (s);
}

void reverbPrepare (ReverbState** holder, double rate)
{
    prepareForRate (*reverbGetState (holder), rate);
}

void reverbSetSampleRate (ReverbState& s, double rate)
{
    if (isUsableSampleRate (rate))
        s.pendingFs = rate;
}

void reverbReset (ReverbState& s)
{
    prepareForRate (s, s.pendingFs);
}

double reverbGetSampleRate (const ReverbState& s)
{
    return s.pendingFs;
}
