/*
 * Loads the reverb state's defaults lazily, on first use. reverbStartUp and reverbClearInit only
 * lower the initialised flag; the next reverbGetState or reverbAttach sees it down and runs
 * reverbInit through ensureDefaults. While the flag is up, those two calls leave the state as it
 * is. The holder must already point at allocated storage, since nothing here allocates or checks
 * for null.
 */
#include "engine/Reverb.h"

#include <algorithm>
#include <iterator>

void initNonFinite() {}

bool isNaNValue (double x)
{
    // NaN is the one value unequal to itself; a build that assumes finite maths could fold this
    // test to false.
    return x != x;
}

bool isInfValue (double x)
{
    return x == reverbPosInf || x == reverbNegInf;
}

// Leaves pendingFs, initialised, phaseSin and phaseCos as they were, so a requested rate outlives
// the reset.
ReverbState* reverbInit (ReverbState* s)
{
    // The parameters' defaults from the table; their derived companions are placeholders until the
    // first coefficient update.
    const auto defaultOf = [] (ReverbParam index) { return parameterInfo (index).defaultValue; };
    s->fs = 48000.0;
    s->tPreMs = defaultOf (kParamTPre);
    s->preSamples = 0.0;
    s->t60 = defaultOf (kParamT60);
    s->mixPct = defaultOf (kParamMix);
    s->earlyDb = defaultOf (kParamEarly);
    s->tailDb = defaultOf (kParamTail);
    s->lpfHz = defaultOf (kParamLpf);
    s->damp = defaultOf (kParamDamp);
    s->tLateMs = defaultOf (kParamTLate);
    s->mix = 1.0;
    s->bypass = defaultOf (kParamBypass) != 0.0;
    s->modFreqHz = defaultOf (kParamModFreq);
    std::fill (std::begin (s->phaseDeg), std::end (s->phaseDeg), 0.0);
    s->modDepthPct = defaultOf (kParamModDepth);
    s->modDepth = 0.01;
    s->driveDb = defaultOf (kParamDrive);
    s->driveGain = 1.0;

    // The three fills clear 806,418 doubles, about 6.5 MB, so a reset costs far more than an
    // ordinary call.
    std::fill (&s->preLine[0][0], &s->preLine[0][0] + 2 * kPreRingLength, 0.0);
    std::fill (&s->fdnLine[0][0], &s->fdnLine[0][0] + kNumFdnRings * kFdnRingLength, 0.0);
    std::fill (&s->lateLine[0][0], &s->lateLine[0][0] + 2 * kFdnRingLength, 0.0);

    std::fill (std::begin (s->erTapR), std::end (s->erTapR), 0.0);
    std::fill (std::begin (s->erTapL), std::end (s->erTapL), 0.0);
    std::fill (std::begin (s->fdnDelay), std::end (s->fdnDelay), 0.0);
    s->lateSamples = 1.0;

    static const double tapGains[8] = { 1.0, 1.02, 0.818, 0.635, 0.719, 0.267, 0.242, 0.2 };
    std::copy (std::begin (tapGains), std::end (tapGains), s->erGainL);
    std::copy (std::begin (tapGains), std::end (tapGains), s->erGainR);
    s->fdnIndex = 0.0;
    s->preIndex = 0.0;

    std::fill (std::begin (s->fdnGain), std::end (s->fdnGain), 0.0);
    // Sylvester-order Hadamard matrix: -1 to the number of bits set in (row AND column).
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 8; ++i)
            s->mix8[8 * k + i] = (__builtin_popcount (static_cast<unsigned> (i & k)) & 1) != 0 ? -1.0 : 1.0;
    std::fill (std::begin (s->inGain), std::end (s->inGain), 0.5);
    std::fill (std::begin (s->outGain), std::end (s->outGain), 1.0);

    std::fill (std::begin (s->lpfState), std::end (s->lpfState), 0.0);
    s->lpfCoef = 0.0;
    s->earlyGain = 0.0;
    s->tailGain = 0.0;
    s->lfoCount = 0.0;
    return s;
}

// Reads the flag before anything else, so it must hold a definite value: value-initialised storage
// or an earlier reverbStartUp provides that.
static ReverbState* ensureDefaults (ReverbState** holder)
{
    ReverbState* s = *holder;
    if (! s->initialised)
    {
        reverbInit (s);
        s->initialised = true;
    }
    return s;
}

void reverbStartUp (ReverbState** holder)
{
    (*holder)->initialised = false;
}

void reverbClearInit (ReverbState** holder)
{
    (*holder)->initialised = false;
}

ReverbState* reverbGetState (ReverbState** holder)
{
    return ensureDefaults (holder);
}

// Same effect as reverbGetState, for callers that don't need the pointer.
void reverbAttach (ReverbState** holder)
{
    ensureDefaults (holder);
}
