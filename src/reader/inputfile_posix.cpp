/*
 * Reads a whole file through C stdio in blocks of 64 KiB, and turns a failed open or read into the
 * system's message.
 */
#include "inputfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace reader
{

bool readInputFile(const std::string &path, std::string &bytes, std::string &reason)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    bytes.clear();
    char buffer[65536];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, read);
    // A folder opens, and fails at its first read.
    const bool failed = std::ferror(file);
    // The reason is taken before fclose, which may change errno.
    if (failed)
        reason = std::strerror(errno);
    std::fclose(file);
    return !failed;
}

} // namespace reader
