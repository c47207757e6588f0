#pragma once

// Maps one interval onto another, clamping its input first, so a converter can
// never answer outside the range it was built for.
struct ClampedLinearMap {
    double lower;
    double upper;
    double slope;
    double intercept;

    // Input inA gives outA and inB gives outB. Equal (or unordered) inputs
    // cannot define a slope: every input then gives the midpoint of the outputs.
    ClampedLinearMap(double inA, double inB, double outA, double outB)
        : lower(inB < inA ? inB : inA), upper(inB < inA ? inA : inB)
    {
        if (inA < inB || inB < inA) {
            slope = (outB - outA) / (inB - inA);
            intercept = outA - inA * slope;
        } else {
            slope = 0.0;
            intercept = (outA + outB) / 2.0;
        }
    }

    double operator()(double x) const
    {
        double clamped = x < lower ? lower : (upper < x ? upper : x);
        return clamped * slope + intercept;
    }
};
