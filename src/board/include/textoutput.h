#pragma once
// Text for the user on standard output or standard error, given in UTF-8. A Windows console is
// written in UTF-16, so that Chinese shows whatever its code page; a file or a pipe, and every
// stream on Linux, gets the UTF-8 bytes as they are.

#include <cstdio>
#include <string>

namespace board
{

// Writes `text` to `stream` (stdout or stderr) and flushes it; false once the stream is closed or
// the write fails.
bool writeText(std::FILE *stream, const std::string &text);

} // namespace board
