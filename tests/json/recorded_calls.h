/*
 * Builds the RecordedCall values a test expects, each function placing its arguments in the slots
 * of recorded::call.
 */
#pragma once

#include <string>

#include "support/recording_ui.h"

// Expected entries of a RecordingUI walk, by kind of call.
inline RecordedCall boxCall(const std::string& op, const std::string& label = "")
{
    return recorded::call(op, label);
}

// The second text slot stays empty. Numbers left out are 0, which suits a button.
inline RecordedCall controlCall(const std::string& op, const std::string& label, float* zone, float init = 0,
                                float min = 0, float max = 0, float step = 0)
{
    return recorded::call(op, label, "", zone, init, min, max, step);
}

// The key takes the slot that holds a control's label.
inline RecordedCall declareCall(float* zone, const std::string& key, const std::string& value)
{
    return recorded::call("declare", key, value, zone);
}

inline RecordedCall soundfileCall(const std::string& label, const std::string& url)
{
    return recorded::call("addSoundfile", label, url);
}
