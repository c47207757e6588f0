#pragma once

#include <memory>
#include <vector>

#include "params/updatable_value_converter.h"
#include "params/zone_control.h"

// Ties a control's zone to one sensor axis through one of four curves (0 up,
// 1 down, 2 up-down, 3 down-up). All four converters are kept so the curve can
// be switched later; the zone stays the processor's.
class CurveZoneControl : public ZoneControl {
public:
    // curve must be 0..3; it is not checked here.
    CurveZoneControl(float* zone, int curve, double sensorMin, double sensorMid, double sensorMax, double valueMin,
                     double valueMid, double valueMax);
    ~CurveZoneControl() override;

    void update(double value) override;
    void setMappingValues(int curve, double sensorMin, double sensorMid, double sensorMax, double valueMin,
                          double valueMid, double valueMax) override;
    void getMappingValues(double& sensorMin, double& sensorMid, double& sensorMax) override;
    void setActive(bool on) override;
    int getCurve() override;

    std::vector<std::unique_ptr<UpdatableValueConverter>> converters;
    int curve;
};
