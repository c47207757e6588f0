/*
 * Flattens a walk over a processor's controls and metadata into a list of plain records that tests
 * can compare by equality. The overrides of RecordingUI and the builders in recorded both go
 * through recorded::call, so a recorded walk and a hand-written expected one fill unused fields
 * with the same defaults. Box nesting survives only as the order of the open and closeBox records.
 */
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "dsp/meta.h"
#include "dsp/ui.h"

// A UI and Meta that remembers every call it receives, in order, so tests can
// compare whole walks of a processor's controls.
struct RecordedCall {
    std::string op;     // "openVerticalBox", "addHorizontalSlider", "declare", "meta", ...
    std::string label;  // label, or the key for declare/meta
    std::string value;  // value for declare/meta, file name for addSoundfile
    // Compared as an address and never read through; null for boxes, sound files and metadata.
    float* zone = nullptr;
    float init = 0, min = 0, max = 0, step = 0;

    // Floats compare by value, so -0 equals +0, and a record holding a NaN does not even equal
    // itself.
    bool operator==(const RecordedCall& o) const
    {
        return op == o.op && label == o.label && value == o.value && zone == o.zone && init == o.init &&
               min == o.min && max == o.max && step == o.step;
    }
};

// One line per call, for failure messages.
inline std::string describeCall(const RecordedCall& c)
{
    // std::to_string prints six decimals, so a step of 0.0000001 shows as 0.000000, and two
    // records that differ only in which zone they hold print alike.
    return c.op + "(" + c.label + ", " + c.value + ", " + std::to_string(c.init) + ", " + std::to_string(c.min) +
           ", " + std::to_string(c.max) + ", " + std::to_string(c.step) + (c.zone ? ", zone)" : ")");
}

// Lets a failed comparison of calls or walks print them readably.
inline void PrintTo(const RecordedCall& c, std::ostream* out)
{
    *out << describeCall(c);
}

// Expected calls: `call` takes the fields in RecordedCall's order (tests take
// it in with `using recorded::call;`); the others build one kind of call.
namespace recorded {
inline RecordedCall call(const std::string& op, const std::string& label, const std::string& value = "",
                         float* zone = nullptr, float init = 0, float min = 0, float max = 0, float step = 0)
{
    // Filled by position: swapping two of the float fields in RecordedCall would still compile but
    // put values in the wrong place.
    return {op, label, value, zone, init, min, max, step};
}

inline RecordedCall box(const std::string& op, const std::string& label = "")
{
    return call(op, label);
}

// A bargraph is expected with 0 for init, as in control("addVerticalBargraph", "level", &zone, 0,
// -60, 6).
inline RecordedCall control(const std::string& op, const std::string& label, float* zone, float init = 0,
                            float min = 0, float max = 0, float step = 0)
{
    return call(op, label, "", zone, init, min, max, step);
}

inline RecordedCall declare(float* zone, const std::string& key, const std::string& value)
{
    return call("declare", key, value, zone);
}

inline RecordedCall soundfile(const std::string& label, const std::string& url)
{
    return call("addSoundfile", label, url);
}
}  // namespace recorded

// Calls pile up across walks, so a second walk into the same object appends to the first. Text is
// copied into strings, so the pointers passed in must not be null but need not outlive the call.
class RecordingUI : public UI, public Meta {
public:
    std::vector<RecordedCall> calls;

    void openTabBox(const char* label) override { calls.push_back(recorded::call("openTabBox", label)); }
    void openHorizontalBox(const char* label) override
    {
        calls.push_back(recorded::call("openHorizontalBox", label));
    }
    void openVerticalBox(const char* label) override { calls.push_back(recorded::call("openVerticalBox", label)); }
    void closeBox() override { calls.push_back(recorded::call("closeBox", "")); }

    void addButton(const char* label, float* zone) override
    {
        calls.push_back(recorded::call("addButton", label, "", zone));
    }
    void addCheckButton(const char* label, float* zone) override
    {
        calls.push_back(recorded::call("addCheckButton", label, "", zone));
    }
    void addVerticalSlider(const char* label, float* zone, float init, float min, float max, float step) override
    {
        calls.push_back(recorded::call("addVerticalSlider", label, "", zone, init, min, max, step));
    }
    void addHorizontalSlider(const char* label, float* zone, float init, float min, float max, float step) override
    {
        calls.push_back(recorded::call("addHorizontalSlider", label, "", zone, init, min, max, step));
    }
    void addNumEntry(const char* label, float* zone, float init, float min, float max, float step) override
    {
        calls.push_back(recorded::call("addNumEntry", label, "", zone, init, min, max, step));
    }
    // A bargraph has no initial value; the 0 holds that place so that min and max land in their
    // own fields.
    void addHorizontalBargraph(const char* label, float* zone, float min, float max) override
    {
        calls.push_back(recorded::call("addHorizontalBargraph", label, "", zone, 0, min, max));
    }
    void addVerticalBargraph(const char* label, float* zone, float min, float max) override
    {
        calls.push_back(recorded::call("addVerticalBargraph", label, "", zone, 0, min, max));
    }
    // The target is neither recorded nor written, so the caller's sound file pointer stays as it
    // was.
    void addSoundfile(const char* label, const char* filename, Soundfile** /*target*/) override
    {
        calls.push_back(recorded::call("addSoundfile", label, filename));
    }
    void declare(float* zone, const char* key, const char* value) override
    {
        calls.push_back(recorded::call("declare", key, value, zone));
    }
    // Recorded as "meta", which keeps it distinct from a control declaration with a null zone,
    // recorded as "declare".
    void declare(const char* key, const char* value) override
    {
        calls.push_back(recorded::call("meta", key, value));
    }
};
