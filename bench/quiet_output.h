#pragma once

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#define ZELVO_DUP _dup
#define ZELVO_DUP2 _dup2
#define ZELVO_CLOSE _close
#define ZELVO_NULL_DEVICE "NUL"
#else
#include <unistd.h>
#define ZELVO_DUP dup
#define ZELVO_DUP2 dup2
#define ZELVO_CLOSE close
#define ZELVO_NULL_DEVICE "/dev/null"
#endif

// Sends the instrument's diagnostic lines (voice steals, pitches not found),
// which it writes to standard output, to the null device while a benchmark
// that plays notes runs, so that they neither reach the report nor wait on a
// terminal; each line is still formatted and written, as in a host.
class QuietOutput {
public:
    QuietOutput()
    {
        std::fflush(stdout);
        saved = ZELVO_DUP(1);
        sink = std::fopen(ZELVO_NULL_DEVICE, "w");
        if (saved >= 0 && sink != nullptr) ZELVO_DUP2(fileno(sink), 1);
    }
    ~QuietOutput()
    {
        if (saved >= 0) {
            ZELVO_DUP2(saved, 1);
            ZELVO_CLOSE(saved);
        }
        if (sink != nullptr) std::fclose(sink);
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    int saved = -1;
    std::FILE* sink = nullptr;
};
