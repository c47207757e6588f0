/*
 * Draws the random arguments a test host hands to the plug-in: sizes, rates, samples, parameter
 * values and note data. Many functions mix a table of edge cases with a draw from the ordinary
 * range, so that limits turn up far more often than an even draw would give. Nothing is kept
 * between calls except in the RandomSource passed in.
 */
#include "host_values.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace host_values {

int blockSize(RandomSource& random)
{
    static const int edges[] = {-1, 0, 1, 2, 63, 64, 4095, 4096, 4097, 8191, 8192};
    // One roll decides: a quarter edges, 72% sizes up to 8192, and the last 3% larger ones.
    const double roll = random.unit();
    if (roll < 0.25) return random.pick(edges);
    if (roll < 0.97) return random.intBetween(1, 8192);
    return random.intBetween(8193, 65536);
}

int voices(RandomSource& random)
{
    // 1, 2, 4 and 8 are listed twice to come up more often.
    static const int counts[] = {INT_MIN, -1, 0, 1, 1, 2, 2, 3, 4, 4, 5, 8, 8, 16, 32};
    return random.pick(counts);
}

int sampleRate(RandomSource& random)
{
    static const int rates[] = {-1, 0, 1, 8000, 22050, 44100, 48000, 96000, 192000, 192001, 384000, 768000};
    return random.chance(0.6) ? random.pick(rates) : random.intBetween(-1, 768000);
}

int frames(RandomSource& random)
{
    static const int edges[] = {0, 1, 2, 255, 256, 512, 1024, 4095, 4096, 4097, 8191, 8192};
    const double roll = random.unit();
    if (roll < 0.3) return random.pick(edges);
    if (roll < 0.8) return random.intBetween(0, 1024);
    return random.intBetween(0, 8192);
}

int channels(RandomSource& random)
{
    static const int common[] = {1, 2, 6, 8};
    return random.chance(0.5) ? random.pick(common) : random.intBetween(0, 16);
}

float tameSample(RandomSource& random)
{
    // Everything here lies within +-1, including both zeros and subnormals that an even draw would
    // practically never give.
    static const float edges[] = {0.0f, -0.0f, 1.0f, -1.0f, FLT_MIN, -FLT_MIN, FLT_TRUE_MIN, -FLT_TRUE_MIN,
                                  0.99999994f, -0.99999994f, 1e-30f};
    if (random.chance(0.02)) return random.pick(edges);
    return static_cast<float>(random.unit() * 2.0 - 1.0);
}

float wildSample(RandomSource& random)
{
    static const float wild[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                                 INFINITY, -INFINITY, FLT_MAX, -FLT_MAX, 1e30f, -1e30f, 2.0f, -1.0000001f, 1e6f};
    return random.chance(0.5) ? random.pick(wild) : tameSample(random);
}

float valueWithin(RandomSource& random, float min, float max)
{
    const double roll = random.unit();
    if (roll < 0.2) return min;
    if (roll < 0.4) return max;
    // Worked out in double: for -96 to 0 and a roll of 0.25 this is -96 + 96 * 0.25 = -72.
    const float value = static_cast<float>(min + (static_cast<double>(max) - min) * random.unit());
    // Rounding may land a hair outside; the edges are always inside.
    return value < min ? min : (value > max ? max : value);
}

float valueOutside(RandomSource& random, float min, float max)
{
    // Some of these can fall inside the range: for 20 to 24000, min * 4 - 1 is 79. The loop below
    // therefore tests each pick and draws again.
    const float candidates[] = {std::numeric_limits<float>::quiet_NaN(),
                                -std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::signaling_NaN(),
                                INFINITY,
                                -INFINITY,
                                FLT_TRUE_MIN,
                                -FLT_TRUE_MIN,
                                FLT_MIN / 4.0f,
                                -FLT_MIN / 4.0f,
                                FLT_MAX,
                                -FLT_MAX,
                                std::nextafter(max, INFINITY),
                                std::nextafter(min, -INFINITY),
                                max * 4.0f + 1.0f,
                                min * 4.0f - 1.0f,
                                1e9f,
                                -1e9f};
    for (int attempt = 0; attempt < 16; attempt++) {
        const float value = random.pick(candidates);
        // The negated test lets NaN count as outside.
        if (!(value >= min && value <= max)) return value;
    }
    // NaN lies outside every range, so the result holds even after 16 unlucky picks.
    return std::numeric_limits<float>::quiet_NaN();
}

int parameterIndex(RandomSource& random, int count)
{
    static const int far[] = {-1, -2, INT_MIN, INT_MAX, 1 << 20, -(1 << 20), 1000, 65536};
    // With an empty table no index is valid, so this draw is skipped.
    if (count > 0 && random.chance(0.8)) return random.intBetween(0, count - 1);
    // Starts at the first index past the table: 3 for a count of 3.
    if (random.chance(0.3)) return count + random.intBetween(0, 3);
    return random.pick(far);
}

int noteNumber(RandomSource& random)
{
    static const int far[] = {-1, 128, 255, 1000, -1000, 100000, INT_MIN, INT_MAX, INT_MAX - 1, INT_MIN + 1};
    return random.chance(0.85) ? random.intBetween(0, 127) : random.pick(far);
}

int channel(RandomSource& random)
{
    static const int far[] = {-1, 16, 255, INT_MIN, INT_MAX};
    return random.chance(0.8) ? random.intBetween(0, 15) : random.pick(far);
}

int controller(RandomSource& random)
{
    static const int far[] = {-1, 128, 1000, INT_MIN, INT_MAX};
    const double roll = random.unit();
    // 120 and 123 get a quarter each, on top of their share of the 0 to 127 draw.
    if (roll < 0.25) return 120;
    if (roll < 0.5) return 123;
    if (roll < 0.9) return random.intBetween(0, 127);
    return random.pick(far);
}

}  // namespace host_values
