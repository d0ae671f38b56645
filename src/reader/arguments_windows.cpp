/*
 * Splits the process's own wide command line and converts each argument to UTF-8, falling back on
 * argv only when the split fails.
 */
#include "arguments.h"

#include "wideutf8_windows.h"

#include <shellapi.h>
#include <windows.h>

namespace reader
{

std::vector<std::string> programArguments(int argc, char *argv[])
{
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(utf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

} // namespace reader
