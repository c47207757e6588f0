#pragma once

#include <cstddef>
#include <cstdint>

// The instrument's diagnostic lines are written from the audio path, so a
// line goes out whole at once or not at all: standard output that cannot
// take it now (a full pipe nobody reads, say) never holds up a block. The
// lines are formatted on the stack: the audio path allocates nothing for them.
void writeDiagnosticLine(const char* text, size_t length);

// "Steal <kind> voice : voice_date <d> cur_date = <c> voice = <v>"
void writeStealLine(const char* kind, int64_t voiceDate, int64_t currentDate, int voice);
// "Playing pitch = <p> not found"
void writePitchNotFoundLine(int pitch);
// "DSP is not polyphonic..."
void writeNotPolyphonicLine();

// Outside the audio path (it opens files): readies the way lines reach the
// terminal on standard output, if there is one. Lines to a terminal go out
// only once this has run while that terminal was standard output.
void prepareDiagnosticLines();

// Lines dropped so far in this process because standard output could not
// take them at once.
uint64_t droppedDiagnosticLines();
