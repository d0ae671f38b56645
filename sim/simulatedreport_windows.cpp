#include "simulatedreport.h"

#include <cstdio>
#include <io.h>
#include <windows.h>

namespace simulated
{

void report(const std::string &text)
{
    std::fflush(stderr);
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        // A file or a pipe takes the UTF-8 as it is, with Windows' line ends.
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
        return;
    }
    // A console shows UTF-16 whole whatever its code page.
    const int size = int(text.size());
    std::wstring utf16(size_t(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
                       L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, utf16.data(), int(utf16.size()));
    DWORD written = 0;
    WriteConsoleW(handle, utf16.data(), DWORD(utf16.size()), &written, nullptr);
}

} // namespace simulated
