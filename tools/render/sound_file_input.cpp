/*
 * Reads a sound file through libsndfile and hands it out as interleaved blocks from whatever frame
 * position is asked for. The handle opened in the constructor is held until the destructor closes
 * it, and consecutive blocks read on without seeking.
 */
#include "sound_file_input.h"

#include <algorithm>
#include <stdexcept>

SoundFileInput::SoundFileInput(const std::string& filePath) : path(filePath), info()
{
    file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
}

SoundFileInput::~SoundFileInput()
{
    sf_close(file);
}

void SoundFileInput::fill(float* block, int frames, int channels, int64_t position)
{
    std::fill(block, block + static_cast<size_t>(frames) * channels, 0.0f);
    if (position != readPosition) {
        if (sf_seek(file, std::min<int64_t>(position, info.frames), SEEK_SET) < 0) {
            throw std::runtime_error("cannot seek in " + path + ": " + sf_strerror(file));
        }
        readPosition = position;
    }
    fileFrames.resize(static_cast<size_t>(frames) * info.channels);
    const sf_count_t read = sf_readf_float(file, fileFrames.data(), frames);
    // Advances by the frames asked for, not those read, so a run of consecutive blocks past the
    // end needs no further seek.
    readPosition += frames;
    for (sf_count_t f = 0; f < read; f++) {
        const float* in = &fileFrames[static_cast<size_t>(f) * info.channels];
        float* out = &block[static_cast<size_t>(f) * channels];
        if (info.channels == 1) {
            std::fill(out, out + channels, in[0]);
        } else {
            std::copy(in, in + std::min(info.channels, channels), out);
        }
    }
}
