// Contexts that steal voices on their own threads, and so write a line at
// every note, while the main thread makes contexts with standard output
// moving between two terminals: each making replaces the plug-in's open of
// the terminal. An open closed while a line was still being written through
// it would let that line land in whatever file took its number next.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "abi/plugin_fixture.h"
#include "support/test_terminal.h"
#endif

namespace {

#ifndef _WIN32

constexpr int kStealers = 3;
constexpr int kMoves = 1000;

// Notes on a context of one voice, each stealing the one before.
void stealUntilStopped(ZelvoContext* context, const std::atomic<bool>& stop, std::atomic<long>& steals)
{
    for (int pitch = 0; !stop.load(std::memory_order_acquire); pitch = (pitch + 1) % 128) {
        plugin().Zelvo_keyOn(context, 0, pitch, 100);
        steals.fetch_add(1, std::memory_order_relaxed);
    }
}

TEST(TerminalHandOver, a_replaced_terminal_open_is_never_closed_under_a_line_being_written)
{
    std::array<TestTerminal, 2> terminals;
    char pattern[] = "/tmp/zelvo-hand-over-XXXXXX";
    const int probe = ::mkstemp(pattern);
    ASSERT_GE(probe, 0);
    ::close(probe);

    std::fflush(stdout);
    const int savedStdout = ::dup(STDOUT_FILENO);
    ::dup2(terminals[0].terminalFd(), STDOUT_FILENO);
    plugin().Zelvo_delete(plugin().Zelvo_contextNew(64, 1));
    std::atomic<bool> stop{false};
    std::atomic<long> steals{0};
    // Contexts are made and deleted on this thread alone, as the header asks.
    std::vector<ZelvoContext*> contexts;
    std::vector<std::thread> stealers;
    for (int i = 0; i < kStealers; i++) {
        contexts.push_back(plugin().Zelvo_contextNew(64, 1));
        stealers.emplace_back(stealUntilStopped, contexts.back(), std::cref(stop), std::ref(steals));
    }

    // An open takes the lowest free number. Holding one open while making
    // the next, this takes a closed open's number as soon as it is free.
    std::thread grabber([&] {
        int held = ::open(pattern, O_WRONLY | O_APPEND);
        while (!stop.load(std::memory_order_acquire)) {
            const int next = ::open(pattern, O_WRONLY | O_APPEND);
            ::close(held);
            held = next;
        }
        ::close(held);
    });

    size_t arrived = 0;
    for (int move = 1; move <= kMoves; move++) {
        ::dup2(terminals[move % 2].terminalFd(), STDOUT_FILENO);
        plugin().Zelvo_delete(plugin().Zelvo_contextNew(64, 1));
        for (TestTerminal& terminal : terminals) arrived += terminal.drain().size();
    }
    stop.store(true, std::memory_order_release);
    grabber.join();
    for (std::thread& stealer : stealers) stealer.join();
    for (ZelvoContext* context : contexts) plugin().Zelvo_delete(context);
    ::dup2(savedStdout, STDOUT_FILENO);
    ::close(savedStdout);

    struct stat file;
    ASSERT_EQ(::stat(pattern, &file), 0);
    ::unlink(pattern);
    EXPECT_GT(steals.load(), 0);
    EXPECT_GT(arrived, 0u) << "no line reached the terminals: the hand-over was not exercised";
    EXPECT_EQ(file.st_size, 0) << "lines landed in a file that took a closed open's number";
}

#else

TEST(TerminalHandOver, a_replaced_terminal_open_is_never_closed_under_a_line_being_written)
{
    GTEST_SKIP() << "a Windows console is written through standard output itself, never an open of its own";
}

#endif

}  // namespace
