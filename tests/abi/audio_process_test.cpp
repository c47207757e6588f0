// Interleaved host blocks through the loaded plug-in: channel fitting, block
// bounds and bad arguments, checked bit for bit against the oscillator.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "host_signal.h"
#include "plugin_fixture.h"

namespace {

constexpr int kRate = 48000;
// Output buffers are filled with this value before a call, so a sample that still holds it
// afterwards was not written. It has an exact float representation, so the tests can compare it by
// bits as well as by value.
constexpr float kUntouched = -7.5f;

struct ChannelCase {
    int hostChannels;
    bool inPlace;
};

// GoogleTest prints a parameter through this operator when a case fails, instead of dumping the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const ChannelCase& c)
{
    return out << c.hostChannels << " channels, " << (c.inPlace ? "in place" : "out of place");
}

// GoogleTest accepts only letters, digits and underscores in a parameter name and needs each name
// in a suite to be unique. {2, true} becomes "2_channels_in_place" and {2, false} becomes
// "2_channels".
std::string channelCaseName(const testing::TestParamInfo<ChannelCase>& info)
{
    return std::to_string(info.param.hostChannels) + "_channels" + (info.param.inPlace ? "_in_place" : "");
}

// Runs one block through the context, in place or not, and returns the output.
std::vector<float> processBlock(ZelvoContext* context, std::vector<float> input, int channels, bool inPlace)
{
    // The buffer is interleaved, so 200 samples on 2 channels make 100 frames. The channel count
    // must be above 0 here, because it is the divisor.
    const int frames = static_cast<int>(input.size() / channels);
    if (inPlace) {
        // The input was taken by value, so the plug-in overwrites this function's own copy and the
        // caller's block stays intact for working out the expected output.
        plugin().Zelvo_process(context, input.data(), input.data(), frames, channels);
        return input;
    }
    std::vector<float> output(input.size(), kUntouched);
    const std::vector<float> original = input;
    plugin().Zelvo_process(context, input.data(), output.data(), frames, channels);
    EXPECT_EQ(firstDifference(input, original), "") << "the input block was changed";
    return output;
}

class HostChannels : public testing::TestWithParam<ChannelCase> {};

TEST_P(HostChannels, first_six_channels_pass_through_a_sounding_voice_and_surplus_outputs_are_silent)
{
    const ChannelCase param = GetParam();
    ScopedContext context(256, 1);
    plugin().Zelvo_contextInit(context.get(), kRate);
    startNote(context.get());
    HostSignal signal(kRate, param.hostChannels);

    // The sizes run through one context and one signal, so oscillator state has to carry over
    // correctly from block to block. None exceeds the context's 256 frames, so no block is cut; 1
    // and 37 cover a single frame and an odd length.
    for (int frames : {256, 100, 1, 256, 37}) {
        const std::vector<float> input = signal.input(frames);
        const std::vector<float> actual = processBlock(context.get(), input, param.hostChannels, param.inPlace);
        ASSERT_EQ(firstDifference(actual, signal.expectedOutput(input)), "") << frames << " frames";
    }
}

// The counts fall below, at and above the six channels the instrument has: 1 and 2 leave some of
// its channels without a host channel, while 8 gives the host two surplus outputs that must be
// silent.
INSTANTIATE_TEST_SUITE_P(Hosts, HostChannels,
                         testing::Values(ChannelCase{1, false}, ChannelCase{2, false}, ChannelCase{2, true},
                                         ChannelCase{6, false}, ChannelCase{6, true}, ChannelCase{8, false},
                                         ChannelCase{8, true}),
                         channelCaseName);

TEST(HostChannels, six_channels_keep_their_order)
{
    for (int source = 0; source < 6; source++) {
        ScopedContext context(64, 1);
        plugin().Zelvo_contextInit(context.get(), kRate);
        startNote(context.get());
        std::vector<float> block(64 * 6, 0.0f);
        // A constant 1 goes into one channel only. Samples are interleaved, so frame 2 of source 3
        // is at index 2 * 6 + 3 = 15.
        for (int f = 0; f < 64; f++) block[f * 6 + source] = 1.0f;
        plugin().Zelvo_process(context.get(), block.data(), block.data(), 64, 6);
        // Frame 0 is left out of both checks, so the test says nothing about the first output
        // frame.
        for (int f = 1; f < 64; f++) {
            for (int c = 0; c < 6; c++) {
                if (c == source)
                    ASSERT_NE(block[f * 6 + c], 0.0f) << "channel " << c << " frame " << f;
                else
                    ASSERT_EQ(block[f * 6 + c], 0.0f) << "source " << source << " leaked into " << c;
            }
        }
    }
}

TEST(BlockBounds, a_host_block_longer_than_the_block_size_is_cut_and_its_tail_left_as_it_was)
{
    for (bool inPlace : {false, true}) {
        ScopedContext context(64, 1);
        plugin().Zelvo_contextInit(context.get(), kRate);
        startNote(context.get());
        HostSignal signal(kRate, 2);
        for (int block = 0; block < 3; block++) {
            std::vector<float> input = signal.input(100);
            std::vector<float> output = inPlace ? input : std::vector<float>(input.size(), kUntouched);
            plugin().Zelvo_process(context.get(), input.data(), output.data(), 100, 2);

            // Exactly 64 frames ran: the next block continues from there.
            const std::vector<float> head(input.begin(), input.begin() + 128);
            // The reference gets only the 128 samples of the head, so it advances by 64 frames, as
            // the plug-in must. If the plug-in ran all 100 frames, the next block would no longer
            // match.
            const std::vector<float> expectedHead = signal.expectedOutput(head);
            ASSERT_EQ(firstDifference(std::vector<float>(output.begin(), output.begin() + 128), expectedHead), "")
                << "block " << block << (inPlace ? " in place" : "");
            // 100 frames on 2 channels are 200 samples, and the 64 frames rendered take up the
            // first 128. Samples 128 to 199 must keep the bits they had before the call.
            for (size_t i = 128; i < output.size(); i++) {
                ASSERT_EQ(floatBits(output[i]), floatBits(inPlace ? input[i] : kUntouched)) << "sample " << i;
            }
        }
    }
}

// A call that must change nothing: no output written, no state advanced (the
// next real block sounds as from a fresh context).
struct NoOpCall {
    const char* name;
    bool nullInput;
    bool nullOutput;
    // May be zero or negative; the buffers behind the call hold 64 frames in every case.
    int frames;
};

std::ostream& operator<<(std::ostream& out, const NoOpCall& c)
{
    return out << c.name;
}

class CallsThatDoNothing : public testing::TestWithParam<NoOpCall> {};

TEST_P(CallsThatDoNothing, leave_the_output_and_the_sound_untouched)
{
    const NoOpCall call = GetParam();
    ScopedContext context(64, 1);
    plugin().Zelvo_contextInit(context.get(), kRate);
    startNote(context.get());
    HostSignal signal(kRate, 2);

    std::vector<float> input = signal.input(64);
    std::vector<float> output(input.size(), kUntouched);
    const std::vector<float> originalInput = input;
    plugin().Zelvo_process(context.get(), call.nullInput ? nullptr : input.data(),
                           call.nullOutput ? nullptr : output.data(), call.frames, 2);
    EXPECT_EQ(firstDifference(input, originalInput), "");
    for (float sample : output) ASSERT_EQ(floatBits(sample), floatBits(kUntouched));

    // The reference has rendered nothing up to here, so this block matches only if the call above
    // left the voice at its starting state.
    const std::vector<float> next = signal.input(64);
    EXPECT_EQ(firstDifference(processBlock(context.get(), next, 2, false), signal.expectedOutput(next)), "");
}

// INT_MIN has no positive counterpart in int, and multiplying it by the channel count would
// overflow, so it is tried besides an ordinary negative count. The names become test name suffixes
// and must stay unique.
INSTANTIATE_TEST_SUITE_P(Calls, CallsThatDoNothing,
                         testing::Values(NoOpCall{"zero_frames", false, false, 0},
                                         NoOpCall{"negative_frames", false, false, -5},
                                         NoOpCall{"most_negative_frames", false, false, INT_MIN},
                                         NoOpCall{"null_input", true, false, 64},
                                         NoOpCall{"null_output", false, true, 64},
                                         NoOpCall{"null_buffers", true, true, 64}),
                         [](const testing::TestParamInfo<NoOpCall>& info) { return std::string(info.param.name); });

TEST(BadArguments, a_negative_channel_count_acts_as_zero_channels)
{
    for (int channels : {-1, -6, INT_MIN}) {
        ScopedContext context(64, 1);
        plugin().Zelvo_contextInit(context.get(), kRate);
        startNote(context.get());
        // With no host channels nothing is read or written, so one float is enough.
        float input = 3.0f;
        float output = kUntouched;
        plugin().Zelvo_process(context.get(), &input, &output, 64, channels);
        EXPECT_EQ(input, 3.0f);
        EXPECT_EQ(output, kUntouched) << channels << " channels";

        // The instrument ran those 64 frames on silence, as with 0 channels.
        HostSignal signal(kRate, 2);
        // The result is dropped: 128 zeros on 2 channels only move the reference on by 64 frames,
        // to where the plug-in's voice should now be.
        signal.expectedOutput(std::vector<float>(128, 0.0f));
        const std::vector<float> next = signal.input(64);
        EXPECT_EQ(firstDifference(processBlock(context.get(), next, 2, false), signal.expectedOutput(next)), "")
            << channels << " channels";
    }
}

TEST(BlockBounds, a_context_made_with_a_block_size_below_one_processes_nothing)
{
    for (int blockSize : {0, -1, INT_MIN}) {
        ScopedContext context(blockSize, 1);
        // Creation must succeed even for these sizes. This is an ASSERT because every later call
        // uses the pointer.
        ASSERT_NE(context.get(), nullptr);
        plugin().Zelvo_contextInit(context.get(), kRate);
        startNote(context.get());
        std::vector<float> input(32, 1.0f);
        std::vector<float> output(32, kUntouched);
        plugin().Zelvo_process(context.get(), input.data(), output.data(), 16, 2);
        // The second call passes one buffer as both input and output, so the ones in it must
        // survive as well.
        plugin().Zelvo_process(context.get(), input.data(), input.data(), 16, 2);
        for (float sample : output) ASSERT_EQ(sample, kUntouched) << "block size " << blockSize;
        for (float sample : input) ASSERT_EQ(sample, 1.0f) << "block size " << blockSize;
        // The context still answers queries: the channel count and the sample rate do not depend
        // on the block size.
        EXPECT_EQ(plugin().Zelvo_getNumOutputChannels(context.get()), 6);
        EXPECT_EQ(plugin().Zelvo_getSampleRate(context.get()), kRate);
    }
}

}  // namespace
