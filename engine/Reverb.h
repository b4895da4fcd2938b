#pragma once

#include "engine/DoubleArray.h"
#include "engine/ReverbState.h"

#include <cstdint>
#include <limits>

// The reverb engine's entries. Entries that may have to load the defaults first take the holder
// (the owner's pointer to its state); the others take the state and expect it initialised.
// Nothing here is thread-safe: the owner keeps parameter changes, preparation and processing apart.

// ---- Lifecycle -------------------------------------------------------------------------------

// Loads every default and clears all rings; leaves pendingFs and initialised alone.
ReverbState* reverbInit (ReverbState* state);
// Marks the state as not initialised (the non-finite constants are fixed at build time).
void reverbStartUp (ReverbState** holder);
// Nothing to do: the non-finite constants are fixed at build time. Kept for the interface.
void initNonFinite();
void reverbClearInit (ReverbState** holder);
// Both ensure the defaults: load them when the state is not initialised.
ReverbState* reverbGetState (ReverbState** holder);
void reverbAttach (ReverbState** holder);

bool isNaNValue (double x);
bool isInfValue (double x);

// The process-wide non-finite constants, fixed at build time: every instance's audio thread reads
// them, so nothing may write them. The NaN is the default quiet one: sign clear, only the top
// fraction bit set.
constexpr double reverbNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double reverbPosInf = std::numeric_limits<double>::infinity();
constexpr double reverbNegInf = -std::numeric_limits<double>::infinity();

static_assert (__builtin_bit_cast(uint64_t, reverbNaN) == 0x7ff8000000000000ull);
static_assert (__builtin_bit_cast(uint64_t, reverbPosInf) == 0x7ff0000000000000ull);
static_assert (__builtin_bit_cast(uint64_t, reverbNegInf) == 0xfff0000000000000ull);

// ---- Delay set-up ----------------------------------------------------------------------------

// Sets fdnDelay, erTapL and erTapR from the primes up to fs / 4. Allocates (temporary arrays).
// Keeps the previous delays when the rate gives too few primes.
void reverbSetupDelays (ReverbState& state);
// Primes up to floor(x) as whole numbers, by the odd-only sieve, into `primes`.
void reverbPrimeList (double x, DoubleArray& primes);
// Round to nearest, halves away from zero; -0.3 gives -0.
double roundHalfAway (double x);
// floor(sqrt(a)) by bisection.
uint32_t isqrtFloor (uint32_t a);

// ---- Coefficients and parameters -------------------------------------------------------------

// a^b with the engine's special cases, else std::pow.
double powChecked (double a, double b);
// Recomputes the ten derived fields from the parameters, fs and fdnDelay. 19 pow, 1 exp.
void reverbUpdateCoefficients (ReverbState& state);

// Ensures the defaults, then stores `value` into the field of `index` (table order) and
// recomputes; index 9 (bypass) only sets the flag (any value but 0, NaN included, is "Out").
// A value that is not finite is turned away (the field keeps its value); a finite value outside
// the parameter's range is clamped to it. Other indices change nothing.
void reverbSetParameter (ReverbState** holder, int32_t index, double value);

// Ensures the defaults, then prepares for `rate`: fs, delays, cleared network rings,
// coefficients. A rate outside kMinSampleRate..kMaxSampleRate, or NaN, is replaced by the
// current fs. Allocates (delay set-up).
void reverbPrepare (ReverbState** holder, double rate);
// Stores the rate for the next reset (an unusable rate is turned away).
void reverbSetSampleRate (ReverbState& state, double rate);
// Prepares for the stored rate, as reverbPrepare does, without ensuring the defaults.
void reverbReset (ReverbState& state);
double reverbGetSampleRate (const ReverbState& state);
bool isUsableSampleRate (double rate);

// Single-field setters: store (non-finite turned away, out of range clamped), then recompute.
void reverbSetT60 (ReverbState& state, double seconds);
void reverbSetTPre (ReverbState& state, double ms);
void reverbSetTLate (ReverbState& state, double ms);
void reverbSetLpf (ReverbState& state, double hz);
void reverbSetDamp (ReverbState& state, double amount);
void reverbSetDrive (ReverbState& state, double db);
void reverbSetEarly (ReverbState& state, double db);
void reverbSetTail (ReverbState& state, double db);
void reverbSetMix (ReverbState& state, double pct);
void reverbSetModFreq (ReverbState& state, double hz);
void reverbSetModDepth (ReverbState& state, double pct);

// The range of a parameter as the engine accepts it (the plug-in's single-precision range ends,
// widened); false for an index outside 0..11.
bool reverbParameterRange (int32_t index, double& lowest, double& highest);

// ---- Processing ------------------------------------------------------------------------------

// An N x 2 block, column by column: element (r, c) is values[r + rows * c].
struct DoubleMatrix
{
    DoubleArray values;
    int32_t rows = 0;
    int32_t cols = 0;
};

// Audio thread. Processes in.rows samples into out (N x 2). NaN inputs are set to 0 in place.
// Allocates only when out's storage is too small for 2N values.
void reverbProcess (ReverbState& state, DoubleMatrix& in, DoubleMatrix& out);

// Audio thread. Processes *inLSize samples of inL/inR and hands back trunc(frameSize) of them
// (0 when frameSize < 1 or not a number, at most N) to outL/outR, which may be inL/inR.
// Ensures the defaults first. Never allocates: the working matrices use the state's storage,
// and blocks longer than 4096 samples are processed in 4096-sample steps.
void reverbProcessBlock (ReverbState** holder, double frameSize, const double* inL, const int32_t* inLSize,
                         const double* inR, const int32_t* inRSize, double* outL, int32_t* outLSize, double* outR,
                         int32_t* outRSize);
