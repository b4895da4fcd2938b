/*
 * Runs the lane cube on one value, its lane marked wanted.
 */
#include "engine/Cube.h"

#include "engine/CubeLanes.h"

double cubeOf (double x)
{
    using One = PlainLanes<1>;
    return cubeLanes (One::broadcast (x), One::Mask { { true } })[0];
}
