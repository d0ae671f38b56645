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

} // namespace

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

std::FILE *appendOutputFile(const std::string &path, FileEnds &ends, std::string &reason)
{
    // Read as well as written, so that a file on disk can be checked before lines go on; shared
    // as createOutputFile's, so that a viewer can read a log while it grows.
    const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = platform::systemReason(GetLastError());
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
            reason = platform::systemReason(GetLastError());
            CloseHandle(handle);
            return nullptr;
        }
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    std::FILE *file = descriptor == -1 ? nullptr : _fdopen(descriptor, "ab");
    if (!file) {
        reason = platform::systemReason(ERROR_TOO_MANY_OPEN_FILES);
        if (descriptor == -1)
            CloseHandle(handle);
        else
            _close(descriptor);
    }
    return file;
}

const char *fileLineEnd()
{
    return "\r\n";
}

} // namespace board
