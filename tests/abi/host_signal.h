#pragma once

#include <cstdint>
#include <vector>

#include "generated/reference_oscillator.h"
#include "support/noise_source.h"

// Interleaved host blocks and what the plug-in must make of them when one voice
// sounds, computed with the reference oscillator at the voice's controls:
// -24 dB, and by default the frequency of the test note.
class HostSignal {
public:
    HostSignal(int sampleRate, int hostChannels, float frequency = 440.0f)
        : reference(sampleRate), channels(hostChannels), frequency(frequency)
    {
    }

    // Deterministic noise on every host channel.
    std::vector<float> input(int frames)
    {
        std::vector<float> block(static_cast<size_t>(frames) * channels);
        for (float& sample : block) sample = noise.next();
        return block;
    }

    // The interleaved output for `block`: the first six host channels through
    // the voice's oscillator, missing instrument inputs silent, surplus host
    // outputs 0. The instrument adds each voice into a cleared output, so a
    // -0 sample of the voice comes out as +0.
    std::vector<float> expectedOutput(const std::vector<float>& block)
    {
        const int frames = static_cast<int>(block.size() / channels);
        std::vector<std::vector<float>> planar(6, std::vector<float>(frames, 0.0f));
        float* pointers[6];
        for (int c = 0; c < 6; c++) {
            pointers[c] = planar[c].data();
            for (int f = 0; f < frames && c < channels; f++) planar[c][f] = block[f * channels + c];
        }
        reference.run(-24.0f, frequency, frames, pointers, pointers);
        std::vector<float> out(block.size(), 0.0f);
        for (int f = 0; f < frames; f++) {
            for (int c = 0; c < channels && c < 6; c++) out[f * channels + c] = 0.0f + planar[c][f];
        }
        return out;
    }

    ReferenceOscillator reference;
    int channels;
    float frequency;

private:
    NoiseSource noise{2024u};
};
