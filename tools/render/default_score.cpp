#include "default_score.h"

#include <algorithm>

namespace {

constexpr double kSecondsPerBeat = 0.5;

// Controller number of "all notes off".
constexpr int kAllNotesOff = 123;

struct ScoreNote {
    double beat;
    double lengthBeats;  // 0: held until the closing all-notes-off
    int pitch;
    int velocity;
};

// Within a chord, notes start in the order listed, so the first is the oldest.
const ScoreNote kPhrase[] = {
    // Bar 1: C major under a rising melody.
    {0, 4, 48, 96},  {0, 2, 60, 80},  {0, 2, 64, 80},  {0, 2, 67, 80},
    {2, 1, 72, 100}, {3, 1, 71, 100},
    // Bar 2: dominant seventh.
    {4, 4, 43, 96},  {4, 2, 59, 80},  {4, 2, 62, 80},  {4, 2, 65, 80},
    {6, 1, 67, 100}, {7, 1, 74, 100},
    // Bar 3: a five-note C major chord on four voices.
    {8, 0, 48, 96},  {8, 0, 55, 80},  {8, 0, 64, 80},  {8, 0, 67, 80},  {8, 0, 72, 100},
};

constexpr double kClosingBeat = 10.0;

}  // namespace

Score defaultScore()
{
    Score score;
    for (const ScoreNote& note : kPhrase) {
        ScoreEvent on;
        on.seconds = note.beat * kSecondsPerBeat;
        on.kind = ScoreEvent::Kind::keyOn;
        on.number = note.pitch;
        on.value = note.velocity;
        score.events.push_back(on);
        if (note.lengthBeats > 0) {
            ScoreEvent off = on;
            off.seconds = (note.beat + note.lengthBeats) * kSecondsPerBeat;
            off.kind = ScoreEvent::Kind::keyOff;
            off.value = 0;
            score.events.push_back(off);
        }
    }
    ScoreEvent closing;
    closing.seconds = kClosingBeat * kSecondsPerBeat;
    closing.kind = ScoreEvent::Kind::controller;
    closing.number = kAllNotesOff;
    score.events.push_back(closing);

    // Notes that end on a beat let go before the notes that start on it, so
    // the new notes find released voices to take.
    std::stable_sort(score.events.begin(), score.events.end(), [](const ScoreEvent& a, const ScoreEvent& b) {
        if (a.seconds != b.seconds) return a.seconds < b.seconds;
        return a.kind == ScoreEvent::Kind::keyOff && b.kind != ScoreEvent::Kind::keyOff;
    });
    score.lengthSeconds = closing.seconds;
    return score;
}
