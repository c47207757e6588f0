#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render_loop.h"

// Feeds the plug-in from a sound file: a mono file reaches every host
// channel, a wider one goes channel by channel, host channels the file lacks
// get silence, and so does every frame past the end of the file.
class SoundFileInput : public InputSource {
public:
    // Throws std::runtime_error with the reason when the file cannot be read.
    explicit SoundFileInput(const std::string& path);
    ~SoundFileInput() override;

    SoundFileInput(const SoundFileInput&) = delete;
    SoundFileInput& operator=(const SoundFileInput&) = delete;

    int sampleRate() const { return info.samplerate; }
    int64_t frameCount() const { return info.frames; }

    void fill(float* block, int frames, int channels, int64_t position) override;

private:
    std::string path;
    SF_INFO info;
    SNDFILE* file;
    int64_t readPosition = 0;
    std::vector<float> fileFrames;
};
