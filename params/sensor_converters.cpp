#include "params/sensor_converters.h"

namespace {

// The sensor range in use, as the segments hold it (ordered bounds each).
void reportSensorRange(const ThreePointMap& map, double& sensorMin, double& sensorMid, double& sensorMax)
{
    sensorMin = map.firstSegment.lower;
    sensorMid = map.secondSegment.lower;
    sensorMax = map.secondSegment.upper;
}

}  // namespace

AccUpConverter::AccUpConverter(double sensorMin, double sensorMid, double sensorMax, double valueMin,
                               double valueMid, double valueMax)
    : sensorToValue(sensorMin, sensorMid, sensorMax, valueMin, valueMid, valueMax),
      valueToSensor(valueMin, valueMid, valueMax, sensorMin, sensorMid, sensorMax)
{
}

double AccUpConverter::ui2zelvo(double x)
{
    return sensorToValue(x);
}

double AccUpConverter::zelvo2ui(double x)
{
    return valueToSensor(x);
}

void AccUpConverter::setMappingValues(double sensorMin, double sensorMid, double sensorMax, double valueMin,
                                      double valueMid, double valueMax)
{
    sensorToValue = ThreePointMap(sensorMin, sensorMid, sensorMax, valueMin, valueMid, valueMax);
    valueToSensor = ThreePointMap(valueMin, valueMid, valueMax, sensorMin, sensorMid, sensorMax);
}

void AccUpConverter::getMappingValues(double& sensorMin, double& sensorMid, double& sensorMax)
{
    reportSensorRange(sensorToValue, sensorMin, sensorMid, sensorMax);
}

AccDownConverter::AccDownConverter(double sensorMin, double sensorMid, double sensorMax, double valueMin,
                                   double valueMid, double valueMax)
    : sensorToValue(sensorMin, sensorMid, sensorMax, valueMax, valueMid, valueMin),
      valueToSensor(valueMin, valueMid, valueMax, sensorMax, sensorMid, sensorMin)
{
}

double AccDownConverter::ui2zelvo(double x)
{
    return sensorToValue(x);
}

double AccDownConverter::zelvo2ui(double x)
{
    return valueToSensor(x);
}

void AccDownConverter::setMappingValues(double sensorMin, double sensorMid, double sensorMax, double valueMin,
                                        double valueMid, double valueMax)
{
    sensorToValue = ThreePointMap(sensorMin, sensorMid, sensorMax, valueMax, valueMid, valueMin);
    valueToSensor = ThreePointMap(valueMin, valueMid, valueMax, sensorMax, sensorMid, sensorMin);
}

void AccDownConverter::getMappingValues(double& sensorMin, double& sensorMid, double& sensorMax)
{
    reportSensorRange(sensorToValue, sensorMin, sensorMid, sensorMax);
}

AccUpDownConverter::AccUpDownConverter(double sensorMin, double sensorMid, double sensorMax, double valueMin,
                                       double /*valueMid*/, double valueMax)
    : sensorToValue(sensorMin, sensorMid, sensorMax, valueMin, valueMax, valueMin),
      valueToSensor(valueMin, valueMax, sensorMin, sensorMax)
{
}

double AccUpDownConverter::ui2zelvo(double x)
{
    return sensorToValue(x);
}

double AccUpDownConverter::zelvo2ui(double x)
{
    return valueToSensor(x);
}

void AccUpDownConverter::setMappingValues(double sensorMin, double sensorMid, double sensorMax, double valueMin,
                                          double /*valueMid*/, double valueMax)
{
    sensorToValue = ThreePointMap(sensorMin, sensorMid, sensorMax, valueMin, valueMax, valueMin);
    valueToSensor = ClampedLinearMap(valueMin, valueMax, sensorMin, sensorMax);
}

void AccUpDownConverter::getMappingValues(double& sensorMin, double& sensorMid, double& sensorMax)
{
    reportSensorRange(sensorToValue, sensorMin, sensorMid, sensorMax);
}

AccDownUpConverter::AccDownUpConverter(double sensorMin, double sensorMid, double sensorMax, double valueMin,
                                       double /*valueMid*/, double valueMax)
    : sensorToValue(sensorMin, sensorMid, sensorMax, valueMax, valueMin, valueMax),
      valueToSensor(valueMin, valueMax, sensorMin, sensorMax)
{
}

double AccDownUpConverter::ui2zelvo(double x)
{
    return sensorToValue(x);
}

double AccDownUpConverter::zelvo2ui(double x)
{
    return valueToSensor(x);
}

void AccDownUpConverter::setMappingValues(double sensorMin, double sensorMid, double sensorMax, double valueMin,
                                          double /*valueMid*/, double valueMax)
{
    sensorToValue = ThreePointMap(sensorMin, sensorMid, sensorMax, valueMax, valueMin, valueMax);
    valueToSensor = ClampedLinearMap(valueMin, valueMax, sensorMin, sensorMax);
}

void AccDownUpConverter::getMappingValues(double& sensorMin, double& sensorMid, double& sensorMax)
{
    reportSensorRange(sensorToValue, sensorMin, sensorMid, sensorMax);
}
