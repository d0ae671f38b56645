#include "textoutput.h"

#include <cerrno>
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
        return {LinesWritten::Failed, outputFailure(error)};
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

std::FILE *createOutputFile(const std::string &path, OutputFailure &failure)
{
    std::FILE *file = std::fopen(path.c_str(), "w");
    if (!file)
        failure = creationFailure(path, errno);
    return file;
}

} // namespace board
