#pragma once

#include "engine/ParameterInfo.h"

#include <cstdint>

// Ring lengths, in samples. A ring of length L holds delays 0..L - 1: a delay of L would read the
// write position, a delay of 0. The limits keep every total delay at most L - 1 at every rate the
// engine takes; up to 192 kHz every parameter value in its range is honoured and no limit is reached:
//  - pre-delay rings: the longest early tap (96.7 ms, 18,566 samples at 192 kHz) plus the longest
//    pre-delay (200 ms, 38,400 samples). Above 192 kHz the pre-delay stops at kMaxPreSamples and
//    the taps at kMaxTapSamples, which together fill the ring;
//  - network rings: a line's delay plus its modulation offset, which is at most the delay itself
//    (|sin| <= 1 and a depth of at most 100 %, rounded to whole samples, so the total lies in
//    0..2 * delay). The longest line at 192 kHz (73.3 ms, 14,074 samples) needs 28,148;
//  - late rings, which share the network rings' write position: the longest late delay (200 ms,
//    38,400 samples at 192 kHz).
constexpr int kPreRingLength = 57600;
constexpr int kFdnRingLength = 38401;
constexpr int kNumFdnRings = 16;
constexpr int kMaxPreSamples = 38400;
constexpr int kMaxTapSamples = kPreRingLength - 1 - kMaxPreSamples;
constexpr int kMaxLineSamples = (kFdnRingLength - 1) / 2;
constexpr int kMaxLateSamples = kFdnRingLength - 1;

static_assert (kMaxTapSamples + kMaxPreSamples <= kPreRingLength - 1);
static_assert (2 * kMaxLineSamples <= kFdnRingLength - 1);
static_assert (kMaxLateSamples <= kFdnRingLength - 1);

// Largest block that reverbProcess takes in one call, and the scratch that the block entry uses.
constexpr int kMaxBlockSamples = 4096;

// Accepted sample rates, Hz. Below the lowest the prime table is too short for the delay set-up;
// the highest keeps the set-up's sieve small. Any other rate (or NaN) is replaced by the current one.
constexpr double kMinSampleRate = 3868.0;
constexpr double kMaxSampleRate = 768000.0;

// The engine's whole state. Plain data, no constructor or destructor: the owner allocates it
// (value-initialised) and never resizes it. The reverb's own state, fs to initialised, comes first;
// then the sin and cos that the coefficient update keeps for the processing, and the block entry's
// working storage (tests/engine compares everything before blockIn bit for bit).
struct ReverbState
{
    double fs; // sample rate, Hz
    double tPreMs; // early (pre-)delay, ms
    double preSamples; // tPreMs in samples
    double t60; // reverb time, s
    double mixPct; // wet share, %
    double earlyDb; // early-reflection level, dB
    double tailDb; // tail level, dB
    double lpfHz; // damping low-pass cut-off, Hz
    double damp; // share of the low-passed signal in the feedback, 0..1
    double tLateMs; // late delay, ms
    double mix; // mixPct / 100
    bool bypass; // pass-through
    double modFreqHz; // LFO rate, Hz
    double phaseDeg[16]; // LFO phase of each network line, degrees
    double modDepthPct; // modulation depth, %
    double modDepth; // modDepthPct / 100
    double driveDb; // input drive, dB
    double driveGain; // linear input drive

    double preLine[2][kPreRingLength]; // pre-delay rings: left, right
    double fdnLine[kNumFdnRings][kFdnRingLength]; // ring 2j: left line j, ring 2j + 1: right line j
    double lateLine[2][kFdnRingLength]; // late rings: left, right

    double erTapR[8]; // right early taps, samples
    double erTapL[8]; // left early taps, samples
    double fdnDelay[16]; // line delays, samples: 0..7 left lines, 8..15 right lines
    double lateSamples; // tLateMs in samples
    double erGainL[8];
    double erGainR[8];
    double fdnIndex; // write position of the network and late rings
    double preIndex; // write position of the pre-delay rings
    double fdnGain[16]; // feedback gain of each line, order of fdnDelay
    double mix8[64]; // 8 x 8 Hadamard matrix, column after column
    double inGain[8];
    double outGain[8];
    double lpfState[16]; // damping filter state: 0..7 left lines, 8..15 right lines
    double lpfCoef;
    double earlyGain;
    double tailGain;
    double lfoCount; // samples processed while not bypassed
    double pendingFs; // rate for the next reset
    bool initialised; // the defaults have been loaded

    // sin and cos of each line's phase in radians, kept with phaseDeg by the coefficient update;
    // the processing forms each line's modulation from them and one sin and cos of the LFO angle.
    double phaseSin[16];
    double phaseCos[16];

    // The block entry's two working matrices live here, so that no block allocates.
    double blockIn[2 * kMaxBlockSamples];
    double blockOut[2 * kMaxBlockSamples];
};
