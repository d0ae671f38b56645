/*
 * Reads a whole file through the Win32 API in blocks of up to 64 KiB, with a failed open or read
 * reported in the system's words.
 */
#include "inputfile.h"

#include "systemreason_windows.h"
#include "wideutf8_windows.h"

#include <windows.h>

namespace reader
{

bool readInputFile(const std::string &path, std::string &bytes, std::string &reason)
{
    // The wide API, so that a name in any script is found as it was given.
    const HANDLE file =
        CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = board::platform::systemReason(GetLastError());
        return false;
    }
    bytes.clear();
    char buffer[65536];
    DWORD read = 0;
    bool failed = false;
    for (;;) {
        if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr)) {
            // Taken before CloseHandle below, which could replace the thread's last error.
            reason = board::platform::systemReason(GetLastError());
            failed = true;
            break;
        }
        // A read that succeeds with no bytes marks the end of the file.
        if (read == 0)
            break;
        bytes.append(buffer, read);
    }
    CloseHandle(file);
    return !failed;
}

} // namespace reader
