#pragma once

#include "Render.h"

#include <cstdint>

namespace vsthost
{

// The demo and test input: a fixed-seed stereo signal of `seconds` at `sampleRateHz`.
//   0.10 s  a click on both channels; 0.35 s left only; 0.60 s right only (single samples, 0.9)
//   1.00 s  a 120 ms burst of white noise, different on each channel, peak 0.5, 5 ms fades
//   1.80 s  an A minor chord (220, 261.63, 329.63 Hz), 0.15 each, 10 ms attack, decaying over 1 s
//   then silence, for the tail.
// The same seed gives the same samples on every run. Allocates.
StereoBuffer<double> makeTestSignal (double sampleRateHz, double seconds = 4.0, uint32_t seed = 1);

// The same signal narrowed to 32 bits.
StereoBuffer<float> toFloat (const StereoBuffer<double>& signal);

} // namespace vsthost
