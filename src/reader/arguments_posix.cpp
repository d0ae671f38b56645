/*
 * Copies the arguments after argv[0] unchanged; argc must be at least 1.
 */
#include "arguments.h"

namespace reader
{

std::vector<std::string> programArguments(int argc, char *argv[])
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

} // namespace reader
