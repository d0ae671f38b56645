#include "stoprequests.h"

#include "textoutput.h"

#include <algorithm>
#include <csignal>
#include <ctime>
#include <iterator>
#include <sys/select.h>

namespace reader
{

namespace
{

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t requested = 0;
sigset_t waitingMask; // the mask during waits: the stop signals let through

void onStopSignal(int signal)
{
    if (!requested)
        requested = signal;
}

} // namespace

void watchStopRequests()
{
    // A closed output and a file grown too large make writes fail instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigset_t stops;
    sigemptyset(&stops);
    int watched[std::size(StopSignals)];
    int count = 0;
    for (const int signal : StopSignals) {
        // One ignored when the program started (SIGHUP under nohup) stays ignored.
        struct sigaction started = {};
        if (sigaction(signal, nullptr, &started) == 0 && started.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
        sigaddset(&stops, signal);
        watched[count++] = signal;
    }
    // Outside the waits the stop signals stay pending, so none cuts a pass or a line short.
    sigprocmask(SIG_BLOCK, &stops, &waitingMask);
    for (const int signal : StopSignals) {
        if (sigismember(&stops, signal))
            sigdelset(&waitingMask, signal);
    }
    // A write that a pipe no one reads holds up lets them through too, and one abandons it.
    board::stopWritesOnSignals(watched, count);
}

bool waitUntil(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left = std::max(deadline - std::chrono::steady_clock::now(),
                                   std::chrono::steady_clock::duration::zero());
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left);
        timespec timeout{static_cast<std::time_t>(nanoseconds.count() / 1000000000),
                         static_cast<long>(nanoseconds.count() % 1000000000)};
        // The stop signals are let through only inside pselect, so none is lost between the
        // check below and the wait; a deadline already past still takes one that is pending.
        pselect(0, nullptr, nullptr, nullptr, &timeout, &waitingMask);
        if (requested)
            return false;
        if (left == std::chrono::steady_clock::duration::zero())
            return true;
    }
}

int stopRequest()
{
    return requested;
}

std::pair<std::string, std::string> stopName(int signal)
{
    for (const auto &[number, name] :
         {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"}})
        if (signal == number)
            return {std::string("收到 ") + name, name};
    return {"收到信号 " + std::to_string(signal), "signal " + std::to_string(signal)};
}

void stopHandled() {}

} // namespace reader
