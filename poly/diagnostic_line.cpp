/*
 * Formats the instrument's messages in stack buffers and passes them to writeLineNow. All three
 * message functions end in writeDiagnosticLine, where a line that did not go out whole is counted.
 * The count is a relaxed atomic: lines may come from several threads, and no other data depends on
 * its order.
 */
#include "poly/diagnostic_line.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/line_output.h"

namespace {

std::atomic<uint64_t> droppedLines{0};

constexpr char kNotPolyphonic[] = "DSP is not polyphonic...\n";

// A formatted line, cut to the buffer if it had to be.
void writeFormatted(const char* line, int length, size_t capacity)
{
    // snprintf returns the length the full text needs: for a 64-byte buffer, 80 is cut to 63,
    // which leaves out the terminating null. A negative result (a formatting error) writes and
    // counts nothing.
    if (length > 0) writeDiagnosticLine(line, std::min(static_cast<size_t>(length), capacity - 1));
}

}  // namespace

void writeDiagnosticLine(const char* text, size_t length)
{
    if (!writeLineNow(text, length)) droppedLines.fetch_add(1, std::memory_order_relaxed);
}

void writeStealLine(const char* kind, int64_t voiceDate, int64_t currentDate, int voice)
{
    char line[128];
    const int length =
        std::snprintf(line, sizeof line, "Steal %s voice : voice_date %lld cur_date = %lld voice = %d\n", kind,
                      static_cast<long long>(voiceDate), static_cast<long long>(currentDate), voice);
    writeFormatted(line, length, sizeof line);
}

void writePitchNotFoundLine(int pitch)
{
    char line[64];
    const int length = std::snprintf(line, sizeof line, "Playing pitch = %d not found\n", pitch);
    writeFormatted(line, length, sizeof line);
}

void writeNotPolyphonicLine()
{
    writeDiagnosticLine(kNotPolyphonic, sizeof kNotPolyphonic - 1);
}

void prepareDiagnosticLines()
{
    prepareLineOutput();
}

uint64_t droppedDiagnosticLines()
{
    return droppedLines.load(std::memory_order_relaxed);
}
