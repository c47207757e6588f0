#pragma once

#include "params/clamped_linear_map.h"
#include "params/sensor_curve_converter.h"
#include "params/three_point_map.h"

// The four curve shapes a sensor tie can pick, by curve number 0 to 3. Each is
// built from the sensor's minimum, middle and maximum, then the control's
// minimum, middle and maximum value.

// Curve 0: the value rises with the reading.
class AccUpConverter : public SensorCurveConverter<AccUpConverter, ThreePointMap> {
public:
    using SensorCurveConverter::SensorCurveConverter;
    static ThreePointMap sensorToValueMap(const CurvePoints& p);
    static ThreePointMap valueToSensorMap(const CurvePoints& p);
};

// Curve 1: the value falls as the reading rises.
class AccDownConverter : public SensorCurveConverter<AccDownConverter, ThreePointMap> {
public:
    using SensorCurveConverter::SensorCurveConverter;
    static ThreePointMap sensorToValueMap(const CurvePoints& p);
    static ThreePointMap valueToSensorMap(const CurvePoints& p);
};

// Curve 2: the value peaks at the sensor's middle; valueMid is not used.
class AccUpDownConverter : public SensorCurveConverter<AccUpDownConverter, ClampedLinearMap> {
public:
    using SensorCurveConverter::SensorCurveConverter;
    static ThreePointMap sensorToValueMap(const CurvePoints& p);
    static ClampedLinearMap valueToSensorMap(const CurvePoints& p);
};

// Curve 3: the value dips at the sensor's middle; valueMid is not used.
class AccDownUpConverter : public SensorCurveConverter<AccDownUpConverter, ClampedLinearMap> {
public:
    using SensorCurveConverter::SensorCurveConverter;
    static ThreePointMap sensorToValueMap(const CurvePoints& p);
    static ClampedLinearMap valueToSensorMap(const CurvePoints& p);
};
