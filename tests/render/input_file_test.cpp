// render --input FILE: the plug-in ring-modulates a sound file instead of the
// constant 1.0, so the output is the file times what the constant input gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "render_run.h"
#include "scratch_dir.h"
#include "sound.h"

namespace {

// One row of the test table: the shape of the input file, the signal in it and the number of
// channels to render.
struct InputCase {
    const char* name;
    int fileChannels;
    // Also passed as --rate to the constant render, so that both renders step through time alike.
    // It should be even, so that 1.5 s is a whole number of frames.
    int fileRate;
    // The file's sample at a frame and channel; the file lasts 1.5 s.
    std::function<float(int64_t frame, int channel, int64_t frames)> sample;
    // Passed as --channels to both renders. It may be larger or smaller than fileChannels.
    int hostChannels;
};

// Which file channel reaches a host channel: a mono file reaches all of
// them, a wider one goes channel by channel; -1 for silence.
int fileChannelFor(const InputCase& c, int hostChannel)
{
    if (c.fileChannels == 1) return 0;
    // With a stereo file on three host channels, 0 and 1 map to themselves and 2 gives -1. With
    // four file channels on two host channels, file channels 2 and 3 are never asked for.
    return hostChannel < c.fileChannels ? hostChannel : -1;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// InputCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const InputCase& c, std::ostream* os)
{
    *os << c.name;
}

// Names each test instance after its case. GoogleTest accepts only letters, digits and underscores
// here, and two cases must not share a name.
std::string describe(const ::testing::TestParamInfo<InputCase>& info)
{
    return info.param.name;
}

class InputFileTest : public ScratchDirParamTest<InputCase> {};

TEST_P(InputFileTest, each_host_channel_is_its_file_channel_times_the_constant_input_render)
{
    const InputCase& c = GetParam();
    Sound file;
    file.sampleRate = c.fileRate;
    file.channels = c.fileChannels;
    // Multiplies before dividing, to stay in whole numbers: 48000 gives 72000 frames and 44100
    // gives 66150.
    const int64_t frames = c.fileRate * 3 / 2;
    // The channel loop is the inner one because Sound holds interleaved samples: at() looks up
    // frame * channels + channel.
    for (int64_t frame = 0; frame < frames; frame++) {
        for (int channel = 0; channel < c.fileChannels; channel++) {
            file.samples.push_back(c.sample(frame, channel, frames));
        }
    }
    const std::string inputPath = path("input.wav");
    writeSound(inputPath, file);

    const std::string channels = std::to_string(c.hostChannels);
    // Gets neither --rate nor --seconds, so the rate and length checked below can only come from
    // the file. The constant render has no file to take them from and is given both.
    const RenderRun modulated =
        runRender({"--input", inputPath, "--channels", channels, "--out", path("modulated.wav")});
    // An ASSERT, since the files read further down exist only if the run succeeded.
    ASSERT_EQ(modulated.exitCode, 0) << modulated.err;
    // The same notes on the constant input, at the file's rate and length.
    const RenderRun constant = runRender({"--rate", std::to_string(c.fileRate), "--seconds", "1.5", "--channels",
                                          channels, "--out", path("constant.wav")});
    ASSERT_EQ(constant.exitCode, 0) << constant.err;

    const Sound out = readSound(path("modulated.wav"));
    const Sound reference = readSound(path("constant.wav"));
    // The render takes the file's length and rate.
    ASSERT_EQ(out.frames(), frames);
    ASSERT_EQ(out.sampleRate, c.fileRate);
    // Both lengths must be confirmed before the loop, because at() indexes the samples without a
    // bounds check.
    ASSERT_EQ(reference.frames(), frames);
    // A rate other than 48000 must be announced on standard error. At 48000 standard error must
    // stay empty, so any other message fails the test too.
    if (c.fileRate != 48000) {
        EXPECT_NE(modulated.err.find("is at " + std::to_string(c.fileRate) + " Hz"), std::string::npos)
            << modulated.err;
    } else {
        EXPECT_EQ(modulated.err, "");
    }

    int wrong = 0;
    for (int64_t frame = 0; frame < frames; frame++) {
        for (int channel = 0; channel < c.hostChannels; channel++) {
            const int source = fileChannelFor(c, channel);
            // A host channel without a source expects 0 times the reference, so its output must be
            // silent to within the tolerance.
            const float in = source < 0 ? 0.0f : file.at(frame, source);
            // Same products up to the rounding of a different order.
            const float expected = in * reference.at(frame, channel);
            if (std::fabs(out.at(frame, channel) - expected) > 1e-6f) {
                // Counts every mismatch but reports only the first five. The largest case compares
                // 72000 frames on 3 channels, and a broken render could otherwise print 216000
                // failures.
                if (wrong++ < 5) {
                    ADD_FAILURE() << "frame " << frame << " channel " << channel << ": " << out.at(frame, channel)
                                  << ", expected " << expected;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // Two silent renders would pass the product check, so the output must also have an audible
    // peak.
    EXPECT_GT(peakOf(out), 0.05f) << "the file was not heard";
}

// Rises from 0 to just under 1 over the file: of 72000 frames, frame 36000 gives 0.5. As no two
// frames share a value, input that is shifted or repeated in time shows up as a mismatch.
float ramp(int64_t frame, int, int64_t frames)
{
    return static_cast<float>(frame) / static_cast<float>(frames);
}

INSTANTIATE_TEST_SUITE_P(
    Files, InputFileTest,
    ::testing::Values(InputCase{"mono_ramp_spread_to_every_channel", 1, 48000, ramp, 3},
                      InputCase{"stereo_channel_by_channel_third_silent", 2, 48000,
                                [](int64_t frame, int channel, int64_t frames) {
                                    // Channel 1 holds a constant while channel 0 ramps, so swapped
                                    // or mixed channels give wrong products.
                                    return channel == 0 ? ramp(frame, channel, frames) : 0.5f;
                                },
                                3},
                      InputCase{"four_channels_onto_two_extra_ones_dropped", 4, 48000,
                                [](int64_t frame, int channel, int64_t frames) {
                                    // Gives 0.25, the falling ramp, 0.75 and 1.0 on channels 0 to
                                    // 3. Only the first two may be heard; mixing in either of the
                                    // others would change the level.
                                    return channel == 1 ? -ramp(frame, channel, frames) : 0.25f * (channel + 1);
                                },
                                2},
                      InputCase{"another_rate_renders_at_the_file_rate", 1, 44100, ramp, 2}),
    describe);

class InputLengthTest : public ScratchDirTest {};

TEST_F(InputLengthTest, a_render_longer_than_the_file_is_silent_past_its_end)
{
    Sound file;
    file.sampleRate = 48000;
    file.channels = 1;
    // 24000 frames at 48000 Hz are 0.5 s, half of the one second rendered below.
    file.samples.assign(24000, 1.0f);
    writeSound(path("short.wav"), file);

    const RenderRun run = runRender({"--input", path("short.wav"), "--seconds", "1", "--out", path("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Sound out = readSound(path("out.wav"));
    ASSERT_EQ(out.frames(), 48000);
    float before = 0.0f;
    float after = 0.0f;
    for (int64_t frame = 0; frame < out.frames(); frame++) {
        // The reference selects which maximum this frame updates: frame 23999 is the last to count
        // as before the end, and 24000 the first after it.
        float& peak = frame < 24000 ? before : after;
        peak = std::max(peak, std::fabs(out.at(frame, 0)));
    }
    EXPECT_GT(before, 0.1f);
    // Compared with exact zero, without a tolerance: nothing may ring on after the last frame of
    // the file.
    EXPECT_EQ(after, 0.0f);
}

}  // namespace
