/*
 * Converts between interface positions and control values on linear, log and exp scales. The log
 * and exp converters reuse the linear one, giving it transformed ends and undoing the transform on
 * the way out. Clamping therefore happens in the transformed domain, inside the linear maps.
 */
#include "params/value_converters.h"

#include <cmath>
#include <limits>

namespace {

// A NaN fails the comparison and is floored too.
double flooredLog(double y)
{
    return std::log(y > LogValueConverter::kLogFloor ? y : LogValueConverter::kLogFloor);
}

}  // namespace

LinearValueConverter::LinearValueConverter(double uiLow, double uiHigh, double valueLow, double valueHigh)
    : toProcessorMap(uiLow, uiHigh, valueLow, valueHigh), toInterfaceMap(valueLow, valueHigh, uiLow, uiHigh)
{
}

double LinearValueConverter::ui2zelvo(double x)
{
    return toProcessorMap(x);
}

double LinearValueConverter::zelvo2ui(double x)
{
    return toInterfaceMap(x);
}

LogValueConverter::LogValueConverter(double uiLow, double uiHigh, double valueLow, double valueHigh)
    : LinearValueConverter(uiLow, uiHigh, flooredLog(valueLow), flooredLog(valueHigh))
{
}

double LogValueConverter::ui2zelvo(double x)
{
    return std::exp(LinearValueConverter::ui2zelvo(x));
}

double LogValueConverter::zelvo2ui(double x)
{
    return LinearValueConverter::zelvo2ui(flooredLog(x));
}

ExpValueConverter::Scale ExpValueConverter::scaleFor(double valueLow, double valueHigh)
{
    // For ends 0 and 1000, exp(1000) is infinite, so the shift becomes 1000 and the line runs from
    // exp(-1000), which is 0, to exp(0), which is 1. Position 0.5 then gives log(0.5) + 1000,
    // about 999.31.
    if (std::isfinite(std::exp(valueLow)) && std::isfinite(std::exp(valueHigh))) return {0.0, valueLow, valueHigh};
    const double largest = std::numeric_limits<double>::max();
    const double low = std::fmax(-largest, std::fmin(largest, valueLow));
    const double high = std::fmax(-largest, std::fmin(largest, valueHigh));
    return {std::fmax(low, high), low, high};
}

// The linear base is built before this class's own fields exist, so the scale is worked out first
// and passed to the second constructor.
ExpValueConverter::ExpValueConverter(double uiLow, double uiHigh, double valueLow, double valueHigh)
    : ExpValueConverter(uiLow, uiHigh, scaleFor(valueLow, valueHigh))
{
}

// Without a shift this is exp of the ends as given.
ExpValueConverter::ExpValueConverter(double uiLow, double uiHigh, const Scale& scale)
    : LinearValueConverter(uiLow, uiHigh, std::exp(scale.low - scale.shift), std::exp(scale.high - scale.shift)),
      shift(scale.shift),
      lowest(std::fmin(scale.low, scale.high)),
      highest(std::fmax(scale.low, scale.high))
{
}

double ExpValueConverter::ui2zelvo(double x)
{
    const double value = std::log(LinearValueConverter::ui2zelvo(x));
    // A zero shift marks the plain form, because the shifted form needs an end above about 709.
    if (shift == 0.0) return value;
    // exp of the lower end may have come out as 0, whose log is -inf.
    return std::fmax(lowest, std::fmin(highest, value + shift));
}

double ExpValueConverter::zelvo2ui(double x)
{
    // A value above the range may make exp infinite; the linear map clamps that to its upper end.
    return LinearValueConverter::zelvo2ui(std::exp(x - shift));
}
