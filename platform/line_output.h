#pragma once

#include <cstddef>

// Standard output as the audio path may use it: never waited for. One writer
// per platform (line_output_posix.cpp, line_output_windows.cpp).

// Writes text to standard output if it can go out now, in one piece on a pipe
// or socket (a failing file or terminal may take only part of it). True when
// all of it went out. Allocates nothing, takes no lock, never waits, and
// leaves the caller's errno (on Windows, last-error value) as it was.
bool writeLineNow(const char* text, size_t length);

// Outside the audio path (it may open and close files): readies the way text
// reaches the terminal on standard output, if there is one. A terminal gets
// text only once this has run while it was standard output. Keeps one open of
// that terminal, reused while it stays there; the opens it replaces are
// closed once no line is being written through them, and every one of them
// when the library is unloaded.
void prepareLineOutput();
