#pragma once
// Windows' two ways of loading the driver, apart so that each can be tried on any Windows.

#include "platformlibrary.h"

namespace board::platform::windows
{

// Whether LoadLibraryExW takes the LOAD_LIBRARY_SEARCH_* flags: Windows 8 and later, and Windows 7
// with update KB2533623, which brought them together with AddDllDirectory.
bool hasSearchFlags();

// openLibrary, with or without those flags. Either way the driver itself comes only from the
// program's folder or the system folder, by full path.
void *openLibrary(const std::string &fileName, LoadFailure &failure, bool useSearchFlags);

} // namespace board::platform::windows
