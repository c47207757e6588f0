#pragma once

#include <cstddef>
#include <cstdint>

// The instrument's diagnostic lines are written from the audio path, so a
// line goes out whole at once or not at all: standard output that cannot
// take it now (a full pipe nobody reads, say) never holds up a block.
void writeDiagnosticLine(const char* text, size_t length);

// Outside the audio path (it opens files): readies the way lines reach the
// terminal on standard output, if there is one. Lines to a terminal go out
// only once this has run while that terminal was standard output.
void prepareDiagnosticLines();

// Lines dropped so far in this process because standard output could not
// take them at once.
uint64_t droppedDiagnosticLines();
