// render --set INDEX=VALUE: parameter writes after init, before the first block.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "render_run.h"
#include "scratch_dir.h"
#include "sound.h"
#include "zelvo_plugin.h"

namespace {

// Pools the samples of all channels into one figure. The sum is kept in double so that many small
// squares are not lost to float rounding; an empty sound gives 0 instead of dividing by zero.
double rmsOf(const Sound& sound)
{
    double sum = 0.0;
    for (float sample : sound.samples) sum += static_cast<double>(sample) * sample;
    return sound.samples.empty() ? 0.0 : std::sqrt(sum / sound.samples.size());
}

struct VolumeCase {
    int voices;
};

void PrintTo(const VolumeCase& c, std::ostream* os)
{
    *os << c.voices << " voices";
}

class VolumeWriteTest : public ScratchDirParamTest<VolumeCase> {};

// With more than one voice, the group control carries the write to every voice.
TEST_P(VolumeWriteTest, twenty_decibels_more_volume_makes_every_voice_ten_times_louder)
{
    const std::string voices = std::to_string(GetParam().voices);
    // The index depends on the number of voices, so the plug-in is asked for it.
    const std::string volume = std::to_string(Zelvo_parameterIndex(GetParam().voices, ZELVO_PARAMETER_VOLUME));
    std::vector<Sound> renders;
    // The quieter level comes first, so renders[0] is the divisor below. The levels lie 20 dB
    // apart, and 10^(20/20) is an amplitude ratio of 10.
    for (const std::string level : {"-32", "-12"}) {
        const std::string wavPath = path("volume" + level + ".wav");
        const RenderRun run =
            runRender({"--voices", voices, "--set", volume + "=" + level, "--out", wavPath});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        renders.push_back(readSound(wavPath));
    }
    EXPECT_NEAR(rmsOf(renders[1]) / rmsOf(renders[0]), 10.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Voices, VolumeWriteTest,
                         ::testing::Values(VolumeCase{1}, VolumeCase{2}, VolumeCase{4}));

// A write whose index lies outside the table of a plug-in with this many voices.
struct OutsideCase {
    int voices;
    int index;
    const char* value;

    // Builds the --set argument: index -1 with value "0" gives "-1=0".
    std::string write() const { return std::to_string(index) + "=" + value; }
};

void PrintTo(const OutsideCase& c, std::ostream* os)
{
    *os << c.voices << " voices, --set " << c.write();
}

class OutsideIndexTest : public ScratchDirParamTest<OutsideCase> {};

// Renders once without the write and once with it, all other arguments being equal, so any
// difference in the samples comes from the write.
TEST_P(OutsideIndexTest, a_write_outside_the_parameter_table_changes_nothing)
{
    const OutsideCase& c = GetParam();
    const std::string voices = std::to_string(c.voices);
    const RenderRun plain = runRender({"--voices", voices, "--seconds", "1", "--out", path("plain.wav")});
    const RenderRun written =
        runRender({"--voices", voices, "--seconds", "1", "--set", c.write(), "--out", path("written.wav")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(written.exitCode, 0) << written.err;
    const Sound expected = readSound(path("plain.wav"));
    const Sound actual = readSound(path("written.wav"));
    // Every sample must match exactly. Comparing inside EXPECT_TRUE keeps a failure from printing
    // the sample vectors.
    EXPECT_TRUE(actual.samples == expected.samples);
    // Two silent renders would also be equal, so the sound must be audible.
    EXPECT_GT(peakOf(actual), 0.1f);
}

// The parameter count is the first index past the end, where an off-by-one check would fail; -1
// and INT_MAX try a negative index and the largest int.
INSTANTIATE_TEST_SUITE_P(Indices, OutsideIndexTest,
                         ::testing::Values(OutsideCase{1, Zelvo_parameterCount(1), "0"},
                                           OutsideCase{4, Zelvo_parameterCount(4), "0"}, OutsideCase{4, -1, "0"},
                                           OutsideCase{4, INT_MAX, "1"}));

class MalformedWriteTest : public ScratchDirParamTest<const char*> {};

// The arguments must be refused before any output is created, so the test checks that the file
// does not exist as well as the exit code and both messages.
TEST_P(MalformedWriteTest, is_a_usage_error_that_renders_nothing)
{
    const std::string wavPath = path("never.wav");
    const RenderRun run = runRender({"--set", GetParam(), "--out", wavPath});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--set needs INDEX=VALUE"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: render"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(wavPath));
}

// Among the texts are a missing index or value, trailing characters after a number, values that
// are not finite, and stray spaces. 1e99 is beyond the range of float, and 99999999999 is beyond a
// 32-bit int.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedWriteTest,
                         ::testing::Values("", "1", "=3", "2=", "x=1", "1=abc", "1=2=3", "1.5=2", "1=nan", "1=inf",
                                           "1=1e99", "99999999999=1", " 1=2", "1= 2", "1=2 "));

}  // namespace
