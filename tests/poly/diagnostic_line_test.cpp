#include <gtest/gtest.h>

#include <climits>
#include <cerrno>
#include <string>

#include "generated/mydsp.h"
#include "poly/diagnostic_line.h"
#include "poly/mydsp_poly.h"
#include "stdout_redirect.h"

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

}  // namespace
