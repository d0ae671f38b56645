/*
 * Writes the bytes unconverted to stderr, stopping at any embedded null.
 */
#include "simulatedreport.h"

#include <cstdio>

namespace simulated
{

void report(const std::string &text)
{
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace simulated
