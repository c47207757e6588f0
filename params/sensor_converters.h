#pragma once

#include "params/clamped_linear_map.h"
#include "params/three_point_map.h"
#include "params/updatable_value_converter.h"

// The four curve shapes a sensor tie can pick, by curve number 0 to 3. Each is
// built from the sensor's minimum, middle and maximum, then the control's
// minimum, middle and maximum value.

// Curve 0: the value rises with the reading.
class AccUpConverter : public UpdatableValueConverter {
public:
    AccUpConverter(double sensorMin, double sensorMid, double sensorMax, double valueMin, double valueMid,
                   double valueMax);

    double ui2zelvo(double x) override;
    double zelvo2ui(double x) override;
    void setMappingValues(double sensorMin, double sensorMid, double sensorMax, double valueMin, double valueMid,
                          double valueMax) override;
    void getMappingValues(double& sensorMin, double& sensorMid, double& sensorMax) override;

    ThreePointMap sensorToValue;
    ThreePointMap valueToSensor;
};

// Curve 1: the value falls as the reading rises.
class AccDownConverter : public UpdatableValueConverter {
public:
    AccDownConverter(double sensorMin, double sensorMid, double sensorMax, double valueMin, double valueMid,
                     double valueMax);

    double ui2zelvo(double x) override;
    double zelvo2ui(double x) override;
    void setMappingValues(double sensorMin, double sensorMid, double sensorMax, double valueMin, double valueMid,
                          double valueMax) override;
    void getMappingValues(double& sensorMin, double& sensorMid, double& sensorMax) override;

    ThreePointMap sensorToValue;
    ThreePointMap valueToSensor;
};

// Curve 2: the value peaks at the sensor's middle; valueMid is not used.
class AccUpDownConverter : public UpdatableValueConverter {
public:
    AccUpDownConverter(double sensorMin, double sensorMid, double sensorMax, double valueMin, double valueMid,
                       double valueMax);

    double ui2zelvo(double x) override;
    double zelvo2ui(double x) override;
    void setMappingValues(double sensorMin, double sensorMid, double sensorMax, double valueMin, double valueMid,
                          double valueMax) override;
    void getMappingValues(double& sensorMin, double& sensorMid, double& sensorMax) override;

    ThreePointMap sensorToValue;
    ClampedLinearMap valueToSensor;
};

// Curve 3: the value dips at the sensor's middle; valueMid is not used.
class AccDownUpConverter : public UpdatableValueConverter {
public:
    AccDownUpConverter(double sensorMin, double sensorMid, double sensorMax, double valueMin, double valueMid,
                       double valueMax);

    double ui2zelvo(double x) override;
    double zelvo2ui(double x) override;
    void setMappingValues(double sensorMin, double sensorMid, double sensorMax, double valueMin, double valueMid,
                          double valueMax) override;
    void getMappingValues(double& sensorMin, double& sensorMid, double& sensorMax) override;

    ThreePointMap sensorToValue;
    ClampedLinearMap valueToSensor;
};
