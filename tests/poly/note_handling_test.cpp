/*
 * Plays short event scripts on a polyphonic instrument built from probe processors and checks
 * which voice a note takes, steals or releases. A table of cases goes through one parameterized
 * test, which compares the printed lines, the note and date of each voice, and the instrument's
 * running date. A claimed voice receives the running date, which then advances, so the smallest
 * date marks the oldest voice. The remaining tests cover what the scripts leave out: clearing and
 * control values of a claimed voice, dated calls, other MIDI messages and the group mode.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "poly/mydsp_poly.h"
#include "probe_dsp.h"

namespace {

// One event of a scripted performance.
struct Event {
    enum Kind { On, Off, Ctrl, AllOff } kind;
    // A pitch for On and Off, a controller number for Ctrl, and 1 (hard) or 0 (soft) for AllOff.
    int value;
};
Event on(int pitch) { return {Event::On, pitch}; }
Event off(int pitch) { return {Event::Off, pitch}; }
Event ctrl(int controller) { return {Event::Ctrl, controller}; }
Event allOff(bool hard) { return {Event::AllOff, hard ? 1 : 0}; }

// A script and the state it must leave. The entries of notes and dates follow the voice index, so
// both lists are as long as the voice table, and empty when there are no voices.
struct NoteCase {
    const char* name;
    int voices;
    std::vector<Event> events;
    std::string printed;
    std::vector<int> notes;
    std::vector<int64_t> dates;
    int64_t currentDate;
};

std::ostream& operator<<(std::ostream& out, const NoteCase& c) { return out << c.name; }

std::unique_ptr<mydsp_poly> instrument(int voices, std::shared_ptr<ProbeBoard> board = nullptr)
{
    if (!board) board = std::make_shared<ProbeBoard>();
    // Management off: voices change state only through the note events.
    return std::make_unique<mydsp_poly>(new ProbeDsp(board), voices, false, true);
}

// Channel, velocity and controller value are fixed here, so a case can differ only in its events
// and voice count.
void play(mydsp_poly& poly, const std::vector<Event>& events)
{
    for (const Event& e : events) {
        switch (e.kind) {
        case Event::On: poly.keyOn(0, e.value, 100); break;
        case Event::Off: poly.keyOff(0, e.value, 0); break;
        case Event::Ctrl: poly.ctrlChange(0, e.value, 127); break;
        case Event::AllOff: poly.allNotesOff(e.value != 0); break;
        }
    }
}

std::vector<int> notesOf(const mydsp_poly& poly)
{
    std::vector<int> notes;
    for (const dsp_voice* v : poly.voiceTable) notes.push_back(v->currentNote);
    return notes;
}

std::vector<int64_t> datesOf(const mydsp_poly& poly)
{
    std::vector<int64_t> dates;
    for (const dsp_voice* v : poly.voiceTable) dates.push_back(v->voiceDate);
    return dates;
}

class NoteHandling : public testing::TestWithParam<NoteCase> {};

TEST_P(NoteHandling, PrintsExactlyTheExpectedLinesAndLeavesTheExpectedVoices)
{
    const NoteCase& c = GetParam();
    auto poly = instrument(c.voices);
    // The instrument is built before the capture starts, so only lines printed by the events are
    // compared.
    testing::internal::CaptureStdout();
    play(*poly, c.events);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(notesOf(*poly), c.notes);
    EXPECT_EQ(datesOf(*poly), c.dates);
    EXPECT_EQ(poly->currentDate, c.currentDate);
}

// Voice states share the currentNote field with pitches, so they can stand next to pitches in the
// expected notes.
const int R = kVoiceReleasing;
const int F = kVoiceFree;

// A note takes the lowest free voice, else the oldest releasing one, else the oldest playing one.
// With 60 to 63 held on dates 0 to 3 and 62 released, note 70 takes voice 2 although voice 0 is
// older, and gets date 4. Releasing or freeing a voice leaves its date alone, and the running date
// grows only when a note gets a voice. A key-off picks by date, not index: when 60 sounds on voice
// 2 (date 2) and voice 0 (date 3), voice 2 is released.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteHandling,
    testing::Values(
        NoteCase{"fifth note steals the oldest playing voice", 4,
                 {on(60), on(61), on(62), on(63), on(64)},
                 "Steal playing voice : voice_date 0 cur_date = 4 voice = 0\n",
                 {64, 61, 62, 63}, {4, 1, 2, 3}, 5},
        NoteCase{"steals keep rotating by age", 2,
                 {on(60), on(61), on(62), on(63)},
                 "Steal playing voice : voice_date 0 cur_date = 2 voice = 0\n"
                 "Steal playing voice : voice_date 1 cur_date = 3 voice = 1\n",
                 {62, 63}, {2, 3}, 4},
        NoteCase{"a releasing voice is stolen before an older playing one", 4,
                 {on(60), on(61), on(62), on(63), off(62), on(70)},
                 "Steal release voice : voice_date 2 cur_date = 4 voice = 2\n",
                 {60, 61, 70, 63}, {0, 1, 4, 3}, 5},
        NoteCase{"the oldest of two releasing voices is stolen", 3,
                 {on(60), on(61), on(62), off(62), off(61), on(70)},
                 "Steal release voice : voice_date 1 cur_date = 3 voice = 1\n",
                 {60, 70, R}, {0, 3, 2}, 4},
        NoteCase{"after a soft all-notes-off the next note takes the lowest free voice", 3,
                 {on(60), ctrl(123), on(61)}, "", {R, 61, F}, {0, 1, 0}, 2},
        NoteCase{"free voices are taken lowest first without a line", 3,
                 {on(60), on(61), off(60), on(62)}, "", {R, 61, 62}, {0, 1, 2}, 3},
        NoteCase{"a sounding pitch takes another voice", 2, {on(60), on(60)}, "", {60, 60}, {0, 1}, 2},
        NoteCase{"a repeated pitch is released oldest first, then not found", 3,
                 {on(60), on(60), off(60), off(60), off(60)},
                 "Playing pitch = 60 not found\n",
                 {R, R, F}, {0, 1, 0}, 2},
        NoteCase{"the oldest voice of a pitch is released even at a higher index", 3,
                 {on(61), on(62), on(60), off(61), on(60), off(60)},
                 "Steal release voice : voice_date 0 cur_date = 3 voice = 0\n",
                 {60, 62, R}, {3, 1, 2}, 4},
        NoteCase{"a key-off for a pitch no voice plays changes nothing", 2,
                 {on(60), off(61), off(128)},
                 "Playing pitch = 61 not found\nPlaying pitch = 128 not found\n",
                 {60, F}, {0, 0}, 1},
        // Below 0 a pitch would read as a voice state (free, releasing).
        NoteCase{"a negative pitch takes no voice, even when all are playing", 2,
                 {on(60), on(61), on(-1), on(-2), on(-1000)}, "", {60, 61}, {0, 1}, 2},
        NoteCase{"a negative pitch takes no free voice", 2, {on(-1), on(-2)}, "", {F, F}, {0, 0}, 0},
        NoteCase{"a negative key-off reaches neither free nor releasing voices", 3,
                 {on(60), on(61), allOff(true), on(62), off(62), off(-1), off(-2), off(-1000)}, "",
                 {R, F, F}, {2, 1, 0}, 3},
        NoteCase{"a pitch above 127 is still a note", 2, {on(300), off(300)}, "", {R, F}, {0, 0}, 1},
        NoteCase{"pitch 0, the lowest MIDI note, takes a voice and is released", 2, {on(0), on(1), off(0)}, "",
                 {R, 1}, {0, 1}, 2},
        NoteCase{"hard all-notes-off frees every voice, the next note takes voice 0", 3,
                 {on(60), on(61), on(62), allOff(true), on(70)}, "", {70, F, F}, {3, 1, 2}, 4},
        NoteCase{"soft all-notes-off releases the held notes and leaves free voices free", 3,
                 {on(60), on(61), off(61), allOff(false)}, "", {R, R, F}, {0, 1, 0}, 2},
        NoteCase{"no voices: notes are reported as not polyphonic, negative pitches are not", 0,
                 {on(60), off(60), ctrl(123), allOff(true), on(-1), off(-1)},
                 "DSP is not polyphonic...\nDSP is not polyphonic...\n", {}, {}, 0},
        NoteCase{"a negative voice count makes no voices", -4, {on(60)}, "DSP is not polyphonic...\n", {}, {}, 0}),
    [](const testing::TestParamInfo<NoteCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so spaces,
        // commas and hyphens are replaced. Two case names must therefore differ in more than
        // punctuation.
        std::string name = info.param.name;
        for (char& ch : name) {
            // isalnum is undefined for negative values other than EOF, and plain char may be
            // signed, hence the cast.
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(NoteHandling, StealLinesPrintDatesBeyondThirtyTwoBits)
{
    auto poly = instrument(2);
    play(*poly, {on(60), on(61)});
    // Both dates exceed 2147483647, the largest signed 32-bit value; cut to that width, 4000000000
    // would print as -294967296. Voice 1 is made the older one by a single step, so it must be
    // stolen even though voice 0 was struck first.
    poly->voiceTable[0]->voiceDate = 4000000001LL;
    poly->voiceTable[1]->voiceDate = 4000000000LL;
    poly->currentDate = 4000000002LL;

    testing::internal::CaptureStdout();
    play(*poly, {on(62)});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Steal playing voice : voice_date 4000000000 cur_date = 4000000002 voice = 1\n");
    EXPECT_EQ(poly->voiceTable[1]->voiceDate, 4000000002LL);
    EXPECT_EQ(poly->currentDate, 4000000003LL);
}

TEST(NoteHandling, AClaimedVoiceIsClearedAndItsPitchWritten)
{
    auto board = std::make_shared<ProbeBoard>();
    board->controls = {{"", "freq"}};
    auto poly = instrument(1, board);
    // Drops the entries logged during construction, leaving only what the two notes cause.
    board->log.clear();

    // With a single voice the second note has to steal. Its printed line is captured and dropped,
    // as other tests check it.
    testing::internal::CaptureStdout();
    play(*poly, {on(60), on(69)});
    testing::internal::GetCapturedStdout();
    // Free or stolen, the voice's processor is cleared before the new note.
    EXPECT_EQ(board->log, (std::vector<std::string>{"1:instanceClear", "1:instanceClear"}));
    // The only control is the one labelled freq, so it is zone 0. Pitch 69 is the A at 440 Hz, and
    // the value is that of the second note.
    EXPECT_EQ(static_cast<ProbeDsp*>(poly->voiceTable[0]->innerDsp)->zones[0], 440.0f);
}

TEST(NoteHandling, GetFreeVoiceIsUnavailableWithoutVoices)
{
    auto poly = instrument(0);
    // Asking for a voice when there is none must not advance the running date either.
    EXPECT_EQ(poly->getFreeVoice(), kVoiceUnavailable);
    EXPECT_EQ(poly->currentDate, 0);
}

TEST(NoteHandling, VelocityIsScaledToAGainAndKeyOnReturnsTheVoice)
{
    const struct {
        int velocity;
        // The gain is velocity / 127, so 64 gives 0.503937. Velocity 0 gives gain 0 but is still a
        // note: the gate opens and the voice holds pitch 60, unlike the MIDI convention of reading
        // it as a key-off.
        float gain;
    } cases[] = {{127, 1.0f}, {64, 0.503937f}, {0, 0.0f}, {1, 0.007874016f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.velocity);
        auto board = std::make_shared<ProbeBoard>();
        board->controls = {{"", "gain"}, {"", "gate"}};
        auto poly = instrument(2, board);
        MapUI* voice = poly->keyOn(0, 60, c.velocity);
        // The cast turns the voice pointer into its MapUI base, so both sides of the comparison
        // have the same type.
        ASSERT_EQ(voice, static_cast<MapUI*>(poly->voiceTable[0]));
        ProbeDsp* probe = static_cast<ProbeDsp*>(poly->voiceTable[0]->innerDsp);
        EXPECT_FLOAT_EQ(probe->zones[0], c.gain);
        EXPECT_EQ(probe->zones[1], 1.0f);
        EXPECT_EQ(poly->voiceTable[0]->currentNote, 60);
    }
}

TEST(NoteHandling, DatedEventsReachTheUndatedOnes)
{
    auto poly = instrument(2);
    midi* receiver = poly.get();
    // The dates and the channel have no influence on the result: voice 0 is taken and released,
    // the next note takes the free voice 1, and controller 120 releases that one too.
    MapUI* voice = receiver->keyOn(12.5, 3, 60, 100);
    EXPECT_EQ(voice, static_cast<MapUI*>(poly->voiceTable[0]));
    receiver->keyOff(13.0, 3, 60, 0);
    EXPECT_EQ(notesOf(*poly), (std::vector<int>{R, F}));
    receiver->keyOn(13.5, 3, 62, 100);
    receiver->ctrlChange(14.0, 3, 120, 0);
    EXPECT_EQ(notesOf(*poly), (std::vector<int>{R, R}));
}

struct ControllerCase {
    const char* name;
    // Holds a callable, so that messages with different signatures fit into one table.
    std::function<void(mydsp_poly&)> send;
    bool releasesAll;
};

TEST(NoteHandling, OnlyControllers120And123ReleaseTheVoices)
{
    std::vector<ControllerCase> cases = {
        {"ctrl 120", [](mydsp_poly& p) { p.ctrlChange(0, 120, 0); }, true},
        {"ctrl 123", [](mydsp_poly& p) { p.ctrlChange(5, 123, 64); }, true},
    };
    // 119, 121, 122 and 124 lie directly beside the two controllers that act, which would expose a
    // range test in place of two exact matches.
    for (int controller : {0, 1, 7, 64, 119, 121, 122, 124, 127, -123, 243}) {
        // The controller is captured by value because the lambda runs after this loop has ended.
        cases.push_back({"other ctrl", [controller](mydsp_poly& p) { p.ctrlChange(0, controller, 127); }, false});
    }
    // The 14-bit message and the program change below carry the numbers 123 and 120 on purpose:
    // the kind of message decides, not the number alone.
    cases.push_back({"14-bit ctrl 123", [](mydsp_poly& p) { p.ctrlChange14bits(0, 123, 0); }, false});
    cases.push_back({"pitch wheel", [](mydsp_poly& p) { p.pitchWheel(0, 8191); }, false});
    cases.push_back({"program change", [](mydsp_poly& p) { p.progChange(0, 120); }, false});
    cases.push_back({"key pressure", [](mydsp_poly& p) { p.keyPress(0, 60, 127); }, false});
    cases.push_back({"channel pressure", [](mydsp_poly& p) { p.chanPress(0, 127); }, false});

    for (const ControllerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh instrument with two of three voices playing. The third shows that
        // a release of all voices leaves a free voice free, and the date stays at 2 because no
        // message here claims a voice.
        auto poly = instrument(3);
        play(*poly, {on(60), on(61)});
        c.send(*poly);
        EXPECT_EQ(notesOf(*poly), c.releasesAll ? (std::vector<int>{R, R, F}) : (std::vector<int>{60, 61, F}));
        EXPECT_EQ(poly->currentDate, 2);
    }
}

TEST(NoteHandling, GroupModeIsStoredAndReadBack)
{
    auto poly = instrument(2);
    // The constructor was given true, so the getter must report it before anything is set.
    EXPECT_TRUE(poly->getGroup());
    poly->setGroup(false);
    EXPECT_FALSE(poly->getGroup());
    EXPECT_FALSE(poly->groupMode);
}

}  // namespace
