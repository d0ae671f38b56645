#pragma once
// The program's arguments in UTF-8, whatever the system's code page.

#include <string>
#include <vector>

namespace reader
{

// The arguments after the program's name. On Windows they are read from the wide command line, so
// that a file name in Chinese reaches --output whole on a system whose code page cannot hold it.
std::vector<std::string> programArguments(int argc, char *argv[]);

} // namespace reader
