// The context's planar staging buffers, seen from inside the library.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/audio_channels.h"
#include "host/unitypolydsp.h"
#include "support/quiet_dsp.h"

namespace {

TEST(AudioChannels, holds_the_given_number_of_distinct_zero_filled_channels)
{
    const struct {
        uint32_t frames;
        // The last two rows are the empty shapes: no frames must still give three distinct
        // pointers, and no channels must still give a pointer table that is not null.
        uint32_t channels;
    } cases[] = {{1, 1}, {512, 6}, {4096, 2}, {0, 3}, {7, 0}};
    for (const auto& c : cases) {
        AudioChannels buffers(c.frames, c.channels);
        EXPECT_EQ(buffers.frameCount, c.frames);
        EXPECT_EQ(buffers.channelCount, c.channels);
        ASSERT_NE(buffers.channelBuffers, nullptr);
        // A set drops duplicates, so its size reaches the channel count only if no two channels
        // share a buffer.
        std::set<float*> distinct;
        for (uint32_t ch = 0; ch < c.channels; ch++) {
            ASSERT_NE(buffers.channelBuffers[ch], nullptr);
            distinct.insert(buffers.channelBuffers[ch]);
            for (uint32_t f = 0; f < c.frames; f++) ASSERT_EQ(buffers.channelBuffers[ch][f], 0.0f);
        }
        EXPECT_EQ(distinct.size(), c.channels);
    }
}

TEST(ContextBuffers, a_positive_block_size_gives_six_zeroed_channels_each_way_and_below_one_gives_none)
{
    for (int blockSize : {1, 300}) {
        unitypolydsp context(blockSize, 1);
        for (AudioChannels* buffers : {context.inputBuffers, context.outputBuffers}) {
            ASSERT_NE(buffers, nullptr);
            EXPECT_EQ(buffers->frameCount, static_cast<uint32_t>(blockSize));
            EXPECT_EQ(buffers->channelCount, 6u);
            for (uint32_t c = 0; c < 6; c++)
                for (int f = 0; f < blockSize; f++) ASSERT_EQ(buffers->channelBuffers[c][f], 0.0f);
        }
        EXPECT_NE(context.inputBuffers, context.outputBuffers);
    }
    // INT_MIN has no positive counterpart in an int, and turned into an unsigned frame count it
    // would ask for 2147483648 frames, so the sign has to be tested before any such conversion.
    for (int blockSize : {0, -1, INT_MIN}) {
        unitypolydsp context(blockSize, 1);
        EXPECT_EQ(context.inputBuffers, nullptr);
        EXPECT_EQ(context.outputBuffers, nullptr);
        // The context still reports its six inputs when it has no buffers to stage them in.
        EXPECT_EQ(context.getNumInputs(), 6);
    }
}

// Stands in for the instrument: remembers what it was given and answers with
// a value that names channel and frame.
class ProbeDsp : public QuietDsp {
public:
    // The log is optional. With none given, destruction is not recorded.
    explicit ProbeDsp(std::vector<std::string>* log = nullptr) : QuietDsp(6, 6), destructionLog(log) {}
    ~ProbeDsp() override
    {
        if (destructionLog) destructionLog->push_back("processor");
    }
    // Adds 100 per channel, counted from one: input 3 on channel 1 gives 203. The tests' inputs
    // stay below 100, so answers from different channels cannot be mistaken for each other.
    static float answer(int channel, float input) { return input + 100.0f * static_cast<float>(channel + 1); }

    void buildUserInterface(UI*) override {}
    dsp* clone() override { return new ProbeDsp(); }
    void metadata(Meta*) override {}
    // Reads and writes all six channels whatever the host's counts are, so the caller must pass
    // six valid pointers each way. The counts pile up over the calls, while the samples seen are
    // those of the latest call only.
    void compute(int count, float** inputs, float** outputs) override
    {
        counts.push_back(count);
        seen.assign(6, {});
        for (int c = 0; c < 6; c++) {
            for (int f = 0; f < count; f++) {
                seen[c].push_back(inputs[c][f]);
                outputs[c][f] = answer(c, inputs[c][f]);
            }
        }
    }

    std::vector<int> counts;
    std::vector<std::vector<float>> seen;
    std::vector<std::string>* destructionLog;
};

// The context's instrument replaced by a probe, which the context owns.
ProbeDsp* probeIn(unitypolydsp& context)
{
    auto* probe = new ProbeDsp();
    // The old instrument has to be deleted here, since the assignment below drops the context's
    // pointer to it. From then on the context's destructor deletes the probe, and the returned
    // pointer is valid only as long as the context.
    delete context.innerDsp;
    context.innerDsp = probe;
    return probe;
}

// What the host passes in one call. The counts may be zero, negative or larger than the context's
// block and its six channels.
struct FitCase {
    int frames;
    int inChannels;
    int outChannels;
};

class ChannelFitting : public testing::TestWithParam<FitCase> {};

TEST_P(ChannelFitting, feeds_silence_to_missing_inputs_and_writes_silence_to_surplus_outputs)
{
    const FitCase fit = GetParam();
    constexpr int kBlock = 8;
    unitypolydsp context(kBlock, 1);
    ProbeDsp* probe = probeIn(context);

    // A full six-channel block first, so stale samples would show.
    std::vector<float> full(kBlock * 6, 9.0f);
    // The same buffer serves as input and output. The call leaves 9.0 in the staged inputs and
    // answers from 109 to 609 in the staged outputs, none of which can pass for silence.
    context.unityProcess(full.data(), full.data(), kBlock, 6, 6);

    // A negative channel count is expected to act as zero: with -4 inputs the instrument must see
    // silence on all six.
    const int inStride = std::max(fit.inChannels, 0);
    const int outStride = std::max(fit.outChannels, 0);
    // The lower limits of one keep both vectors non-empty, so data() is a usable pointer even for
    // a call with no frames or no channels.
    std::vector<float> input(static_cast<size_t>(std::max(fit.frames, 1)) * std::max(inStride, 1));
    // Every sample is different and none is zero, so a shifted index or a lost channel shows. With
    // three channels, frame 2 of channel 1 is at index 7 and holds 8.
    for (size_t i = 0; i < input.size(); i++) input[i] = static_cast<float>(i + 1);
    // The mark -1 cannot come from the probe, whose answers here are all at least 100, nor from
    // silence, so it proves that a sample was not written.
    std::vector<float> output(static_cast<size_t>(std::max(fit.frames, 1)) * std::max(outStride, 1), -1.0f);
    context.unityProcess(input.data(), output.data(), fit.frames, fit.inChannels, fit.outChannels);

    // Frames beyond the block size are dropped: 12 frames with a block of 8 process 8.
    const int processed = std::min(std::max(fit.frames, 0), kBlock);
    // The last entry must belong to the second call. For zero frames this means that the
    // instrument is still called, with a count of 0, because the first call left 8 here.
    ASSERT_EQ(probe->counts.back(), processed);
    for (int f = 0; f < processed; f++) {
        for (int c = 0; c < 6; c++) {
            const float expected = c < inStride ? input[f * inStride + c] : 0.0f;
            ASSERT_EQ(probe->seen[c][f], expected) << "instrument input " << c << " frame " << f;
        }
    }
    for (int f = 0; f < std::max(fit.frames, 0); f++) {
        for (int c = 0; c < outStride; c++) {
            // Take 12 frames with 7 output channels: frame 7 has probe answers on channels 0 to 5
            // and zero on channel 6, while frame 8 keeps -1 throughout.
            const float expected = f >= processed ? -1.0f
                                   : c < 6    ? ProbeDsp::answer(c, probe->seen[c][f])
                                              : 0.0f;
            ASSERT_EQ(output[f * outStride + c], expected) << "host output " << c << " frame " << f;
        }
    }
    // With no output channels the loop above compares nothing, so the whole buffer is checked here
    // for its mark.
    if (outStride == 0) {
        for (float sample : output) ASSERT_EQ(sample, -1.0f) << "written with no host output channels";
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, ChannelFitting,
                         testing::Values(FitCase{8, 2, 2}, FitCase{5, 2, 8}, FitCase{8, 8, 2}, FitCase{12, 3, 7},
                                         FitCase{8, 0, 3}, FitCase{8, 3, 0}, FitCase{8, -4, 6}, FitCase{6, 6, 6},
                                         FitCase{1, 1, 1}, FitCase{0, 6, 6}),
                         [](const testing::TestParamInfo<FitCase>& info) {
                             const FitCase& c = info.param;
                             auto n = [](int v) { return v < 0 ? "minus" + std::to_string(-v) : std::to_string(v); };
                             return n(c.frames) + "_frames_" + n(c.inChannels) + "_in_" + n(c.outChannels) + "_out";
                         });

// A host that sends fewer channels than before, first for a shorter block:
// every staged frame the instrument reads past the host's channels must be
// silence, also those a short block's silence did not reach.
TEST(ChannelFitting, inputs_the_host_stops_sending_are_silence_over_every_frame_written_before)
{
    constexpr int kBlock = 8;
    unitypolydsp context(kBlock, 1);
    ProbeDsp* probe = probeIn(context);
    std::vector<float> full(kBlock * 6, 9.0f);
    std::vector<float> out(kBlock * 6);
    const struct {
        int frames;
        // The first call puts 9.0 in all frames. The second silences channels 2 to 5, but is only
        // 3 frames long, and the third puts 9.0 back in frames 0 and 1. The last reads all 8
        // frames, so silence written over short blocks alone would leave 9.0 in frames 3 to 7.
        int channels;
    } calls[] = {{kBlock, 6}, {3, 2}, {2, 6}, {kBlock, 2}};
    for (const auto& call : calls) context.unityProcess(full.data(), out.data(), call.frames, call.channels, call.channels);
    // Starts at channel 2 because the last call still sends channels 0 and 1.
    for (int c = 2; c < 6; c++) {
        for (int f = 0; f < kBlock; f++) ASSERT_EQ(probe->seen[c][f], 0.0f) << "instrument input " << c << " frame " << f;
    }
}

// Records its name when destroyed. The override on the destructor compiles only because the base
// destructor is virtual, which is also what lets a delete through an AudioChannels pointer reach
// it.
class LoggedChannels : public AudioChannels {
public:
    LoggedChannels(const char* name, std::vector<std::string>* log) : AudioChannels(4, 6), name(name), log(log) {}
    ~LoggedChannels() override { log->push_back(name); }

    const char* name;
    std::vector<std::string>* log;
};

TEST(ContextDestruction, releases_input_buffers_then_output_buffers_then_the_instrument)
{
    // Must outlive the context, as the destructors of the three replacements write to it.
    std::vector<std::string> log;
    auto* context = new unitypolydsp(4, 1);
    // The context's own three objects are released by hand before their pointers are overwritten.
    // Its destructor then finds only the logging replacements, which it must delete once each.
    delete context->inputBuffers;
    delete context->outputBuffers;
    delete context->innerDsp;
    context->inputBuffers = new LoggedChannels("inputs", &log);
    context->outputBuffers = new LoggedChannels("outputs", &log);
    context->innerDsp = new ProbeDsp(&log);
    delete context;
    EXPECT_EQ(log, (std::vector<std::string>{"inputs", "outputs", "processor"}));
}

}  // namespace
