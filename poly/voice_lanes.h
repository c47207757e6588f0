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
    // Lanes for these voices and blocks of up to maxFrames frames, or none
    // when a voice plays another processor.
    static std::unique_ptr<VoiceLanes> forVoices(const std::vector<dsp_voice*>& voices, int maxFrames);

    // Lists the voices to render, those that are not free (all voices when
    // onlySounding is false), in voice order in listedVoice(), and renders
    // the first of them in lanes, reading inputs [0, channels) and writing
    // outputs [0, channels), not adding to them. Whole groups go in lanes,
    // and the last group too when it fills at least half the lanes; a few
    // voices cost less one by one. A one-frame block renders every listed voice,
    // one after another. Nothing goes in lanes when the block is
    // empty or longer than maxFrames, or an output overlaps one of the inputCount inputs or another
    // output. The listed voices left are for the caller to add after these.
    // Returns how many it rendered, their peaks over those channels in
    // renderedPeak(); with none, the outputs are left as they are. Allocates
    // nothing.
    int render(int count, float* const* inputs, int inputCount, float* const* outputs, int channels,
               bool onlySounding);

    int listedCount() const { return listed; }
    int listedVoice(int i) const { return voiceIndex[i]; }
    float renderedPeak(int i) const { return peaks[i]; }

private:
    VoiceLanes(const std::vector<dsp_voice*>& voices, int maxFrames);

    const std::vector<dsp_voice*>& voices;
    std::vector<mydsp*> oscillators;  // each voice's processor, in voice order
    // The block's listed voices, sized at construction.
    std::vector<mydsp*> renderedOscillators;
    std::vector<int> voiceIndex;
    std::vector<float> peaks;
    // Per frame the largest input of each operand order, for the peaks.
    std::vector<float> largestInputs;
    int maxFrames;
    int listed = 0;
};
