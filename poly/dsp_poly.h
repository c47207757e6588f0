#pragma once

#include "dsp/decorator_dsp.h"
#include "dsp/midi.h"

// A processor that is also played by note and controller events. Group mode
// decides whether the instrument shows one set of controls for all voices.
class dsp_poly : public decorator_dsp, public midi {
public:
    explicit dsp_poly(dsp* prototype) : decorator_dsp(prototype) {}

    virtual void setGroup(bool group) = 0;
    virtual bool getGroup() = 0;
};
