#pragma once

// Two yardsticks for the oscillator, timed in the same run as the plug-in.
// Both keep the oscillator's controls, smoothers and phase, initialised as the
// oscillator is (the shared sine table must have been filled by mydsp::init).

// The controls, both smoothers and the phase recurrence, run frame after frame
// as the oscillator runs them; each yardstick adds its own work per frame.
class SmoothedPhase {
public:
    explicit SmoothedPhase(int sampleRate);

    float volumeZone = -24.0f;
    float freqZone = 1000.0f;

protected:
    // Advances count frames, handing each frame's index, gain and phase to emit.
    template <class Emit>
    void run(int count, Emit emit);

private:
    float samplePeriod;
    float gain = 0.0f;
    float freq = 0.0f;
    float phase = 0.0f;
};

// The part of the oscillator no renderer can avoid: both smoothers, the phase
// recurrence and the table lookup, run frame after frame, and one multiply
// (gain times sine) for one channel.
class FloorKernel : public SmoothedPhase {
public:
    using SmoothedPhase::SmoothedPhase;
    void compute(int count, float* output);
};

// The oscillator as it would be written without the table: the same
// smoothers, phase and six channel products, with sinf evaluated per frame.
class NaiveOscillator : public SmoothedPhase {
public:
    using SmoothedPhase::SmoothedPhase;
    void compute(int count, float** inputs, float** outputs);
};
