/*
 * Checks what the polyphonic instrument writes to its output and when rendering changes a voice's
 * state. Probe processors with settable constant levels make sums, peaks and render counts exactly
 * predictable, while the generated processor serves where real signal continuity matters. With
 * management on, free voices are skipped, and a releasing voice is freed once a rendered slice
 * peaks below a threshold; with management off, all voices render and none is freed. Blocks longer
 * than 4096 frames must behave like the same frames sent in several calls, so pairs of identically
 * prepared instruments are compared. The last test measures the pitch of an oscillator voice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "support/planar_block.h"
#include "generated/mydsp.h"
#include "poly/mydsp_poly.h"
#include "probe_dsp.h"

namespace {

struct ProbeInstrument {
    ProbeInstrument(int voices, bool manage, float level = 0.0f, int outputs = 2)
    {
        // The board must be filled in before the prototype exists, because a ProbeDsp sizes and
        // fills its levels from it on construction. Later changes to outputs or level do not reach
        // probes already made.
        board->outputs = outputs;
        board->level = level;
        poly = std::make_unique<mydsp_poly>(new ProbeDsp(board), voices, manage, true);
        poly->init(48000);
    }
    // Reaches the clone that belongs to the voice, not the prototype. The cast holds because a
    // ProbeDsp clones itself into another ProbeDsp.
    ProbeDsp& probe(int voice) { return *static_cast<ProbeDsp*>(poly->voiceTable[voice]->innerDsp); }
    dsp_voice& voice(int index) { return *poly->voiceTable[index]; }

    std::shared_ptr<ProbeBoard> board = std::make_shared<ProbeBoard>();
    std::unique_ptr<mydsp_poly> poly;
};

struct ThresholdCase {
    float level;
    bool freed;
};

TEST(PolyRendering, AReleasingVoiceIsFreedOnlyWhenItsPeakIsBelowTheThreshold)
{
    // The peak is an absolute value, so -0.0005 counts as loud as 0.0005. A NaN level must not
    // keep a voice alive for ever: it is expected to be freed like a silent one.
    const ThresholdCase cases[] = {
        {0.0004f, true},
        {0.0005f, false},  // the float is just above the double threshold
        {std::nextafter(0.0005f, 0.0f), true},
        {-0.0005f, false},
        {0.0f, true},
        {1.0f, false},
        {std::numeric_limits<float>::quiet_NaN(), true},
    };
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(c.level);
        ProbeInstrument inst(1, true);
        inst.poly->keyOn(0, 60, 100);
        inst.poly->keyOff(0, 60, 0);
        inst.probe(0).setLevel(c.level);
        PlanarBlock out(2, 32);
        inst.poly->compute(32, nullptr, out.channels());
        EXPECT_EQ(inst.voice(0).currentNote, c.freed ? kVoiceFree : kVoiceReleasing);
        // NaN never compares equal, not even to itself, so the stored peak is checked only for
        // ordinary levels.
        if (!std::isnan(c.level)) {
            EXPECT_EQ(inst.voice(0).peakLevel, std::fabs(c.level));
        }

        // A freed voice is no longer rendered; a releasing one still is.
        inst.poly->compute(32, nullptr, out.channels());
        // The first block is rendered in either case, since the peak is known only afterwards; the
        // second reaches the probe only if the voice was kept.
        EXPECT_EQ(inst.probe(0).computeCalls, c.freed ? 1 : 2);
    }
}

TEST(PolyRendering, APlayingVoiceStaysPlayingThroughSilence)
{
    // The probes output 0, far below the threshold, yet only a releasing voice may be freed for
    // silence. A held key keeps its voice through any number of silent blocks.
    ProbeInstrument inst(2, true);
    inst.poly->keyOn(0, 60, 100);
    PlanarBlock out(2, 64);
    for (int block = 0; block < 3; block++) inst.poly->compute(64, nullptr, out.channels());
    EXPECT_EQ(inst.voice(0).currentNote, 60);
    EXPECT_EQ(inst.probe(0).computeCalls, 3);
    EXPECT_EQ(inst.probe(1).computeCalls, 0);
}

TEST(PolyRendering, WithAllVoicesFreeTheOutputIsClearedAndNoVoiceRuns)
{
    ProbeInstrument inst(3, true, 0.5f);
    // The buffer starts at 9 so that a frame left unwritten shows, and the level of 0.5 would show
    // if a free voice were mixed in.
    PlanarBlock out(2, 64, 9.0f);
    inst.poly->compute(64, nullptr, out.channels());
    for (const auto& channel : out.samples) EXPECT_EQ(channel, std::vector<float>(64, 0.0f));
    for (int v = 0; v < 3; v++) EXPECT_EQ(inst.probe(v).computeCalls, 0);
}

TEST(PolyRendering, WithoutVoicesTheOutputIsClearedAndNothingRenders)
{
    for (bool manage : {true, false}) {
        ProbeInstrument inst(0, manage, 0.5f);
        PlanarBlock out(2, 16, 9.0f);
        inst.poly->compute(16, nullptr, out.channels());
        for (const auto& channel : out.samples) EXPECT_EQ(channel, std::vector<float>(16, 0.0f));
    }
}

TEST(PolyRendering, TheOutputIsThePlainSumOfTheSoundingVoices)
{
    ProbeInstrument inst(3, true, 0.25f);
    inst.poly->keyOn(0, 60, 100);
    inst.poly->keyOn(0, 64, 100);
    PlanarBlock out(2, 48, 9.0f);
    inst.poly->compute(48, nullptr, out.channels());
    // 0.25 + 0.25 with no scaling by voice count. The free third voice would raise this to 0.75,
    // and adding onto the old contents would give 9.5.
    for (const auto& channel : out.samples) EXPECT_EQ(channel, std::vector<float>(48, 0.5f));
    EXPECT_EQ(inst.probe(2).computeCalls, 0);
}

TEST(PolyRendering, WithoutManagementEveryVoiceRendersAndNoneIsFreed)
{
    ProbeInstrument inst(3, false, 0.25f);
    inst.poly->keyOn(0, 60, 100);
    inst.poly->keyOff(0, 60, 0);
    inst.probe(0).setLevel(0.0f);  // releasing and silent
    PlanarBlock out(2, 40, 9.0f);
    inst.poly->compute(40, nullptr, out.channels());

    // Two free voices still sound: 0 + 0.25 + 0.25.
    for (const auto& channel : out.samples) EXPECT_EQ(channel, std::vector<float>(40, 0.5f));
    for (int v = 0; v < 3; v++) EXPECT_EQ(inst.probe(v).computeCalls, 1);
    EXPECT_EQ(inst.voice(0).currentNote, kVoiceReleasing);
    EXPECT_EQ(inst.voice(1).currentNote, kVoiceFree);
    EXPECT_EQ(inst.voice(0).peakLevel, 0.0f);
}

// A host may hand the same buffer for two output channels: it then gets the
// sum of both, as it would by adding each channel into a cleared buffer.
TEST(PolyRendering, OutputChannelsSharingOneBufferAreSummedNotOverwritten)
{
    // A voice writes 0.25 to its first channel and 0.5 to its second. In one shared buffer that
    // makes 0.75, or 1.5 with two voices, and frames 4 and 5 keep their 9. With an offset of 2 the
    // channels cover frames 0 to 3 and 2 to 5, so only frames 2 and 3 hold both.
    const struct {
        const char* name;
        int voices;
        int secondOffset;  // frames from the first channel's start
        std::vector<float> expected;
    } cases[] = {
        {"one voice, the same buffer", 1, 0, {0.75f, 0.75f, 0.75f, 0.75f, 9.0f, 9.0f}},
        {"two voices, the same buffer", 2, 0, {1.5f, 1.5f, 1.5f, 1.5f, 9.0f, 9.0f}},
        {"one voice, overlapping by two frames", 1, 2, {0.25f, 0.25f, 0.75f, 0.75f, 0.5f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeInstrument inst(c.voices, true);
        for (int v = 0; v < c.voices; v++) {
            inst.poly->keyOn(0, 60 + v, 100);
            inst.probe(v).levels = {0.25f, 0.5f};
        }
        std::vector<float> memory(6, 9.0f);
        float* outputs[] = {memory.data(), memory.data() + c.secondOffset};
        inst.poly->compute(4, nullptr, outputs);
        EXPECT_EQ(memory, c.expected);
    }
}

TEST(PolyRendering, ThePeakIsTakenOnEachVoiceBeforeMixingOverAllChannels)
{
    ProbeInstrument inst(2, true, 0.0f, 3);
    inst.poly->keyOn(0, 60, 100);
    inst.poly->keyOn(0, 61, 100);
    // Both voices must be releasing, as only then could a wrong peak free them. Taken from the mix
    // it would be 0; taken from the first channel alone it would be 0.1 instead of 0.7.
    inst.poly->allNotesOff(false);
    inst.probe(0).levels = {0.1f, -0.7f, 0.2f};
    inst.probe(1).levels = {-0.1f, 0.7f, -0.2f};
    PlanarBlock out(3, 20);
    inst.poly->compute(20, nullptr, out.channels());

    // The voices cancel in the mix, yet each is loud on its own.
    for (const auto& channel : out.samples) EXPECT_EQ(channel, std::vector<float>(20, 0.0f));
    EXPECT_EQ(inst.voice(0).peakLevel, 0.7f);
    EXPECT_EQ(inst.voice(1).peakLevel, 0.7f);
    EXPECT_EQ(inst.voice(0).currentNote, kVoiceReleasing);
    EXPECT_EQ(inst.voice(1).currentNote, kVoiceReleasing);
}

TEST(PolyRendering, AnEmptyBlockStillRunsEachSoundingVoiceAndSettlesNone)
{
    ProbeInstrument inst(3, true, 1.0f);
    inst.poly->keyOn(0, 60, 100);
    inst.poly->keyOn(0, 61, 100);
    inst.poly->keyOff(0, 61, 0);
    // Marks the peaks so that any update shows. Over zero frames a fresh peak would be 0, which
    // would wrongly free the releasing voice 1.
    inst.voice(0).peakLevel = 0.9f;
    inst.voice(1).peakLevel = 0.9f;
    PlanarBlock out(2, 1, 9.0f);
    inst.poly->compute(0, nullptr, out.channels());

    EXPECT_EQ(out.samples[0][0], 9.0f);
    EXPECT_EQ(inst.probe(0).computeCalls, 1);
    EXPECT_EQ(inst.probe(1).computeCalls, 1);
    EXPECT_EQ(inst.probe(2).computeCalls, 0);
    EXPECT_EQ(inst.voice(0).peakLevel, 0.9f);
    EXPECT_EQ(inst.voice(1).peakLevel, 0.9f);
    EXPECT_EQ(inst.voice(0).currentNote, 60);
    EXPECT_EQ(inst.voice(1).currentNote, kVoiceReleasing);
}

// Deterministic input that differs on every channel and frame, so a slice
// reading from the wrong offset shows in the output.
PlanarBlock rampInput(int frames)
{
    PlanarBlock in(6, frames);
    for (int j = 0; j < 6; j++) {
        // Values run from -1 to 1 and repeat every 101 frames, which does not divide 4096. On
        // channel 0, frame 4096 gives 28672 % 101 = 89 and so 0.78, while frame 0 gives -1; a
        // second slice that started over at frame 0 would be noticed.
        for (int k = 0; k < frames; k++) in.samples[j][k] = static_cast<float>((k * 7 + j * 13) % 101) / 50.0f - 1.0f;
    }
    return in;
}

std::unique_ptr<mydsp_poly> oscillatorInstrument()
{
    // Two of three voices sound, so stealing never happens and a free voice is present. Each call
    // makes the same setup, which lets callers compare two instruments sample by sample.
    auto poly = std::make_unique<mydsp_poly>(new mydsp(), 3, true, true);
    poly->init(48000);
    poly->keyOn(0, 69, 100);
    poly->keyOn(0, 76, 100);
    return poly;
}

TEST(PolyRendering, ADatedBlockSoundsExactlyLikeAnUndatedOne)
{
    auto undated = oscillatorInstrument();
    auto dated = oscillatorInstrument();
    PlanarBlock in = rampInput(256);
    PlanarBlock expected(6, 256);
    PlanarBlock actual(6, 256);
    // Zero, negative and very large dates must all be ignored. Both instruments keep running
    // through the loop, so a difference in one block would also carry into later ones.
    const double dates[] = {0.0, -3.5, 1e12};
    for (double date : dates) {
        undated->compute(256, in.channels(), expected.channels());
        static_cast<dsp*>(dated.get())->compute(date, 256, in.channels(), actual.channels());
        EXPECT_EQ(actual.samples, expected.samples);
    }
}

struct VoiceState {
    int note;
    int64_t date;
    float peak;
    bool operator==(const VoiceState& o) const
    {
        // Compares the bits of the peak: 0 and -0 count as different and two identical NaNs as
        // equal, both contrary to ==.
        return note == o.note && date == o.date && std::memcmp(&peak, &o.peak, sizeof peak) == 0;
    }
};

std::vector<VoiceState> statesOf(const mydsp_poly& poly)
{
    std::vector<VoiceState> states;
    for (const dsp_voice* v : poly.voiceTable) states.push_back({v->currentNote, v->voiceDate, v->peakLevel});
    return states;
}

struct SliceCase {
    int frames;
    std::vector<int> blocks;  // the same frames as separate calls
};

std::ostream& operator<<(std::ostream& out, const SliceCase& c) { return out << c.frames << " frames"; }

class LongBlocks : public testing::TestWithParam<SliceCase> {};

TEST_P(LongBlocks, ALongBlockSoundsLikeTheSameFramesInBlocksOfAtMost4096)
{
    const SliceCase& c = GetParam();
    auto whole = oscillatorInstrument();
    auto split = oscillatorInstrument();
    PlanarBlock in = rampInput(c.frames);
    // The two outputs start with different values, so a frame that neither instrument writes
    // cannot pass as equal.
    PlanarBlock wholeOut(6, c.frames, 9.0f);
    PlanarBlock splitOut(6, c.frames, 7.0f);

    whole->compute(c.frames, in.channels(), wholeOut.channels());
    int offset = 0;
    for (int frames : c.blocks) {
        // The pointer arrays from at() are passed straight into the call; as temporaries they last
        // until it returns.
        split->compute(frames, in.at(offset).data(), splitOut.at(offset).data());
        offset += frames;
    }
    ASSERT_EQ(offset, c.frames);
    EXPECT_EQ(wholeOut.samples, splitOut.samples);
    EXPECT_EQ(statesOf(*whole), statesOf(*split));
    // Rules out that both match merely because the tail was left silent.
    EXPECT_NE(wholeOut.samples[0][c.frames - 1], 0.0f);
}

TEST_P(LongBlocks, AVoiceReleasedInALongBlockIsFreedInTheFirstSilentSlice)
{
    const SliceCase& c = GetParam();
    const auto render = [&](const std::vector<int>& blocks, PlanarBlock& out) {
        ProbeInstrument inst(2, true, 1.0f, 1);
        // Can be set after construction because the probe reads it from the board while rendering.
        // The key-on clears the voice, so the 3000 sounding frames count from the start of the
        // first block.
        inst.board->burstFrames = 3000;
        inst.poly->keyOn(0, 60, 100);
        inst.poly->keyOff(0, 60, 0);
        int offset = 0;
        for (int frames : blocks) {
            inst.poly->compute(frames, nullptr, out.at(offset).data());
            offset += frames;
        }
        // framesSinceClear tells how far the voice was rendered. With 9000 frames the first slice
        // is loud, the second is silent and frees the voice, and the third is skipped, leaving
        // 8192.
        return std::make_pair(statesOf(*inst.poly), inst.probe(0).framesSinceClear);
    };
    PlanarBlock wholeOut(1, c.frames);
    PlanarBlock splitOut(1, c.frames);
    const auto whole = render({c.frames}, wholeOut);
    const auto split = render(c.blocks, splitOut);

    EXPECT_EQ(whole.first, split.first);
    EXPECT_EQ(whole.first[0].note, kVoiceFree);
    // Rendering stopped after the first slice that fell silent.
    EXPECT_EQ(whole.second, split.second);
    EXPECT_EQ(wholeOut.samples, splitOut.samples);
    std::vector<float> expected(c.frames, 0.0f);
    std::fill_n(expected.begin(), 3000, 1.0f);
    EXPECT_EQ(wholeOut.samples[0], expected);
}

// 4097 leaves a last slice of one frame, 8192 divides evenly with no remainder, and 9000 needs a
// third slice.
INSTANTIATE_TEST_SUITE_P(Splits, LongBlocks,
                         testing::Values(SliceCase{5000, {4096, 904}}, SliceCase{4097, {4096, 1}},
                                         SliceCase{8192, {4096, 4096}}, SliceCase{9000, {4096, 4096, 808}}));

// Frequency of channel 0 from its upward zero crossings, interpolated between
// samples, over the frames from start on.
double measuredFrequency(const std::vector<float>& signal, size_t start, double sampleRate)
{
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (size_t k = start + 1; k < signal.size(); k++) {
        // Strict on one side only, so a sample of exactly 0 is counted once: the pair that follows
        // it no longer starts below zero. It also keeps the divisor below from being 0.
        if (signal[k - 1] < 0.0f && signal[k] >= 0.0f) {
            // Straight line between the two samples: from -0.25 to 0.75 the crossing lies 0.25 of
            // a frame after k - 1.
            const double t = (k - 1) + signal[k - 1] / (static_cast<double>(signal[k - 1]) - signal[k]);
            if (first < 0.0) first = t;
            last = t;
            crossings++;
        }
    }
    if (crossings < 2) return 0.0;
    // A number of crossings spans one period fewer: 441 crossings over 48000 frames at 48000 Hz
    // give 440 Hz. Fewer than two span no period, hence the early 0.
    return (crossings - 1) * sampleRate / (last - first);
}

TEST(PolyRendering, AnOscillatorVoiceSoundsAtItsPitch)
{
    const struct {
        int pitch;
        double frequency;
    } cases[] = {{69, 440.0}, {57, 220.0}, {81, 880.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        const int rate = 48000;
        mydsp_poly poly(new mydsp(), 2, true, true);
        poly.init(rate);
        poly.keyOn(0, c.pitch, 127);
        const int frames = 2 * rate;
        PlanarBlock in(6, 512, 1.0f);
        PlanarBlock block(6, 512);
        std::vector<float> signal;
        // 96000 frames are not a multiple of 512, so the loop runs 188 times and collects 96256,
        // leaving a little over one second to measure.
        for (int done = 0; done < frames; done += 512) {
            poly.compute(512, in.channels(), block.channels());
            signal.insert(signal.end(), block.samples[0].begin(), block.samples[0].end());
        }
        // The frequency smoother has settled after the first second.
        EXPECT_NEAR(measuredFrequency(signal, rate, rate), c.frequency, 0.5);
    }
}

}  // namespace
