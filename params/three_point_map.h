#pragma once

#include "params/clamped_linear_map.h"

// Two straight segments meeting at the middle point, for sensor curves that
// rise, fall or turn at a rest position.
struct ThreePointMap {
    ClampedLinearMap firstSegment;
    ClampedLinearMap secondSegment;
    double breakPoint;

    ThreePointMap(double inLow, double inMid, double inHigh, double outLow, double outMid, double outHigh)
        : firstSegment(inLow, inMid, outLow, outMid), secondSegment(inMid, inHigh, outMid, outHigh),
          breakPoint(inMid)
    {
    }

    // The break point itself (and a NaN) goes to the second segment.
    double operator()(double x) const { return x < breakPoint ? firstSegment(x) : secondSegment(x); }
};
