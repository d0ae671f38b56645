#include "textoutput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace board
{

bool writeText(std::FILE *stream, const std::string &text)
{
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}

LinesWritten writeLines(std::FILE *stream, const std::string &lines)
{
    std::fflush(stream);
    const int fd = fileno(stream);
    // Where a regular file ends before the write, when the lines go on at its end.
    struct stat before = {};
    const bool regular = fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    const bool atEnd =
        regular && ((fcntl(fd, F_GETFL) & O_APPEND) || lseek(fd, 0, SEEK_CUR) >= before.st_size);
    for (size_t done = 0; done < lines.size();) {
        const ssize_t written = ::write(fd, lines.data() + done, lines.size() - done);
        if (written > 0) {
            done += size_t(written);
            continue;
        }
        const int error = written < 0 ? errno : EIO;
        if (error == EINTR)
            continue;
        if (error == EPIPE)
            return {LinesWritten::Closed, {}};
        // Whatever of the lines did get written is cut off; should that fail too, nothing more
        // can be done, and the failure is reported either way.
        if (atEnd) {
            [[maybe_unused]] const int cut = ftruncate(fd, before.st_size);
        }
        return {LinesWritten::Failed, std::strerror(error)};
    }
    return {};
}

bool isTerminal(std::FILE *stream)
{
    return isatty(fileno(stream)) == 1;
}

int terminalColumns(std::FILE *stream)
{
    winsize size = {};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

std::FILE *createOutputFile(const std::string &path, std::string &reason)
{
    std::FILE *file = std::fopen(path.c_str(), "w");
    if (!file)
        reason = std::strerror(errno);
    return file;
}

std::FILE *appendOutputFile(const std::string &path, FileEnds &ends, std::string &reason)
{
    // Read as well as written, so that a file on disk can be checked before lines go on.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    struct stat file = {};
    if (fd >= 0 && fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_size > 0) {
        const off_t tail = file.st_size < 2 ? file.st_size : 2;
        errno = 0;
        ends.start.resize(file.st_size < 4096 ? size_t(file.st_size) : 4096);
        ends.end.resize(size_t(tail));
        if (pread(fd, ends.start.data(), ends.start.size(), 0) != ssize_t(ends.start.size()) ||
            pread(fd, ends.end.data(), ends.end.size(), file.st_size - tail) != tail) {
            reason = std::strerror(errno ? errno : EIO);
            close(fd);
            return nullptr;
        }
    }
    std::FILE *stream = fd >= 0 ? fdopen(fd, "a") : nullptr;
    if (!stream) {
        reason = std::strerror(errno);
        if (fd >= 0)
            close(fd);
    }
    return stream;
}

const char *fileLineEnd()
{
    return "\n";
}

} // namespace board
