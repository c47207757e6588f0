#ifdef _WIN32
// Diagnostic lines on Windows: the exact bytes through WriteFile, and a line
// that standard output cannot take at once is dropped and counted, never
// waited for.
#include <gtest/gtest.h>

#include <windows.h>
#include <winternl.h>

#include <chrono>
#include <future>
#include <string>

#include "poly/diagnostic_line.h"

namespace {

constexpr DWORD kPipeSize = 4096;

DWORD writeQuota(HANDLE pipe)
{
    IO_STATUS_BLOCK status = {};
    FILE_PIPE_LOCAL_INFORMATION info = {};
    if (!NT_SUCCESS(NtQueryInformationFile(pipe, &status, &info, sizeof info, FilePipeLocalInformation))) return 0;
    return info.WriteQuotaAvailable;
}

// The standard output handle pointed at a new anonymous pipe (or at nothing)
// while this lives; the test holds the read end.
class StdoutPipe {
public:
    StdoutPipe() : saved(GetStdHandle(STD_OUTPUT_HANDLE))
    {
        if (!CreatePipe(&readEnd, &writeEnd, nullptr, kPipeSize)) ADD_FAILURE() << "no pipe: " << GetLastError();
        SetStdHandle(STD_OUTPUT_HANDLE, writeEnd);
    }
    ~StdoutPipe()
    {
        SetStdHandle(STD_OUTPUT_HANDLE, saved);
        closeReader();
        CloseHandle(writeEnd);
    }
    StdoutPipe(const StdoutPipe&) = delete;
    StdoutPipe& operator=(const StdoutPipe&) = delete;

    // Fills the pipe's buffer to the last byte, through the write end set
    // non-blocking for the while, then puts it back in blocking mode as
    // standard output normally is. Returns the bytes written.
    size_t fill()
    {
        DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
        SetNamedPipeHandleState(writeEnd, &mode, nullptr, nullptr);
        const char chunk[256] = {};
        size_t total = 0;
        for (DWORD size = sizeof chunk; size > 0; size /= 2) {
            DWORD written = 0;
            while (WriteFile(writeEnd, chunk, size, &written, nullptr) && written > 0) total += written;
        }
        mode = PIPE_READMODE_BYTE | PIPE_WAIT;
        SetNamedPipeHandleState(writeEnd, &mode, nullptr, nullptr);
        EXPECT_GT(total, 0u) << "the pipe took nothing";
        return total;
    }

    // Whether the system tells how much the empty pipe can take.
    bool reportsFreeSpace() { return writeQuota(writeEnd) > 0; }

    // Everything that arrived so far.
    std::string drain()
    {
        std::string text;
        DWORD available = 0;
        while (readEnd != nullptr && PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            std::string chunk(available, '\0');
            DWORD got = 0;
            if (!ReadFile(readEnd, &chunk[0], available, &got, nullptr) || got == 0) break;
            text.append(chunk, 0, got);
        }
        return text;
    }

    void closeReader()
    {
        if (readEnd == nullptr) return;
        CloseHandle(readEnd);
        readEnd = nullptr;
    }

    void detachStdout() { SetStdHandle(STD_OUTPUT_HANDLE, nullptr); }

    // Standard output a handle that was closed since: every call on it fails
    // and sets the thread's last error.
    void pointAtClosedHandle()
    {
        const HANDLE gone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        CloseHandle(gone);
        SetStdHandle(STD_OUTPUT_HANDLE, gone);
    }

private:
    HANDLE saved;
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
};

enum class Before { nothing, fill, closeReader, noStdout, closedHandle };

struct LineCase {
    const char* name;
    Before before;
    std::string line;
    bool arrives;
    // The case shows something only where the pipe's free space is known.
    bool needsFreeSpaceReport;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class DiagnosticLineOnWindows : public testing::TestWithParam<LineCase> {};

TEST_P(DiagnosticLineOnWindows, GoesOutWholeOrIsDroppedAndCountedWithoutWaiting)
{
    const LineCase& c = GetParam();
    StdoutPipe out;
    if (c.needsFreeSpaceReport && !out.reportsFreeSpace()) {
        GTEST_SKIP() << "this system does not report a pipe's free space (wine leaves WriteQuotaAvailable at 0), "
                        "so every line to a pipe is dropped here";
    }
    size_t held = 0;
    if (c.before == Before::fill) held = out.fill();
    if (c.before == Before::closeReader) out.closeReader();
    if (c.before == Before::noStdout) out.detachStdout();
    if (c.before == Before::closedHandle) out.pointAtClosedHandle();

    const uint64_t droppedBefore = droppedDiagnosticLines();
    // A write that waited for the reader would never return: it is given ten
    // seconds, then the pipe is drained to let it go and the test fails.
    auto written = std::async(std::launch::async, [&c] {
        SetLastError(ERROR_INVALID_FUNCTION);
        writeDiagnosticLine(c.line.data(), c.line.size());
        return GetLastError();
    });
    if (written.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        out.drain();
        ADD_FAILURE() << "the line waited for room in the pipe";
    }
    EXPECT_EQ(written.get(), static_cast<DWORD>(ERROR_INVALID_FUNCTION)) << "the caller's last error changed";
    EXPECT_EQ(droppedDiagnosticLines() - droppedBefore, c.arrives ? 0u : 1u);

    if (c.before == Before::closeReader || c.before == Before::noStdout || c.before == Before::closedHandle) return;
    const std::string arrived = out.drain();
    ASSERT_EQ(arrived.size(), held + (c.arrives ? c.line.size() : 0));
    EXPECT_EQ(arrived.substr(held), c.arrives ? c.line : std::string());
}

const std::string kSteal = "Steal playing voice : voice_date 0 cur_date = 4 voice = 0\n";

INSTANTIATE_TEST_SUITE_P(
    Outputs, DiagnosticLineOnWindows,
    testing::Values(LineCase{"ReadPipeGetsTheBytesWithoutCarriageReturn", Before::nothing, kSteal, true, true},
                    LineCase{"FullPipe", Before::fill, kSteal, false, false},
                    LineCase{"PipeWithoutReader", Before::closeReader, kSteal, false, false},
                    LineCase{"NoStandardOutput", Before::noStdout, kSteal, false, false},
                    LineCase{"ClosedStandardOutputHandle", Before::closedHandle, kSteal, false, false},
                    LineCase{"LongerThanThePipeBuffer", Before::nothing, std::string(kPipeSize + 1, 'x'), false,
                             true}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(DiagnosticLineOnWindows, AFileGetsTheExactBytes)
{
    char directory[MAX_PATH];
    char path[MAX_PATH];
    ASSERT_NE(GetTempPathA(sizeof directory, directory), 0u);
    ASSERT_NE(GetTempFileNameA(directory, "zdl", 0, path), 0u);
    const HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, file);
    const uint64_t droppedBefore = droppedDiagnosticLines();
    writeDiagnosticLine(kSteal.data(), kSteal.size());
    writeDiagnosticLine("Playing pitch = 99 not found\n", 29);
    SetStdHandle(STD_OUTPUT_HANDLE, saved);

    std::string arrived(256, '\0');
    DWORD got = 0;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    ReadFile(file, &arrived[0], static_cast<DWORD>(arrived.size()), &got, nullptr);
    arrived.resize(got);
    CloseHandle(file);
    EXPECT_EQ(arrived, kSteal + "Playing pitch = 99 not found\n");
    EXPECT_EQ(droppedDiagnosticLines(), droppedBefore);
}

}  // namespace

#endif
