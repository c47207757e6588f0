#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "generated/mydsp.h"
#include "poly/dsp_voice.h"
#include "probe_dsp.h"

namespace {

using Paths = std::vector<std::string>;

std::shared_ptr<ProbeBoard> boardWith(std::vector<ProbeBoard::Control> controls)
{
    auto board = std::make_shared<ProbeBoard>();
    board->controls = std::move(controls);
    return board;
}

TEST(DspVoice, AFreshOscillatorVoiceIsFreeAndKnowsOnlyItsFrequencyControl)
{
    dsp_voice voice(new mydsp());
    EXPECT_EQ(voice.currentNote, kVoiceFree);
    EXPECT_EQ(voice.voiceDate, 0);
    EXPECT_EQ(voice.peakLevel, 0.0f);
    EXPECT_EQ(voice.freqPaths, (Paths{"/Oscillator/freq"}));
    EXPECT_TRUE(voice.gatePaths.empty());
    EXPECT_TRUE(voice.gainPaths.empty());
    EXPECT_EQ(voice.zonesByPath.at("/Oscillator/volume"), &static_cast<mydsp*>(voice.innerDsp)->volumeZone);
}

TEST(DspVoice, NoteControlsAreTheExactCaseSensitivePathSuffixesInPathOrder)
{
    auto board = boardWith({{"", "gate"},
                            {"Osc", "Freq"},
                            {"Osc", "freqs"},
                            {"B", "freq"},
                            {"A", "freq"},
                            {"Env", "agate"},
                            {"gain", "level"},
                            {"", "gain"},
                            {"Amp", "gain "},
                            {"", "freq"}});
    dsp_voice voice(new ProbeDsp(board));
    EXPECT_EQ(voice.gatePaths, (Paths{"/gate"}));
    EXPECT_EQ(voice.freqPaths, (Paths{"/A/freq", "/B/freq", "/freq"}));
    // "gain " becomes "/Amp/gain_": not a gain control.
    EXPECT_EQ(voice.gainPaths, (Paths{"/gain"}));
}

struct PitchCase {
    int pitch;
    float frequency;
};

class VoicePitch : public testing::TestWithParam<PitchCase> {};

TEST_P(VoicePitch, KeyOnWritesTheEqualTemperedFrequencyIntoEveryFrequencyControl)
{
    auto board = boardWith({{"A", "freq"}, {"B", "freq"}, {"", "volume"}});
    ProbeDsp* probe = new ProbeDsp(board);
    dsp_voice voice(probe);
    probe->zones = {0.0f, 0.0f, 3.0f};

    voice.keyOn(GetParam().pitch, 0.5f, true);
    EXPECT_EQ(probe->zones[0], GetParam().frequency);
    EXPECT_EQ(probe->zones[1], GetParam().frequency);
    EXPECT_EQ(probe->zones[2], 3.0f);
    EXPECT_EQ(voice.currentNote, GetParam().pitch);
}

INSTANTIATE_TEST_SUITE_P(Pitches, VoicePitch,
                         testing::Values(PitchCase{69, 440.0f}, PitchCase{81, 880.0f}, PitchCase{21, 27.5f},
                                         PitchCase{60, 261.62558f}, PitchCase{128, 13289.75f},
                                         PitchCase{-1, 7.7169266f}));

TEST(DspVoice, AnOscillatorVoiceAtPitch69IsTunedTo440)
{
    dsp_voice voice(new mydsp());
    voice.keyOn(69, 1.0f, true);
    EXPECT_EQ(static_cast<mydsp*>(voice.innerDsp)->freqZone, 440.0f);
}

TEST(DspVoice, KeyOnOpensTheGateAndSetsTheGainWithoutTouchingDateOrPeak)
{
    const float velocities[] = {0.0f, 0.503937f, 1.0f};
    for (float velocity : velocities) {
        SCOPED_TRACE(velocity);
        auto board = boardWith({{"", "gate"}, {"Env", "gate"}, {"", "gain"}, {"", "freq"}});
        ProbeDsp* probe = new ProbeDsp(board);
        dsp_voice voice(probe);
        voice.voiceDate = 7;
        voice.peakLevel = 0.3f;

        voice.keyOn(60, velocity, true);
        EXPECT_EQ(*probe->zone("gate"), 1.0f);
        EXPECT_EQ(probe->zones[1], 1.0f);
        EXPECT_EQ(*probe->zone("gain"), velocity);
        // A zero velocity still starts the note.
        EXPECT_EQ(voice.currentNote, 60);
        EXPECT_EQ(voice.voiceDate, 7);
        EXPECT_EQ(voice.peakLevel, 0.3f);
    }
}

TEST(DspVoice, KeyOffClosesTheGateOnlyAndChoosesReleasingOrFree)
{
    const struct {
        bool hard;
        int state;
    } cases[] = {{false, kVoiceReleasing}, {true, kVoiceFree}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hard);
        auto board = boardWith({{"", "gate"}, {"", "gain"}, {"", "freq"}});
        ProbeDsp* probe = new ProbeDsp(board);
        dsp_voice voice(probe);
        voice.keyOn(69, 0.75f, true);
        voice.keyOff(c.hard);
        EXPECT_EQ(*probe->zone("gate"), 0.0f);
        EXPECT_EQ(*probe->zone("gain"), 0.75f);
        EXPECT_EQ(*probe->zone("freq"), 440.0f);
        EXPECT_EQ(voice.currentNote, c.state);
    }
}

TEST(DspVoice, WithoutNoteControlsNotesChangeOnlyTheState)
{
    auto board = boardWith({{"Osc", "level"}});
    ProbeDsp* probe = new ProbeDsp(board);
    dsp_voice voice(probe);
    probe->zones[0] = 0.25f;

    voice.keyOff(false);  // releasing a free voice is allowed
    EXPECT_EQ(voice.currentNote, kVoiceReleasing);
    voice.keyOn(64, 1.0f, true);
    EXPECT_EQ(voice.currentNote, 64);
    EXPECT_EQ(probe->zones[0], 0.25f);
}

TEST(DspVoice, AVoiceForwardsToItsProcessorAndDeletesItWhenDestroyed)
{
    auto board = std::make_shared<ProbeBoard>();
    board->outputs = 3;
    board->inputs = 1;
    {
        dsp_voice voice(new ProbeDsp(board));
        EXPECT_EQ(voice.getNumOutputs(), 3);
        EXPECT_EQ(voice.getNumInputs(), 1);
        voice.init(48000);
        EXPECT_EQ(voice.getSampleRate(), 48000);
        EXPECT_EQ(board->live, 1);
    }
    EXPECT_EQ(board->live, 0);
    EXPECT_EQ(board->log, (std::vector<std::string>{"0:init", "0:delete"}));
}

}  // namespace
