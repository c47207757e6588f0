/*
 * Writes a control's zone from sensor readings through whichever of four curve converters is
 * selected. All four are built at once from the same six values, and the curve number picks one
 * for updates and for reporting the sensor range.
 */
#include "params/curve_zone_control.h"

#include "params/sensor_converters.h"

CurveZoneControl::CurveZoneControl(float* zone, int curve, double sensorMin, double sensorMid, double sensorMax,
                                   double valueMin, double valueMid, double valueMax)
    : ZoneControl(zone)
{
    // The push order is the curve numbering (up, down, up-down, down-up), since the curve number
    // is used directly as the index.
    converters.push_back(
        std::make_unique<AccUpConverter>(sensorMin, sensorMid, sensorMax, valueMin, valueMid, valueMax));
    converters.push_back(
        std::make_unique<AccDownConverter>(sensorMin, sensorMid, sensorMax, valueMin, valueMid, valueMax));
    converters.push_back(
        std::make_unique<AccUpDownConverter>(sensorMin, sensorMid, sensorMax, valueMin, valueMid, valueMax));
    converters.push_back(
        std::make_unique<AccDownUpConverter>(sensorMin, sensorMid, sensorMax, valueMin, valueMid, valueMax));
    this->curve = curve;
}

CurveZoneControl::~CurveZoneControl()
{
    // In curve order; the zone belongs to the processor and is left alone.
    for (std::unique_ptr<UpdatableValueConverter>& converter : converters) converter.reset();
}

void CurveZoneControl::update(double value)
{
    UpdatableValueConverter& converter = *converters[curve];
    // While inactive, the zone keeps its last value.
    if (converter.active) *zone = static_cast<float>(converter.ui2zelvo(value));
}

void CurveZoneControl::setMappingValues(int curve, double sensorMin, double sensorMid, double sensorMax,
                                        double valueMin, double valueMid, double valueMax)
{
    // Only the chosen converter is remapped; the other three keep the ranges they had.
    converters[curve]->setMappingValues(sensorMin, sensorMid, sensorMax, valueMin, valueMid, valueMax);
    this->curve = curve;
}

void CurveZoneControl::getMappingValues(double& sensorMin, double& sensorMid, double& sensorMax)
{
    converters[curve]->getMappingValues(sensorMin, sensorMid, sensorMax);
}

void CurveZoneControl::setActive(bool on)
{
    // Switching all four together means the on/off state survives a later change of curve.
    for (std::unique_ptr<UpdatableValueConverter>& converter : converters) converter->active = on;
}

int CurveZoneControl::getCurve()
{
    return curve;
}
