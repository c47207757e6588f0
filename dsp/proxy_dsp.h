#pragma once

#include <string>

#include "dsp/dsp.h"
#include "json/json_ui_decoder.h"

// A processor that shows another processor's channel counts, metadata and
// controls, rebuilt from its JSON description, but renders nothing and keeps
// no tie to it: its zones are its own, so writing them changes nothing in the
// processor it was made from.
class proxy_dsp : public dsp {
public:
    // Only asks `source` questions; it is neither changed nor kept.
    explicit proxy_dsp(dsp* source);
    // From a description text; the sample rate is -1 until the first init.
    explicit proxy_dsp(const std::string& json);
    ~proxy_dsp() override { delete decoder; }

    proxy_dsp(const proxy_dsp&) = delete;
    proxy_dsp& operator=(const proxy_dsp&) = delete;

    int getNumInputs() override { return decoder->numInputs; }
    int getNumOutputs() override { return decoder->numOutputs; }
    void buildUserInterface(UI* ui) override { decoder->buildUserInterface(ui); }
    int getSampleRate() override { return sampleRate; }
    void init(int sampleRate) override { instanceInit(sampleRate); }
    void instanceInit(int sampleRate) override
    {
        instanceConstants(sampleRate);
        instanceResetUserInterface();
        instanceClear();
    }
    void instanceConstants(int sampleRate) override { this->sampleRate = sampleRate; }
    void instanceResetUserInterface() override { decoder->resetUserInterface(); }
    void instanceClear() override {}
    dsp* clone() override { return new proxy_dsp(decoder->jsonText); }
    // In ascending key order, whatever order the source declared them in.
    void metadata(Meta* m) override;
    void compute(int /*count*/, float** /*inputs*/, float** /*outputs*/) override {}
    void compute(double /*date*/, int /*count*/, float** /*inputs*/, float** /*outputs*/) override {}

    int sampleRate = -1;
    JSONUIDecoder* decoder = nullptr;
};
