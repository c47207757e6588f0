#ifndef _WIN32

#include "poly/diagnostic_line.h"

#include <atomic>
#include <cerrno>
#include <climits>

#include <poll.h>
#include <sys/socket.h>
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
//  - EINTR is retried; EAGAIN (standard output set non-blocking by the host)
//    and every other error drop the line. errno is left as the caller had it.
//
// What is left: another writer of the same pipe (the host, or a second
// context on another thread) can fill it between our poll and our write,
// and that write then waits for room; the reader closing the pipe in that
// same window raises SIGPIPE. Closing both would need a non-blocking
// standard output or a process-wide signal setting, which belong to the host,
// not to a library.

namespace {

std::atomic<uint64_t> droppedLines{0};

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_DONTWAIT | MSG_NOSIGNAL;
#else
constexpr int kSendFlags = MSG_DONTWAIT;
#endif

// True when standard output can take bytes now and still has a reader.
bool acceptsNow()
{
    pollfd out = {STDOUT_FILENO, POLLOUT, 0};
    int ready;
    do {
        ready = ::poll(&out, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready != 1) return false;
    if ((out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
    return (out.revents & POLLOUT) != 0;
}

// One write of what is left of the line: the bytes taken, or -1.
ssize_t writeSome(const char* text, size_t length)
{
    ssize_t written;
    do {
        written = ::send(STDOUT_FILENO, text, length, kSendFlags);
        if (written < 0 && errno == ENOTSOCK) written = ::write(STDOUT_FILENO, text, length);
    } while (written < 0 && errno == EINTR);
    return written;
}

bool writeWhole(const char* text, size_t length)
{
    if (length > PIPE_BUF) return false;
    while (length > 0) {
        if (!acceptsNow()) return false;
        const ssize_t written = writeSome(text, length);
        if (written <= 0) return false;
        text += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

void writeDiagnosticLine(const char* text, size_t length)
{
    const int callerErrno = errno;
    if (!writeWhole(text, length)) droppedLines.fetch_add(1, std::memory_order_relaxed);
    errno = callerErrno;
}

uint64_t droppedDiagnosticLines()
{
    return droppedLines.load(std::memory_order_relaxed);
}

#endif  // _WIN32
