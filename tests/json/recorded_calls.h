#pragma once

#include <string>

#include "support/recording_ui.h"

// Expected entries of a RecordingUI walk.
inline RecordedCall boxCall(const std::string& op, const std::string& label = "")
{
    RecordedCall c;
    c.op = op;
    c.label = label;
    return c;
}

inline RecordedCall controlCall(const std::string& op, const std::string& label, float* zone, float init = 0,
                                float min = 0, float max = 0, float step = 0)
{
    RecordedCall c;
    c.op = op;
    c.label = label;
    c.zone = zone;
    c.init = init;
    c.min = min;
    c.max = max;
    c.step = step;
    return c;
}

inline RecordedCall declareCall(float* zone, const std::string& key, const std::string& value)
{
    RecordedCall c;
    c.op = "declare";
    c.label = key;
    c.value = value;
    c.zone = zone;
    return c;
}

inline RecordedCall soundfileCall(const std::string& label, const std::string& url)
{
    RecordedCall c;
    c.op = "addSoundfile";
    c.label = label;
    c.value = url;
    return c;
}

inline std::string describeCall(const RecordedCall& c)
{
    return c.op + "(" + c.label + ", " + c.value + ", " + std::to_string(c.init) + ", " + std::to_string(c.min) +
           ", " + std::to_string(c.max) + ", " + std::to_string(c.step) + (c.zone ? ", zone)" : ")");
}
