/*
 * Advances two one-pole smoothers and a phase frame by frame, passing each frame's gain and phase
 * to a callback that writes the output. Both compute methods supply just that callback, so control
 * targets and carried state are handled in one place.
 */
#include "baselines.h"

#include <algorithm>
#include <cmath>

#include "generated/mydsp.h"

namespace {

float periodFor(int sampleRate)
{
    // A rate of zero or less counts as 1, which keeps the divisor above zero; rates over 192000
    // count as 192000.
    return 1.0f / std::min(192000.0f, static_cast<float>(std::max(1, sampleRate)));
}

// The single-precision 2*pi.
constexpr float kTwoPi = 6.28318548f;

}  // namespace

SmoothedPhase::SmoothedPhase(int sampleRate) : samplePeriod(periodFor(sampleRate)) {}

// Defined here, where its only two callers are, so each inlines its own loop.
template <class Emit>
void SmoothedPhase::run(int count, Emit emit)
{
    // Decibels become linear gain, scaled by 0.001 because g = g * 0.999 + target settles at 1000
    // times the target: -24 dB settles near 0.063.
    const float gainTarget = powf(10.0f, 0.05f * volumeZone) * 0.001f;
    const float freqTarget = 0.001f * freqZone;
    float g = gain;
    float f = freq;
    float p = phase;
    for (int i = 0; i < count; i++) {
        g = g * 0.999f + gainTarget;
        f = f * 0.999f + freqTarget;
        p = mydsp::wrapPhase(f * samplePeriod + p);
        emit(i, g, p);
    }
    // Written back so the next block continues without a jump.
    gain = g;
    freq = f;
    phase = p;
}

void FloorKernel::compute(int count, float* output)
{
    run(count, [=](int i, float g, float p) { output[i] = g * mydsp::tableSine(p); });
}

void NaiveOscillator::compute(int count, float** inputs, float** outputs)
{
    const float* in0 = inputs[0];
    const float* in1 = inputs[1];
    const float* in2 = inputs[2];
    const float* in3 = inputs[3];
    const float* in4 = inputs[4];
    const float* in5 = inputs[5];
    float* out0 = outputs[0];
    float* out1 = outputs[1];
    float* out2 = outputs[2];
    float* out3 = outputs[3];
    float* out4 = outputs[4];
    float* out5 = outputs[5];
    run(count, [=](int i, float g, float p) {
        const float s = sinf(kTwoPi * p);
        // Float products round by grouping, so regrouping these can change the last bits.
        out0[i] = (g * in0[i]) * s;
        out1[i] = (g * in1[i]) * s;
        out2[i] = (in2[i] * s) * g;
        out3[i] = (in3[i] * s) * g;
        out4[i] = (in4[i] * s) * g;
        out5[i] = (s * in5[i]) * g;
    });
}
