#pragma once

#include <cstdint>
#include <cstdio>

// A single self-updating "render: N%" line on a terminal. When the stream is
// not a terminal (a pipe, a file, a CI log) it prints nothing at all.
class TerminalProgress {
public:
    explicit TerminalProgress(std::FILE* stream);

    // Shows how far the render has come; redraws only when the percentage
    // changes.
    void update(int64_t done, int64_t total);
    // Takes the line off the screen, so that other output starts on a clean
    // line; the next update draws it again.
    void clear();

private:
    std::FILE* stream;
    bool enabled;
    bool shown = false;
    int shownPercent = -1;
};
