#include "gain_bound.h"

#include <algorithm>
#include <cfloat>
#include <stdexcept>

namespace {

constexpr float kDecay = 0.999f;
constexpr float kStep = 0.001f;

// One step of the level smoother at 0 dB, rounded as the plug-in rounds it.
float smootherStep(float gain)
{
    volatile float decayed = gain * kDecay;
    volatile float next = decayed + kStep;
    return next;
}

}  // namespace

double GainBound::mixLimit(int voices) const
{
    if (voices <= 0) return 0.0;
    return static_cast<double>(voices) * voiceGain * (1.0 + ulpsPerVoice * static_cast<double>(FLT_EPSILON));
}

GainBound deriveGainBound()
{
    float gain = 0.0f;
    float highest = 0.0f;
    for (int step = 0; step < 10000000; step++) {
        const float next = smootherStep(gain);
        highest = std::max(highest, next);
        if (next == gain) break;
        gain = next;
    }
    // The rounded smoother is monotonic, so a value it does not leave upwards
    // bounds every trajectory that starts at or below it, whatever in-range
    // volumes (smaller steps) come in between.
    if (!(smootherStep(highest) <= highest)) throw std::logic_error("the level smoother does not settle");
    const double steadyState = static_cast<double>(kStep) / (1.0 - static_cast<double>(kDecay));
    return GainBound{steadyState, highest, std::max(steadyState, static_cast<double>(highest)), 4};
}
