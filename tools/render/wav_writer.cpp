/*
 * Writes a WAV file through libsndfile, throwing when the open, a write or the close in finish()
 * fails. finish() gives up the handle, so no write may follow it.
 */
#include "wav_writer.h"

#include <sndfile.h>

#include <stdexcept>

WavWriter::WavWriter(const std::string& filePath, int sampleRate, int channels, bool pcm16) : path(filePath)
{
    SF_INFO info = {};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | (pcm16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
    file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    // Out-of-range samples saturate in 16-bit files instead of wrapping round.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

WavWriter::~WavWriter()
{
    if (file != nullptr) sf_close(file);
}

void WavWriter::write(const float* block, int frames)
{
    if (sf_writef_float(file, block, frames) != frames) {
        throw std::runtime_error("writing " + path + " failed: " + sf_strerror(file));
    }
}

void WavWriter::finish()
{
    SNDFILE* closing = file;
    // Cleared before the close is checked, so that when finish() throws, the destructor does not
    // close the handle a second time.
    file = nullptr;
    if (sf_close(closing) != 0) throw std::runtime_error("closing " + path + " failed");
}
