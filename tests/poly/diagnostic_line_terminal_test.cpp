// Diagnostic lines when standard output is a terminal: a line goes out
// without waiting for a stalled reader, and a background job never writes
// one to a terminal that would stop it for that.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <future>
#include <string>
#include <thread>

#include "poly/diagnostic_line.h"
#include "support/test_terminal.h"
#endif

namespace {

#ifndef _WIN32

const std::string kLine = "Steal playing voice : voice_date 0 cur_date = 4 voice = 0\n";

// Far beyond any write that does not wait, far short of forever.
constexpr auto kHangLimit = std::chrono::seconds(10);

struct Written {
    bool inTime;
    std::string arrived;  // everything the terminal's reader got meanwhile
};

// Writes the line on a thread of its own and tells whether it returned
// within the limit. A line still waiting then gets its reader, so that the
// test can end either way.
Written writeWithinLimit(TestTerminal& terminal, const std::string& line)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread writer([&] {
        writeDiagnosticLine(line.data(), line.size());
        done.set_value();
    });
    Written result{finished.wait_for(kHangLimit) == std::future_status::ready, std::string()};
    while (finished.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        result.arrived += terminal.drain();
    }
    writer.join();
    result.arrived += terminal.drain();
    return result;
}

TEST(DiagnosticLinesOnATerminal, a_line_to_a_terminal_that_can_take_it_arrives_whole)
{
    TestTerminal terminal;
    terminal.becomeStdout();
    prepareDiagnosticLines();
    const uint64_t droppedBefore = droppedDiagnosticLines();
    writeDiagnosticLine(kLine.data(), kLine.size());
    terminal.restoreStdout();
    EXPECT_EQ(terminal.drain(), kLine);
    EXPECT_EQ(droppedDiagnosticLines(), droppedBefore);
}

// The terminal polls writable, but the line needs more room than is left.
TEST(DiagnosticLinesOnATerminal, a_line_to_a_stalled_terminal_never_waits_for_its_reader)
{
    TestTerminal terminal;
    ASSERT_GT(terminal.stallWithLittleRoom(), 0u) << "the terminal could not be stalled";
    terminal.becomeStdout();
    prepareDiagnosticLines();
    const std::string line = std::string(PIPE_BUF - 1, 'x') + "\n";
    const uint64_t droppedBefore = droppedDiagnosticLines();
    const Written written = writeWithinLimit(terminal, line);
    terminal.restoreStdout();
    EXPECT_TRUE(written.inTime) << "the line waited for the terminal's reader";

    const std::string& arrived = written.arrived;
    const bool whole = std::count(arrived.begin(), arrived.end(), 'x') == PIPE_BUF - 1 && arrived.back() == '\n';
    EXPECT_EQ(droppedDiagnosticLines() - droppedBefore, whole ? 0u : 1u) << "a line cut short was not counted";
}

// /dev/null is a character device too, and written as standard output
// itself: its lines go out, none is counted dropped.
TEST(DiagnosticLinesOnATerminal, a_character_device_that_is_no_terminal_takes_its_lines)
{
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int sink = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(sink, 0);
    ::dup2(sink, STDOUT_FILENO);
    ::close(sink);
    prepareDiagnosticLines();
    const uint64_t droppedBefore = droppedDiagnosticLines();
    writeDiagnosticLine(kLine.data(), kLine.size());
    const uint64_t droppedAfter = droppedDiagnosticLines();
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    EXPECT_EQ(droppedAfter, droppedBefore);
}

// How the background job of the session below ended.
enum JobEnd { kLineDropped = 0, kLineWritten = 3, kStoppedBySigttou = 4, kNoSession = 5, kOtherEnd = 6 };

const char* describe(int end)
{
    switch (end) {
    case kLineDropped: return "the line was dropped";
    case kLineWritten: return "the background job wrote its line";
    case kStoppedBySigttou: return "the background job was stopped by SIGTTOU";
    case kNoSession: return "the session could not be set up";
    default: return "the session ended otherwise";
    }
}

// A session of its own on the terminal, set to "stty tostop": its leader, in
// the foreground, writes a line; then a background job of the session
// writes one. Answers how the job ended.
int runSessionWithBackgroundJob(const std::string& path)
{
    if (::setsid() < 0) return kNoSession;
    const int terminal = ::open(path.c_str(), O_RDWR);
    termios mode;
    if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0 || ::tcgetattr(terminal, &mode) != 0) return kNoSession;
    mode.c_lflag |= TOSTOP;
    ::tcsetattr(terminal, TCSANOW, &mode);
    ::dup2(terminal, STDOUT_FILENO);
    prepareDiagnosticLines();
    writeDiagnosticLine(kLine.data(), kLine.size());

    const pid_t job = ::fork();
    if (job < 0) return kNoSession;
    if (job == 0) {
        ::setpgid(0, 0);
        ::signal(SIGTTOU, SIG_DFL);
        const uint64_t droppedBefore = droppedDiagnosticLines();
        writeDiagnosticLine(kLine.data(), kLine.size());
        ::_exit(droppedDiagnosticLines() - droppedBefore == 1 ? kLineDropped : kLineWritten);
    }
    int status = 0;
    if (::waitpid(job, &status, WUNTRACED) != job) return kOtherEnd;
    if (WIFSTOPPED(status)) {
        ::kill(job, SIGKILL);
        ::waitpid(job, &status, 0);
        return kStoppedBySigttou;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : kOtherEnd;
}

TEST(DiagnosticLinesOnATerminal, a_background_job_drops_its_line_instead_of_being_stopped)
{
    TestTerminal terminal;
    std::fflush(nullptr);
    const pid_t leader = ::fork();
    ASSERT_GE(leader, 0) << "fork failed";
    if (leader == 0) ::_exit(runSessionWithBackgroundJob(terminal.terminalPath()));
    int status = 0;
    ASSERT_EQ(::waitpid(leader, &status, 0), leader);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kLineDropped) << describe(WEXITSTATUS(status));
    EXPECT_EQ(terminal.drain(), kLine) << "the foreground line should arrive, the background one not";
}

#else

TEST(DiagnosticLinesOnATerminal, lines_to_a_terminal_never_wait_and_never_stop_a_background_job)
{
    GTEST_SKIP() << "pseudo-terminals, sessions and job control are POSIX; a Windows console is written directly";
}

#endif

}  // namespace
