#pragma once

#include <cstdint>
#include <vector>

#include "generated/reference_oscillator.h"

// Interleaved host blocks and what the plug-in must make of them, computed
// with the reference oscillator at its default controls (-24 dB, 1000 Hz).
class HostSignal {
public:
    HostSignal(int sampleRate, int hostChannels) : reference(sampleRate), channels(hostChannels) {}

    // Deterministic noise on every host channel.
    std::vector<float> input(int frames)
    {
        std::vector<float> block(static_cast<size_t>(frames) * channels);
        for (float& sample : block) {
            seed = seed * 1664525u + 1013904223u;
            sample = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        }
        return block;
    }

    // The interleaved output for `block`: the first six host channels through
    // the oscillator, missing instrument inputs silent, surplus host outputs 0.
    std::vector<float> expectedOutput(const std::vector<float>& block)
    {
        const int frames = static_cast<int>(block.size() / channels);
        std::vector<std::vector<float>> planar(6, std::vector<float>(frames, 0.0f));
        float* pointers[6];
        for (int c = 0; c < 6; c++) {
            pointers[c] = planar[c].data();
            for (int f = 0; f < frames && c < channels; f++) planar[c][f] = block[f * channels + c];
        }
        reference.run(-24.0f, 1000.0f, frames, pointers, pointers);
        std::vector<float> out(block.size(), 0.0f);
        for (int f = 0; f < frames; f++) {
            for (int c = 0; c < channels && c < 6; c++) out[f * channels + c] = planar[c][f];
        }
        return out;
    }

    ReferenceOscillator reference;
    int channels;

private:
    uint32_t seed = 2024u;
};
