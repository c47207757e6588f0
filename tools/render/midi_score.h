#pragma once

#include <string>

#include "score.h"

// Reads a Standard MIDI File into a score: note-ons (velocity 0 counts as a
// note-off), note-offs and controller changes of every track, timed in
// seconds through the file's tempo changes. Other events are left out.
// Throws std::runtime_error when the file cannot be read.
Score loadMidiScore(const std::string& path);
