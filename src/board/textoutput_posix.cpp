#include "textoutput.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace board
{

namespace
{

sigset_t stopsLetThrough; // the caller's mask but for its stop signals
bool stopsGiven = false;

// Where the piece of `lines` that starts at `from` ends: whole lines within PIPE_BUF bytes, which
// a pipe takes whole once it has room, or PIPE_BUF bytes of a longer line.
size_t pieceEnd(const std::string &lines, size_t from)
{
    const size_t limit = std::min(lines.size(), from + PIPE_BUF);
    if (limit == lines.size())
        return limit;
    const size_t newline = lines.rfind('\n', limit - 1);
    return newline != std::string::npos && newline >= from ? newline + 1 : limit;
}

// Waits until `fd` takes more; false when a stop signal came meanwhile.
bool waitForRoom(int fd)
{
    pollfd output{fd, POLLOUT, 0};
    if (poll(&output, 1, 0) != 0)
        return true; // room, or an error that the write itself reports
    // The stop signals are let through only inside ppoll, so none is lost between the poll above
    // and the wait; ppoll's EINTR is theirs, the reader catching no other signal.
    for (;;) {
        if (ppoll(&output, 1, nullptr, stopsGiven ? &stopsLetThrough : nullptr) >= 0)
            return true;
        if (errno == EINTR && stopsGiven)
            return false;
    }
}

} // namespace

void stopWritesOnSignals(const int *stopSignals, int count)
{
    sigprocmask(SIG_SETMASK, nullptr, &stopsLetThrough);
    for (int index = 0; index < count; ++index)
        sigdelset(&stopsLetThrough, stopSignals[index]);
    stopsGiven = true;
}

bool cancelBlockedWrite()
{
    return false;
}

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
    // A regular file takes the lines in one write; a pipe or a terminal, which may hold a write up
    // for as long as no one reads, a piece at a time once it has room.
    for (size_t done = 0; done < lines.size();) {
        const size_t end = regular ? lines.size() : pieceEnd(lines, done);
        if (!regular && !waitForRoom(fd))
            return {LinesWritten::Stopped, {}};
        const ssize_t written = ::write(fd, lines.data() + done, end - done);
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

std::FILE *appendOutputFile(const std::string &path, FileEnds &ends, OutputFailure &failure)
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
            failure = creationFailure(path, errno ? errno : EIO);
            close(fd);
            return nullptr;
        }
    }
    std::FILE *stream = fd >= 0 ? fdopen(fd, "a") : nullptr;
    if (!stream) {
        failure = creationFailure(path, errno);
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
