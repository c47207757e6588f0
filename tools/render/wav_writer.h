#pragma once

#include <sndfile.h>

#include <string>

#include "render_loop.h"

// Writes interleaved float blocks to a WAV file as 32-bit float or 16-bit PCM.
class WavWriter : public OutputSink {
public:
    // Throws std::runtime_error with the reason when the file cannot be made.
    WavWriter(const std::string& path, int sampleRate, int channels, bool pcm16);
    ~WavWriter() override;

    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    void write(const float* block, int frames) override;
    // Closes the file; throws if it could not be completed.
    void finish();

private:
    std::string path;
    SNDFILE* file;
};
