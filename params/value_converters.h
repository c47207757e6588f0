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
class ExpValueConverter : public LinearValueConverter {
public:
    ExpValueConverter(double uiLow, double uiHigh, double valueLow, double valueHigh);

    double ui2zelvo(double x) override;
    double zelvo2ui(double x) override;
};
