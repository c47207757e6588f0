/*
 * Follows an instrument from construction through initialisation, clearing and cloning to its
 * destruction. Where order or ownership matters, the prototype is a ProbeDsp whose copies report
 * to a shared board: log lines carry the number of the processor, 0 for the prototype and 1
 * upwards for the voices, and a counter tells how many are alive. Such tests empty the log after
 * the setup, so it holds just the step under test. The others use the real oscillator and compare
 * its zones, state or output.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "generated/mydsp.h"
#include "poly/mydsp_poly.h"
#include "probe_dsp.h"
#include "support/recording_ui.h"

namespace {

using Log = std::vector<std::string>;

// One entry point with the log it must leave. clearsPanic is true for the calls that reset the
// user interface, alone or as part of a wider initialisation.
struct InitCase {
    const char* name;
    std::function<void(mydsp_poly&)> run;
    Log log;  // prototype is 0, voices 1 and 2
    bool clearsPanic;
};

TEST(PolyLifecycle, InitialisationReachesPrototypeThenVoicesAndKeepsNoteStates)
{
    // instanceInit works phase by phase: constants for all three processors, then their zones,
    // then their state, which makes nine entries. Finishing one processor before starting the next
    // would give the same entries in another order and fail.
    const std::vector<InitCase> cases = {
        {"init", [](mydsp_poly& p) { p.init(44100); }, {"0:init", "1:init", "2:init"}, true},
        {"instanceInit",
         [](mydsp_poly& p) { p.instanceInit(44100); },
         {"0:instanceConstants", "1:instanceConstants", "2:instanceConstants", "0:instanceResetUserInterface",
          "1:instanceResetUserInterface", "2:instanceResetUserInterface", "0:instanceClear", "1:instanceClear",
          "2:instanceClear"},
         true},
        {"instanceConstants",
         [](mydsp_poly& p) { p.instanceConstants(44100); },
         {"0:instanceConstants", "1:instanceConstants", "2:instanceConstants"},
         false},
        {"instanceResetUserInterface",
         [](mydsp_poly& p) { p.instanceResetUserInterface(); },
         {"0:instanceResetUserInterface", "1:instanceResetUserInterface", "2:instanceResetUserInterface"},
         true},
        {"instanceClear",
         [](mydsp_poly& p) { p.instanceClear(); },
         {"0:instanceClear", "1:instanceClear", "2:instanceClear"},
         false},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto board = std::make_shared<ProbeBoard>();
        mydsp_poly poly(new ProbeDsp(board), 2, true, true);
        // Leaves voice 0 holding a note and voice 1 releasing, with a peak and a pressed Panic
        // button, so that anything the call resets by mistake becomes visible.
        poly.keyOn(0, 60, 100);
        poly.keyOn(0, 61, 100);
        poly.keyOff(0, 61, 0);
        poly.voiceTable[0]->peakLevel = 0.5f;
        poly.panicZone = 1.0f;
        board->log.clear();

        c.run(poly);
        EXPECT_EQ(board->log, c.log);
        EXPECT_EQ(poly.panicZone, c.clearsPanic ? 0.0f : 1.0f);
        EXPECT_EQ(poly.voiceTable[0]->currentNote, 60);
        EXPECT_EQ(poly.voiceTable[1]->currentNote, kVoiceReleasing);
        // The two notes took dates 0 and 1 and left the counter at 2; releasing a note uses up no
        // date.
        EXPECT_EQ(poly.voiceTable[1]->voiceDate, 1);
        EXPECT_EQ(poly.voiceTable[0]->peakLevel, 0.5f);
        EXPECT_EQ(poly.currentDate, 2);
    }
}

TEST(PolyLifecycle, ChannelCountsAndSampleRateAreThePrototypes)
{
    mydsp_poly poly(new mydsp(), 2, true, true);
    poly.init(22050);
    EXPECT_EQ(poly.getNumInputs(), 6);
    EXPECT_EQ(poly.getNumOutputs(), 6);
    EXPECT_EQ(poly.getSampleRate(), 22050);
    // The prototype is initialised along with the voices, so it can answer for the instrument's
    // rate.
    EXPECT_EQ(static_cast<mydsp*>(poly.innerDsp)->sampleRate, 22050);
    // One mix buffer for each of the six outputs.
    EXPECT_EQ(poly.mixBuffers.size(), 6u);
}

TEST(PolyLifecycle, AClearedVoiceKeepsPlayingFromAFreshStart)
{
    mydsp_poly poly(new mydsp(), 1, true, true);
    poly.init(48000);
    poly.keyOn(0, 69, 100);
    std::vector<float> ones(64, 1.0f);
    std::vector<float> out(6 * 64);
    float* in[6];
    float* outs[6];
    for (int j = 0; j < 6; j++) {
        // The inputs can share one buffer because they carry the same signal, while each output
        // gets its own 64 samples of out.
        in[j] = ones.data();
        outs[j] = out.data() + 64 * j;
    }
    poly.compute(64, in, outs);
    const std::vector<float> firstBlock(out.begin(), out.begin() + 64);
    poly.compute(64, in, outs);
    // Guards the comparison below: if two blocks in a row were equal, matching the first block
    // after the clear would prove nothing.
    ASSERT_NE(std::vector<float>(out.begin(), out.begin() + 64), firstBlock);

    poly.instanceClear();
    poly.compute(64, in, outs);
    // Equality with the very first block shows that the signal state restarted, while the voice
    // kept its note and frequency.
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 64), firstBlock);
    EXPECT_EQ(poly.voiceTable[0]->currentNote, 69);
}

struct CloneCase {
    int voices;
    bool manage;
    bool group;
};

TEST(PolyLifecycle, ACloneHasTheSameShapeAndFreshVoices)
{
    const CloneCase cases[] = {{8, true, false}, {3, false, true}, {1, true, true}, {0, false, false}};
    for (const CloneCase& c : cases) {
        SCOPED_TRACE(c.voices);
        mydsp_poly original(new mydsp(), c.voices, c.manage, c.group);
        // Ten notes outnumber even the largest case's eight voices, so the original is well past
        // its starting state before it is copied.
        for (int pitch = 60; pitch < 70; pitch++) {
            // Whatever keyOn prints is captured and dropped to keep the test's own output
            // readable.
            testing::internal::CaptureStdout();
            original.keyOn(0, pitch, 100);
            testing::internal::GetCapturedStdout();
        }
        // The caller owns the clone, and the unique_ptr deletes it through the dsp base.
        std::unique_ptr<dsp> copy(original.clone());
        auto* poly = dynamic_cast<mydsp_poly*>(copy.get());
        ASSERT_NE(poly, nullptr);
        EXPECT_EQ(poly->voiceTable.size(), static_cast<size_t>(c.voices));
        EXPECT_EQ(poly->manageVoices, c.manage);
        EXPECT_EQ(poly->getGroup(), c.group);
        EXPECT_EQ(poly->currentDate, 0);
        EXPECT_NE(poly->innerDsp, original.innerDsp);
        EXPECT_NE(dynamic_cast<mydsp*>(poly->innerDsp), nullptr);
        for (size_t v = 0; v < poly->voiceTable.size(); v++) {
            EXPECT_EQ(poly->voiceTable[v]->currentNote, kVoiceFree);
            EXPECT_EQ(poly->voiceTable[v]->voiceDate, 0);
            // Sharing a processor would let two instruments advance the same state and delete it
            // twice.
            EXPECT_NE(poly->voiceTable[v]->innerDsp, original.voiceTable[v]->innerDsp);
        }
    }
}

TEST(PolyLifecycle, DestructionDeletesThePrototypeThenTheVoicesInOrder)
{
    auto board = std::make_shared<ProbeBoard>();
    auto* poly = new mydsp_poly(new ProbeDsp(board), 3, true, true);
    // The prototype and three voices.
    EXPECT_EQ(board->live, 4);
    board->log.clear();
    // Deleting through the base type also relies on its virtual destructor; without one the voices
    // would not be released properly.
    delete static_cast<dsp*>(poly);
    EXPECT_EQ(board->log, (Log{"0:delete", "1:delete", "2:delete", "3:delete"}));
    EXPECT_EQ(board->live, 0);
}

TEST(PolyLifecycle, AFailedConstructionReleasesEverythingBuiltSoFar)
{
    auto board = std::make_shared<ProbeBoard>();
    board->failOnClone = 2;
    // The destructor does not run for an object whose constructor throws, so the prototype and the
    // voices already made must be released by the members that hold them.
    EXPECT_THROW(mydsp_poly(new ProbeDsp(board), 4, true, true), std::bad_alloc);
    // The prototype and two clones came into being, fewer than the five of a complete instrument.
    EXPECT_EQ(board->created, 3);
    EXPECT_EQ(board->live, 0);
}

TEST(PolyLifecycle, WithOneVoiceTheInterfaceIsThatVoicesOwnControls)
{
    mydsp_poly poly(new mydsp(), 1, true, true);
    RecordingUI announced;
    poly.buildUserInterface(&announced);
    RecordingUI expected;
    poly.voiceTable[0]->innerDsp->buildUserInterface(&expected);
    EXPECT_EQ(announced.calls, expected.calls);
    auto* osc = static_cast<mydsp*>(poly.voiceTable[0]->innerDsp);
    // Box, declare, freq, declare, volume, closing: the sliders are calls 2 and 4, and the size is
    // asserted before they are indexed.
    ASSERT_EQ(announced.calls.size(), 6u);
    EXPECT_EQ(announced.calls[2].zone, &osc->freqZone);
    EXPECT_EQ(announced.calls[4].zone, &osc->volumeZone);
}

TEST(PolyLifecycle, AnInstrumentWithoutVoicesAnnouncesNothing)
{
    mydsp_poly poly(new mydsp(), 0, true, true);
    RecordingUI announced;
    poly.buildUserInterface(&announced);
    EXPECT_TRUE(announced.calls.empty());
}

TEST(PolyLifecycle, MetadataIsThePrototypes)
{
    mydsp_poly poly(new mydsp(), 2, true, true);
    RecordingUI fromPoly;
    RecordingUI fromOsc;
    poly.metadata(&fromPoly);
    poly.innerDsp->metadata(&fromOsc);
    // Without this, two empty recordings would count as equal.
    EXPECT_FALSE(fromPoly.calls.empty());
    EXPECT_EQ(fromPoly.calls, fromOsc.calls);
}

}  // namespace
