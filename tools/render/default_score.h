#pragma once

#include "score.h"

// The phrase render plays when no MIDI file is given: three bars at 120 beats
// a minute whose chords need more notes than four voices, so voices are
// stolen (released ones first, one playing voice in the last chord) and the
// last chord is let go with an all-notes-off controller.
Score defaultScore();
