#pragma once

#include <string>

// The five numbers of an "acc" or "gyr" text: which sensor axis drives the
// control, through which curve, over which sensor range.
struct SensorTie {
    int axis = 0;
    int curve = 0;
    double sensorMin = 0.0;
    double sensorMid = 0.0;
    double sensorMax = 0.0;
};

// Reads "axis curve sensorMin sensorMid sensorMax" separated by white space,
// ignoring whatever follows the fifth number. "." is the decimal point in any
// locale the host runs in. True only when all five are read, the axis is 0..2,
// the curve 0..3, and sensorMin <= sensorMid <= sensorMax with sensorMin <
// sensorMax.
bool parseSensorTie(const std::string& text, SensorTie& tie);
