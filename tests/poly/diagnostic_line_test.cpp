#ifndef _WIN32
// Diagnostic lines on POSIX systems: the exact bytes through one write, and a
// line that standard output cannot take at once is dropped and counted,
// never waited for.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "generated/mydsp.h"
#include "poly/diagnostic_line.h"
#include "poly/mydsp_poly.h"
#include "stdout_redirect.h"
#include "support/allocation_counter.h"
#include "support/planar_block.h"

namespace {

using Kind = StdoutRedirect::Kind;

// What happens to standard output before the line is written.
enum class Before { nothing, fill, closeReader, closeStdout };

struct LineCase {
    const char* name;
    Kind kind;
    Before before;
    std::string line;
    bool arrives;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string caseName(const testing::TestParamInfo<LineCase>& info)
{
    return info.param.name;
}

class DiagnosticLine : public testing::TestWithParam<LineCase> {};

// A line that cannot go out at once is dropped and counted, and nothing of
// it arrives; a reader that is gone raises no SIGPIPE (this process would end).
TEST_P(DiagnosticLine, GoesOutWholeOrIsDroppedAndCounted)
{
    const LineCase& c = GetParam();
    StdoutRedirect out(c.kind);
    size_t held = 0;
    if (c.before == Before::fill) held = out.fill();
    if (c.before == Before::closeReader) out.closeReader();
    if (c.before == Before::closeStdout) ::close(STDOUT_FILENO);

    const uint64_t droppedBefore = droppedDiagnosticLines();
    errno = ERANGE;
    writeDiagnosticLine(c.line.data(), c.line.size());
    EXPECT_EQ(errno, ERANGE) << "the caller's errno changed";
    EXPECT_EQ(droppedDiagnosticLines() - droppedBefore, c.arrives ? 0u : 1u);

    if (c.before == Before::closeReader || c.before == Before::closeStdout) return;
    const std::string arrived = out.drain();
    ASSERT_EQ(arrived.size(), held + (c.arrives ? c.line.size() : 0));
    EXPECT_EQ(arrived.substr(held), c.arrives ? c.line : std::string());
}

const std::string kSteal = "Steal playing voice : voice_date 0 cur_date = 4 voice = 0\n";

INSTANTIATE_TEST_SUITE_P(
    Outputs, DiagnosticLine,
    testing::Values(LineCase{"ReadPipe", Kind::pipe, Before::nothing, kSteal, true},
                    LineCase{"ReadSocket", Kind::socket, Before::nothing, kSteal, true},
                    LineCase{"FullPipe", Kind::pipe, Before::fill, kSteal, false},
                    LineCase{"FullSocket", Kind::socket, Before::fill, kSteal, false},
                    LineCase{"PipeWithoutReader", Kind::pipe, Before::closeReader, kSteal, false},
                    LineCase{"SocketWithoutPeer", Kind::socket, Before::closeReader, kSteal, false},
                    LineCase{"ClosedStdout", Kind::pipe, Before::closeStdout, kSteal, false},
                    // Could not be written to a pipe in one all-or-nothing write.
                    LineCase{"LongerThanAtomicPipeWrite", Kind::pipe, Before::nothing,
                             std::string(PIPE_BUF, 'x') + "\n", false},
                    LineCase{"AtomicPipeWriteSize", Kind::pipe, Before::nothing,
                             std::string(PIPE_BUF - 1, 'x') + "\n", true}),
    caseName);

TEST(DiagnosticLines, InstrumentLinesReachAReadPipeWithTheirExactBytes)
{
    mydsp_poly poly(new mydsp(), 2, true, true);
    mydsp_poly silent(new mydsp(), 0, true, true);
    poly.init(48000);
    silent.init(48000);
    const uint64_t droppedBefore = droppedDiagnosticLines();
    std::string arrived;
    {
        StdoutRedirect out;
        for (int pitch = 60; pitch < 64; pitch++) poly.keyOn(0, pitch, 100);  // two steals
        poly.keyOff(0, 99, 0);
        silent.keyOn(0, 60, 100);
        arrived = out.drain();
    }
    EXPECT_EQ(arrived,
              "Steal playing voice : voice_date 0 cur_date = 2 voice = 0\n"
              "Steal playing voice : voice_date 1 cur_date = 3 voice = 1\n"
              "Playing pitch = 99 not found\n"
              "DSP is not polyphonic...\n");
    EXPECT_EQ(droppedDiagnosticLines(), droppedBefore);
}

// Standard output a full pipe that nobody reads: a long storm of notes, every
// one a steal or a not-found line, still finishes, drops every line it cannot
// write (and writes no fragment of one), and allocates nothing.
TEST(DiagnosticLines, NoteStormOnAFullStdoutPipeFinishesDroppingEveryLineWithoutAllocating)
{
    constexpr int kNotes = 4000;
    mydsp_poly poly(new mydsp(), 4, true, true);
    mydsp_poly silent(new mydsp(), 0, true, true);
    poly.init(48000);
    silent.init(48000);
    PlanarBlock in(6, 64, 0.5f);
    PlanarBlock out(6, 64);
    std::optional<StdoutRedirect> stdoutPipe(std::in_place);
    const size_t held = stdoutPipe->fill();
    const uint64_t droppedBefore = droppedDiagnosticLines();

    std::mutex mutex;
    std::condition_variable finishedSignal;
    bool finished = false;
    size_t allocations = 0;
    std::thread audio([&] {
        AllocationWatch watch;
        for (int i = 0; i < kNotes; i++) {
            poly.keyOn(0, 40 + i % 40, 100);  // no voice is ever released: a steal from the fifth on
            if (i % 8 == 0) poly.keyOff(0, 127, 0);  // never played
            if (i % 100 == 0) silent.keyOn(0, 60, 100);
            if (i % 16 == 0) poly.compute(64, in.channels(), out.channels());
        }
        allocations = watch.count();
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        finishedSignal.notify_one();
    });
    bool inTime;
    {
        std::unique_lock<std::mutex> lock(mutex);
        inTime = finishedSignal.wait_for(lock, std::chrono::seconds(60), [&] { return finished; });
    }
    if (!inTime) {
        // A write is waiting on the pipe: without a reader it fails with
        // EPIPE (the signal ignored) and the storm can run out. Standard
        // output is put back before the failure is reported.
        std::signal(SIGPIPE, SIG_IGN);
        stdoutPipe->closeReader();
        audio.join();
        stdoutPipe.reset();
        std::signal(SIGPIPE, SIG_DFL);
        FAIL() << "the note storm did not finish within 60 s: a diagnostic line waited for the pipe";
    }
    audio.join();

    // Standard output is put back before anything is reported: a failure
    // printed into the full pipe would wait there for good.
    const uint64_t dropped = droppedDiagnosticLines() - droppedBefore;
    const size_t arrived = stdoutPipe->drain().size();
    stdoutPipe.reset();
    const uint64_t lines = (kNotes - 4) + kNotes / 8 + kNotes / 100;
    EXPECT_EQ(dropped, lines);
    EXPECT_EQ(arrived, held) << "a line, or part of one, went into the full pipe";
    EXPECT_EQ(allocations, 0u);
}

}  // namespace

#endif  // _WIN32
