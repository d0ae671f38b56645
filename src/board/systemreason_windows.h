#pragma once
// Windows' own words for an error, as the reports give them.

#include <windows.h>

#include <string>

namespace board::platform
{

// The system's text for `code` in the user's language, its inserts filled with `file` ("%1 is not
// a valid Win32 application") or dropped, and the code itself for whoever looks it up.
std::string systemReason(DWORD code, const std::wstring &file = {});

} // namespace board::platform
