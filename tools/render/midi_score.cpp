/*
 * Turns a MIDI file into the event list the render loop consumes. The library parses the file and
 * hands its events over in time order; each is filtered, split into kind, channel and two data
 * bytes, and appended, so the score needs no sorting of its own.
 */
#include "midi_score.h"

#include <smf.h>

#include <memory>
#include <stdexcept>

namespace {

struct SmfDeleter {
    void operator()(smf_t* smf) const { smf_delete(smf); }
};

constexpr int kNoteOff = 0x80;
constexpr int kNoteOn = 0x90;
constexpr int kControlChange = 0xB0;

}  // namespace

Score loadMidiScore(const std::string& path)
{
    // Owned from the start, so the song is released on every way out, including an exception while
    // the events grow.
    std::unique_ptr<smf_t, SmfDeleter> smf(smf_load(path.c_str()));
    if (!smf) throw std::runtime_error("cannot read MIDI file " + path);

    Score score;
    smf_rewind(smf.get());
    // The library merges the tracks in time order and converts pulses to
    // seconds through every tempo change.
    for (smf_event_t* event = smf_get_next_event(smf.get()); event != nullptr;
         event = smf_get_next_event(smf.get())) {
        // Two-byte messages such as program changes are dropped here, which also keeps the reads
        // of bytes 1 and 2 in bounds.
        if (smf_event_is_metadata(event) || event->midi_buffer_length < 3) continue;
        const int status = event->midi_buffer[0];
        ScoreEvent played;
        played.seconds = event->time_seconds;
        // The low four bits carry the channel and the high four the message: 0x93 is a note-on for
        // channel 3.
        played.channel = status & 0x0F;
        played.number = event->midi_buffer[1];
        played.value = event->midi_buffer[2];
        switch (status & 0xF0) {
        case kNoteOn:
            played.kind = played.value == 0 ? ScoreEvent::Kind::keyOff : ScoreEvent::Kind::keyOn;
            break;
        case kNoteOff:
            played.kind = ScoreEvent::Kind::keyOff;
            break;
        case kControlChange:
            played.kind = ScoreEvent::Kind::controller;
            break;
        default:
            // Moves on to the next event of the for loop, past the push_back.
            continue;
        }
        score.events.push_back(played);
    }
    score.lengthSeconds = smf_get_length_seconds(smf.get());
    return score;
}
