#pragma once

#include "engine/Reverb.h"

// The reverb's per-sample arithmetic in its plainest form, kept as the reference that the engine's
// reverbProcess must match bit for bit.
void referenceReverbProcess (ReverbState& state, DoubleMatrix& in, DoubleMatrix& out);

// reverbProcessBlock's work done through the reference path: in place, in steps of 4096 samples.
void referenceProcessInPlace (ReverbState& state, double* left, double* right, int32_t n);
