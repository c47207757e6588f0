// Notes through the loaded plug-in: pitch, stealing with its diagnostic lines,
// releases, controllers and all-notes-off, heard on the host's output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_listener.h"
#include "plugin_allocations.h"
#include "plugin_fixture.h"

namespace {

// At this rate a block of 256 frames lasts about 5.3 ms.
constexpr int kRate = 48000;
constexpr int kBlock = 256;

// A host playing a context of `voices` voices in which the test note has
// sounded for a tenth of a second.
struct SoundingNote {
    explicit SoundingNote(int voices) : context(kBlock, voices), host(context.get(), kBlock, kRate)
    {
        plugin().Zelvo_contextInit(context.get(), kRate);
        plugin().Zelvo_keyOn(context.get(), 0, kTestPitch, 127);
        host.listen(0.1);
    }
    // Members are initialised in declaration order, so context must stay above host, whose
    // constructor takes context.get().
    ScopedContext context;
    HostListener host;
};

// Pitch 69 is the A at 440 Hz. The first half second is thrown away so that the glide does not
// enter the measured second, which must lie within 0.5 Hz.
TEST(Notes, pitch_69_sounds_at_440_hz_on_the_output)
{
    ScopedContext context(kBlock, 1);
    plugin().Zelvo_contextInit(context.get(), kRate);
    plugin().Zelvo_keyOn(context.get(), 0, 69, 127);
    HostListener host(context.get(), kBlock, kRate);
    host.listen(0.5);  // the frequency smoother glides up from 0 Hz
    EXPECT_NEAR(frequencyOf(host.listen(1.0), kRate), 440.0, 0.5);
}

// With zero voices, the key-on and the key-off each print one line, hence the same text twice. The
// block afterwards must still be exact silence.
TEST(Notes, an_instrument_without_voices_reports_every_note_and_stays_silent)
{
    ScopedContext context(kBlock, 0);
    plugin().Zelvo_contextInit(context.get(), kRate);
    testing::internal::CaptureStdout();
    plugin().Zelvo_keyOn(context.get(), 0, 60, 100);
    plugin().Zelvo_keyOff(context.get(), 0, 60, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DSP is not polyphonic...\nDSP is not polyphonic...\n");
    HostListener host(context.get(), kBlock, kRate);
    EXPECT_EQ(peakOf(host.block()), 0.0f);
}

// A performance on four voices and the lines it must print, in order.
struct NoteScript {
    // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    std::vector<std::vector<int>> events;  // {1, pitch} key on, {0, pitch} key off
    // The whole expected text, compared exactly; empty means that nothing may be printed.
    std::string stdoutText;
};

class StealLines : public testing::TestWithParam<NoteScript> {};

// Plays one script on a fresh context and compares everything printed. No block is processed
// between the events, so no released voice can be freed by falling silent halfway through a
// script.
TEST_P(StealLines, appear_on_standard_output_in_order)
{
    ScopedContext context(kBlock, 4);
    plugin().Zelvo_contextInit(context.get(), kRate);
    testing::internal::CaptureStdout();
    for (const std::vector<int>& e : GetParam().events) {
        if (e[0] == 1)
            plugin().Zelvo_keyOn(context.get(), 0, e[1], 100);
        else
            plugin().Zelvo_keyOff(context.get(), 0, e[1], 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().stdoutText);
}

// Dates count key-ons from 0, so the first four notes hold dates 0 to 3 on voices 0 to 3. The
// fifth note arrives at date 4 and takes voice 0, the sixth at date 5 and takes voice 1. In the
// third script voice 2 is releasing, so it is taken although voice 0 is older. In the last, two
// key-offs use up both voices of pitch 60 and the third finds none.
INSTANTIATE_TEST_SUITE_P(
    Scripts, StealLines,
    testing::Values(
        NoteScript{"four_notes_fit", {{1, 60}, {1, 62}, {1, 64}, {1, 65}}, ""},
        NoteScript{"fifth_note_steals_the_oldest_playing",
                   {{1, 60}, {1, 62}, {1, 64}, {1, 65}, {1, 67}, {1, 69}},
                   "Steal playing voice : voice_date 0 cur_date = 4 voice = 0\n"
                   "Steal playing voice : voice_date 1 cur_date = 5 voice = 1\n"},
        NoteScript{"a_releasing_voice_goes_before_an_older_playing_one",
                   {{1, 60}, {1, 62}, {1, 64}, {1, 65}, {0, 64}, {1, 67}},
                   "Steal release voice : voice_date 2 cur_date = 4 voice = 2\n"},
        NoteScript{"a_repeated_pitch_releases_its_voices_oldest_first",
                   {{1, 60}, {1, 60}, {0, 60}, {0, 60}, {0, 60}},
                   "Playing pitch = 60 not found\n"}),
    [](const testing::TestParamInfo<NoteScript>& info) { return std::string(info.param.name); });

// Three blocks show the life of a released voice: it sounds on a loud input, a silent block frees
// it, and the next loud input no longer comes through. The last step is needed because a voice
// that is merely quiet would sound again there.
TEST(Notes, a_released_voice_stops_being_rendered_after_its_first_silent_block)
{
    SoundingNote played(1);
    ScopedContext& context = played.context;
    HostListener& host = played.host;
    plugin().Zelvo_keyOff(context.get(), 0, kTestPitch, 0);
    EXPECT_GT(peakOf(host.block(1.0f)), 0.01f) << "a releasing voice still sounds while it is loud";
    EXPECT_EQ(peakOf(host.block(0.0f)), 0.0f);
    EXPECT_EQ(peakOf(host.block(1.0f)), 0.0f) << "the voice was not freed by its silent block";
}

// The counterpart without a key-off: the same silent block must leave the voice in place, so that
// the following loud block is heard.
TEST(Notes, a_playing_voice_is_never_freed_however_quiet)
{
    SoundingNote played(1);
    HostListener& host = played.host;
    EXPECT_EQ(peakOf(host.block(0.0f)), 0.0f);
    EXPECT_GT(peakOf(host.block(1.0f)), 0.01f);
}

// One way of asking for a release, and whether it must release the voices. The call is a plain
// function pointer, so the lambdas in the table cannot capture anything.
struct ReleaseCall {
    const char* name;
    void (*call)(ZelvoContext*);
    bool releases;
};

// Each row of the table runs through both parameterised tests below, once with sounding voices and
// once with idle ones.
class ReleaseCalls : public testing::TestWithParam<ReleaseCall> {};

// Both voices hold a note before the call. After a silent block, a loud one must be exactly silent
// if the call releases; a single voice left playing would be heard. For the other calls the same
// block must not be silent.
TEST_P(ReleaseCalls, release_every_voice_or_none)
{
    ScopedContext context(kBlock, 2);
    plugin().Zelvo_contextInit(context.get(), kRate);
    HostListener host(context.get(), kBlock, kRate);
    plugin().Zelvo_keyOn(context.get(), 0, 60, 127);
    plugin().Zelvo_keyOn(context.get(), 0, 67, 127);
    host.listen(0.1);
    GetParam().call(context.get());
    host.block(0.0f);  // a silent block frees every releasing voice
    EXPECT_EQ(peakOf(host.block(1.0f)) == 0.0f, GetParam().releases);
}

// In MIDI, 120 is all sound off and 123 is all notes off, and both must release. 64 is the sustain
// pedal and 121 resets controllers, and neither may touch the notes.
INSTANTIATE_TEST_SUITE_P(
    Calls, ReleaseCalls,
    testing::Values(
        ReleaseCall{"controller_123", [](ZelvoContext* c) { plugin().Zelvo_ctrlChange(c, 0, 123, 0); }, true},
        ReleaseCall{"controller_120", [](ZelvoContext* c) { plugin().Zelvo_ctrlChange(c, 3, 120, 127); }, true},
        ReleaseCall{"controller_64", [](ZelvoContext* c) { plugin().Zelvo_ctrlChange(c, 0, 64, 127); }, false},
        ReleaseCall{"controller_121", [](ZelvoContext* c) { plugin().Zelvo_ctrlChange(c, 0, 121, 0); }, false},
        ReleaseCall{"all_notes_off_soft", [](ZelvoContext* c) { plugin().Zelvo_allNotesOff(c, false); }, true},
        ReleaseCall{"all_notes_off_hard", [](ZelvoContext* c) { plugin().Zelvo_allNotesOff(c, true); }, true}),
    [](const testing::TestParamInfo<ReleaseCall>& info) { return std::string(info.param.name); });

// The instrument has no envelope: a voice released without a note would
// sound its input for as long as the input lasts.
TEST_P(ReleaseCalls, leave_idle_voices_silent_on_a_loud_input)
{
    ScopedContext context(kBlock, 8);
    plugin().Zelvo_contextInit(context.get(), kRate);
    HostListener host(context.get(), kBlock, kRate);
    // Confirms silence before the call, so any sound afterwards comes from a voice that the call
    // itself woke.
    ASSERT_EQ(peakOf(host.listen(0.05)), 0.0f);
    GetParam().call(context.get());
    EXPECT_EQ(peakOf(host.listen(0.1)), 0.0f);
}

// A block of no frames hears nothing, which says nothing about a voice's level.
TEST(Notes, an_empty_block_frees_no_released_voice)
{
    SoundingNote played(2);
    ScopedContext& context = played.context;
    HostListener& host = played.host;
    plugin().Zelvo_keyOff(context.get(), 0, kTestPitch, 0);
    float unused = 0.0f;
    // The peak of zero samples would be 0, the same as real silence, yet it must not count as the
    // silent block that frees a voice.
    plugin().Zelvo_process(context.get(), &unused, &unused, 0, 2);
    EXPECT_GT(peakOf(host.block(1.0f)), 0.01f) << "the released voice was freed by an empty block";
}

// Pitches below 0 are the voices' own state codes (free, releasing): a key-off
// of one must not wake a freed voice.
TEST(Notes, a_negative_key_off_wakes_no_freed_voice)
{
    SoundingNote played(1);
    ScopedContext& context = played.context;
    HostListener& host = played.host;
    // The hard variant leaves the only voice free, which is the state the key-offs below must not
    // change.
    plugin().Zelvo_allNotesOff(context.get(), true);
    testing::internal::CaptureStdout();
    for (int pitch : {-1, -2, -3, -1000}) plugin().Zelvo_keyOff(context.get(), 0, pitch, 0);
    // Negative pitches are dropped without even the "not found" line that an unmatched pitch such
    // as 99 produces.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(peakOf(host.listen(0.1)), 0.0f);
}

// No block is processed between the release and the new notes, so the hard variant has to free
// both voices at once. If it left them releasing, the new notes would print steal lines.
TEST(Notes, after_a_hard_all_notes_off_the_next_note_takes_a_voice_without_stealing)
{
    ScopedContext context(kBlock, 2);
    plugin().Zelvo_contextInit(context.get(), kRate);
    plugin().Zelvo_keyOn(context.get(), 0, 60, 127);
    plugin().Zelvo_keyOn(context.get(), 0, 62, 127);
    plugin().Zelvo_allNotesOff(context.get(), true);
    testing::internal::CaptureStdout();
    plugin().Zelvo_keyOn(context.get(), 0, 64, 127);
    plugin().Zelvo_keyOn(context.get(), 0, 65, 127);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Repeats the calls that steal, report and release, mixed with in-place processing, and expects no
// allocation in 50 rounds. Even rounds end with a hard all-notes-off, odd ones with a soft one.
TEST(Notes, note_entry_points_and_processing_allocate_nothing_even_when_stealing_and_reporting)
{
    ZELVO_SKIP_UNLESS_PLUGIN_ALLOCATIONS_COUNTED();
    ScopedContext context(kBlock, 3);
    plugin().Zelvo_contextInit(context.get(), kRate);
    std::vector<float> buffer(kBlock * 2, 0.5f);
    testing::internal::CaptureStdout();
    AllocationWatch watch;
    for (int round = 0; round < 50; round++) {
        // Eight notes on three voices with no processing in between, so at least five of them must
        // steal.
        for (int pitch = 40; pitch < 48; pitch++) plugin().Zelvo_keyOn(context.get(), 0, pitch, 100);  // steals
        plugin().Zelvo_keyOff(context.get(), 0, 44, 0);
        plugin().Zelvo_keyOff(context.get(), 0, 99, 0);  // not found
        plugin().Zelvo_process(context.get(), buffer.data(), buffer.data(), kBlock, 2);
        plugin().Zelvo_ctrlChange(context.get(), 0, 123, 0);
        plugin().Zelvo_ctrlChange(context.get(), 0, 7, 100);
        plugin().Zelvo_allNotesOff(context.get(), round % 2 == 0);
        plugin().Zelvo_process(context.get(), buffer.data(), buffer.data(), kBlock, 2);
    }
    // Read before the captured text is fetched, as building that string belongs to the test and
    // not to the watched calls.
    const size_t allocations = watch.count();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(allocations, 0u);
    // Proves that the stealing and reporting paths really ran, without which a count of zero would
    // say little.
    EXPECT_NE(printed.find("Steal playing voice"), std::string::npos);
    EXPECT_NE(printed.find("Playing pitch = 99 not found"), std::string::npos);
}

}  // namespace
