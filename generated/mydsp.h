#pragma once

#include <cmath>

#include "dsp/dsp.h"

// Generator type of the sine table, exported for hosts that expect it; the
// table itself is filled directly by mydsp::classInit.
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

    // Fills the shared table the first time it runs in the process (init
    // calls it); later calls, on any thread, find it filled.
    static void classInit();

    // The per-frame steps of the oscillator's serial chain, shared with the
    // benchmarks' baselines so they time exactly what a voice runs.

    // t - floorf(t), the phase wrapped into [0, 1). A phase that cannot be
    // wrapped (non-finite, or exactly 1 after wrapping a tiny negative value)
    // restarts the cycle at 0, so the lookup stays inside the table.
    static float wrapPhase(float t)
    {
        // Inside one cycle floorf(t) is +0 and t comes out as it went in:
        // all frames of a period but the one that wraps.
        if (__builtin_expect(t > 0.0f && t < 1.0f, 1)) return t;
        const float phase = t - floorf(t);
        return (phase >= 0.0f && phase < 1.0f) ? phase : 0.0f;
    }

    // The sine at a phase in [0, 1), interpolated between two table entries.
    // x is never negative, so truncation is floorf(x).
    static float tableSine(float phase)
    {
        const float x = phase * 65536.0f;
        const int k = static_cast<int>(x);
        return sineTable[k] + (x - static_cast<float>(k)) * (sineTable[k + 1] - sineTable[k]);
    }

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
