#ifndef _WIN32

#include "platform/line_output.h"

#include <atomic>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// How a line reaches standard output without ever waiting for it:
//
//  - A zero-timeout poll comes first. Standard output that cannot take bytes
//    now (a full pipe, a stalled terminal or socket) drops the line, and so
//    does one whose reader is gone (POLLERR/POLLHUP) or that is not open at
//    all (POLLNVAL): writing to a pipe nobody can read would raise SIGPIPE,
//    which would end the host.
//  - A pipe that polls writable has room for at least PIPE_BUF bytes, and a
//    write of at most PIPE_BUF bytes to a pipe is all-or-nothing: the line
//    goes out whole in one write. Longer lines are dropped for that reason
//    (the instrument's own lines are far shorter).
//  - Where standard output is a socket, the line is sent with MSG_DONTWAIT
//    (and MSG_NOSIGNAL where the platform has it), so neither a full buffer
//    nor a closed peer can hold up or end the host even between the poll and
//    the send.
//  - A regular file or terminal may take only part of a line (a full disk, a
//    terminal that stops draining). The rest is written only while standard
//    output keeps polling writable; when it stops, the rest is given up and
//    the line is counted dropped. Only such a failing file or terminal can
//    show a fragment; a pipe never does.
//  - A terminal is written through a private non-blocking open of the same
//    terminal, made outside the audio path (prepareLineOutput) and
//    checked at every line to still be the terminal on standard output: a
//    terminal whose reader has stalled polls writable while a little room is
//    left, and a blocking write of a longer line would wait for the reader.
//    A terminal with no such open of its own gets no lines.
//  - A terminal whose foreground process group is not ours gets no lines: a
//    background job writing to a terminal set to "stty tostop" is stopped by
//    SIGTTOU, the whole host with it.
//  - EINTR is retried; EAGAIN (standard output set non-blocking by the host)
//    and every other error drop the line. errno is left as the caller had it.
//
// What is left: another writer of the same pipe (the host, or a second
// context on another thread) can fill it between our poll and our write,
// and that write then waits for room; the reader closing the pipe in that
// same window raises SIGPIPE. Closing both would need a non-blocking
// standard output or a process-wide signal setting, which belong to the host,
// not to a library. A job moved to the background between the foreground
// check and the write can still be stopped by that one line. A private
// terminal open that is replaced (standard output moved to another terminal
// before a later context was made) stays open: a line on another thread may
// be writing through it.

namespace {

// The private non-blocking open of the terminal on standard output, or -1.
std::atomic<int> terminalOutput{-1};

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_DONTWAIT | MSG_NOSIGNAL;
#else
constexpr int kSendFlags = MSG_DONTWAIT;
#endif

bool sameTerminal(int fd, const struct stat& out)
{
    struct stat own;
    return fd >= 0 && ::fstat(fd, &own) == 0 && S_ISCHR(own.st_mode) && own.st_rdev == out.st_rdev;
}

// Job control stops a background job that writes to its controlling
// terminal; on any other terminal tcgetpgrp fails and no job control applies.
bool inForeground()
{
    const pid_t foreground = ::tcgetpgrp(STDOUT_FILENO);
    return foreground < 0 || foreground == ::getpgrp();
}

// Where the line goes: standard output itself, the private open of the
// terminal on it, or -1 for nowhere.
int lineOutput()
{
    struct stat out;
    if (::fstat(STDOUT_FILENO, &out) != 0) return -1;
    if (!S_ISCHR(out.st_mode) || !::isatty(STDOUT_FILENO)) return STDOUT_FILENO;
    if (!inForeground()) return -1;
    const int terminal = terminalOutput.load(std::memory_order_acquire);
    return sameTerminal(terminal, out) ? terminal : -1;
}

// True when fd can take bytes now and still has a reader.
bool acceptsNow(int fd)
{
    pollfd out = {fd, POLLOUT, 0};
    int ready;
    do {
        ready = ::poll(&out, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready != 1) return false;
    if ((out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
    return (out.revents & POLLOUT) != 0;
}

// One write of what is left of the line: the bytes taken, or -1.
ssize_t writeSome(int fd, const char* text, size_t length)
{
    ssize_t written;
    do {
        written = ::send(fd, text, length, kSendFlags);
        if (written < 0 && errno == ENOTSOCK) written = ::write(fd, text, length);
    } while (written < 0 && errno == EINTR);
    return written;
}

bool writeWhole(const char* text, size_t length)
{
    if (length > PIPE_BUF) return false;
    const int fd = lineOutput();
    if (fd < 0) return false;
    while (length > 0) {
        if (!acceptsNow(fd)) return false;
        const ssize_t written = writeSome(fd, text, length);
        if (written <= 0) return false;
        text += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

void prepareLineOutput()
{
    const int callerErrno = errno;
    struct stat out;
    char name[256];
    const bool newTerminal = ::fstat(STDOUT_FILENO, &out) == 0 && S_ISCHR(out.st_mode) && ::isatty(STDOUT_FILENO) &&
                             !sameTerminal(terminalOutput.load(std::memory_order_acquire), out) &&
                             ::ttyname_r(STDOUT_FILENO, name, sizeof name) == 0;
    if (newTerminal) {
        const int terminal = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (sameTerminal(terminal, out)) {
            terminalOutput.store(terminal, std::memory_order_release);
        } else if (terminal >= 0) {
            ::close(terminal);
        }
    }
    errno = callerErrno;
}

bool writeLineNow(const char* text, size_t length)
{
    const int callerErrno = errno;
    const bool whole = writeWhole(text, length);
    errno = callerErrno;
    return whole;
}

#endif  // _WIN32
