#include "terminationsignals.h"

#include <QApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace
{

// The self-pipe: the signal handler writes a byte, the event loop reads it.
int selfPipe[2] = {-1, -1};

// Runs in signal context: only write(2), which is async-signal-safe, and errno kept.
void onTerminationSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(selfPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void CloseWindowsOnTerminationSignals()
{
    if (pipe(selfPipe) != 0)
        return;
    for (int fd : selfPipe) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        fcntl(fd, F_SETFL, O_NONBLOCK);
    }

    // The event loop sees the pipe become readable and closes the windows between two events.
    auto *notifier = new QSocketNotifier(selfPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char bytes[16];
        while (read(selfPipe[0], bytes, sizeof bytes) > 0) {
        }
        QApplication::closeAllWindows();
    });

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signalNumber, &action, nullptr);
}
