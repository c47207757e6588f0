// What render says when it cannot do its job, and what it shows on a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "render_run.h"
#include "scratch_dir.h"

namespace {

// One run of render that has to fail; message is only a part of what standard error must contain.
struct FailureCase {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the scratch directory
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailureCase; a failing case then prints its name instead of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadableFileTest : public ScratchDirParamTest<FailureCase> {};

TEST_P(UnreadableFileTest, fails_with_the_reason_and_no_summary)
{
    const FailureCase& c = GetParam();
    {
        // The inner block closes the stream, so the text is on disk before render opens the file.
        std::ofstream notSound(path("text.txt"));
        notSound << "not a sound, not MIDI\n";
    }
    std::vector<std::string> arguments = {"--out", path("out.wav")};
    // Taken by value because a leading '@' is rewritten: "@/absent.mid" becomes the scratch
    // directory followed by "/absent.mid".
    for (std::string argument : c.arguments) {
        if (!argument.empty() && argument[0] == '@') argument = dir + argument.substr(1);
        arguments.push_back(argument);
    }
    const RenderRun run = runRender(arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // A successful run prints a line that begins with the output path; an empty result means no
    // such line was printed.
    EXPECT_EQ(run.lineStartingWith(path("out.wav")), "");
}

// The result becomes part of the test's name, so each name must be unique and hold only letters,
// digits and underscores.
std::string describe(const ::testing::TestParamInfo<FailureCase>& info)
{
    return info.param.name;
}

// The absent files are never created, while text.txt exists and can be opened, so those cases fail
// on content rather than on a missing file.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFileTest,
    ::testing::Values(FailureCase{"missing_midi", {"--midi", "@/absent.mid"}, "cannot read MIDI file"},
                      FailureCase{"text_as_midi", {"--midi", "@/text.txt"}, "cannot read MIDI file"},
                      FailureCase{"missing_input", {"--input", "@/absent.wav"}, "cannot read"},
                      FailureCase{"text_as_input", {"--input", "@/text.txt"}, "cannot read"},
                      FailureCase{"missing_plugin", {"--plugin", "@/absent.so"}, "cannot load plug-in"}),
    describe);

struct UsageCase {
    std::vector<std::string> arguments;
    const char* message;
};

void PrintTo(const UsageCase& c, std::ostream* os)
{
    for (const std::string& argument : c.arguments) *os << argument << " ";
}

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

// Exit code 2 sets a bad command line apart from the 1 of a file that cannot be read, and standard
// output must stay empty.
TEST_P(UsageErrorTest, a_bad_command_line_exits_2_with_the_reason_and_the_usage)
{
    const RenderRun run = runRender(GetParam().arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: render"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// A --grid-phase of 100 is within 0 to 65535 but equals the block of 100, so it passes the range
// and fails against --block.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, UsageErrorTest,
    ::testing::Values(UsageCase{{"--block", "0"}, "--block needs a whole number from 1 to 65536"},
                      UsageCase{{"--voices", "-1"}, "--voices needs a whole number from 0 to 1024"},
                      UsageCase{{"--grid-phase", "-1"}, "--grid-phase needs a whole number from 0 to 65535"},
                      UsageCase{{"--grid-phase", "100", "--block", "100"},
                                "--grid-phase needs a whole number below --block (100), not '100'"},
                      UsageCase{{"--seconds", "0"}, "--seconds needs a duration above 0"},
                      UsageCase{{"--rate", "48k"}, "--rate needs a whole number"},
                      UsageCase{{"--format", "wav"}, "--format is float or pcm16"},
                      UsageCase{{"--out", ""}, "--out needs a file name"},
                      UsageCase{{"--midi"}, "missing value: --midi"},
                      UsageCase{{"--set"}, "missing value: --set"},
                      UsageCase{{"--loud", "yes"}, "unknown option: --loud"}));

class TerminalProgressTest : public ScratchDirTest {};

TEST_F(TerminalProgressTest, a_terminal_sees_one_line_counting_up_to_100_percent_then_wiped)
{
    const RenderRun run = runRender({"--seconds", "20", "--out", path("long.wav")}, true);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string& screen = run.err;
    EXPECT_EQ(screen.find('\n'), std::string::npos) << "the progress took more than one line";
    // "render: 100%" also starts with "render: ", so if only the final figure were shown both
    // searches would give the same position and the check below would fail.
    const size_t first = screen.find("render: ");
    const size_t last = screen.find("render: 100%");
    ASSERT_NE(first, std::string::npos) << screen;
    ASSERT_NE(last, std::string::npos) << screen;
    EXPECT_LT(first, last) << "no progress before the end";
    // Cleared at the end, so the shell prompt starts on a clean line.
    const std::string wipe = "\r             \r";
    // Compared at the very end of the output, so nothing may follow the wipe; its blanks cover the
    // 12 characters of "render: 100%".
    EXPECT_EQ(screen.compare(screen.size() - wipe.size(), wipe.size(), wipe), 0);
    // 20 seconds at 48000 frames a second make 960000 frames.
    EXPECT_NE(run.lineStartingWith(path("long.wav") + ": 960000 frames"), "");
}

}  // namespace
