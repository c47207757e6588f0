#pragma once

#include "params/value_converter.h"

// A sensor converter: the interface side is a sensor reading, the processor
// side the control's value. Its mapping can be replaced after construction and
// it can be switched off.
class UpdatableValueConverter : public ValueConverter {
public:
    virtual void setMappingValues(double sensorMin, double sensorMid, double sensorMax, double valueMin,
                                  double valueMid, double valueMax) = 0;
    virtual void getMappingValues(double& sensorMin, double& sensorMid, double& sensorMax) = 0;

    bool active = true;
};
