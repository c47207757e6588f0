/*
 * Defines the four sensor curves purely by the order in which the six points are handed to the
 * maps. The shared base class calls these functions at construction and on each remapping.
 */
#include "params/sensor_converters.h"

ThreePointMap AccUpConverter::sensorToValueMap(const CurvePoints& p)
{
    return {p.sensorMin, p.sensorMid, p.sensorMax, p.valueMin, p.valueMid, p.valueMax};
}

ThreePointMap AccUpConverter::valueToSensorMap(const CurvePoints& p)
{
    return {p.valueMin, p.valueMid, p.valueMax, p.sensorMin, p.sensorMid, p.sensorMax};
}

ThreePointMap AccDownConverter::sensorToValueMap(const CurvePoints& p)
{
    return {p.sensorMin, p.sensorMid, p.sensorMax, p.valueMax, p.valueMid, p.valueMin};
}

ThreePointMap AccDownConverter::valueToSensorMap(const CurvePoints& p)
{
    // With sensor points -10, 0, 10 and values 0, 0.2, 1, a reading of 5 gives 0.1, and 0.1 maps
    // back to 5.
    return {p.valueMin, p.valueMid, p.valueMax, p.sensorMax, p.sensorMid, p.sensorMin};
}

ThreePointMap AccUpDownConverter::sensorToValueMap(const CurvePoints& p)
{
    return {p.sensorMin, p.sensorMid, p.sensorMax, p.valueMin, p.valueMax, p.valueMin};
}

// A single straight line back over the whole ranges.
ClampedLinearMap AccUpDownConverter::valueToSensorMap(const CurvePoints& p)
{
    // Not an inverse: with sensor -10..10 and values 0..1, readings -5 and 5 both give 0.5, which
    // maps back to 0.
    return {p.valueMin, p.valueMax, p.sensorMin, p.sensorMax};
}

ThreePointMap AccDownUpConverter::sensorToValueMap(const CurvePoints& p)
{
    return {p.sensorMin, p.sensorMid, p.sensorMax, p.valueMax, p.valueMin, p.valueMax};
}

ClampedLinearMap AccDownUpConverter::valueToSensorMap(const CurvePoints& p)
{
    return {p.valueMin, p.valueMax, p.sensorMin, p.sensorMax};
}
