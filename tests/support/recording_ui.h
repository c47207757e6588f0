#pragma once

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
    float* zone = nullptr;
    float init = 0, min = 0, max = 0, step = 0;

    bool operator==(const RecordedCall& o) const
    {
        return op == o.op && label == o.label && value == o.value && zone == o.zone && init == o.init &&
               min == o.min && max == o.max && step == o.step;
    }
};

class RecordingUI : public UI, public Meta {
public:
    std::vector<RecordedCall> calls;

    void openTabBox(const char* label) override { box("openTabBox", label); }
    void openHorizontalBox(const char* label) override { box("openHorizontalBox", label); }
    void openVerticalBox(const char* label) override { box("openVerticalBox", label); }
    void closeBox() override { box("closeBox", ""); }

    void addButton(const char* label, float* zone) override { control("addButton", label, zone, 0, 0, 0, 0); }
    void addCheckButton(const char* label, float* zone) override
    {
        control("addCheckButton", label, zone, 0, 0, 0, 0);
    }
    void addVerticalSlider(const char* label, float* zone, float init, float min, float max, float step) override
    {
        control("addVerticalSlider", label, zone, init, min, max, step);
    }
    void addHorizontalSlider(const char* label, float* zone, float init, float min, float max, float step) override
    {
        control("addHorizontalSlider", label, zone, init, min, max, step);
    }
    void addNumEntry(const char* label, float* zone, float init, float min, float max, float step) override
    {
        control("addNumEntry", label, zone, init, min, max, step);
    }
    void addHorizontalBargraph(const char* label, float* zone, float min, float max) override
    {
        control("addHorizontalBargraph", label, zone, 0, min, max, 0);
    }
    void addVerticalBargraph(const char* label, float* zone, float min, float max) override
    {
        control("addVerticalBargraph", label, zone, 0, min, max, 0);
    }
    void addSoundfile(const char* label, const char* filename, Soundfile** /*target*/) override
    {
        RecordedCall c;
        c.op = "addSoundfile";
        c.label = label;
        c.value = filename;
        calls.push_back(c);
    }
    void declare(float* zone, const char* key, const char* value) override
    {
        RecordedCall c;
        c.op = "declare";
        c.label = key;
        c.value = value;
        c.zone = zone;
        calls.push_back(c);
    }
    void declare(const char* key, const char* value) override
    {
        RecordedCall c;
        c.op = "meta";
        c.label = key;
        c.value = value;
        calls.push_back(c);
    }

private:
    void box(const char* op, const char* label)
    {
        RecordedCall c;
        c.op = op;
        c.label = label;
        calls.push_back(c);
    }
    void control(const char* op, const char* label, float* zone, float init, float min, float max, float step)
    {
        RecordedCall c;
        c.op = op;
        c.label = label;
        c.zone = zone;
        c.init = init;
        c.min = min;
        c.max = max;
        c.step = step;
        calls.push_back(c);
    }
};
