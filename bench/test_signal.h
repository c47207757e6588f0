#pragma once

#include <cstdint>
#include <vector>

#include "support/noise_source.h"
#include "support/planar_block.h"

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
