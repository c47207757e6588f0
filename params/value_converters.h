#pragma once

#include "params/clamped_linear_map.h"
#include "params/value_converter.h"

// A straight line between the interface interval and the control's range.
class LinearValueConverter : public ValueConverter {
public:
    LinearValueConverter(double uiLow, double uiHigh, double valueLow, double valueHigh);

    double ui2zelvo(double x) override;
    double zelvo2ui(double x) override;

    ClampedLinearMap toProcessorMap;
    ClampedLinearMap toInterfaceMap;
};

// Equal interface steps give equal ratios of the value (frequencies, gains).
// Ends at or below the smallest normal double are floored so no logarithm of
// zero or of a negative number is ever taken.
class LogValueConverter : public LinearValueConverter {
public:
    static constexpr double kLogFloor = 2.2250738585072014e-308;

    LogValueConverter(double uiLow, double uiHigh, double valueLow, double valueHigh);

    double ui2zelvo(double x) override;
    double zelvo2ui(double x) override;
};

// The mirror of the log converter: interpolates between exp of the ends.
// Where exp of an end is beyond the double range (an end above about 709.78,
// or an infinite one), it interpolates between exp of the ends less the larger
// end instead, with ends beyond the finite doubles (or not a number) taken as
// the largest finite ones, and
// keeps its answers between the ends: the same values in exact arithmetic,
// and never a NaN for a finite input. Ranges whose ends exp can take are
// converted as they always were.
class ExpValueConverter : public LinearValueConverter {
public:
    ExpValueConverter(double uiLow, double uiHigh, double valueLow, double valueHigh);

    double ui2zelvo(double x) override;
    double zelvo2ui(double x) override;

    // What is taken off the processor value before exp: 0 where exp of both
    // ends is finite, else the larger end.
    double shift;
    // The ends, in ascending order, that the shifted form keeps answers in.
    double lowest;
    double highest;

private:
    struct Scale {
        double shift, low, high;
    };
    static Scale scaleFor(double valueLow, double valueHigh);
    ExpValueConverter(double uiLow, double uiHigh, const Scale& scale);
};
