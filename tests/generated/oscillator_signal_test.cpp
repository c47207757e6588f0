// What the oscillator sounds like: a sine at the set frequency and level, and
// no read outside its table whatever is written into the frequency control.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "generated/mydsp.h"
#include "generated/reference_oscillator.h"
#include "support/planar_block.h"

namespace {

constexpr int kRate = 48000;

struct SineMeasure {
    float peak = 0.0f;
    int upwardCrossings = 0;
};

// Runs `frames` frames of constant 1.0 input and measures every output channel.
std::vector<SineMeasure> measure(mydsp& oscillator, int frames)
{
    PlanarBlock block(ReferenceOscillator::kChannels, frames, 1.0f);
    oscillator.compute(frames, block.channels(), block.channels());
    std::vector<SineMeasure> result(6);
    for (int c = 0; c < 6; c++) {
        for (int f = 0; f < frames; f++) {
            const float s = block.samples[c][f];
            result[c].peak = std::max(result[c].peak, std::fabs(s));
            if (f > 0 && block.samples[c][f - 1] < 0.0f && s >= 0.0f) result[c].upwardCrossings++;
        }
    }
    return result;
}

void settle(mydsp& oscillator, int frames)
{
    PlanarBlock block(ReferenceOscillator::kChannels, frames, 1.0f);
    oscillator.compute(frames, block.channels(), block.channels());
}

// Holds the controls at a bad pair for heldFrames, sets them back to 0 dB at
// 1 kHz, and expects that sine on the first output once the smoothers are back.
void expectFullLevelKiloHertzSineAfter(float badVolume, float badFreq, int heldFrames)
{
    mydsp oscillator;
    oscillator.init(kRate);
    oscillator.volumeZone = badVolume;
    oscillator.freqZone = badFreq;
    settle(oscillator, heldFrames);
    oscillator.volumeZone = 0.0f;
    oscillator.freqZone = 1000.0f;
    // The smoother needs about 70 ms per decade to come back from far below.
    settle(oscillator, 4 * kRate);
    const auto channels = measure(oscillator, kRate);
    EXPECT_NEAR(channels[0].peak, 1.0f, 2e-3f);
    EXPECT_NEAR(channels[0].upwardCrossings, 1000, 1);
}

class HeldFrequency : public testing::TestWithParam<float> {};

TEST_P(HeldFrequency, zero_dB_on_a_constant_input_is_a_sine_of_peak_one_at_the_set_frequency_on_every_output)
{
    const float freq = GetParam();
    mydsp oscillator;
    oscillator.init(kRate);
    oscillator.volumeZone = 0.0f;
    oscillator.freqZone = freq;
    settle(oscillator, kRate / 2);
    const auto channels = measure(oscillator, kRate);
    for (int c = 0; c < 6; c++) {
        EXPECT_NEAR(channels[c].peak, 1.0f, 2e-3f) << "channel " << c;
        EXPECT_NEAR(channels[c].upwardCrossings, freq, 1.0) << "channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Frequencies, HeldFrequency, testing::Values(50.0f, 440.0f, 1000.0f, 5000.0f));

struct BadFrequency {
    const char* name;
    float freq;
};

std::ostream& operator<<(std::ostream& out, const BadFrequency& c)
{
    return out << c.name;
}

const BadFrequency kBadFrequencies[] = {
    {"nan", std::numeric_limits<float>::quiet_NaN()},
    {"minus_infinity", -std::numeric_limits<float>::infinity()},
    {"plus_infinity", std::numeric_limits<float>::infinity()},
    {"minus_1e30", -1e30f},
    {"minus_5e6", -5e6f},
    {"minus_tiny", -1e-3f},
};

std::string badName(const testing::TestParamInfo<BadFrequency>& info)
{
    return info.param.name;
}

class OutOfRangeFrequency : public testing::TestWithParam<BadFrequency> {};

TEST_P(OutOfRangeFrequency, keeps_the_phase_inside_the_table_and_the_output_equal_to_the_formulas)
{
    mydsp oscillator;
    oscillator.init(kRate);
    ReferenceOscillator reference(kRate);
    oscillator.volumeZone = 0.0f;
    settle(oscillator, 2000);
    PlanarBlock warmUp(ReferenceOscillator::kChannels, 2000, 1.0f);
    reference.run(0.0f, 1000.0f, 2000, warmUp.channels(), warmUp.channels());

    oscillator.freqZone = GetParam().freq;
    for (int block = 0; block < 40; block++) {
        PlanarBlock actual(ReferenceOscillator::kChannels, 256, 1.0f);
        PlanarBlock expected(ReferenceOscillator::kChannels, 256, 1.0f);
        oscillator.compute(256, actual.channels(), actual.channels());
        reference.run(0.0f, GetParam().freq, 256, expected.channels(), expected.channels());
        ASSERT_GE(oscillator.phaseState[1], 0.0f) << "block " << block;
        ASSERT_LT(oscillator.phaseState[1], 1.0f) << "block " << block;
        ASSERT_EQ(firstDifference(actual, expected, 256), "") << "block " << block;
        for (const auto& channel : actual.samples)
            for (float s : channel) ASSERT_TRUE(std::isfinite(s) && std::fabs(s) <= 1.001f) << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Frequencies, OutOfRangeFrequency, testing::ValuesIn(kBadFrequencies), badName);

// A bad control value held for a while, then the controls set back to 0 dB
// at 1 kHz: finite frequencies far below zero are held for a second, the
// non-finite values for 1000 frames.
struct Recovery {
    const char* name;
    float volume;
    float freq;
    int heldFrames;
};

std::ostream& operator<<(std::ostream& out, const Recovery& c)
{
    return out << c.name;
}

const Recovery kRecoveries[] = {
    {"freq_minus_1e30", 0.0f, -1e30f, kRate},
    {"freq_minus_5e6", 0.0f, -5e6f, kRate},
    {"freq_minus_tiny", 0.0f, -1e-3f, kRate},
    {"freq_nan", 0.0f, std::numeric_limits<float>::quiet_NaN(), 1000},
    {"freq_minus_infinity", 0.0f, -std::numeric_limits<float>::infinity(), 1000},
    {"freq_plus_infinity", 0.0f, std::numeric_limits<float>::infinity(), 1000},
    {"volume_plus_infinity", std::numeric_limits<float>::infinity(), 1000.0f, 1000},
};

class ControlRecovery : public testing::TestWithParam<Recovery> {};

TEST_P(ControlRecovery, the_full_level_kilohertz_sine_returns_once_the_controls_are_valid_again)
{
    expectFullLevelKiloHertzSineAfter(GetParam().volume, GetParam().freq, GetParam().heldFrames);
}

INSTANTIATE_TEST_SUITE_P(BadValues, ControlRecovery, testing::ValuesIn(kRecoveries),
                         [](const testing::TestParamInfo<Recovery>& info) { return std::string(info.param.name); });

}  // namespace
