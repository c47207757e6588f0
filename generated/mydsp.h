#pragma once

#include "dsp/dsp.h"

// Generator type of the sine table, exported for hosts that expect it; the
// table itself is filled directly by mydsp::init.
struct mydspSIG0 {
    int stateA = 0;
    int stateB = 0;
};

// The oscillator processor: six channels, each multiplied by one table-driven
// sine whose frequency ("freq", Hz) and level ("volume", dB) are smoothed per
// sample. Single-precision arithmetic in a fixed order; results are bit-exact
// across targets only when compiled without floating-point contraction.
class mydsp : public dsp {
public:
    static constexpr int kTableSize = 65536;

    mydsp() = default;

    int getNumInputs() override { return 6; }
    int getNumOutputs() override { return 6; }
    void buildUserInterface(UI* ui) override;
    int getSampleRate() override { return sampleRate; }
    void init(int sampleRate) override;
    void instanceInit(int sampleRate) override;
    void instanceConstants(int sampleRate) override;
    void instanceResetUserInterface() override;
    void instanceClear() override;
    dsp* clone() override { return new mydsp(); }
    void metadata(Meta* m) override;
    void compute(int count, float** inputs, float** outputs) override;
    using dsp::compute;

    virtual int getInputRate(int channel);
    virtual int getOutputRate(int channel);

    // Fills the shared table; every init refills it.
    static void classInit();

    float volumeZone = 0.0f;
    float gainState[2] = {0.0f, 0.0f};
    int sampleRate = 0;
    float samplePeriod = 0.0f;
    float freqZone = 0.0f;
    float freqState[2] = {0.0f, 0.0f};
    float phaseState[2] = {0.0f, 0.0f};

    // One cycle plus the right-hand neighbour of the last entry.
    static float sineTable[kTableSize + 1];
};
