#pragma once

#include "dsp/dsp.h"

// A processor that makes no sound and keeps no state: fixed channel counts,
// and a life cycle and compute that do nothing. Test processors derive from it
// and supply only what they are about: their controls, metadata and clone
// (and compute, where the audio matters).
class QuietDsp : public dsp {
public:
    QuietDsp(int inputs, int outputs) : numInputs(inputs), numOutputs(outputs) {}

    int getNumInputs() override { return numInputs; }
    int getNumOutputs() override { return numOutputs; }
    int getSampleRate() override { return 0; }
    void init(int) override {}
    void instanceInit(int) override {}
    void instanceConstants(int) override {}
    void instanceResetUserInterface() override {}
    void instanceClear() override {}
    void compute(int, float**, float**) override {}

    int numInputs;
    int numOutputs;
};
