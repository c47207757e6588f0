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

    // Whether a block of count frames into outputs [0, channels), reading
    // inputs [0, channels), can be rendered in lanes: at least one frame, and
    // no output overlapping an input or another output.
    static bool fits(int count, float* const* inputs, float* const* outputs, int channels);

    // Renders the voices that are not free (all voices when onlySounding is
    // false) into outputs [0, channels), which are written, not added to:
    // silence when no voice is rendered. Then renderedCount() voices are
    // listed in renderedVoice() in voice order with their peaks over those
    // channels in renderedPeak(). Allocates nothing.
    void render(int count, float* const* inputs, float* const* outputs, int channels, bool onlySounding);

    int renderedCount() const { return rendered; }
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
    int rendered = 0;
};
