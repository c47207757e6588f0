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
// check and the write can still be stopped by that one line.
//
// The private terminal opens: one is in use, the open of the terminal
// standard output named when the latest context was made, and it is reused
// while that stays the same terminal. An open that is replaced (or whose
// terminal hung up) takes no new lines; it is closed once no line is being
// written through it, at that moment or, when a line on another thread
// still is, at a later context's making or at unload. Every line counts
// itself in on the open it writes through, and the hand-over never waits:
// a writer that finds its open replaced meanwhile drops its line. Closing
// happens outside the audio path only, since closing a terminal may wait for
// its output to drain.

namespace {

// A private non-blocking open of a terminal, and the lines being written
// through it now.
struct TerminalOpen {
    std::atomic<int> fd{-1};
    std::atomic<int> writers{0};
};

// Room for the open in use and the replaced ones a line was still being
// written through when they were replaced.
constexpr int kTerminalOpens = 4;
TerminalOpen terminalOpens[kTerminalOpens];
constexpr int kNoOpen = -1;
// Which of them lines go through, or kNoOpen. Changed only where contexts
// are made and at unload, which are never at once (contexts are made on one
// thread at a time).
std::atomic<int> openInUse{kNoOpen};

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

// Counts a line in on the open in use: that open, or null when there is
// none or it was replaced meanwhile. The count is raised before the open is
// checked again, so a replacement either sees the line coming and leaves
// the open to a later close, or the line sees the replacement and keeps off.
TerminalOpen* enterOpenInUse()
{
    const int index = openInUse.load();
    if (index == kNoOpen) return nullptr;
    TerminalOpen& open = terminalOpens[index];
    open.writers.fetch_add(1);
    if (openInUse.load() == index) return &open;
    open.writers.fetch_sub(1);
    return nullptr;
}

// The way a line goes out, held for the line's length.
class LineOutput {
public:
    LineOutput()
    {
        struct stat out;
        if (::fstat(STDOUT_FILENO, &out) != 0) return;
        if (!S_ISCHR(out.st_mode) || !::isatty(STDOUT_FILENO)) {
            descriptor = STDOUT_FILENO;
            return;
        }
        if (!inForeground()) return;
        terminal = enterOpenInUse();
        if (terminal == nullptr) return;
        const int fd = terminal->fd.load();
        if (sameTerminal(fd, out)) descriptor = fd;
    }
    ~LineOutput()
    {
        if (terminal != nullptr) terminal->writers.fetch_sub(1);
    }
    LineOutput(const LineOutput&) = delete;
    LineOutput& operator=(const LineOutput&) = delete;

    // Standard output itself, the private open of the terminal on it, or -1
    // for nowhere.
    int fd() const { return descriptor; }

private:
    TerminalOpen* terminal = nullptr;
    int descriptor = -1;
};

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
    const LineOutput output;
    const int fd = output.fd();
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

// A terminal whose reader has gone: no line can ever reach it again.
bool hungUp(int fd)
{
    pollfd terminal = {fd, POLLOUT, 0};
    return ::poll(&terminal, 1, 0) == 1 && (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Closes every open that lines no longer go through and that no line is
// being written through.
void closeUnused()
{
    const int inUse = openInUse.load();
    for (int i = 0; i < kTerminalOpens; i++) {
        TerminalOpen& open = terminalOpens[i];
        if (i == inUse || open.fd.load() < 0 || open.writers.load() != 0) continue;
        ::close(open.fd.exchange(-1));
    }
}

// Lines go through `fd` from now on, or through nothing for -1 (closed
// here when there is no room for it).
void replaceOpenInUse(int fd)
{
    int index = kNoOpen;
    // The open in use has a descriptor: a free one is never it.
    for (int i = 0; i < kTerminalOpens && fd >= 0 && index == kNoOpen; i++) {
        if (terminalOpens[i].fd.load() < 0) index = i;
    }
    if (index == kNoOpen && fd >= 0) {
        ::close(fd);
    } else if (index != kNoOpen) {
        terminalOpens[index].fd.store(fd);
    }
    openInUse.store(index);
    closeUnused();
}

// The open lines go through now, or -1.
int fdInUse()
{
    const int index = openInUse.load();
    return index == kNoOpen ? -1 : terminalOpens[index].fd.load();
}

// Closes the opens when the library is unloaded. One that a line is still
// being written through (a process ending while a context plays) is left
// to the end of the process.
struct ClosedAtUnload {
    ~ClosedAtUnload()
    {
        replaceOpenInUse(-1);
    }
} closedAtUnload;

}  // namespace

void prepareLineOutput()
{
    const int callerErrno = errno;
    const int current = fdInUse();
    if (current >= 0 && hungUp(current)) replaceOpenInUse(-1);
    closeUnused();
    struct stat out;
    char name[256];
    const bool newTerminal = ::fstat(STDOUT_FILENO, &out) == 0 && S_ISCHR(out.st_mode) && ::isatty(STDOUT_FILENO) &&
                             !sameTerminal(fdInUse(), out) && ::ttyname_r(STDOUT_FILENO, name, sizeof name) == 0;
    if (newTerminal) {
        const int terminal = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (sameTerminal(terminal, out)) {
            replaceOpenInUse(terminal);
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
