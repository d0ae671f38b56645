/*
 * Turns a Windows error code into a cause and the system's reason in two languages.
 * creationFailure starts from outputFailure's result and looks at the path only when access was
 * denied, changing the cause but not the reasons.
 */
#include "outputfailure.h"
#include "systemreason_windows.h"
#include "wideutf8_windows.h"

#include <windows.h>

namespace board
{

namespace
{

OutputFailure::Cause causeOf(DWORD code)
{
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return OutputFailure::NoSpace;
    case ERROR_FILE_TOO_LARGE:
        return OutputFailure::TooLarge;
    case ERROR_INVALID_HANDLE:
        return OutputFailure::NotOpen;
    case ERROR_ACCESS_DENIED:
        return OutputFailure::NoPermission;
    case ERROR_WRITE_PROTECT:
        return OutputFailure::ReadOnlyFilesystem;
    // Cause has no value for a missing file, so that code and an invalid drive count as a missing
    // folder.
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return OutputFailure::NoFolder;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return OutputFailure::InUse;
    default:
        return OutputFailure::Other;
    }
}

} // namespace

OutputFailure outputFailure(unsigned long code)
{
    const DWORD error = DWORD(code);
    return {causeOf(error), platform::systemReason(error, {}, platform::UserLanguage),
            platform::systemReason(error, {}, platform::English)};
}

OutputFailure creationFailure(const std::string &path, unsigned long code)
{
    OutputFailure failure = outputFailure(code);
    // Windows denies access both to a folder and to a read-only file.
    if (code == ERROR_ACCESS_DENIED) {
        const DWORD attributes = GetFileAttributesW(wide(path).c_str());
        // INVALID_FILE_ATTRIBUTES has all its bits set, the directory bit too, so without the
        // first test a failed query would pass for a folder.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            failure.cause = OutputFailure::Directory;
    }
    return failure;
}

} // namespace board
