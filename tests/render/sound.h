#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Interleaved float frames read from or written to a sound file.
struct Sound {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
    float at(int64_t frame, int channel) const { return samples[static_cast<size_t>(frame * channels + channel)]; }
};

// Fails the calling test (and returns an empty sound) when the file is unreadable.
Sound readSound(const std::string& path);
// Writes a 32-bit float WAV file.
void writeSound(const std::string& path, const Sound& sound);

// The largest absolute sample of the sound.
float peakOf(const Sound& sound);

// The frequency of the steady tone on `channel` between the two times, from
// the first and last rising zero crossings in that stretch (each placed between
// its two samples by linear interpolation) and the number of whole cycles
// between them. 0 when there are fewer than two crossings.
double measureFrequency(const Sound& sound, int channel, double fromSeconds, double toSeconds);
