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

// A pipe's writes go through a thread of their own, so that the writing thread can stop waiting
// for one that no one reads: neither Windows 7 nor Wine can end a blocked WriteFile on a pipe for
// certain (Wine's CancelSynchronousIo leaves one on an inherited Unix pipe blocked).
class PipeWriter
{
public:
    enum Result { Written, Failed, Abandoned };

    // Writes `count` bytes of `data` to `handle` as WriteFile does, unless abandon() comes first;
    // once one write is abandoned, every later one is.
    Result write(HANDLE handle, const char *data, DWORD count, DWORD &written, DWORD &error)
    {
        AcquireSRWLockExclusive(&lock);
        if (!thread) {
            ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
            done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
            abandoned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            thread = CreateThread(nullptr, 0, &PipeWriter::run, this, 0, nullptr);
        }
        const bool stuck = this->stuck;
        if (!stuck) {
            // A copy: an abandoned write goes on with it after the caller's text is gone.
            work.handle = handle;
            work.data.assign(data, count);
            began = GetTickCount64();
            writing = true;
        }
        ReleaseSRWLockExclusive(&lock);
        if (stuck || !thread)
            return Abandoned;
        SetEvent(ready);
        const HANDLE ends[] = {done, abandoned};
        const DWORD ended = WaitForMultipleObjects(2, ends, FALSE, INFINITE);
        AcquireSRWLockExclusive(&lock);
        writing = false;
        this->stuck = ended != WAIT_OBJECT_0;
        written = work.written;
        error = work.error;
        const bool ok = work.ok;
        ReleaseSRWLockExclusive(&lock);
        if (ended != WAIT_OBJECT_0)
            return Abandoned;
        return ok ? Written : Failed;
    }

    // From any thread: gives up a write that has waited `heldUpMs` or more; false when none has.
    bool abandon(ULONGLONG heldUpMs)
    {
        AcquireSRWLockExclusive(&lock);
        const bool heldUp = writing && GetTickCount64() - began >= heldUpMs;
        if (heldUp)
            SetEvent(abandoned);
        ReleaseSRWLockExclusive(&lock);
        return heldUp;
    }

private:
    struct Work {
        HANDLE handle = nullptr;
        std::string data;
        DWORD written = 0;
        DWORD error = 0;
        bool ok = false;
    };

    static DWORD WINAPI run(void *self)
    {
        auto &writer = *static_cast<PipeWriter *>(self);
        for (;;) {
            WaitForSingleObject(writer.ready, INFINITE);
            Work &work = writer.work;
            SetLastError(ERROR_SUCCESS);
            DWORD written = 0;
            const bool ok = WriteFile(work.handle, work.data.data(), DWORD(work.data.size()),
                                      &written, nullptr);
            const DWORD error = GetLastError();
            AcquireSRWLockExclusive(&writer.lock);
            work.ok = ok;
            work.written = written;
            work.error = error;
            ReleaseSRWLockExclusive(&writer.lock);
            SetEvent(writer.done);
        }
    }

    SRWLOCK lock = SRWLOCK_INIT;
    HANDLE thread = nullptr, ready = nullptr, done = nullptr, abandoned = nullptr;
    Work work;
    bool writing = false, stuck = false;
    ULONGLONG began = 0;
};

PipeWriter pipeWriter;

// A write held up this long waits on a reader, not on the pipe's own copying.
constexpr ULONGLONG HeldUpMs = 100;

} // namespace

void stopWritesOnSignals(const int *, int) {}

bool cancelBlockedWrite()
{
    return pipeWriter.abandon(HeldUpMs);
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
        return {LinesWritten::Failed, outputFailure(GetLastError())};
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
    const bool pipe = GetFileType(handle) == FILE_TYPE_PIPE;
    for (size_t done = 0; done < text.size();) {
        const DWORD count =
            DWORD(text.size() - done < 0x10000000 ? text.size() - done : 0x10000000);
        DWORD written = 0, error = ERROR_SUCCESS;
        bool ok = false;
        if (pipe) {
            const PipeWriter::Result result =
                pipeWriter.write(handle, text.data() + done, count, written, error);
            // Given up by cancelBlockedWrite: a stop request while no one read the pipe.
            if (result == PipeWriter::Abandoned)
                return {LinesWritten::Stopped, {}};
            ok = result == PipeWriter::Written;
        } else {
            SetLastError(ERROR_SUCCESS);
            ok = WriteFile(handle, text.data() + done, count, &written, nullptr);
            error = GetLastError();
        }
        if (ok && written > 0) {
            done += written;
            continue;
        }
        // A pipe whose reader has gone: Windows says ERROR_NO_DATA or ERROR_BROKEN_PIPE, Wine
        // ERROR_PIPE_NOT_CONNECTED.
        if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
            error == ERROR_PIPE_NOT_CONNECTED)
            return {LinesWritten::Closed, {}};
        // Whatever of the lines did get written is cut off, however much Windows said it took.
        if (atEnd && SetFilePointerEx(handle, size, nullptr, FILE_BEGIN))
            SetEndOfFile(handle);
        return {LinesWritten::Failed, outputFailure(error ? error : ERROR_WRITE_FAULT)};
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

namespace
{

// A C stream over the file `handle`, opened in `mode`; null with `failure`, the handle closed,
// when the C runtime has no descriptor left for it.
std::FILE *streamOf(HANDLE handle, const char *mode, OutputFailure &failure)
{
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    std::FILE *file = descriptor == -1 ? nullptr : _fdopen(descriptor, mode);
    if (!file) {
        failure = outputFailure(ERROR_TOO_MANY_OPEN_FILES);
        if (descriptor == -1)
            CloseHandle(handle);
        else
            _close(descriptor);
    }
    return file;
}

} // namespace

std::FILE *createOutputFile(const std::string &path, OutputFailure &failure)
{
    // The wide API, so that a name in any script is found as it was given.
    const HANDLE handle =
        CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failure = creationFailure(path, GetLastError());
        return nullptr;
    }
    return streamOf(handle, "wb", failure);
}

std::FILE *appendOutputFile(const std::string &path, FileEnds &ends, OutputFailure &failure)
{
    // Read as well as written, so that a file on disk can be checked before lines go on; shared
    // as createOutputFile's, so that a viewer can read a log while it grows.
    const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failure = creationFailure(path, GetLastError());
        return nullptr;
    }
    // Reads `count` bytes at `offset` into `into`; writeLines then writes where the file ends.
    const auto readAt = [&](LONGLONG offset, LONGLONG count, std::string &into) {
        into.resize(size_t(count));
        LARGE_INTEGER at{};
        at.QuadPart = offset;
        DWORD read = 0;
        return SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) &&
               (count == 0 || ReadFile(handle, into.data(), DWORD(count), &read, nullptr)) &&
               read == DWORD(count);
    };
    LARGE_INTEGER size{};
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size) &&
        size.QuadPart > 0) {
        const LONGLONG tail = size.QuadPart < 2 ? size.QuadPart : 2;
        if (!readAt(0, size.QuadPart < 4096 ? size.QuadPart : 4096, ends.start) ||
            !readAt(size.QuadPart - tail, tail, ends.end) ||
            !SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_END)) {
            failure = creationFailure(path, GetLastError());
            CloseHandle(handle);
            return nullptr;
        }
    }
    return streamOf(handle, "ab", failure);
}

const char *fileLineEnd()
{
    return "\r\n";
}

} // namespace board
