#pragma once

// x^3 exactly as powChecked (x, 3) gives it, mostly without calling pow.
//
// The cube is formed exactly as a sum of doubles (Dekker's products, no fused multiply-add) and
// rounded to the nearest double r. A pow that is within 0.54 of a unit in the last place (glibc's
// bound) must return r when the exact cube lies within 0.45 of a unit of r and r is not a power of
// two (where the spacing changes); every other case, and every input whose cube may leave the normal
// range, calls pow itself.
double cubeOf (double x);
