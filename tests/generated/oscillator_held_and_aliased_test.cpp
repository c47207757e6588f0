// The oscillator while its controls rest and glide, over blocks longer than
// any scratch it keeps, and over every way its buffers can share memory: the
// same bits as the formulas, and as running it one frame per call.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "generated/mydsp.h"
#include "generated/reference_oscillator.h"
#include "support/noise_source.h"
#include "support/planar_block.h"

namespace {

constexpr int kRate = 48000;

// A smoother at rest: its next step gives back the same bits.
bool atRest(float value, float target)
{
    return floatBits(value * 0.999f + target) == floatBits(value);
}

float gainTargetFor(float volume)
{
    return powf(10.0f, 0.05f * volume) * 0.001f;
}

// One stretch of a performance: the controls, how long they are held, in
// blocks of which length, and which smoothers must be at rest at its end, so
// each stretch is known to run the path it is there for.
struct Stretch {
    const char* name;
    float freq;
    float volume;
    int frames;
    int blockLength;
    bool gainAtRest;
    bool freqAtRest;
};

const Stretch kPerformance[] = {
    {"both glide to rest from a fresh start", 440.0f, -24.0f, 30000, 509, true, true},
    {"the volume moves while the frequency rests", 440.0f, -6.0f, 4000, 1000, false, true},
    {"the volume comes to rest", 440.0f, -6.0f, 12000, 4099, true, true},
    {"the frequency moves while the volume rests", 1234.5f, -6.0f, 4000, 64, true, false},
    {"both move in short blocks", 55.0f, -40.0f, 3000, 7, false, false},
    {"both come to rest in blocks longer than 4096", 55.0f, -40.0f, 40000, 8192, true, true},
};

class HeldControls : public testing::TestWithParam<bool> {};

TEST_P(HeldControls, resting_and_gliding_smoothers_give_the_formulas_bit_for_bit)
{
    const bool inPlace = GetParam();
    mydsp oscillator;
    oscillator.init(kRate);
    ReferenceOscillator reference(kRate);
    NoiseSource noise(777u);

    for (const Stretch& stretch : kPerformance) {
        SCOPED_TRACE(stretch.name);
        oscillator.freqZone = stretch.freq;
        oscillator.volumeZone = stretch.volume;
        for (int done = 0; done < stretch.frames; done += stretch.blockLength) {
            const int frames = stretch.blockLength;
            PlanarBlock input(ReferenceOscillator::kChannels, frames);
            for (auto& channel : input.samples)
                for (float& sample : channel) sample = noise.next();
            PlanarBlock expected(ReferenceOscillator::kChannels, frames);
            reference.run(stretch.volume, stretch.freq, frames, input.channels(), expected.channels());
            PlanarBlock separate(ReferenceOscillator::kChannels, frames);
            PlanarBlock& actual = inPlace ? input : separate;
            oscillator.compute(frames, input.channels(), actual.channels());
            ASSERT_EQ(firstDifference(actual, expected, frames), "") << "after " << done << " frames";
        }
        ASSERT_EQ(floatBits(oscillator.gainState[1]), floatBits(reference.gainPrev));
        ASSERT_EQ(floatBits(oscillator.freqState[1]), floatBits(reference.freqPrev));
        ASSERT_EQ(floatBits(oscillator.phaseState[1]), floatBits(reference.phasePrev));
        EXPECT_EQ(atRest(oscillator.gainState[1], gainTargetFor(stretch.volume)), stretch.gainAtRest);
        EXPECT_EQ(atRest(oscillator.freqState[1], 0.001f * stretch.freq), stretch.freqAtRest);
    }
}

INSTANTIATE_TEST_SUITE_P(Buffers, HeldControls, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "in_place" : "out_of_place");
                         });

constexpr int kFrames = 203;  // several scratch passes and a ragged end
constexpr int kSpan = 256;    // frames between slots of the shared arena
constexpr int kMargin = 8;    // frames before each slot's first input frame

// Input c starts at slot c; output c starts at slot out[c], shifted by
// outShift frames.
struct Layout {
    const char* name;
    int out[6];
    int outShift;
};

std::ostream& operator<<(std::ostream& out, const Layout& layout)
{
    return out << layout.name;
}

const Layout kLayouts[] = {
    {"separate", {6, 7, 8, 9, 10, 11}, 0},
    {"in_place", {0, 1, 2, 3, 4, 5}, 0},
    {"each_output_on_the_next_channels_input", {1, 2, 3, 4, 5, 0}, 0},
    {"two_outputs_on_one_buffer", {6, 6, 7, 8, 9, 10}, 0},
    {"outputs_one_frame_ahead_of_their_inputs", {0, 1, 2, 3, 4, 5}, 1},
    {"outputs_three_frames_behind_their_inputs", {0, 1, 2, 3, 4, 5}, -3},
    {"outputs_two_frames_behind_the_next_channels_input", {1, 2, 3, 4, 5, 6}, -2},
};

class BufferLayouts : public testing::TestWithParam<Layout> {};

TEST_P(BufferLayouts, any_sharing_of_memory_gives_the_result_of_one_frame_per_call)
{
    const Layout& layout = GetParam();
    std::vector<float> arena(13 * kSpan);
    NoiseSource noise(4242u);
    for (float& sample : arena) sample = noise.next();
    std::vector<float> oracleArena = arena;

    mydsp oscillator;
    mydsp oracle;
    for (mydsp* o : {&oscillator, &oracle}) {
        o->init(kRate);
        o->freqZone = 3000.0f;
        o->volumeZone = -3.0f;
    }
    auto channels = [&](std::vector<float>& memory, int frame, float** in, float** out) {
        for (int c = 0; c < 6; c++) {
            in[c] = memory.data() + c * kSpan + kMargin + frame;
            out[c] = memory.data() + layout.out[c] * kSpan + kMargin + layout.outShift + frame;
        }
    };
    for (int block = 0; block < 3; block++) {
        float* in[6];
        float* out[6];
        channels(arena, 0, in, out);
        oscillator.compute(kFrames, in, out);
        for (int f = 0; f < kFrames; f++) {
            channels(oracleArena, f, in, out);
            oracle.compute(1, in, out);
        }
        ASSERT_EQ(std::memcmp(arena.data(), oracleArena.data(), arena.size() * sizeof(float)), 0)
            << "block " << block;
    }
    EXPECT_EQ(floatBits(oscillator.phaseState[1]), floatBits(oracle.phaseState[1]));
}

INSTANTIATE_TEST_SUITE_P(Layouts, BufferLayouts, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
