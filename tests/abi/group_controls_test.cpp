// Group controls and Panic through the loaded plug-in, with two or more voices:
// host writes land in the group's own zones and reach the sounding voices at
// the next block.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host_listener.h"
#include "plugin_fixture.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 256;
class GroupControls : public testing::TestWithParam<int> {
protected:
    GroupControls()
        : context(kBlock, GetParam()),
          host(context.get(), kBlock, kRate),
          kPanic(Zelvo_parameterIndex(GetParam(), ZELVO_PARAMETER_PANIC)),
          kGroupFreq(Zelvo_parameterIndex(GetParam(), ZELVO_PARAMETER_FREQ)),
          kGroupVolume(Zelvo_parameterIndex(GetParam(), ZELVO_PARAMETER_VOLUME))
    {
        plugin().Zelvo_contextInit(context.get(), kRate);
        plugin().Zelvo_keyOn(context.get(), 0, 69, 127);
        plugin().Zelvo_keyOn(context.get(), 0, 76, 127);
        host.listen(0.5);
    }

    ScopedContext context;
    HostListener host;
    const int kPanic;
    const int kGroupFreq;
    const int kGroupVolume;
};

TEST_P(GroupControls, a_group_volume_write_changes_the_level_of_sounding_voices_from_the_next_block)
{
    const double quiet = rmsOf(host.listen(0.5));
    const float lastPeak = peakOf(host.block());
    plugin().Zelvo_setParameterValue(context.get(), kGroupVolume, 0.0f);
    // The gain smoother starts rising on the first frame of the next block.
    EXPECT_GT(peakOf(host.block()), 2.0f * lastPeak) << "the write did not reach the voices in the next block";
    host.listen(0.5);
    EXPECT_NEAR(rmsOf(host.listen(0.5)) / quiet, std::pow(10.0, 24.0 / 20.0), 0.2);  // -24 dB to 0 dB
}

TEST_P(GroupControls, a_panic_press_silences_every_voice_at_the_next_block)
{
    ASSERT_GT(peakOf(host.block()), 0.01f);
    plugin().Zelvo_setParameterValue(context.get(), kPanic, 1.0f);
    EXPECT_EQ(peakOf(host.block()), 0.0f);
    EXPECT_EQ(peakOf(host.listen(0.1)), 0.0f);
    // The button stays down: a new note sounds until the next press.
    plugin().Zelvo_keyOn(context.get(), 0, 69, 127);
    EXPECT_GT(peakOf(host.listen(0.1)), 0.01f);
    plugin().Zelvo_setParameterValue(context.get(), kPanic, 0.0f);
    host.block();
    plugin().Zelvo_setParameterValue(context.get(), kPanic, 1.0f);
    EXPECT_EQ(peakOf(host.block()), 0.0f);
}

// The voices' "freq" is a note control, never tied to the group: the write is
// kept in the table and reaches no voice.
TEST_P(GroupControls, a_group_freq_write_at_index_1_is_stored_and_changes_no_voice)
{
    ASSERT_EQ(kGroupFreq, 1);
    plugin().Zelvo_allNotesOff(context.get(), true);
    plugin().Zelvo_keyOn(context.get(), 0, 69, 127);
    host.listen(0.5);
    plugin().Zelvo_setParameterValue(context.get(), kGroupFreq, 1500.0f);
    EXPECT_EQ(plugin().Zelvo_getParameterValue(context.get(), kGroupFreq), 1500.0f);
    host.listen(0.2);
    EXPECT_NEAR(frequencyOf(host.listen(0.5), kRate), 440.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Voices, GroupControls, testing::Values(2, 4, 8),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "_voices";
                         });

}  // namespace
