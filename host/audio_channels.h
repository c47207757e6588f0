#pragma once

#include <algorithm>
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

    // Frames [0, frames) of a channel were written with anything.
    void noteWritten(uint32_t channel, uint32_t frames)
    {
        writtenFrames[channel] = std::max(writtenFrames[channel], frames);
    }

    // Frames [0, frames) of a channel become silence. Only the frames written
    // since the channel was last silent are cleared: a host with fewer
    // channels than the instrument costs no clearing block after block.
    void silence(uint32_t channel, uint32_t frames)
    {
        const uint32_t written = writtenFrames[channel];
        if (written == 0) return;
        std::fill_n(channelBuffers[channel], std::min(frames, written), 0.0f);
        if (frames >= written) writtenFrames[channel] = 0;
    }

    uint32_t frameCount;
    uint32_t channelCount;
    float** channelBuffers;

private:
    void release();

    // Per channel, how many of its first frames may hold other than silence.
    uint32_t* writtenFrames;
};
