#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

// Standard output (fd 1) pointed at one end of a pipe or socket pair for as
// long as this lives; the test holds the other end and reads what arrived.
// fd 1 is put back on destruction.
class StdoutRedirect {
public:
    enum class Kind { pipe, socket };

    explicit StdoutRedirect(Kind kind = Kind::pipe)
    {
        const int made = kind == Kind::pipe ? ::pipe(ends) : ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
        if (made != 0) ADD_FAILURE() << "no pipe or socket pair: errno " << errno;
        std::fflush(stdout);
        savedStdout = ::dup(STDOUT_FILENO);
        ::dup2(writeEnd(), STDOUT_FILENO);
        // The read end is drained without waiting.
        ::fcntl(readEnd(), F_SETFL, ::fcntl(readEnd(), F_GETFL) | O_NONBLOCK);
    }

    ~StdoutRedirect()
    {
        ::dup2(savedStdout, STDOUT_FILENO);
        ::close(savedStdout);
        closeReader();
        ::close(writeEnd());
    }

    StdoutRedirect(const StdoutRedirect&) = delete;
    StdoutRedirect& operator=(const StdoutRedirect&) = delete;

    // Fills the buffer to the last byte, through a non-blocking write end,
    // then puts the write end back in blocking mode as standard output
    // normally is. Returns the bytes written.
    size_t fill()
    {
        const int flags = ::fcntl(writeEnd(), F_GETFL);
        ::fcntl(writeEnd(), F_SETFL, flags | O_NONBLOCK);
        const char chunk[256] = {};
        size_t total = 0;
        for (size_t size = sizeof chunk; size > 0; size /= 2) {
            ssize_t written;
            while ((written = ::write(writeEnd(), chunk, size)) > 0) total += static_cast<size_t>(written);
        }
        ::fcntl(writeEnd(), F_SETFL, flags);
        return total;
    }

    // Everything that arrived so far.
    std::string drain()
    {
        std::string text;
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(readEnd(), buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
        return text;
    }

    // Nobody reads standard output any more.
    void closeReader()
    {
        if (ends[0] < 0) return;
        ::close(ends[0]);
        ends[0] = -1;
    }

private:
    int readEnd() const { return ends[0]; }
    int writeEnd() const { return ends[1]; }

    int ends[2] = {-1, -1};
    int savedStdout = -1;
};
