// The oscillator's life cycle, constants, controls and metadata.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "generated/mydsp.h"
#include "generated/reference_oscillator.h"
#include "support/planar_block.h"
#include "support/recording_ui.h"

namespace {

// Checks the parts of the oscillator's interface that a host relies on apart from the sound
// itself. Each test builds its own `mydsp` on the stack, so no state passes between tests. Those
// that look at signal state call `init` first, then `compute` on a planar block, and read the
// public zones and the two-slot state arrays directly. Control and metadata tests instead pass a
// `RecordingUI`, which logs the calls it receives for comparison with an expected list.
TEST(OscillatorChannels, six_inputs_and_outputs_at_full_rate_and_minus_one_for_any_other_channel)
{
    mydsp oscillator;
    EXPECT_EQ(oscillator.getNumInputs(), 6);
    EXPECT_EQ(oscillator.getNumOutputs(), 6);
    // Channels 5 and 6 straddle the upper edge and 0 and -1 the lower one; the `INT_MAX` and
    // `INT_MIN` rows check that extreme indices are answered like any other out-of-range channel.
    // No `init` has run, so the rates must not depend on it.
    const struct {
        int channel;
        int rate;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, -1}, {-1, -1}, {INT_MAX, -1}, {INT_MIN, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(oscillator.getInputRate(c.channel), c.rate) << "input " << c.channel;
        EXPECT_EQ(oscillator.getOutputRate(c.channel), c.rate) << "output " << c.channel;
    }
}

TEST(OscillatorConstants, sample_period_clamps_the_rate_to_1_through_192000_but_the_rate_is_kept_as_given)
{
    // Both ends of the clamp are covered: 0 and negative rates act as 1, giving a period of 1.0,
    // while 384000 acts as 192000, giving 1/192000 = 5.2083333e-06. The rate of 2 shows that
    // clamping stops right above 1.
    const struct {
        int sampleRate;
        float period;
    } cases[] = {
        {INT_MIN, 1.0f},          {-48000, 1.0f},          {0, 1.0f},
        {1, 1.0f},                {2, 0.5f},               {44100, 1.0f / 44100.0f},
        {48000, 1.0f / 48000.0f}, {192000, 1.0f / 192000.0f}, {384000, 5.2083333e-06f},
        {INT_MAX, 5.2083333e-06f},
    };
    for (const auto& c : cases) {
        mydsp oscillator;
        oscillator.instanceConstants(c.sampleRate);
        // Comparing bits demands the exact single-precision quotient; a period off by one ulp
        // would shift every later phase step.
        EXPECT_EQ(floatBits(oscillator.samplePeriod), floatBits(c.period)) << "rate " << c.sampleRate;
        EXPECT_EQ(oscillator.getSampleRate(), c.sampleRate);
    }
}

TEST(OscillatorLifeCycle, init_resets_controls_and_clears_state_and_reset_keeps_the_signal_state)
{
    mydsp oscillator;
    oscillator.init(48000);
    EXPECT_EQ(oscillator.volumeZone, -24.0f);
    EXPECT_EQ(oscillator.freqZone, 1000.0f);

    PlanarBlock block(ReferenceOscillator::kChannels, 100, 1.0f);
    // Input and output are the same buffers here. The 100 frames move gain and phase away from
    // zero, so the checks below can tell kept state from cleared state.
    oscillator.compute(100, block.channels(), block.channels());
    const float gain = oscillator.gainState[1];
    const float phase = oscillator.phaseState[1];
    oscillator.volumeZone = -3.0f;
    oscillator.freqZone = 55.0f;

    // Only the two control zones go back to their defaults. The smoothers keep their values, so a
    // reset during playback glides to the defaults instead of restarting from silence.
    oscillator.instanceResetUserInterface();
    EXPECT_EQ(oscillator.volumeZone, -24.0f);
    EXPECT_EQ(oscillator.freqZone, 1000.0f);
    EXPECT_EQ(oscillator.gainState[1], gain);
    EXPECT_EQ(oscillator.phaseState[1], phase);

    oscillator.instanceClear();
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(oscillator.gainState[i], 0.0f);
        EXPECT_EQ(oscillator.freqState[i], 0.0f);
        EXPECT_EQ(oscillator.phaseState[i], 0.0f);
    }
}

TEST(OscillatorGain, first_sample_gain_is_the_smoothing_step_of_minus_24_dB_and_settles_on_its_linear_value)
{
    mydsp oscillator;
    oscillator.init(48000);
    PlanarBlock block(ReferenceOscillator::kChannels, 1, 1.0f);
    oscillator.compute(1, block.channels(), block.channels());
    // From a cleared state the smoother computes 0 * 0.999 + 10^(-24/20) * 0.001, which is
    // 0.0630957 * 0.001 = 6.30957e-05.
    EXPECT_EQ(floatBits(oscillator.gainState[0]), floatBits(6.3095729e-05f));

    PlanarBlock longBlock(ReferenceOscillator::kChannels, 30000, 1.0f);
    oscillator.compute(30000, longBlock.channels(), longBlock.channels());
    // The smoother's fixed point is the linear level itself, since 0.001 / (1 - 0.999) = 1. After
    // 30000 more frames the remaining distance, scaled by 0.999^30000, is negligible; the
    // tolerance leaves room for single-precision rounding in the feedback.
    EXPECT_NEAR(oscillator.gainState[0], 0.0630957f, 2e-6f);
}

TEST(OscillatorCompute, a_count_of_zero_or_less_writes_nothing_and_keeps_the_state)
{
    mydsp oscillator;
    oscillator.init(48000);
    PlanarBlock warmUp(ReferenceOscillator::kChannels, 37, 0.5f);
    oscillator.compute(37, warmUp.channels(), warmUp.channels());
    // Member-wise copy taken after the warm-up, when the state is no longer zero, so clearing the
    // state would show up as well as advancing it.
    const mydsp before = oscillator;

    for (int count : {0, -1, INT_MIN}) {
        PlanarBlock input(ReferenceOscillator::kChannels, 4, 1.0f);
        PlanarBlock output(ReferenceOscillator::kChannels, 4, 7.0f);
        // Moving both controls off the values used in the warm-up means that even one stray
        // smoothing step would pull the state towards new targets.
        oscillator.volumeZone = 0.0f;
        oscillator.freqZone = 5000.0f;
        oscillator.compute(count, input.channels(), output.channels());
        for (const auto& channel : output.samples)
            for (float sample : channel) EXPECT_EQ(sample, 7.0f) << "count " << count;
        // Bytes are compared over both slots of each array, so even a shift of history from slot 0
        // to slot 1 would be noticed.
        EXPECT_EQ(std::memcmp(oscillator.gainState, before.gainState, sizeof before.gainState), 0);
        EXPECT_EQ(std::memcmp(oscillator.freqState, before.freqState, sizeof before.freqState), 0);
        EXPECT_EQ(std::memcmp(oscillator.phaseState, before.phaseState, sizeof before.phaseState), 0);
    }
}

TEST(OscillatorClone, a_clone_is_a_new_uninitialised_oscillator_that_copies_nothing)
{
    mydsp oscillator;
    oscillator.init(44100);
    oscillator.volumeZone = -3.0f;
    PlanarBlock block(ReferenceOscillator::kChannels, 50, 1.0f);
    oscillator.compute(50, block.channels(), block.channels());

    // The caller owns what `clone` returns. The cast back to `mydsp` is needed to reach its
    // fields, and the assertions stop the test before a null pointer is dereferenced.
    std::unique_ptr<dsp> copy(oscillator.clone());
    auto* clone = dynamic_cast<mydsp*>(copy.get());
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, &oscillator);
    // A sample rate and period of 0 mean the clone needs its own `init` before it can produce
    // sound.
    EXPECT_EQ(clone->getSampleRate(), 0);
    EXPECT_EQ(clone->volumeZone, 0.0f);
    EXPECT_EQ(clone->freqZone, 0.0f);
    EXPECT_EQ(clone->samplePeriod, 0.0f);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(clone->gainState[i], 0.0f);
        EXPECT_EQ(clone->freqState[i], 0.0f);
        EXPECT_EQ(clone->phaseState[i], 0.0f);
    }
    EXPECT_EQ(oscillator.getSampleRate(), 44100);
    EXPECT_EQ(oscillator.volumeZone, -3.0f);
}

TEST(OscillatorControls, announces_freq_then_volume_in_one_vertical_box_with_units_before_each)
{
    mydsp oscillator;
    RecordingUI ui;
    oscillator.buildUserInterface(&ui);

    using recorded::call;
    // The zone pointers are part of the expectation: each unit declaration must carry the same
    // address as the slider that follows, which is what ties the unit to that control.
    const std::vector<RecordedCall> expected = {
        call("openVerticalBox", "Oscillator", "", nullptr),
        call("declare", "unit", "Hz", &oscillator.freqZone),
        call("addHorizontalSlider", "freq", "", &oscillator.freqZone, 1000.0f, 20.0f, 24000.0f, 1.0f),
        call("declare", "unit", "dB", &oscillator.volumeZone),
        call("addHorizontalSlider", "volume", "", &oscillator.volumeZone, -24.0f, -96.0f, 0.0f, 0.1f),
        call("closeBox", "", "", nullptr),
    };
    ASSERT_EQ(ui.calls, expected);
    // Entry 4 is the volume slider, and 0x3dcccccd is the bit pattern of 0.1f, so the step must be
    // exactly that float.
    EXPECT_EQ(floatBits(ui.calls[4].step), 0x3dcccccdu);
}

TEST(OscillatorMetadata, declares_the_nineteen_pairs_in_order)
{
    mydsp oscillator;
    RecordingUI meta;
    oscillator.metadata(&meta);

    // An empty value stands for free text, which must merely be present.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"author", ""},
        {"basics_lib_name", "Zelvo Basic Element Library"},
        {"basics_lib_version", "0.1"},
        {"compilation_options", "-single -scal -I libraries/ -I project/ -lang wasm"},
        {"copyright", ""},
        {"filename", "kavrel.dsp"},
        {"library_path", "ZelvoDSP"},
        {"license", "BSD"},
        {"maths_lib_author", ""},
        {"maths_lib_copyright", ""},
        {"maths_lib_license", "LGPL with exception"},
        {"maths_lib_name", "Zelvo Math Library"},
        {"maths_lib_version", "2.1"},
        {"name", "kavrel"},
        {"oscillators_lib_name", "Zelvo Oscillator Library"},
        {"oscillators_lib_version", "0.0"},
        {"signals_lib_name", "Zelvo Signal Routing Library"},
        {"signals_lib_version", "0.0"},
        {"version", "1.1"},
    };
    // Stops here on a count mismatch, because the loop and the last check index `meta.calls`
    // without testing bounds.
    ASSERT_EQ(meta.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(meta.calls[i].op, "meta");
        EXPECT_EQ(meta.calls[i].label, expected[i].first) << "pair " << i;
        if (expected[i].second.empty()) {
            EXPECT_FALSE(meta.calls[i].value.empty()) << expected[i].first;
        } else {
            EXPECT_EQ(meta.calls[i].value, expected[i].second) << expected[i].first;
        }
    }
    // Counting from 0, entries 8 and 9 are `maths_lib_author` and `maths_lib_copyright`; inserting
    // a pair before them means changing these indices too.
    EXPECT_EQ(meta.calls[8].value, meta.calls[9].value) << "the maths library's author and copyright holder";
}

}  // namespace
