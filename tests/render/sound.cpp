/*
 * Reads and writes sound files through libsndfile and measures the samples held in memory. Files
 * pass through as interleaved floats, whatever sample format is on disk when reading. The peak and
 * frequency measurements work on a loaded sound and touch no file.
 */
#include "sound.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

Sound readSound(const std::string& path)
{
    Sound sound;
    // libsndfile wants the format field to be zero before it opens an ordinary file for reading.
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        ADD_FAILURE() << "cannot read " << path << ": " << sf_strerror(nullptr);
        return sound;
    }
    sound.sampleRate = info.samplerate;
    sound.channels = info.channels;
    sound.samples.resize(static_cast<size_t>(info.frames) * info.channels);
    // The readf call counts frames, not samples, so the buffer has to hold frames times channels.
    EXPECT_EQ(sf_readf_float(file, sound.samples.data(), info.frames), info.frames) << path;
    sf_close(file);
    return sound;
}

void writeSound(const std::string& path, const Sound& sound)
{
    SF_INFO info = {};
    info.samplerate = sound.sampleRate;
    info.channels = sound.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << "cannot write " << path << ": " << sf_strerror(nullptr);
    EXPECT_EQ(sf_writef_float(file, sound.samples.data(), sound.frames()), sound.frames());
    EXPECT_EQ(sf_close(file), 0);
}

float peakOf(const Sound& sound)
{
    float peak = 0.0f;
    for (float sample : sound.samples) peak = std::max(peak, std::fabs(sample));
    return peak;
}

double measureFrequency(const Sound& sound, int channel, double fromSeconds, double toSeconds)
{
    // Starts at 1 or later because the loop looks at the sample before i.
    const int64_t first = std::max<int64_t>(1, std::llround(fromSeconds * sound.sampleRate));
    const int64_t last = std::min<int64_t>(sound.frames(), std::llround(toSeconds * sound.sampleRate));
    double firstCrossing = -1.0;
    double lastCrossing = -1.0;
    int crossings = 0;
    for (int64_t i = first; i < last; i++) {
        const double before = sound.at(i - 1, channel);
        const double now = sound.at(i, channel);
        // Negative before and zero or more now: a sample of exactly 0 on the way up is counted
        // once, not twice.
        if (before < 0.0 && now >= 0.0) {
            // From -0.25 to 0.75 the fraction is -0.25 / -1.0, so the crossing lies 0.25 of a
            // sample after i - 1.
            const double where = static_cast<double>(i - 1) + before / (before - now);
            if (crossings == 0) firstCrossing = where;
            lastCrossing = where;
            crossings++;
        }
    }
    if (crossings < 2) return 0.0;
    // Crossings enclose one cycle fewer than their number: 11 of them spread over 1000 frames at
    // 48000 Hz give 10 * 48000 / 1000 = 480 Hz.
    return (crossings - 1) * sound.sampleRate / (lastCrossing - firstCrossing);
}
