#pragma once
// Windows' own words for an error, as the reports give them.

#include <windows.h>

#include <string>

namespace board::platform
{

// Which language a text is asked in: as FormatMessage chooses for language 0, the user's display
// language, or English; either of the last two falls back to the first where Windows lacks it.
enum Language { AsWindowsChooses, UserLanguage, English };

// The system's text for `code` in the user's language, its inserts filled with `file` ("%1 is not
// a valid Win32 application") or dropped, and the code itself for whoever looks it up.
std::string systemReason(DWORD code, const std::wstring &file = {},
                         Language language = AsWindowsChooses);

} // namespace board::platform
