// Voices rendered side by side in vector lanes give every bit the voices give
// one by one: the mix, each voice's peak and note state, and each voice's
// oscillator state, through held, gliding, releasing, freed, stolen and
// panicked voices in one lane group, for voice counts that do and do not
// fill the lanes, and with only some channels kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "generated/mydsp.h"
#include "generated/reference_oscillator.h"
#include "poly/mydsp_poly.h"
#include "support/allocation_counter.h"
#include "support/float_bits.h"
#include "support/voice_state.h"
#include "support/noise_source.h"
#include "support/planar_block.h"

namespace {

constexpr int kRate = 48000;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Ragged lengths: whole lane runs, partial runs, single frames, past the
// 4096-frame slice.
const int kBlockLengths[] = {512, 3, 64, 100, 1, 31, 4097, 257, 8, 13, 96, 7};

// Noise with signed zeros, and now and then an infinity or a NaN.
void fillInput(PlanarBlock& block, NoiseSource& noise, bool extremes)
{
    uint32_t n = 0;
    for (auto& channel : block.samples) {
        for (float& sample : channel) {
            sample = noise.next();
            n++;
            if (n % 11 == 0) sample = (n / 11) % 2 ? -0.0f : 0.0f;
            if (extremes && n % 997 == 0) sample = (n / 997) % 2 ? kInf : kNaN;
        }
    }
}

// The first differing sample of channels [0, channels), described.
std::string firstDifferenceIn(const PlanarBlock& actual, const PlanarBlock& expected, int channels)
{
    for (int c = 0; c < channels; c++) {
        for (size_t f = 0; f < expected.samples[c].size(); f++) {
            if (!sameSample(actual.samples[c][f], expected.samples[c][f])) {
                return describeDifference("channel " + std::to_string(c) + " frame " + std::to_string(f),
                                          actual.samples[c][f], expected.samples[c][f]);
            }
        }
    }
    return {};
}

// One scripted session played on two instruments at once. The voices that
// do not fill half a group of lanes go voice by voice after the lanes, so
// the counts cover lanes alone, lanes then voices, and voices alone.
struct Session {
    Session(int voices, bool manage)
        : lanes(new mydsp(), voices, manage, true), perVoice(new mydsp(), voices, manage, true)
    {
        perVoice.useVoiceLanes(false);
        for (mydsp_poly* poly : {&lanes, &perVoice}) poly->init(kRate);
    }

    template <class Event>
    void both(Event event)
    {
        event(lanes);
        event(perVoice);
    }

    mydsp_poly lanes;
    mydsp_poly perVoice;
};

struct LaneCase {
    int voices;
    bool manage;
    int channels;  // kept outputs; inputs from here on are silent
};

std::ostream& operator<<(std::ostream& out, const LaneCase& c)
{
    return out << c.voices << "_voices" << (c.manage ? "" : "_unmanaged") << "_" << c.channels << "_channels";
}

// Between blocks: releases, silent releases (freed at the next block),
// glides, a control going non-finite and coming back, steals and Panic.
void playScript(mydsp_poly& poly, int block, int voices)
{
    const auto pitchOf = [](int v) { return 36 + (v * 7) % 60; };
    switch (block) {
        case 0:
            for (int v = 0; v < voices; v++) poly.keyOn(0, pitchOf(v), 100);
            break;
        case 2:
            // Every third voice released, every sixth silenced as well so it
            // is freed in the middle of its group.
            for (int v = 1; v < voices; v += 3) {
                poly.keyOff(0, pitchOf(v), 0);
                if (v % 2 == 0) oscillatorOf(poly, v).volumeZone = -96.0f;
            }
            break;
        case 4:
            // Three new notes: free voices first, then the oldest releasing,
            // then the oldest playing.
            for (int n = 0; n < 3; n++) poly.keyOn(0, 100 + n, 90);
            oscillatorOf(poly, voices / 2).freqZone = kNaN;
            oscillatorOf(poly, voices - 1).volumeZone = kInf;
            break;
        case 5:
            oscillatorOf(poly, voices / 2).freqZone = 440.0f;
            oscillatorOf(poly, voices - 1).volumeZone = -6.0f;
            oscillatorOf(poly, 0).volumeZone = kNaN;
            break;
        case 6:
            oscillatorOf(poly, 0).volumeZone = -12.0f;
            break;
        case 8:
            mydsp_poly::panic(1.0f, &poly);
            for (int n = 0; n < std::min(voices, 5); n++) poly.keyOn(0, 50 + 2 * n, 80);
            break;
        case 10:
            poly.ctrlChange(0, 123, 0);
            break;
        default:
            break;
    }
    // Every third voice glides, at every block.
    for (int v = 2; v < voices; v += 3) {
        mydsp& osc = oscillatorOf(poly, v);
        if (!std::isfinite(osc.freqZone)) continue;
        osc.freqZone = block % 2 ? 300.0f + 37.0f * v : 310.0f + 41.0f * v;
        osc.volumeZone = block % 2 ? -3.0f : -9.0f;
    }
}

class VoiceLanesBitExact : public testing::TestWithParam<LaneCase> {};

TEST_P(VoiceLanesBitExact, lanes_give_the_voice_by_voice_mix_peaks_notes_and_states)
{
    const LaneCase param = GetParam();
    Session session(param.voices, param.manage);
    ASSERT_TRUE(session.lanes.hasVoiceLanes());
    NoiseSource noise(7u + static_cast<uint32_t>(param.voices));
    int block = 0;
    for (int frames : kBlockLengths) {
        SCOPED_TRACE(testing::Message() << "block " << block << ", " << frames << " frames");
        session.both([&](mydsp_poly& poly) { playScript(poly, block, param.voices); });
        PlanarBlock input(6, frames);
        fillInput(input, noise, true);
        for (int c = param.channels; c < 6; c++) std::fill(input.samples[c].begin(), input.samples[c].end(), c % 2 ? -0.0f : 0.0f);
        PlanarBlock fromLanes(6, frames, 5.0f);
        PlanarBlock fromVoices(6, frames, 5.0f);
        session.lanes.computeChannels(frames, input.channels(), fromLanes.channels(), param.channels);
        session.perVoice.compute(frames, input.channels(), fromVoices.channels());

        ASSERT_EQ(firstDifferenceIn(fromLanes, fromVoices, param.channels), "");
        for (int c = param.channels; c < 6; c++) {
            ASSERT_EQ(fromLanes.samples[c], std::vector<float>(frames, 5.0f)) << "output " << c << " was written";
        }
        ASSERT_EQ(voiceDifference(session.lanes, session.perVoice, sameBits), "");
        block++;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, VoiceLanesBitExact,
                         testing::Values(LaneCase{1, true, 6}, LaneCase{3, true, 6}, LaneCase{5, true, 6},
                                         LaneCase{7, true, 6}, LaneCase{9, true, 6}, LaneCase{12, true, 6},
                                         LaneCase{63, true, 6}, LaneCase{64, true, 6}, LaneCase{65, true, 6},
                                         LaneCase{9, false, 6}, LaneCase{12, false, 6}, LaneCase{9, true, 2},
                                         LaneCase{65, true, 2}, LaneCase{7, true, 1}, LaneCase{64, true, 3}),
                         [](const testing::TestParamInfo<LaneCase>& info) {
                             std::ostringstream name;
                             name << info.param;
                             return name.str();
                         });

// A product with a silent input is +0, -0 or NaN, whatever the gain (also
// infinite or NaN) and the sine: it never raises a peak, so rendering only
// the kept channels frees exactly the voices the full render frees.
TEST(VoiceLanesKeptChannels, a_silent_input_leaves_every_peak_and_release_as_the_full_render_has_it)
{
    const float volumes[] = {kInf, kNaN, 0.0f, -96.0f, -24.0f, -kInf, 1e30f};
    const int voices = static_cast<int>(sizeof volumes / sizeof volumes[0]);
    for (int kept : {1, 2}) {
        SCOPED_TRACE(kept);
        Session session(voices, true);
        for (int v = 0; v < voices; v++) session.both([&](mydsp_poly& poly) { poly.keyOn(0, 60 + v, 100); });
        NoiseSource noise(3u);
        for (int block = 0; block < 4; block++) {
            session.both([&](mydsp_poly& poly) {
                for (int v = 0; v < voices; v++) {
                    oscillatorOf(poly, v).volumeZone = volumes[(v + block) % voices];
                    if (block == 1) poly.keyOff(0, 60 + v, 0);
                }
            });
            PlanarBlock input(6, 40);
            fillInput(input, noise, false);
            for (int c = kept; c < 6; c++) {
                for (size_t f = 0; f < input.samples[c].size(); f++) input.samples[c][f] = f % 2 ? -0.0f : 0.0f;
            }
            PlanarBlock fromLanes(6, 40);
            PlanarBlock full(6, 40);
            session.lanes.computeChannels(40, input.channels(), fromLanes.channels(), kept);
            session.perVoice.compute(40, input.channels(), full.channels());
            ASSERT_EQ(firstDifferenceIn(fromLanes, full, kept), "") << "block " << block;
            ASSERT_EQ(voiceDifference(session.lanes, session.perVoice, sameBits), "") << "block " << block;
        }
        // Silenced voices were freed along the way; the check saw both kinds.
        int freed = 0;
        for (dsp_voice* voice : session.lanes.voiceTable) freed += voice->currentNote == kVoiceFree;
        EXPECT_GT(freed, 0);
        EXPECT_LT(freed, voices);
    }
}

// Buffers the lanes cannot render in runs go voice by voice, with the same
// result as forcing that path: outputs over the inputs (from the same frame
// or a few frames in), and outputs apart from the inputs; in each, two
// outputs share one buffer as well.
TEST(VoiceLanesLayouts, outputs_sharing_memory_render_as_with_the_lanes_off)
{
    constexpr int kFrames = 200;
    constexpr int kApart = -1;
    Session session(9, true);
    session.both([](mydsp_poly& poly) {
        for (int v = 0; v < 9; v++) poly.keyOn(0, 50 + v, 100);
    });
    NoiseSource noise(11u);
    for (int shift : {0, 3, kApart}) {
        SCOPED_TRACE(shift);
        PlanarBlock memory(6, kFrames + 8);
        fillInput(memory, noise, false);
        PlanarBlock inputs(6, kFrames);
        fillInput(inputs, noise, false);
        PlanarBlock copy = memory;
        PlanarBlock copyInputs = inputs;
        std::vector<float*> in = shift == kApart ? inputs.at(0) : memory.at(0);
        std::vector<float*> out = memory.at(std::max(shift, 0));
        std::vector<float*> copyIn = shift == kApart ? copyInputs.at(0) : copy.at(0);
        std::vector<float*> copyOut = copy.at(std::max(shift, 0));
        out[4] = out[3];
        copyOut[4] = copyOut[3];
        session.lanes.compute(kFrames, in.data(), out.data());
        session.perVoice.compute(kFrames, copyIn.data(), copyOut.data());
        ASSERT_EQ(firstDifferenceIn(memory, copy, 6), "");
        ASSERT_EQ(voiceDifference(session.lanes, session.perVoice, sameBits), "");
    }
}

// A control at which the frequency state `state` is at rest, searched
// around the state itself; NaN if none is near.
float controlResting(float state)
{
    float up = state;
    float down = state;
    for (int i = 0; i < 100000; i++, up = std::nextafter(up, kInf), down = std::nextafter(down, -kInf)) {
        for (float control : {up, down}) {
            if (floatBits(state * 0.999f + oscillator::freqTarget(control)) == floatBits(state)) return control;
        }
    }
    return kNaN;
}

// Held voices whose phase steps reach the edges of the cycle (exactly one,
// just below one, half, tiny, zero, -0; each frequency state with a control
// it rests at) starting from phases at its edges
// (just below one, +0, -0): every voice of a group alike, so a group whose
// sums could leave the first two cycles shows if the lanes skip the check.
TEST(VoiceLanesCycleEdges, held_steps_and_phases_at_the_edges_of_the_cycle_wrap_as_voice_by_voice)
{
    struct Held {
        const char* name;
        float control;
        float state;
    };
    // At 48 kHz a frequency state of 48000 steps by exactly one.
    const float one = 48000.0f;
    const float belowOne = std::nextafter(48000.0f, 0.0f);
    ASSERT_EQ(floatBits(one * (1.0f / kRate)), floatBits(1.0f));
    ASSERT_LT(belowOne * (1.0f / kRate), 1.0f);
    const Held held[] = {{"a step of one", controlResting(one), one},
                         {"a step just below one", controlResting(belowOne), belowOne},
                         {"half", controlResting(24000.0f), 24000.0f},
                         {"tiny", controlResting(1e-30f), 1e-30f},
                         {"zero", 0.0f, 0.0f},
                         {"-0", -0.0f, -0.0f}};
    for (const Held& h : held) {
        for (float phase : {std::nextafter(1.0f, 0.0f), 0.0f, -0.0f, 0.5f}) {
            SCOPED_TRACE(testing::Message() << h.name << ", phase " << phase);
            Session session(8, false);
            session.both([&](mydsp_poly& poly) {
                for (int v = 0; v < 8; v++) {
                    mydsp& osc = oscillatorOf(poly, v);
                    osc.freqZone = h.control;
                    osc.freqState[0] = osc.freqState[1] = h.state;
                    osc.phaseState[0] = osc.phaseState[1] = phase;
                }
            });
            ASSERT_EQ(floatBits(h.state * 0.999f + oscillator::freqTarget(h.control)), floatBits(h.state))
                << "the frequency is not at rest";
            NoiseSource noise(5u);
            PlanarBlock input(6, 512);
            fillInput(input, noise, false);
            PlanarBlock fromLanes(6, 512);
            PlanarBlock fromVoices(6, 512);
            session.lanes.computeChannels(512, input.channels(), fromLanes.channels(), 6);
            session.perVoice.compute(512, input.channels(), fromVoices.channels());
            ASSERT_EQ(firstDifferenceIn(fromLanes, fromVoices, 6), "");
            ASSERT_EQ(voiceDifference(session.lanes, session.perVoice, sameBits), "");
        }
    }
}

// The lanes keep the states of the voices they render between blocks; a
// voice's processor takes its state back whenever something else takes the
// voice over. Each event falls between blocks rendered without a look at the
// states, the last two of them silent, which frees every released voice;
// afterwards the free voices, which the lanes no longer list, must hold their
// state in their processors before anyone syncs them.
struct HandOverCase {
    const char* name;
    void (*event)(mydsp_poly& poly);
    bool frees;
};

std::ostream& operator<<(std::ostream& out, const HandOverCase& c)
{
    return out << c.name;
}

class VoiceLanesHandOver : public testing::TestWithParam<HandOverCase> {};

TEST_P(VoiceLanesHandOver, a_voice_taken_out_of_the_lanes_carries_the_state_the_lanes_left)
{
    constexpr int kVoices = 12;
    constexpr int kFrames = 32;
    Session session(kVoices, true);
    session.both([](mydsp_poly& poly) {
        for (int v = 0; v < kVoices; v++) poly.keyOn(0, 40 + 3 * v, 100);
    });
    NoiseSource noise(5u);
    for (int block = 0; block < 6; block++) {
        SCOPED_TRACE(block);
        if (block == 3) session.both(GetParam().event);
        PlanarBlock input(6, kFrames);
        if (block < 4) fillInput(input, noise, false);
        PlanarBlock fromLanes(6, kFrames);
        PlanarBlock fromVoices(6, kFrames);
        session.lanes.compute(kFrames, input.channels(), fromLanes.channels());
        session.perVoice.compute(kFrames, input.channels(), fromVoices.channels());
        ASSERT_EQ(firstDifferenceIn(fromLanes, fromVoices, 6), "");
    }
    int freed = 0;
    for (int v = 0; v < kVoices; v++) {
        if (session.lanes.voiceTable[v]->currentNote != kVoiceFree) continue;
        freed++;
        const mydsp& a = oscillatorOf(session.lanes, v);
        const mydsp& e = oscillatorOf(session.perVoice, v);
        EXPECT_EQ(floatBits(a.gainState[1]), floatBits(e.gainState[1])) << "voice " << v;
        EXPECT_EQ(floatBits(a.freqState[1]), floatBits(e.freqState[1])) << "voice " << v;
        EXPECT_EQ(floatBits(a.phaseState[1]), floatBits(e.phaseState[1])) << "voice " << v;
        EXPECT_EQ(floatBits(session.lanes.voiceTable[v]->peakLevel), floatBits(session.perVoice.voiceTable[v]->peakLevel))
            << "voice " << v;
    }
    EXPECT_EQ(voiceDifference(session.lanes, session.perVoice, sameBits), "");
    EXPECT_EQ(freed > 0, GetParam().frees);
}

INSTANTIATE_TEST_SUITE_P(
    Events, VoiceLanesHandOver,
    testing::Values(HandOverCase{"panic", [](mydsp_poly& poly) { mydsp_poly::panic(1.0f, &poly); }, true},
                    HandOverCase{"silenced_releases",
                                 [](mydsp_poly& poly) {
                                     for (int v = 0; v < 12; v += 2) poly.keyOff(0, 40 + 3 * v, 0);
                                 },
                                 true},
                    HandOverCase{"lanes_turned_off", [](mydsp_poly& poly) { poly.useVoiceLanes(false); }, false},
                    HandOverCase{"new_rate", [](mydsp_poly& poly) { poly.instanceConstants(44100); }, false},
                    HandOverCase{"cleared", [](mydsp_poly& poly) { poly.instanceClear(); }, false},
                    HandOverCase{"initialised", [](mydsp_poly& poly) { poly.init(22050); }, false}),
    [](const testing::TestParamInfo<HandOverCase>& info) { return std::string(info.param.name); });

// The same buffers, apart for a short block and overlapping for a longer one
// (each output starts 100 frames into its input): the longer block is
// checked again and goes voice by voice.
TEST(VoiceLanesLayouts, buffers_apart_for_a_short_block_are_checked_again_for_a_longer_one)
{
    constexpr int kSpan = 400;
    Session session(9, true);
    session.both([](mydsp_poly& poly) {
        for (int v = 0; v < 9; v++) poly.keyOn(0, 50 + v, 100);
    });
    NoiseSource noise(12u);
    PlanarBlock memory(6, kSpan);
    fillInput(memory, noise, false);
    PlanarBlock copy = memory;
    for (int frames : {64, 200, 64}) {
        SCOPED_TRACE(frames);
        std::vector<float*> in = memory.at(0);
        std::vector<float*> out = memory.at(100);
        std::vector<float*> copyIn = copy.at(0);
        std::vector<float*> copyOut = copy.at(100);
        session.lanes.compute(frames, in.data(), out.data());
        session.perVoice.compute(frames, copyIn.data(), copyOut.data());
        ASSERT_EQ(firstDifferenceIn(memory, copy, 6), "");
        ASSERT_EQ(voiceDifference(session.lanes, session.perVoice, sameBits), "");
    }
}

// A note that steals a voice the lanes hold sets its processor afresh, but
// the voice's peak level stays what its last block left.
TEST(VoiceLanesHandOver, a_stolen_voice_keeps_the_peak_level_its_last_block_left)
{
    Session session(8, true);
    session.both([](mydsp_poly& poly) {
        for (int v = 0; v < 8; v++) poly.keyOn(0, 40 + 3 * v, 100);
    });
    NoiseSource noise(6u);
    for (int block = 0; block < 2; block++) {
        PlanarBlock input(6, 32);
        fillInput(input, noise, false);
        PlanarBlock fromLanes(6, 32);
        PlanarBlock fromVoices(6, 32);
        session.lanes.compute(32, input.channels(), fromLanes.channels());
        session.perVoice.compute(32, input.channels(), fromVoices.channels());
    }
    testing::internal::CaptureStdout();
    session.both([](mydsp_poly& poly) { poly.keyOn(0, 90, 100); });
    testing::internal::GetCapturedStdout();
    EXPECT_GT(session.perVoice.voiceTable[0]->peakLevel, 0.0f);
    EXPECT_EQ(voiceDifference(session.lanes, session.perVoice, sameBits), "");
}

TEST(VoiceLanesRealTime, whole_and_part_lane_groups_render_allocating_nothing)
{
    mydsp_poly poly(new mydsp(), 21, true, true);
    poly.init(kRate);
    PlanarBlock in = PlanarBlock::noise(6, 5000, 4u);
    PlanarBlock out(6, 5000);
    testing::internal::CaptureStdout();
    AllocationWatch watch;
    for (int v = 0; v < 23; v++) poly.keyOn(0, 40 + v, 100);
    poly.keyOff(0, 50, 0);
    poly.compute(5000, in.channels(), out.channels());
    poly.computeChannels(512, in.channels(), out.channels(), 2);
    mydsp_poly::panic(1.0f, &poly);
    poly.compute(64, in.channels(), out.channels());
    const size_t allocations = watch.count();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(poly.hasVoiceLanes());
    EXPECT_EQ(allocations, 0u);
}

TEST(VoiceLanesSelection, lanes_take_over_only_when_every_voice_plays_the_oscillator_itself)
{
    struct Derived : mydsp {
        dsp* clone() override { return new Derived(); }
    };
    EXPECT_TRUE(mydsp_poly(new mydsp(), 3, true, true).hasVoiceLanes());
    EXPECT_TRUE(mydsp_poly(new mydsp(), 0, true, true).hasVoiceLanes());
    EXPECT_FALSE(mydsp_poly(new Derived(), 3, true, true).hasVoiceLanes());
}

// The mix against the oscillator written out from its formulas, driven by
// the score alone: which voice each note takes, its frequency from the
// pitch, its level, releases, silencing, one steal and Panic.
struct ScoreVoice {
    ScoreVoice() : osc(kRate) {}
    ReferenceOscillator osc;
    int state = kVoiceFree;  // a pitch, kVoiceReleasing or kVoiceFree
    float freq = 0.0f;
    float volume = -24.0f;
    float peak = 0.0f;
};

float pitchFrequency(int pitch)
{
    return static_cast<float>(std::exp2((pitch - 69.0) / 12.0) * 440.0);
}

class VoiceLanesScore : public testing::TestWithParam<int> {};

TEST_P(VoiceLanesScore, the_mix_is_each_sounding_voice_from_its_formulas_added_in_voice_order)
{
    const int voices = GetParam();
    mydsp_poly poly(new mydsp(), voices, true, true);
    poly.init(kRate);
    // The group controls take their values at the first block; after that
    // only writes to them reach the voices, and the score sets each voice's.
    PlanarBlock none(6, 1);
    poly.compute(0, none.channels(), none.channels());
    std::vector<ScoreVoice> score(voices);
    const auto play = [&](int v, int pitch) {
        score[v] = ScoreVoice();
        score[v].state = pitch;
        score[v].freq = pitchFrequency(pitch);
        poly.keyOn(0, pitch, 100);
    };
    for (int v = 0; v < voices; v++) play(v, 30 + v % 70);
    NoiseSource noise(21u);
    int block = 0;
    for (int frames : kBlockLengths) {
        SCOPED_TRACE(testing::Message() << "block " << block << ", " << frames << " frames");
        if (block == 2) {
            // Every fourth voice released; of those, every other silenced.
            for (int v = 0; v < voices; v += 4) {
                poly.keyOff(0, score[v].state, 0);
                score[v].state = kVoiceReleasing;
                if (v % 8 == 0) score[v].volume = -96.0f;
            }
        }
        if (block == 4) {
            // No voice is free: the note takes the oldest releasing voice,
            // the lowest one still releasing (claims went in voice order).
            int stolen = -1;
            for (int v = 0; v < voices && stolen < 0; v++) {
                if (score[v].state == kVoiceReleasing) stolen = v;
            }
            bool anyFree = false;
            for (const ScoreVoice& s : score) anyFree = anyFree || s.state == kVoiceFree;
            if (!anyFree && stolen >= 0) play(stolen, 110);
        }
        if (block == 7) {
            mydsp_poly::panic(1.0f, &poly);
            for (ScoreVoice& s : score) s.state = kVoiceFree;
            for (int v = 0; v < std::min(voices, 6); v++) play(v, 60 + v);
        }
        // Every third voice glides.
        for (int v = 1; v < voices; v += 3) {
            score[v].freq = (block % 2 ? 1.5f : 1.0f) * (200.0f + 10.0f * v);
            score[v].volume = block % 2 ? -6.0f : -18.0f;
        }
        for (int v = 0; v < voices; v++) {
            oscillatorOf(poly, v).freqZone = score[v].state == kVoiceFree ? oscillatorOf(poly, v).freqZone : score[v].freq;
            oscillatorOf(poly, v).volumeZone = score[v].volume;
        }

        PlanarBlock input(6, frames);
        fillInput(input, noise, false);
        PlanarBlock output(6, frames, 5.0f);
        poly.compute(frames, input.channels(), output.channels());

        // A long block is rendered, and voices freed, a slice at a time.
        PlanarBlock expected(6, frames, 0.0f);
        for (int offset = 0; offset < frames; offset += kMixBufferFrames) {
            const int length = std::min(kMixBufferFrames, frames - offset);
            std::vector<float*> in = input.at(offset);
            std::vector<float*> out = expected.at(offset);
            for (ScoreVoice& s : score) {
                if (s.state == kVoiceFree) continue;
                PlanarBlock own(6, length);
                s.osc.run(s.volume, s.freq, length, in.data(), own.channels());
                s.peak = 0.0f;
                for (int c = 0; c < 6; c++) {
                    for (int f = 0; f < length; f++) {
                        out[c][f] += own.samples[c][f];
                        s.peak = std::max(s.peak, std::fabs(own.samples[c][f]));
                    }
                }
                if (s.state == kVoiceReleasing && !(s.peak >= kSilenceThreshold)) s.state = kVoiceFree;
            }
        }
        ASSERT_EQ(firstDifferenceIn(output, expected, 6), "");
        poly.syncVoiceStates();
        for (int v = 0; v < voices; v++) {
            const dsp_voice& voice = *poly.voiceTable[v];
            ASSERT_EQ(voice.currentNote == kVoiceFree, score[v].state == kVoiceFree) << "voice " << v;
            if (score[v].state != kVoiceFree) {
                ASSERT_EQ(floatBits(voice.peakLevel), floatBits(score[v].peak)) << "voice " << v;
            }
        }
        block++;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, VoiceLanesScore, testing::Values(1, 3, 7, 9, 63, 64, 65),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "_voices";
                         });

}  // namespace
