#pragma once

#include "dsp/meta.h"
#include "dsp/ui.h"

// A block processor with fixed channel counts and controls held in zones.
// Audio blocks are planar: one float pointer per channel.
class dsp {
public:
    virtual ~dsp() {}

    virtual int getNumInputs() = 0;
    virtual int getNumOutputs() = 0;
    virtual void buildUserInterface(UI* ui) = 0;
    virtual int getSampleRate() = 0;

    // Class-wide initialisation (shared tables), then instanceInit.
    virtual void init(int sampleRate) = 0;
    // instanceConstants, instanceResetUserInterface, instanceClear, in that order.
    virtual void instanceInit(int sampleRate) = 0;
    virtual void instanceConstants(int sampleRate) = 0;
    virtual void instanceResetUserInterface() = 0;
    virtual void instanceClear() = 0;

    // A new processor of the same kind, freshly constructed (not initialised).
    virtual dsp* clone() = 0;
    virtual void metadata(Meta* m) = 0;

    virtual void compute(int count, float** inputs, float** outputs) = 0;
    // The time stamp is not used by any processor of the library.
    virtual void compute(double /*date*/, int count, float** inputs, float** outputs)
    {
        compute(count, inputs, outputs);
    }
};
