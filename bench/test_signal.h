#pragma once

#include <cstdint>
#include <vector>

#include "support/noise_source.h"


// Planar channels with the pointer array a processor's compute takes.
class PlanarBuffers {
public:
    PlanarBuffers(int channels, int frames, uint32_t seed) : samples(channels, std::vector<float>(frames))
    {
        NoiseSource noise(seed);
        for (auto& channel : samples) {
            for (float& sample : channel) sample = noise.next();
            pointers.push_back(channel.data());
        }
    }
    float** channels() { return pointers.data(); }

private:
    std::vector<std::vector<float>> samples;
    std::vector<float*> pointers;
};

// One interleaved host block of noise.
inline std::vector<float> interleavedNoise(int channels, int frames, uint32_t seed)
{
    NoiseSource noise(seed);
    std::vector<float> block(static_cast<size_t>(channels) * frames);
    for (float& sample : block) sample = noise.next();
    return block;
}

// The notes the instrument benchmarks hold: spread over four octaves from
// E2, so voices wrap their phase at different rates as a chord would.
inline int benchmarkPitch(int voice)
{
    return 40 + (voice * 5) % 48;
}
