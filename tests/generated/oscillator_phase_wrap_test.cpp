// The phase step whose sum lands exactly on 1.0: it must wrap to 0 like any
// other, or the lookup reads past the end of the sine table.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "generated/mydsp.h"
#include "generated/reference_oscillator.h"
#include "support/float_bits.h"
#include "support/planar_block.h"

namespace {

TEST(PhaseWrap, one_and_the_values_around_it_wrap_into_zero_to_one)
{
    const float belowOne = std::nextafter(1.0f, 0.0f);
    const float aboveOne = std::nextafter(1.0f, 2.0f);
    EXPECT_EQ(floatBits(mydsp::wrapPhase(1.0f)), floatBits(0.0f));
    EXPECT_EQ(floatBits(mydsp::wrapPhase(belowOne)), floatBits(belowOne));
    EXPECT_EQ(floatBits(mydsp::wrapPhase(aboveOne)), floatBits(aboveOne - 1.0f));
    EXPECT_EQ(floatBits(mydsp::wrapPhase(2.0f)), floatBits(0.0f));
}

// t - floorf(t), restarted at +0 where that is not in [0, 1): the wrap
// written plainly, for the phases on both sides of each edge of (0, 2), the
// range the wrap handles without rounding, and far outside it.
float plainWrap(float t)
{
    const float phase = t - std::floor(t);
    return phase >= 0.0f && phase < 1.0f ? phase : 0.0f;
}

TEST(PhaseWrap, every_phase_wraps_as_t_minus_its_floor_on_both_sides_of_zero_one_and_two)
{
    const float phases[] = {
        0.0f, -0.0f, std::nextafter(0.0f, 1.0f), 1e-30f, 0.25f, std::nextafter(1.0f, 0.0f), 1.0f,
        std::nextafter(1.0f, 2.0f), 1.5f, std::nextafter(2.0f, 0.0f), 2.0f, std::nextafter(2.0f, 3.0f), 2.75f,
        -std::nextafter(0.0f, 1.0f), -1e-9f, -0.5f, -1.0f, -1.25f, 12345.678f, 16777216.0f, -16777216.0f,
        INFINITY, -INFINITY, NAN};
    for (float t : phases) {
        EXPECT_EQ(floatBits(mydsp::wrapPhase(t)), floatBits(plainWrap(t))) << "phase " << t;
    }
}

struct WrapCase {
    const char* name;
    float freq;
    int frames;
    int wrapAt;  // the frame whose phase sum is exactly 1.0f
};

std::ostream& operator<<(std::ostream& out, const WrapCase& c)
{
    return out << c.name;
}

constexpr int kRate = 48000;
constexpr float kGain = 0.25f;

// The smoothers' state both sides start from: the level settled, the
// frequency at the control's value.
ReferenceOscillator startingAt(float freq, float phase)
{
    ReferenceOscillator reference(kRate);
    reference.gainPrev = kGain;
    reference.freqPrev = freq;
    reference.phasePrev = phase;
    return reference;
}

// The sum frame `wrapAt` forms from a starting phase: the steps before it run
// through the reference, the last one is formed as the oscillator forms it.
float phaseSumAt(const WrapCase& c, float startPhase)
{
    ReferenceOscillator reference = startingAt(c.freq, startPhase);
    PlanarBlock scratch(ReferenceOscillator::kChannels, c.wrapAt + 1, 1.0f);
    reference.run(0.0f, c.freq, c.wrapAt, scratch.channels(), scratch.channels());
    const float freq = reference.freqPrev * 0.999f + 0.001f * c.freq;
    return freq * reference.period + reference.phasePrev;
}

// A starting phase below 1 from which frame `wrapAt` sums to exactly 1.0f,
// found among the floats around the estimate; NaN if there is none.
float startPhaseLandingOnOne(const WrapCase& c)
{
    const double step = static_cast<double>(c.freq) / kRate;
    float phase = static_cast<float>(1.0 - step * (c.wrapAt + 1));
    for (int i = 0; i < 512; i++) phase = std::nextafter(phase, 0.0f);
    for (int i = 0; i < 1024 && phase < 1.0f; i++, phase = std::nextafter(phase, 1.0f)) {
        if (floatBits(phaseSumAt(c, phase)) == floatBits(1.0f)) return phase;
    }
    return NAN;
}

class PhaseSumOfOne : public testing::TestWithParam<WrapCase> {};

TEST_P(PhaseSumOfOne, wraps_to_zero_bit_for_bit_with_the_formulas_and_keeps_the_phase_below_one)
{
    const WrapCase& c = GetParam();
    const float start = startPhaseLandingOnOne(c);
    ASSERT_FALSE(std::isnan(start)) << "no starting phase lands the sum on 1.0";

    mydsp oscillator;
    oscillator.init(kRate);
    oscillator.freqZone = c.freq;
    oscillator.volumeZone = 0.0f;
    const ReferenceOscillator from = startingAt(c.freq, start);
    oscillator.gainState[0] = oscillator.gainState[1] = from.gainPrev;
    oscillator.freqState[0] = oscillator.freqState[1] = from.freqPrev;
    oscillator.phaseState[0] = oscillator.phaseState[1] = from.phasePrev;

    PlanarBlock actual = PlanarBlock::noise(ReferenceOscillator::kChannels, c.frames, 31u);
    PlanarBlock expected = actual;
    oscillator.compute(c.frames, actual.channels(), actual.channels());
    ReferenceOscillator reference = from;
    reference.run(0.0f, c.freq, c.frames, expected.channels(), expected.channels());

    EXPECT_EQ(firstDifference(actual, expected), "");
    EXPECT_GE(oscillator.phaseState[1], 0.0f);
    EXPECT_LT(oscillator.phaseState[1], 1.0f);
    EXPECT_EQ(floatBits(oscillator.phaseState[1]), floatBits(reference.phasePrev));
}

// A one-frame block takes the frame-by-frame path, longer blocks the runs of
// frames; the tiny step is the last phase below one plus less than an ulp.
const WrapCase kWrapCases[] = {
    {"kilohertz_in_a_one_frame_block", 1000.0f, 1, 0},
    {"kilohertz_first_frame_of_a_long_block", 1000.0f, 64, 0},
    {"kilohertz_inside_a_run_of_frames", 1000.0f, 64, 13},
    {"a_step_below_one_ulp_from_the_last_phase_below_one", 0.002f, 16, 0},
    {"near_the_top_of_the_range_first_frame", 23999.0f, 64, 0},
};

INSTANTIATE_TEST_SUITE_P(Steps, PhaseSumOfOne, testing::ValuesIn(kWrapCases),
                         [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

}  // namespace
