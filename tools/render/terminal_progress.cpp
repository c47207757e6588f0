/*
 * Redraws one progress line in place with a carriage return and no newline, remembering the last
 * percentage so that repeated updates print nothing.
 */
#include "terminal_progress.h"

#include <unistd.h>

TerminalProgress::TerminalProgress(std::FILE* out) : stream(out), enabled(isatty(fileno(out)) == 1) {}

void TerminalProgress::update(int64_t done, int64_t total)
{
    if (!enabled || total <= 0) return;
    // Rounds down: 999 of 1000 still shows 99%.
    const int percent = static_cast<int>(done * 100 / total);
    if (shown && percent == shownPercent) return;
    std::fprintf(stream, "\rrender: %3d%%", percent);
    std::fflush(stream);
    shown = true;
    shownPercent = percent;
}

void TerminalProgress::clear()
{
    if (!shown) return;
    // Spaces over the whole line work on any terminal.
    std::fprintf(stream, "\r             \r");
    std::fflush(stream);
    shown = false;
}
