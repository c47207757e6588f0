/*
 * Allocates zeroed channel buffers and their written-frame counts, and frees both through
 * release(), which the destructor and a failing constructor share.
 */
#include "host/audio_channels.h"

AudioChannels::AudioChannels(uint32_t frames, uint32_t channels)
    : frameCount(frames), channelCount(channels), channelBuffers(new float*[channels]()), writtenFrames(nullptr)
{
    // An allocation failure part-way must not leak the channels made so far.
    try {
        for (uint32_t c = 0; c < channelCount; c++) {
            channelBuffers[c] = new float[frameCount]();
        }
        writtenFrames = new uint32_t[channelCount]();
    } catch (...) {
        release();
        throw;
    }
}

AudioChannels::~AudioChannels()
{
    release();
}

void AudioChannels::release()
{
    // Slots a failed constructor never reached are still null, because the pointer array starts
    // zeroed, and delete[] ignores null.
    for (uint32_t c = 0; c < channelCount; c++) {
        delete[] channelBuffers[c];
    }
    delete[] channelBuffers;
    channelBuffers = nullptr;
    delete[] writtenFrames;
    writtenFrames = nullptr;
}
