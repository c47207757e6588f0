#pragma once

#include <cstdint>

// One block of planar audio: channelCount buffers of frameCount floats each,
// zero-filled at construction. channelBuffers is what a processor's compute
// receives as its inputs or outputs.
class AudioChannels {
public:
    AudioChannels(uint32_t frameCount, uint32_t channelCount);
    virtual ~AudioChannels();

    AudioChannels(const AudioChannels&) = delete;
    AudioChannels& operator=(const AudioChannels&) = delete;

    uint32_t frameCount;
    uint32_t channelCount;
    float** channelBuffers;

private:
    void release();
};
