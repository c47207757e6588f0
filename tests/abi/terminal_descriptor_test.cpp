// The plug-in writes its lines to a terminal on standard output through an
// open of its own. That open must not pile up: one per terminal at most,
// however often contexts are made while standard output moves between
// terminals, and none left behind when the library is unloaded.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "held_poll.h"
#include "plugin_loader.h"
#include "support/test_terminal.h"
#endif

namespace {

#ifndef _WIN32

int openDescriptors()
{
    int count = 0;
    const long limit = std::min(::sysconf(_SC_OPEN_MAX), 65536L);
    for (int fd = 0; fd < limit; fd++) {
        if (::fcntl(fd, F_GETFD) != -1) count++;
    }
    return count;
}

// A copy of the plug-in under a name of its own, so that loading and
// unloading it maps and unmaps that copy alone, whatever this test program
// has loaded already.
class PrivatePluginCopy : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelvo-terminal-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        copy = (directory / std::filesystem::path(ZELVO_PLUGIN_PATH).filename()).string();
        std::filesystem::copy_file(ZELVO_PLUGIN_PATH, copy);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    bool copyIsMapped() const
    {
        void* handle = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr) ::dlclose(handle);
        return handle != nullptr;
    }

    std::filesystem::path directory;
    std::string copy;
};

// A context made while the terminal is standard output: the plug-in readies
// its way to that terminal then.
void makeAndDeleteContextOn(TestTerminal& terminal, const ZelvoPluginApi& api)
{
    terminal.becomeStdout();
    api.Zelvo_delete(api.Zelvo_contextNew(256, 1));
    terminal.restoreStdout();
}

// Two notes on one voice: the second steals the first and says so.
void stealAVoice(const ZelvoPluginApi& api, ZelvoContext* context)
{
    api.Zelvo_keyOn(context, 0, 60, 100);
    api.Zelvo_keyOn(context, 0, 62, 100);
}

bool hasStealLine(const std::string& text)
{
    return text.find("Steal playing voice") != std::string::npos;
}

using PluginOnTerminals = PrivatePluginCopy;

TEST_F(PluginOnTerminals, a_thousand_contexts_on_two_alternating_terminals_hold_at_most_one_open_per_terminal)
{
    std::array<TestTerminal, 2> terminals;
    PluginLoader loader(copy);
    const int before = openDescriptors();
    for (int i = 0; i < 1000; i++) makeAndDeleteContextOn(terminals[i % 2], loader.api());
    EXPECT_LE(openDescriptors(), before + static_cast<int>(terminals.size()));
}

TEST_F(PluginOnTerminals, unloading_the_library_closes_every_open_it_made)
{
    std::array<TestTerminal, 2> terminals;
    const int before = openDescriptors();
    for (int round = 0; round < 200; round++) {
        PluginLoader loader(copy);
        makeAndDeleteContextOn(terminals[round % 2], loader.api());
    }
    ASSERT_FALSE(copyIsMapped()) << "the library stayed mapped after its last close: nothing to check";
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(PluginOnTerminals, a_line_reaches_the_terminal_standard_output_names_now)
{
    std::array<TestTerminal, 2> terminals;
    PluginLoader loader(copy);
    const ZelvoPluginApi& api = loader.api();
    const int descriptors = openDescriptors();
    // Standard output on the first terminal, then on the second, then on
    // the first again; a context made after each move writes a line.
    for (int move : {0, 1, 0}) {
        TestTerminal& now = terminals[move];
        TestTerminal& before = terminals[1 - move];
        now.becomeStdout();
        ZelvoContext* context = api.Zelvo_contextNew(256, 1);
        stealAVoice(api, context);
        now.restoreStdout();
        api.Zelvo_delete(context);
        EXPECT_TRUE(hasStealLine(now.drain())) << "move " << move << ": no line on standard output's terminal";
        EXPECT_EQ(before.drain(), "") << "move " << move << ": a line went to the terminal standard output left";
    }
    EXPECT_LE(openDescriptors(), descriptors + 1) << "an open that lines went through was kept";
}

// This process's descriptors open on the terminal, besides the test's own.
std::vector<int> opensOf(const TestTerminal& terminal)
{
    struct stat own;
    std::vector<int> opens;
    if (::fstat(terminal.terminalFd(), &own) != 0) return opens;
    const long limit = std::min(::sysconf(_SC_OPEN_MAX), 65536L);
    for (int fd = 0; fd < limit; fd++) {
        struct stat status;
        if (fd != terminal.terminalFd() && ::fstat(fd, &status) == 0 && S_ISCHR(status.st_mode) &&
            status.st_rdev == own.st_rdev) {
            opens.push_back(fd);
        }
    }
    return opens;
}

TEST_F(PluginOnTerminals, contexts_made_on_one_terminal_share_one_non_blocking_open_closed_on_exec)
{
    TestTerminal terminal;
    PluginLoader loader(copy);
    makeAndDeleteContextOn(terminal, loader.api());
    const std::vector<int> first = opensOf(terminal);
    ASSERT_EQ(first.size(), 1u) << "the plug-in holds no open of the terminal of its own";
    EXPECT_NE(::fcntl(first[0], F_GETFD) & FD_CLOEXEC, 0) << "a program the host starts would inherit it";
    EXPECT_NE(::fcntl(first[0], F_GETFL) & O_NONBLOCK, 0) << "a line could wait for a stalled reader";
    for (int i = 0; i < 10 && !HasFailure(); i++) {
        makeAndDeleteContextOn(terminal, loader.api());
        EXPECT_EQ(opensOf(terminal), first) << "context " << i + 2 << " made an open of its own";
    }
}

// A line on another thread has chosen the first terminal's open and not yet
// written through it when standard output moves and a context is made.
TEST_F(PluginOnTerminals, an_open_a_line_is_still_written_through_is_closed_only_after_that_line)
{
    std::array<TestTerminal, 2> terminals;
    PluginLoader loader(copy);
    const ZelvoPluginApi& api = loader.api();
    terminals[0].becomeStdout();
    ZelvoContext* playing = api.Zelvo_contextNew(256, 1);
    terminals[0].restoreStdout();
    const std::vector<int> open = opensOf(terminals[0]);
    ASSERT_EQ(open.size(), 1u);

    terminals[0].becomeStdout();
    std::thread line([&] {
        held_poll::holdNextOnThisThread();
        stealAVoice(api, playing);
    });
    const bool held = held_poll::waitUntilHeld();
    terminals[0].restoreStdout();
    if (held) makeAndDeleteContextOn(terminals[1], api);
    const std::vector<int> whileWriting = opensOf(terminals[0]);
    held_poll::letGo();
    line.join();
    ASSERT_TRUE(held) << "the plug-in's poll did not reach the test's: no line was held";
    EXPECT_EQ(whileWriting, open) << "the open was closed under the line";
    EXPECT_TRUE(hasStealLine(terminals[0].drain()));

    makeAndDeleteContextOn(terminals[1], api);
    EXPECT_EQ(opensOf(terminals[0]), std::vector<int>()) << "the open was kept after its last line";
    api.Zelvo_delete(playing);
}

// A terminal whose reader has gone can never take a line again; its open
// would hold the terminal's number (and a descriptor) for good.
TEST_F(PluginOnTerminals, the_open_of_a_terminal_that_hung_up_is_closed_when_the_next_context_is_made)
{
    PluginLoader loader(copy);
    const ZelvoPluginApi& api = loader.api();
    auto terminal = std::make_unique<TestTerminal>();
    makeAndDeleteContextOn(*terminal, api);
    terminal.reset();
    const int withTheOpen = openDescriptors();
    api.Zelvo_delete(api.Zelvo_contextNew(256, 1));
    EXPECT_EQ(openDescriptors(), withTheOpen - 1);
}

#else

TEST(PluginOnTerminals, lines_to_a_terminal_go_through_an_open_of_its_own)
{
    GTEST_SKIP() << "a Windows console is written through standard output itself, never an open of its own";
}

#endif

}  // namespace
