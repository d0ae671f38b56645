#include "textoutput.h"
#include "wideutf8_windows.h"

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

} // namespace

bool writeText(std::FILE *stream, const std::string &text)
{
    const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (!isConsole(handle)) {
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
               std::fflush(stream) == 0;
    }
    // Whatever the C runtime still holds for the stream goes first. WriteConsoleW takes UTF-16,
    // which every console shows as is: no code page, 65001 included, is involved, as Windows 7's
    // console needs.
    std::fflush(stream);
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

} // namespace board
