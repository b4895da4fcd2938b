#pragma once

// x^3 exactly as powChecked (x, 3) gives it, mostly without calling pow (CubeLanes.h says how).
double cubeOf (double x);
