#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

// A pseudo-terminal for the test: the test holds the reader's side (the
// master) and hands out the terminal's side. Raw mode, so the bytes written
// are the bytes read.
class TestTerminal {
public:
    TestTerminal()
    {
        reader = ::posix_openpt(O_RDWR | O_NOCTTY);
        char name[128] = {};
        if (reader < 0 || ::grantpt(reader) != 0 || ::unlockpt(reader) != 0 ||
            ::ptsname_r(reader, name, sizeof name) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return;
        }
        path = name;
        terminal = ::open(name, O_RDWR | O_NOCTTY);
        termios mode;
        if (terminal < 0 || ::tcgetattr(terminal, &mode) != 0) {
            ADD_FAILURE() << "cannot open " << path;
            return;
        }
        ::cfmakeraw(&mode);
        ::tcsetattr(terminal, TCSANOW, &mode);
        ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) | O_NONBLOCK);
    }

    ~TestTerminal()
    {
        restoreStdout();
        if (terminal >= 0) ::close(terminal);
        if (reader >= 0) ::close(reader);
    }

    TestTerminal(const TestTerminal&) = delete;
    TestTerminal& operator=(const TestTerminal&) = delete;

    // Standard output (fd 1) becomes the terminal, as blocking as a shell
    // leaves it, until restoreStdout or destruction.
    void becomeStdout()
    {
        std::fflush(stdout);
        savedStdout = ::dup(STDOUT_FILENO);
        ::dup2(terminal, STDOUT_FILENO);
    }

    void restoreStdout()
    {
        if (savedStdout < 0) return;
        ::dup2(savedStdout, STDOUT_FILENO);
        ::close(savedStdout);
        savedStdout = -1;
    }

    // The state of a terminal whose reader has stalled with a little room
    // left: filled (through an open of its own, so standard output stays
    // blocking) until it no longer polls writable, then read from just
    // until it polls writable again. Returns the bytes written and not read,
    // or 0 when that state was not reached within a few seconds.
    size_t stallWithLittleRoom()
    {
        const int filler = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
        if (filler < 0) return 0;
        const char chunk[256] = {};
        long long held = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The terminal hands written bytes on to its reader in the
        // background, so it is full only once it stays unwritable a while.
        while (writable() || (pause(), writable())) {
            if (std::chrono::steady_clock::now() > deadline) break;
            for (size_t size = sizeof chunk; size > 0; size /= 2) {
                ssize_t written;
                while ((written = ::write(filler, chunk, size)) > 0) held += written;
            }
            pause();
        }
        ::close(filler);
        char bytes[32];
        while (!writable() && std::chrono::steady_clock::now() < deadline) {
            const ssize_t got = ::read(reader, bytes, sizeof bytes);
            if (got > 0) held -= got;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return writable() ? static_cast<size_t>(held) : 0;
    }

    // Everything the reader can read now.
    std::string drain()
    {
        std::string text;
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(reader, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
        return text;
    }

    const std::string& terminalPath() const { return path; }
    int terminalFd() const { return terminal; }

private:
    bool writable() const
    {
        pollfd out = {terminal, POLLOUT, 0};
        return ::poll(&out, 1, 0) == 1 && (out.revents & POLLOUT) != 0;
    }
    static void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

    int reader = -1;
    int terminal = -1;
    int savedStdout = -1;
    std::string path;
};
