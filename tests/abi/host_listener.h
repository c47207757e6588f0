#pragma once

#include <cmath>
#include <vector>

#include "plugin_fixture.h"

// Plays a context the way a host's audio callback does, on a constant input,
// and measures what comes out of host channel 0.
class HostListener {
public:
    HostListener(ZelvoContext* context, int blockSize, int sampleRate, int channels = 2, float input = 1.0f)
        : rate(sampleRate), context(context), blockSize(blockSize), channels(channels), input(input)
    {
    }

    // One block; returns host channel 0 of it.
    std::vector<float> block(float inputValue)
    {
        std::vector<float> buffer(static_cast<size_t>(blockSize) * channels, inputValue);
        plugin().Zelvo_process(context, buffer.data(), buffer.data(), blockSize, channels);
        std::vector<float> left(blockSize);
        for (int f = 0; f < blockSize; f++) left[f] = buffer[static_cast<size_t>(f) * channels];
        return left;
    }
    std::vector<float> block() { return block(input); }

    // Channel 0 over `seconds`, in whole blocks.
    std::vector<float> listen(double seconds)
    {
        std::vector<float> all;
        const long frames = static_cast<long>(seconds * rate);
        while (static_cast<long>(all.size()) < frames) {
            const std::vector<float> one = block();
            all.insert(all.end(), one.begin(), one.end());
        }
        return all;
    }

    int rate;

private:
    ZelvoContext* context;
    int blockSize;
    int channels;
    float input;
};

inline float peakOf(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float s : samples) peak = std::fmax(peak, std::fabs(s));
    return peak;
}

inline double rmsOf(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
}

// Frequency from the mean period between upward zero crossings.
inline double frequencyOf(const std::vector<float>& samples, int sampleRate)
{
    long first = -1, last = -1, crossings = 0;
    for (size_t i = 1; i < samples.size(); i++) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            if (first < 0) first = static_cast<long>(i);
            last = static_cast<long>(i);
            crossings++;
        }
    }
    if (crossings < 2) return 0.0;
    return static_cast<double>(crossings - 1) * sampleRate / static_cast<double>(last - first);
}
