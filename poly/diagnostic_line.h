#pragma once

#include <cstddef>
#include <cstdint>

// The instrument's diagnostic lines are written from the audio path, so a
// line goes out whole at once or not at all: standard output that cannot
// take it now (a full pipe nobody reads, say) never holds up a block.
void writeDiagnosticLine(const char* text, size_t length);

// Lines dropped so far in this process because standard output could not
// take them at once.
uint64_t droppedDiagnosticLines();
