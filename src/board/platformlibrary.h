#pragma once
// The operating system's side of loading the driver library: one small source file per platform.

#include <string>
#include <vector>

namespace board::platform
{

// File name of the driver library on this platform.
extern const char *const DriverFileName;

// Why a load failed, for the report that the user sees.
struct LoadFailure {
    // The files looked for, in order; the load was tried on the last one.
    std::vector<std::string> lookedFor;
    // The system's own reason, in UTF-8.
    std::string reason;
    // The file is there but is not a library of this program's kind (a 64-bit or damaged DLL).
    bool wrongKind = false;
    // The file is there and of the right kind, but a library that it needs was not found.
    bool needsMissingLibrary = false;
    // A copy that this program cannot see, named as the user sees it (on 64-bit Windows, one in
    // the 64-bit System32), and the system folder that this program looks in instead; or empty.
    std::string hiddenCopy;
    std::string systemFolder;
};

// The folder of the running program, in full: where a copy of the driver is always taken from.
std::string programFolder();

// Opens `fileName` from the directory of the running executable if it is there, otherwise from the
// system's library search path; never from the current directory. Null with `failure` filled in
// when it cannot be loaded.
void *openLibrary(const std::string &fileName, LoadFailure &failure);

// The full path of the file that `library` was loaded from.
std::string libraryPath(void *library);

// Looks up an exported function by its undecorated name; null if absent.
void *findSymbol(void *library, const char *name);

void closeLibrary(void *library);

} // namespace board::platform
