#include "params/value_converters.h"

#include <cmath>

namespace {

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

ExpValueConverter::ExpValueConverter(double uiLow, double uiHigh, double valueLow, double valueHigh)
    : LinearValueConverter(uiLow, uiHigh, std::exp(valueLow), std::exp(valueHigh))
{
}

double ExpValueConverter::ui2zelvo(double x)
{
    return std::log(LinearValueConverter::ui2zelvo(x));
}

double ExpValueConverter::zelvo2ui(double x)
{
    return LinearValueConverter::zelvo2ui(std::exp(x));
}
