// The instrument's mix of real oscillator voices, bit for bit: a cleared
// output plus each rendered voice's own signal in voice order, whatever the
// block length, and with the voices hearing the cleared output when the
// outputs share memory with the inputs. The reference takes what each voice
// plays from the notes the test sends, not from the voices' own state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "generated/mydsp.h"
#include "generated/reference_oscillator.h"
#include "poly/mydsp_poly.h"
#include "support/noise_source.h"
#include "support/planar_block.h"

namespace {

constexpr int kRate = 48000;

// Deterministic noise in which every seventh sample is a zero of alternating
// sign, so voices produce both signs of zero.
class NoiseWithZeros {
public:
    explicit NoiseWithZeros(uint32_t seed) : noise(seed) {}
    float next()
    {
        const float sample = noise.next();
        if (++count % 7 == 0) return (count / 7) % 2 ? -0.0f : 0.0f;
        return sample;
    }

private:
    NoiseSource noise;
    uint32_t count = 0;
};

bool isNegativeZero(float x)
{
    return x == 0.0f && std::signbit(x);
}

// What one voice plays, worked out from the notes alone.
struct ScoredVoice {
    bool renders;
    float volume;
    float freq;
};

// A note's frequency, in double as the voices compute it.
float pitchFrequency(int pitch)
{
    return static_cast<float>(std::exp2((static_cast<double>(pitch) - 69.0) * 0.08333333333333333) * 440.0);
}

// The n-th note of a fresh instrument takes voice n, the lowest free one; a
// released note goes on sounding, since its noise input never falls silent.
// Every voice keeps the level it starts with (-24 dB), and a voice without a
// note the frequency it starts with (1000 Hz). Managed, only voices with a
// note render; unmanaged, every voice does.
std::vector<ScoredVoice> scoreVoices(int voices, bool manage, const std::vector<int>& pitches)
{
    std::vector<ScoredVoice> scored;
    for (int v = 0; v < voices; v++) {
        const bool hasNote = v < static_cast<int>(pitches.size());
        scored.push_back({!manage || hasNote, -24.0f, hasNote ? pitchFrequency(pitches[v]) : 1000.0f});
    }
    return scored;
}

// Each voice's oscillator written out once more, advanced only in the blocks
// in which the score has that voice render.
struct MixReference {
    explicit MixReference(std::vector<ScoredVoice> score)
        : score(std::move(score)), voices(this->score.size(), ReferenceOscillator(kRate))
    {
    }

    std::vector<bool> rendered() const
    {
        std::vector<bool> result;
        for (const ScoredVoice& voice : score) result.push_back(voice.renders);
        return result;
    }

    // The block the instrument must give for `input`; each voice's own peak
    // goes to `peaks`.
    PlanarBlock mix(PlanarBlock& input, std::vector<float>& peaks, int& negativeZeros)
    {
        const int frames = static_cast<int>(input.samples[0].size());
        PlanarBlock out(6, frames, 0.0f);
        peaks.assign(voices.size(), 0.0f);
        for (size_t v = 0; v < voices.size(); v++) {
            if (!score[v].renders) continue;
            PlanarBlock own(6, frames);
            voices[v].run(score[v].volume, score[v].freq, frames, input.channels(), own.channels());
            for (int c = 0; c < 6; c++) {
                for (int f = 0; f < frames; f++) {
                    const float x = own.samples[c][f];
                    out.samples[c][f] += x;
                    peaks[v] = std::max(peaks[v], std::fabs(x));
                    if (isNegativeZero(x)) negativeZeros++;
                }
            }
        }
        return out;
    }

    std::vector<ScoredVoice> score;
    std::vector<ReferenceOscillator> voices;
};

struct MixCase {
    const char* name;
    bool manage;
    int voices;
    std::vector<int> pitches;
    std::vector<int> released;
};

std::ostream& operator<<(std::ostream& out, const MixCase& c)
{
    return out << c.name;
}

const MixCase kMixCases[] = {
    {"managed_three_of_five_sounding_one_released", true, 5, {60, 64, 67}, {64}},
    {"unmanaged_free_voices_render_too", false, 4, {48, 72}, {}},
    {"one_voice", true, 1, {69}, {}},
};

// Ragged lengths, the 4096-frame slice limit and beyond it.
const int kBlockLengths[] = {512, 3, 64, 4097, 100, 9000, 1, 31, 4096};

class VoiceMix : public testing::TestWithParam<MixCase> {};

TEST_P(VoiceMix, the_output_is_a_cleared_block_plus_each_rendered_voice_in_voice_order)
{
    const MixCase& param = GetParam();
    mydsp_poly poly(new mydsp(), param.voices, param.manage, true);
    poly.init(kRate);
    for (int pitch : param.pitches) poly.keyOn(0, pitch, 100);
    for (int pitch : param.released) poly.keyOff(0, pitch, 0);
    MixReference reference(scoreVoices(param.voices, param.manage, param.pitches));
    NoiseWithZeros noise(99u);
    int negativeZeros = 0;

    for (int frames : kBlockLengths) {
        SCOPED_TRACE(frames);
        PlanarBlock input(6, frames);
        for (auto& channel : input.samples)
            for (float& sample : channel) sample = noise.next();
        PlanarBlock output(6, frames, 7.0f);
        poly.compute(frames, input.channels(), output.channels());

        std::vector<float> peaks;
        const PlanarBlock expected = reference.mix(input, peaks, negativeZeros);
        const std::vector<bool> render = reference.rendered();
        ASSERT_EQ(firstDifference(output, expected), "");
        // A long block is rendered in slices; the peak kept is the last one's.
        if (param.manage && frames <= kMixBufferFrames) {
            poly.syncVoiceStates();
            for (size_t v = 0; v < render.size(); v++) {
                if (render[v]) {
                    EXPECT_EQ(floatBits(poly.voiceTable[v]->peakLevel), floatBits(peaks[v])) << "voice " << v;
                }
            }
        }
    }
    // The fixture reaches the one sum where writing a voice would differ from
    // adding it to a cleared output: 0 + -0 is +0.
    EXPECT_GT(negativeZeros, 0);
}

INSTANTIATE_TEST_SUITE_P(Instruments, VoiceMix, testing::ValuesIn(kMixCases),
                         [](const testing::TestParamInfo<MixCase>& info) { return std::string(info.param.name); });

// Each channel's input and output in one buffer of that channel; the output
// starts `outputShift` frames after the input.
struct SharedLayout {
    const char* name;
    int outputShift;
};

std::ostream& operator<<(std::ostream& out, const SharedLayout& layout)
{
    return out << layout.name;
}

class SharedBuffers : public testing::TestWithParam<SharedLayout> {};

TEST_P(SharedBuffers, voices_read_inputs_after_the_outputs_were_cleared_and_earlier_voices_mixed)
{
    constexpr int kFrames = 300;
    constexpr int kStart = 16;
    const int shift = GetParam().outputShift;
    mydsp_poly poly(new mydsp(), 3, true, true);
    poly.init(kRate);
    poly.keyOn(0, 57, 100);
    poly.keyOn(0, 64, 100);
    MixReference reference(scoreVoices(3, true, {57, 64}));
    NoiseWithZeros noise(5u);

    for (int block = 0; block < 4; block++) {
        SCOPED_TRACE(block);
        PlanarBlock memory(6, kFrames + 2 * kStart);
        for (auto& channel : memory.samples)
            for (float& sample : channel) sample = noise.next();
        PlanarBlock expected = memory;
        const std::vector<bool> render = reference.rendered();
        std::vector<float*> in = memory.at(kStart);
        std::vector<float*> out = memory.at(kStart + shift);
        poly.compute(kFrames, in.data(), out.data());

        // The instrument's steps on a copy: clear, then each voice reads the
        // memory as it is then and is added in.
        std::vector<float*> expectedIn = expected.at(kStart);
        std::vector<float*> expectedOut = expected.at(kStart + shift);
        for (float* channel : expectedOut) std::fill_n(channel, kFrames, 0.0f);
        for (size_t v = 0; v < render.size(); v++) {
            if (!render[v]) continue;
            const ScoredVoice& voice = reference.score[v];
            PlanarBlock own(6, kFrames);
            reference.voices[v].run(voice.volume, voice.freq, kFrames, expectedIn.data(), own.channels());
            for (int c = 0; c < 6; c++) {
                for (int f = 0; f < kFrames; f++) expectedOut[c][f] += own.samples[c][f];
            }
        }
        ASSERT_EQ(firstDifference(memory, expected), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SharedBuffers,
                         testing::Values(SharedLayout{"in_place", 0}, SharedLayout{"outputs_five_frames_on", 5},
                                         SharedLayout{"outputs_five_frames_back", -5}),
                         [](const testing::TestParamInfo<SharedLayout>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
