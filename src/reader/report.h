#pragma once
// The reader's own messages on standard error.

#include <string>

namespace reader
{

// Writes each line of `lines` (Chinese first, then English) after the program's name.
void report(const std::string &lines);

} // namespace reader
