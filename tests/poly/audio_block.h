#pragma once

#include <vector>

// Planar audio for driving a processor: one buffer per channel and the array
// of channel pointers a processor takes.
struct AudioBlock {
    AudioBlock(int channels, int frames, float fill = 0.0f)
        : data(channels, std::vector<float>(frames, fill)), pointers(channels)
    {
        for (int j = 0; j < channels; j++) pointers[j] = data[j].data();
    }

    // Channel pointers that start frame offset frames in.
    std::vector<float*> at(int offset)
    {
        std::vector<float*> shifted(pointers);
        for (float*& p : shifted) p += offset;
        return shifted;
    }

    float** channels() { return pointers.data(); }

    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};
