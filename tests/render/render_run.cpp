/*
 * Runs the render program as a child process, captures what it prints and its exit code, and picks
 * lines out of the result. Standard output goes to a temporary file; standard error goes to
 * another one or to a pseudo-terminal, which the parent drains while the child runs. The line
 * searches look at standard output only, and the summary parser is built on them.
 */
#include "render_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "support/whole_file.h"

namespace {

// Reads the terminal until every writer has closed its side.
std::string readTerminal(int master)
{
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(master, chunk, sizeof chunk);
        if (got > 0) {
            text.append(chunk, static_cast<size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return text;  // EIO once the last writer is gone
        }
    }
}

}  // namespace

std::vector<std::string> RenderRun::linesStartingWith(const std::string& prefix) const
{
    std::vector<std::string> lines;
    std::istringstream stream(out);
    std::string line;
    while (std::getline(stream, line)) {
        // A line shorter than the prefix compares as different, so it is skipped without a length
        // check.
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    }
    return lines;
}

std::string RenderRun::lineStartingWith(const std::string& prefix) const
{
    const std::vector<std::string> lines = linesStartingWith(prefix);
    return lines.empty() ? std::string() : lines.front();
}

RenderRun runRender(const std::vector<std::string>& arguments, bool terminalStderr)
{
    RenderRun run;
    // Temporary files instead of pipes: the child can write any amount without the parent having
    // to read at the same time.
    std::FILE* out = std::tmpfile();
    std::FILE* err = terminalStderr ? nullptr : std::tmpfile();
    int master = -1;
    int slave = -1;
    if (terminalStderr) {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return run;
        }
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
        // Close-on-exec applies to this descriptor only. The copy dup2 makes in the child lacks
        // the flag, so it stays open as standard error.
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    if (out == nullptr || (!terminalStderr && err == nullptr) || (terminalStderr && slave < 0)) {
        ADD_FAILURE() << "cannot capture the render's output";
        return run;
    }

    std::vector<std::string> words = {RENDER_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must be complete before this loop and must
    // not change until the exec.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    std::fflush(nullptr);
    const pid_t child = ::fork();
    // If execv fails, the child leaves with 127, which the parent sees as the exit code. _exit
    // skips the exit handlers inherited from the test process.
    if (child == 0) {
        ::dup2(fileno(out), STDOUT_FILENO);
        ::dup2(terminalStderr ? slave : fileno(err), STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string terminalText;
    // The parent closes its own slave first, or the read would never see the last writer go. It
    // reads before waiting, because a child blocked on a full terminal buffer would never exit.
    if (terminalStderr) {
        ::close(slave);
        if (child > 0) terminalText = readTerminal(master);
        ::close(master);
    }
    int status = 0;
    // A failed fork or a child killed by a signal leaves exitCode at -1.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
    run.out = readWholeFile(out);
    run.err = terminalStderr ? terminalText : readWholeFile(err);
    std::fclose(out);
    if (err != nullptr) std::fclose(err);
    return run;
}

RenderSummary summaryOf(const RenderRun& run, const std::string& outputPath)
{
    RenderSummary summary;
    const std::string line = run.lineStartingWith(outputPath + ": ");
    const std::string format = outputPath + ": %lld frames, %d channels, %d Hz, peak %lf, rms %lf";
    // sscanf returns the number of values converted, so 5 means the whole line was understood.
    // Fields it did not reach keep their default of -1.
    const int fields = std::sscanf(line.c_str(), format.c_str(), &summary.frames, &summary.channels,
                                   &summary.sampleRate, &summary.peak, &summary.rms);
    EXPECT_EQ(fields, 5) << "no summary line for " << outputPath << " in:\n" << run.out << run.err;
    return summary;
}
