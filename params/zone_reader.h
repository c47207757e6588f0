#pragma once

#include "params/clamped_linear_map.h"

// A control's zone seen as one screen-colour component: its range maps onto
// 0..255.
class ZoneReader {
public:
    ZoneReader(float* zone, double min, double max) : zone(zone), colorMap(min, max, 0.0, 255.0) {}
    virtual ~ZoneReader() {}

    float* zone;
    ClampedLinearMap colorMap;
};
