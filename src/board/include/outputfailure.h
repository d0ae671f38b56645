#pragma once
// Why an output file could not be created, or an output written: the cause, which decides what
// the user is told to do, and the system's reason, in the user's language and in English.

#include <string>

namespace board
{

struct OutputFailure {
    enum Cause {
        NoSpace,            // the disk is full
        TooLarge,           // the file reached the largest size allowed (ulimit -f)
        NotOpen,            // the output is not open (closed by the shell's >&-)
        Directory,          // the name is a folder's
        NoPermission,       // a read-only file, or a folder the user may not write to
        ReadOnlyFilesystem, // a read-only or write-protected disk
        NoFolder,           // a folder on the way to the file does not exist
        InUse,              // another program has the file open, sharing it with no writer (on
                            // Linux, the file is a program that is running)
        Other,              // none of these: the reason alone, and no advice of its own
    };
    Cause cause = Other;
    std::string reason;        // in the user's language, for the Chinese line
    std::string englishReason; // for the English line
};

// The failure for the system's error `code` (errno on Linux, GetLastError's on Windows).
OutputFailure outputFailure(unsigned long code);

// The same for a file at `path` (UTF-8) that could not be created: where the system says no
// more than that access was denied, what is at `path` tells a folder from a read-only file.
OutputFailure creationFailure(const std::string &path, unsigned long code);

} // namespace board
