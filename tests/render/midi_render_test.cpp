// render --midi: a file written here plays through the note functions at its
// own times, tempo changes included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi_writer.h"
#include "render_run.h"
#include "scratch_dir.h"
#include "sound.h"

namespace {

constexpr int kPpqn = 480;

// Two tracks, as a sequencer saves them: the tempo map and the notes.
// 120 beats a minute for the first two beats, then 60:
//   pitch 81 from 0 s to 1 s, ended by a note-on of velocity 0;
//   pitch 69 from 1 s, held until "all notes off" (controller 123) at 3 s;
//   pitch 72 from 3 s to 4 s.
// Played at one tempo throughout, 72 would start at 2 s instead.
void writeThreeNotes(const std::string& path)
{
    MidiWriter midi(kPpqn);
    const int tempoTrack = midi.addTrack();
    const int notes = midi.addTrack();
    midi.tempo(tempoTrack, 0, 500000);
    midi.tempo(tempoTrack, 2 * kPpqn, 1000000);
    midi.noteOn(notes, 0, 0, 81, 100);
    midi.noteOn(notes, 2 * kPpqn, 0, 81, 0);
    midi.noteOn(notes, 2 * kPpqn, 0, 69, 100);
    midi.controller(notes, 3 * kPpqn, 0, 7, 20);  // not a release: must change nothing
    midi.controller(notes, 4 * kPpqn, 0, 123, 0);
    midi.noteOn(notes, 4 * kPpqn, 0, 72, 90);
    midi.noteOff(notes, 5 * kPpqn, 0, 72);
    midi.save(path);
}

class MidiRenderTest : public ScratchDirTest {};

TEST_F(MidiRenderTest, each_note_sounds_at_its_pitch_for_the_time_the_tempo_map_gives_it)
{
    const std::string midiPath = path("three_notes.mid");
    const std::string wavPath = path("three_notes.wav");
    writeThreeNotes(midiPath);

    // One voice: each note takes it over, so every stretch holds one pure tone.
    const RenderRun run = runRender({"--midi", midiPath, "--voices", "1", "--out", wavPath});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lineStartingWith(midiPath + ": "), midiPath + ": 3 notes played");

    const Sound sound = readSound(wavPath);
    // The music lasts 4 s; the render adds a 1 s tail.
    EXPECT_EQ(sound.frames(), 5 * 48000);
    struct Stretch {
        double from, to, hertz;
    };
    const Stretch stretches[] = {
        {0.2, 0.95, 880.0},      // pitch 81
        {1.2, 2.95, 440.0},      // pitch 69, the held note: two beats at the slower tempo
        {3.2, 3.95, 523.2511},   // pitch 72
        {4.2, 4.95, 523.2511},   // released, still sounding on the steady input
    };
    for (const Stretch& stretch : stretches) {
        for (int channel = 0; channel < 2; channel++) {
            // Within 0.01 %: the smoothed frequency settles a few millihertz off in single precision.
            EXPECT_NEAR(measureFrequency(sound, channel, stretch.from, stretch.to), stretch.hertz,
                        stretch.hertz * 1e-4)
                << "from " << stretch.from << " s to " << stretch.to << " s, channel " << channel;
        }
    }
}

TEST_F(MidiRenderTest, a_zero_velocity_note_on_and_controller_123_release_the_voice_so_the_next_note_takes_it)
{
    const std::string midiPath = path("three_notes.mid");
    writeThreeNotes(midiPath);

    const RenderRun run = runRender({"--midi", midiPath, "--voices", "1", "--out", path("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A playing voice would be stolen instead if either release were lost.
    EXPECT_EQ(run.linesStartingWith("Steal "),
              (std::vector<std::string>{"Steal release voice : voice_date 0 cur_date = 1 voice = 0",
                                        "Steal release voice : voice_date 1 cur_date = 2 voice = 0"}));
    EXPECT_EQ(run.lineStartingWith("Playing pitch"), "");
}

TEST_F(MidiRenderTest, seconds_cut_the_file_short_and_only_the_notes_sent_by_then_are_counted)
{
    const std::string midiPath = path("three_notes.mid");
    const std::string wavPath = path("cut.wav");
    writeThreeNotes(midiPath);

    const RenderRun run = runRender({"--midi", midiPath, "--seconds", "2.5", "--out", wavPath});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lineStartingWith(midiPath + ": "), midiPath + ": 2 notes played");
    EXPECT_EQ(summaryOf(run, wavPath).frames, 120000);
}

}  // namespace
