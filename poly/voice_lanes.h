#pragma once

#include <memory>
#include <vector>

#include "poly/dsp_voice.h"

class mydsp;

// Renders an instrument's voices side by side in vector lanes, with the bits
// each voice gives on its own. It takes over only when every voice plays the
// oscillator processor itself, and only for blocks whose buffers it can
// render in runs; the instrument renders every other block voice by voice.
class VoiceLanes {
public:
    // Lanes for these voices, or none when a voice plays another processor.
    static std::unique_ptr<VoiceLanes> forVoices(const std::vector<dsp_voice*>& voices);

    // Whether a block of count frames into outputs [0, channels) can be
    // rendered in lanes: at least one frame, and no output overlapping an
    // input or another output.
    static bool fits(int count, float* const* inputs, int inputCount, float* const* outputs, int channels);

    // Renders in lanes the first of the voices that are not free (of all
    // voices when onlySounding is false), reading inputs [0, channels) and
    // writing outputs [0, channels), not adding to them. Whole groups go in
    // lanes, and the last group too when it fills at least half the lanes; a
    // few voices cost less one by one, so the voices left are for the caller
    // to add after these. Returns how many voices it rendered, listed in
    // renderedVoice() in voice order with their peaks over those channels in
    // renderedPeak(); with none, the outputs are left as they are. Allocates
    // nothing.
    int render(int count, float* const* inputs, float* const* outputs, int channels, bool onlySounding);

    int renderedVoice(int i) const { return voiceIndex[i]; }
    float renderedPeak(int i) const { return peaks[i]; }

private:
    explicit VoiceLanes(const std::vector<dsp_voice*>& voices);

    const std::vector<dsp_voice*>& voices;
    std::vector<mydsp*> oscillators;  // each voice's processor, in voice order
    // The block's rendered voices, sized at construction.
    std::vector<mydsp*> renderedOscillators;
    std::vector<int> voiceIndex;
    std::vector<float> peaks;
};
