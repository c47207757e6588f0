#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "support/float_bits.h"

// The ring-modulating oscillator written out once more, straight from its
// formulas and without the library's code, so tests can demand the plug-in's
// output bit for bit. Must be compiled without floating-point contraction.
class ReferenceOscillator {
public:
    static constexpr int kChannels = 6;
    static constexpr int kTableSize = 65536;

    // One cycle of sinf sampled at the single-precision 2*pi/65536, plus
    // sinf of the single-precision 2*pi as the last right-hand neighbour.
    static const std::array<float, kTableSize + 1>& table()
    {
        static const std::array<float, kTableSize + 1> sine = [] {
            std::array<float, kTableSize + 1> t{};
            const float step = floatFromBits(0x38c90fdbu);
            for (int i = 0; i < kTableSize; i++) {
                t[i] = sinf(static_cast<float>(i) * step);
            }
            t[kTableSize] = floatFromBits(0x343bbd2eu);
            return t;
        }();
        return sine;
    }

    static float periodFor(int sampleRate)
    {
        const float clamped = std::min(192000.0f, static_cast<float>(sampleRate > 1 ? sampleRate : 1));
        return 1.0f / clamped;
    }

    // Fresh state at a rate, as after the processor's init.
    explicit ReferenceOscillator(int sampleRate) : period(periodFor(sampleRate)) {}

    // count frames of six planar channels; inputs and outputs may alias.
    void run(float volumeDb, float freqHz, int count, float* const* inputs, float* const* outputs)
    {
        const auto& sine = table();
        const float gainTarget = powf(10.0f, 0.05f * volumeDb) * 0.001f;
        const float freqTarget = 0.001f * freqHz;
        for (int i = 0; i < count; i++) {
            const float gain = gainPrev * 0.999f + gainTarget;
            const float freq = freqPrev * 0.999f + freqTarget;
            const float t = freq * period + phasePrev;
            float phase = t - floorf(t);
            if (!(phase >= 0.0f && phase < 1.0f)) phase = 0.0f;
            const float x = phase * 65536.0f;
            const int k = static_cast<int>(x);
            const float s = sine[k] + (x - floorf(x)) * (sine[k + 1] - sine[k]);
            float in[kChannels];
            for (int c = 0; c < kChannels; c++) in[c] = inputs[c][i];
            outputs[0][i] = (gain * in[0]) * s;
            outputs[1][i] = (gain * in[1]) * s;
            outputs[2][i] = (in[2] * s) * gain;
            outputs[3][i] = (in[3] * s) * gain;
            outputs[4][i] = (in[4] * s) * gain;
            outputs[5][i] = (s * in[5]) * gain;
            gainPrev = gain;
            freqPrev = freq;
            phasePrev = phase;
        }
    }

    float period;
    float gainPrev = 0.0f;
    float freqPrev = 0.0f;
    float phasePrev = 0.0f;
};
