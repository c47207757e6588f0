#ifdef _WIN32

#include "platform/line_output.h"

#include <windows.h>
#include <winternl.h>

// How a line reaches standard output on Windows without ever waiting for it:
//
//  - The bytes go to the standard output handle with one WriteFile, as they
//    are: no "\r" is added and the C runtime's per-stream lock is not taken.
//  - A pipe is asked first how much its buffer can take now (the write quota
//    of NtQueryInformationFile's pipe information). A line that does not fit
//    whole, or a pipe whose reader is gone, drops the line: writing to a
//    full anonymous pipe would wait for the reader. The handle the host
//    shares is never switched to non-blocking mode.
//  - No standard output at all (a GUI process), an error, or a write that
//    takes less than the whole line drops the line.
//
// Wine (8.0) does not report a pipe's free space (the quota reads 0), so
// under wine every line to a pipe is dropped and counted; files and consoles
// get their lines.
//
// What is left: a reader with a read pending lowers the quota the writer
// sees by the size of that read, so such a pipe can look full while it is
// empty, and the line is dropped (and counted) although it would have gone
// through; it is never waited for. Another writer of the same pipe can fill
// it between the question and the write, and that write then waits. A
// console or a file is written directly: a console whose output the user
// has paused holds the write up, and nothing short of changing the
// console's mode could tell.

namespace {

bool pipeTakesNow(HANDLE out, DWORD length)
{
    IO_STATUS_BLOCK status = {};
    FILE_PIPE_LOCAL_INFORMATION pipe = {};
    if (!NT_SUCCESS(NtQueryInformationFile(out, &status, &pipe, sizeof pipe, FilePipeLocalInformation))) {
        return false;
    }
    constexpr ULONG kConnected = 3;  // FILE_PIPE_CONNECTED_STATE: the reader is still there
    return pipe.NamedPipeState == kConnected && pipe.WriteQuotaAvailable >= length;
}

bool writeWhole(const char* text, size_t length)
{
    if (length > MAXDWORD) return false;
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
    const DWORD bytes = static_cast<DWORD>(length);
    if (GetFileType(out) == FILE_TYPE_PIPE && !pipeTakesNow(out, bytes)) return false;
    DWORD written = 0;
    return WriteFile(out, text, bytes, &written, nullptr) && written == bytes;
}

}  // namespace

// Consoles are written directly (see above): nothing to ready.
void prepareLineOutput() {}

bool writeLineNow(const char* text, size_t length)
{
    // The caller's last-error value is left as it was.
    const DWORD callerError = GetLastError();
    const bool whole = writeWhole(text, length);
    SetLastError(callerError);
    return whole;
}

#endif  // _WIN32
