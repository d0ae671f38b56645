#pragma once
// The operating system's side of loading the driver library: one small source file per platform.

#include <string>
#include <vector>

namespace board::platform
{

// File name of the driver library on this platform.
extern const char *const DriverFileName;

// This program's word size in bits, which its driver must share.
constexpr int ProgramWordSize = int(sizeof(void *) * 8);

// What was wrong with the driver that did not load.
enum class LoadProblem {
    NotFound,       // in none of the places looked in
    Empty,          // the file found holds no bytes
    WrongKind,      // the file found is no library that this program can load, and no more is known
    OtherWordSize,  // it is a library of this system for another word size (a 64-bit DLL)
    WindowsLibrary, // it is a Windows DLL, found by the program on Linux
    MissingLibrary, // the file found is of the right kind, but a library that it needs is missing
    Other,          // the file found would not load for another reason, which `reason` gives
};

// Why a load failed, for the report that the user sees.
struct LoadFailure {
    // The files looked for, in order; the load was tried on the last one.
    std::vector<std::string> lookedFor;
    // The system's own reason, in UTF-8.
    std::string reason;
    LoadProblem problem = LoadProblem::NotFound;
    // With OtherWordSize, the file's word size in bits (64 for a 64-bit DLL).
    int wordSize = 0;
    // With MissingLibrary, those that were not found, by their names; empty when unknown.
    std::vector<std::string> missingLibraries;
    // With MissingLibrary, the folder in which the loader looks first for what the driver needs,
    // so that a missing library copied there is found: the driver's own on Windows. Empty where
    // no folder is sure to be looked in (on Linux, the driver's only if the driver asks for it).
    std::string importFolder;
    // A copy that this program cannot see, named as the user sees it (on 64-bit Windows, one in
    // the 64-bit System32), and the system folder that this program looks in instead; or empty.
    std::string hiddenCopy;
    std::string systemFolder;
};

// How the reports name the driver that this program needs, in Chinese and in English: the kind
// of file ("32 位的 Windows 驱动程序"), then the maker's driver ("32 位驱动程序").
struct DriverWords {
    const char *kindChinese;
    const char *kindEnglish;
    const char *driverChinese;
    const char *driverEnglish;
};
extern const DriverWords Words;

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
