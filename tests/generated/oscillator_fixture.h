#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "generated/reference_oscillator.h"
#include "support/noise_source.h"

// Six planar channels of a fixed length with the pointer arrays a processor's
// compute expects.
struct PlanarBlock {
    explicit PlanarBlock(int frames, float fill = 0.0f) : samples(6, std::vector<float>(frames, fill))
    {
        for (int c = 0; c < 6; c++) pointers[c] = samples[c].data();
    }
    float** channels() { return pointers; }

    std::vector<std::vector<float>> samples;
    float* pointers[6];
};


// The first sample whose bit pattern differs, described for a failure message;
// empty when the blocks are identical.
inline std::string firstBitDifference(PlanarBlock& actual, PlanarBlock& expected, int frames)
{
    for (int c = 0; c < 6; c++) {
        for (int f = 0; f < frames; f++) {
            const float a = actual.samples[c][f];
            const float e = expected.samples[c][f];
            if (floatBits(a) != floatBits(e)) {
                std::ostringstream out;
                out.precision(9);
                out << "channel " << c << " frame " << f << ": got " << a << ", expected " << e;
                return out.str();
            }
        }
    }
    return {};
}
