#pragma once

#include "engine/Reverb.h"

#include <limits>

// The reverb's per-sample arithmetic in its plainest form, kept as the reference that the engine's
// reverbProcess must match bit for bit.
void referenceReverbProcess (ReverbState& state, DoubleMatrix& in, DoubleMatrix& out);

// The total delays, in samples, that the reads of each kind of ring used, over every call that
// was given the record.
struct ReferenceReadExtent
{
    double longestPre = -1.0;
    double longestNetwork = -1.0;
    double shortestNetwork = std::numeric_limits<double>::infinity();
    double longestLate = -1.0;
};

// As above, widening `extent` by every read the block makes.
void referenceReverbProcess (ReverbState& state, DoubleMatrix& in, DoubleMatrix& out, ReferenceReadExtent& extent);

// reverbProcessBlock's work done through the reference path: in place, in steps of 4096 samples.
void referenceProcessInPlace (ReverbState& state, double* left, double* right, int32_t n);
