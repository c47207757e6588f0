#pragma once

// How loud one voice can get on an input within +-1 while every parameter
// stays within its range. At 0 dB the level smoother adds 0.001 per sample and
// keeps 0.999 of its state: its steady state 0.001 / (1 - 0.999), with the
// constants in single precision, is about 1.0000129, not exactly 1. Rounded
// sample by sample from rest, it settles a little lower. Both are derived
// here with the plug-in's own constants and arithmetic, not assumed.
struct GainBound {
    // 0.001f / (1 - 0.999f), worked out exactly from the float constants.
    double steadyStateGain;
    // Where the smoother, rounded as the plug-in rounds it, stops rising from rest.
    float roundedPlateau;
    // The per-voice factor of the bound: the larger of the two.
    double voiceGain;
    // Rounding of the voice sums: this many units in the last place per voice.
    int ulpsPerVoice;

    // The largest magnitude the mix of `voices` voices may reach.
    double mixLimit(int voices) const;
};

GainBound deriveGainBound();
