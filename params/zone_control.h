#pragma once

// Something that drives a control's zone from outside readings (a sensor axis).
// The base drives nothing: its operations do nothing, it reports itself
// inactive and its curve as -1 (no curve).
class ZoneControl {
public:
    virtual ~ZoneControl() {}

    virtual void update(double /*value*/) {}
    virtual void setMappingValues(int /*curve*/, double /*sensorMin*/, double /*sensorMid*/, double /*sensorMax*/,
                                  double /*valueMin*/, double /*valueMid*/, double /*valueMax*/)
    {
    }
    virtual void getMappingValues(double& /*sensorMin*/, double& /*sensorMid*/, double& /*sensorMax*/) {}
    virtual void setActive(bool /*on*/) {}
    virtual bool getActive() { return false; }
    virtual int getCurve() { return -1; }

    float* zone;

protected:
    explicit ZoneControl(float* zone) : zone(zone) {}
};
