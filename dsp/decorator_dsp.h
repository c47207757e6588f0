#pragma once

#include <memory>

#include "dsp/dsp.h"

// A processor that owns one inner processor and forwards every operation to it.
// Derived classes may start with no inner processor and set innerDsp later.
class decorator_dsp : public dsp {
public:
    explicit decorator_dsp(dsp* inner = nullptr) : innerDsp(inner) {}
    ~decorator_dsp() override { delete innerDsp; }

    decorator_dsp(const decorator_dsp&) = delete;
    decorator_dsp& operator=(const decorator_dsp&) = delete;

    int getNumInputs() override { return innerDsp->getNumInputs(); }
    int getNumOutputs() override { return innerDsp->getNumOutputs(); }
    void buildUserInterface(UI* ui) override { innerDsp->buildUserInterface(ui); }
    int getSampleRate() override { return innerDsp->getSampleRate(); }
    void init(int sampleRate) override { innerDsp->init(sampleRate); }
    void instanceInit(int sampleRate) override { innerDsp->instanceInit(sampleRate); }
    void instanceConstants(int sampleRate) override { innerDsp->instanceConstants(sampleRate); }
    void instanceResetUserInterface() override { innerDsp->instanceResetUserInterface(); }
    void instanceClear() override { innerDsp->instanceClear(); }
    // A plain forwarding processor around a clone of the inner one, whatever
    // the derived class.
    dsp* clone() override
    {
        std::unique_ptr<dsp> innerClone(innerDsp->clone());
        dsp* copy = new decorator_dsp(innerClone.get());
        innerClone.release();
        return copy;
    }
    void metadata(Meta* m) override { innerDsp->metadata(m); }
    void compute(int count, float** inputs, float** outputs) override
    {
        innerDsp->compute(count, inputs, outputs);
    }
    void compute(double date, int count, float** inputs, float** outputs) override
    {
        innerDsp->compute(date, count, inputs, outputs);
    }

    dsp* innerDsp;
};
