#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/float_bits.h"
#include "support/noise_source.h"

// Planar audio for driving a processor: one buffer per channel and the array
// of channel pointers a processor's compute takes. Copies point at their own
// samples.
struct PlanarBlock {
    PlanarBlock(int channelCount, int frames, float fill = 0.0f)
        : samples(channelCount, std::vector<float>(frames, fill))
    {
        point();
    }
    PlanarBlock(const PlanarBlock& other) : samples(other.samples) { point(); }
    PlanarBlock(PlanarBlock&& other) : samples(std::move(other.samples)) { point(); }
    PlanarBlock& operator=(const PlanarBlock& other)
    {
        samples = other.samples;
        point();
        return *this;
    }

    // Deterministic noise in [-1, 1) on every channel, each its own signal.
    static PlanarBlock noise(int channelCount, int frames, uint32_t seed)
    {
        PlanarBlock block(channelCount, frames);
        NoiseSource source(seed);
        for (auto& channel : block.samples)
            for (float& sample : channel) sample = source.next();
        return block;
    }

    float** channels() { return pointers.data(); }

    // Channel pointers that start `offset` frames in.
    std::vector<float*> at(int offset)
    {
        std::vector<float*> shifted(pointers);
        for (float*& p : shifted) p += offset;
        return shifted;
    }

    std::vector<std::vector<float>> samples;
    std::vector<float*> pointers;

private:
    void point()
    {
        pointers.clear();
        for (auto& channel : samples) pointers.push_back(channel.data());
    }
};

// The first sample whose bit pattern differs among the first `frames` frames
// (all of them when negative), described for a failure message; empty when
// the blocks are identical there.
inline std::string firstDifference(const PlanarBlock& actual, const PlanarBlock& expected, int frames = -1)
{
    if (actual.samples.size() != expected.samples.size()) return "channel counts differ";
    for (size_t c = 0; c < expected.samples.size(); c++) {
        const size_t length = frames < 0 ? expected.samples[c].size() : static_cast<size_t>(frames);
        if (actual.samples[c].size() < length || expected.samples[c].size() < length) return "lengths differ";
        const long f = firstDifferingSample(actual.samples[c].data(), expected.samples[c].data(), length);
        if (f >= 0) {
            return describeDifference("channel " + std::to_string(c) + " frame " + std::to_string(f),
                                      actual.samples[c][f], expected.samples[c][f]);
        }
    }
    return {};
}
