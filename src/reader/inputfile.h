#pragma once
// A file that the user names for the reader to read, such as --check's limits file (one source
// file per platform).

#include <string>

namespace reader
{

// Reads the whole file at `path` (UTF-8) into `bytes`; false with `reason`, in the system's own
// words, when it cannot be opened or read.
bool readInputFile(const std::string &path, std::string &bytes, std::string &reason);

} // namespace reader
