#pragma once
// The operating system's side of loading the driver library: one small source file per platform.

#include <string>

namespace board::platform
{

// File name of the driver library on this platform.
extern const char *const DriverFileName;

// Opens `fileName` from the directory of the running executable if it is there, otherwise from the
// system's library search path; never from the current directory. Null with `error` set on
// failure; `loadedFrom` tells where it was looked for.
void *openLibrary(const std::string &fileName, std::string &loadedFrom, std::string &error);

// Looks up an exported function by its undecorated name; null if absent.
void *findSymbol(void *library, const char *name);

void closeLibrary(void *library);

} // namespace board::platform
