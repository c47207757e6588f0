#pragma once

#include <cmath>

#include "dsp/dsp.h"
#include "generated/oscillator_step.h"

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

    // The per-frame steps of one voice (generated/oscillator_step.h at lane
    // width 1), shared with the benchmarks' baselines so they time exactly
    // what a voice runs.
    static float wrapPhase(float t) { return oscillator::wrap<oscillator::OneLane>(t); }
    static float tableSine(float phase) { return oscillator::sine<oscillator::OneLane>(sineTable, phase); }

    // The state a block starts from, the same for a voice rendered alone and
    // in a lane: the smoothers' targets from the controls, and a non-finite
    // smoother (which would stay so for good) restarted from rest, so the
    // voice comes back once the control is finite again. Finite states are
    // left exactly as they are.
    oscillator::Chain<float> startChain()
    {
        if (!std::isfinite(freqState[1])) freqState[1] = 0.0f;
        if (!std::isfinite(gainState[1])) gainState[1] = 0.0f;
        return {gainState[1], freqState[1], phaseState[1], gainTargetForVolume(),
                oscillator::freqTarget(freqZone), samplePeriod};
    }

    // powf is the dearest part of a block's set-up, and the volume seldom
    // changes: its gain target is kept for the volume's bits it came from
    // (a NaN volume included), so a block only works it out after a change.
    float gainTargetForVolume()
    {
        if (!oscillator::OneLane::sameBits(volumeZone, gainTargetVolume)) {
            gainTargetVolume = volumeZone;
            gainTargetValue = oscillator::gainTarget(volumeZone);
        }
        return gainTargetValue;
    }

    // Keeps the state a block ended with.
    void keepChain(const oscillator::Chain<float>& chain)
    {
        gainState[0] = gainState[1] = chain.gain;
        freqState[0] = freqState[1] = chain.freq;
        phaseState[0] = phaseState[1] = chain.phase;
    }

    float volumeZone = 0.0f;
    float gainState[2] = {0.0f, 0.0f};
    int sampleRate = 0;
    float samplePeriod = 0.0f;
    float freqZone = 0.0f;
    float freqState[2] = {0.0f, 0.0f};
    float phaseState[2] = {0.0f, 0.0f};
    // The gain target worked out last, and the volume it is for.
    float gainTargetVolume = 0.0f;
    float gainTargetValue = oscillator::gainTarget(0.0f);

    // One cycle plus the right-hand neighbour of the last entry.
    static float sineTable[kTableSize + 1];
};
