#include "systemreason_windows.h"
#include "textoutput.h"
#include "wideutf8_windows.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace board
{

namespace
{

// Whether `handle` is a console: only a console has a console mode.
bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// WriteConsoleW takes UTF-16, which every console shows as is: no code page, 65001 included, is
// involved, as Windows 7's console needs.
bool writeConsole(HANDLE handle, const std::string &text)
{
    const std::wstring utf16 = wide(text);
    // Older consoles take at most some 64 KB in one call.
    constexpr DWORD Chunk = 8192;
    for (size_t done = 0; done < utf16.size();) {
        const DWORD count = DWORD(utf16.size() - done < Chunk ? utf16.size() - done : Chunk);
        DWORD written = 0;
        if (!WriteConsoleW(handle, utf16.data() + done, count, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

// The write of lines under way on a file or a pipe, which another thread may cancel once it has
// been held up: by whom, since when, and whether it was cancelled.
SRWLOCK writerLock = SRWLOCK_INIT;
HANDLE writerThread = nullptr;
DWORD writerThreadId = 0;
bool writing = false;
ULONGLONG writeBegan = 0;

// A write held up this long waits on a reader, not on the disk or the pipe's own copying.
constexpr ULONGLONG HeldUpMs = 100;

// Marks the write under way for cancelBlockedWrite while it lives.
class WriteUnderWay
{
public:
    WriteUnderWay()
    {
        AcquireSRWLockExclusive(&writerLock);
        if (writerThreadId != GetCurrentThreadId()) {
            if (writerThread)
                CloseHandle(writerThread);
            DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                            &writerThread, 0, FALSE, DUPLICATE_SAME_ACCESS);
            writerThreadId = GetCurrentThreadId();
        }
        writing = true;
        writeBegan = GetTickCount64();
        ReleaseSRWLockExclusive(&writerLock);
    }
    ~WriteUnderWay()
    {
        AcquireSRWLockExclusive(&writerLock);
        writing = false;
        ReleaseSRWLockExclusive(&writerLock);
    }
    WriteUnderWay(const WriteUnderWay &) = delete;
    WriteUnderWay &operator=(const WriteUnderWay &) = delete;
};

} // namespace

void stopWritesOnSignals(const int *, int) {}

bool cancelBlockedWrite()
{
    // Under the lock, so that the writing thread cannot have gone on to other work meanwhile.
    AcquireSRWLockExclusive(&writerLock);
    const bool cancelled =
        writing && GetTickCount64() - writeBegan >= HeldUpMs && CancelSynchronousIo(writerThread);
    ReleaseSRWLockExclusive(&writerLock);
    return cancelled;
}

bool writeText(std::FILE *stream, const std::string &text)
{
    const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (!isConsole(handle)) {
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
               std::fflush(stream) == 0;
    }
    // Whatever the C runtime still holds for the stream goes first.
    std::fflush(stream);
    return writeConsole(handle, text);
}

LinesWritten writeLines(std::FILE *stream, const std::string &lines)
{
    std::fflush(stream);
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (isConsole(handle)) {
        if (writeConsole(handle, lines))
            return {};
        return {LinesWritten::Failed, platform::systemReason(GetLastError())};
    }
    std::string text;
    text.reserve(lines.size() + lines.size() / 64);
    for (const char c : lines) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    // Where a file on disk ends before the write, when the lines go on at its end.
    LARGE_INTEGER size{}, position{};
    const bool atEnd = GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size) &&
                       SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT) &&
                       position.QuadPart >= size.QuadPart;
    const WriteUnderWay underWay;
    for (size_t done = 0; done < text.size();) {
        const DWORD count =
            DWORD(text.size() - done < 0x10000000 ? text.size() - done : 0x10000000);
        DWORD written = 0;
        SetLastError(ERROR_SUCCESS);
        if (WriteFile(handle, text.data() + done, count, &written, nullptr) && written > 0) {
            done += written;
            continue;
        }
        const DWORD error = GetLastError();
        // Cancelled by cancelBlockedWrite: a stop request while no one read the pipe.
        if (error == ERROR_OPERATION_ABORTED)
            return {LinesWritten::Stopped, {}};
        // A pipe whose reader has gone: Windows says ERROR_NO_DATA or ERROR_BROKEN_PIPE, Wine
        // ERROR_PIPE_NOT_CONNECTED.
        if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
            error == ERROR_PIPE_NOT_CONNECTED)
            return {LinesWritten::Closed, {}};
        // Whatever of the lines did get written is cut off, however much Windows said it took.
        if (atEnd && SetFilePointerEx(handle, size, nullptr, FILE_BEGIN))
            SetEndOfFile(handle);
        return {LinesWritten::Failed, platform::systemReason(error ? error : ERROR_WRITE_FAULT)};
    }
    return {};
}

bool isTerminal(std::FILE *stream)
{
    return isConsole(GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE));
}

int terminalColumns(std::FILE *stream)
{
    // The buffer's width, not the window's: a line wider than the buffer wraps.
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (!GetConsoleScreenBufferInfo(
            GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE), &info))
        return 0;
    return info.dwSize.X;
}

std::FILE *createOutputFile(const std::string &path, std::string &reason)
{
    // The wide API, so that a name in any script is found as it was given.
    const HANDLE handle =
        CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = platform::systemReason(GetLastError());
        return nullptr;
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    std::FILE *file = descriptor == -1 ? nullptr : _fdopen(descriptor, "wb");
    if (!file) {
        reason = platform::systemReason(ERROR_TOO_MANY_OPEN_FILES);
        if (descriptor == -1)
            CloseHandle(handle);
        else
            _close(descriptor);
    }
    return file;
}

} // namespace board
