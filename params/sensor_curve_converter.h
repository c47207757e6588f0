#pragma once

#include "params/three_point_map.h"
#include "params/updatable_value_converter.h"

// The six values a sensor curve is built from: the sensor's minimum, middle
// and maximum, then the control's minimum, middle and maximum value.
struct CurvePoints {
    double sensorMin, sensorMid, sensorMax, valueMin, valueMid, valueMax;
};

// What every sensor curve shares: a reading-to-value map in three points and a
// reverse map of the curve's own kind, both rebuilt from the six values the
// same way at construction and on every update. Curve supplies the shapes as
// static sensorToValueMap(points) and valueToSensorMap(points).
template <typename Curve, typename ReverseMap>
class SensorCurveConverter : public UpdatableValueConverter {
public:
    SensorCurveConverter(double sensorMin, double sensorMid, double sensorMax, double valueMin, double valueMid,
                         double valueMax)
        : SensorCurveConverter(CurvePoints{sensorMin, sensorMid, sensorMax, valueMin, valueMid, valueMax})
    {
    }

    double ui2zelvo(double x) override { return sensorToValue(x); }
    double zelvo2ui(double x) override { return valueToSensor(x); }

    void setMappingValues(double sensorMin, double sensorMid, double sensorMax, double valueMin, double valueMid,
                          double valueMax) override
    {
        const CurvePoints points{sensorMin, sensorMid, sensorMax, valueMin, valueMid, valueMax};
        sensorToValue = Curve::sensorToValueMap(points);
        valueToSensor = Curve::valueToSensorMap(points);
    }

    // The sensor range in use, as the segments hold it (ordered bounds each).
    void getMappingValues(double& sensorMin, double& sensorMid, double& sensorMax) override
    {
        sensorMin = sensorToValue.firstSegment.lower;
        sensorMid = sensorToValue.secondSegment.lower;
        sensorMax = sensorToValue.secondSegment.upper;
    }

    ThreePointMap sensorToValue;
    ReverseMap valueToSensor;

private:
    explicit SensorCurveConverter(const CurvePoints& points)
        : sensorToValue(Curve::sensorToValueMap(points)), valueToSensor(Curve::valueToSensorMap(points))
    {
    }
};
