#include "stoprequests.h"

#include "textoutput.h"

#include <windows.h>

#include <atomic>

namespace reader
{

namespace
{

std::atomic<int> requested{0};
std::atomic<long> requests{0}; // stop requests come so far
std::atomic<long> taken{0};    // of those, the ones the run has taken in a wait
HANDLE stopEvent = nullptr;
HANDLE handledEvent = nullptr;

// Runs on a thread of its own that Windows starts for the event.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    int signal = 0;
    switch (event) {
    case CTRL_C_EVENT:
        signal = 2; // SIGINT
        break;
    case CTRL_BREAK_EVENT:
        signal = 21; // SIGBREAK
        break;
    default: // the console closed, the user logged off or Windows shuts down
        signal = 1;
        break;
    }
    int none = 0;
    requested.compare_exchange_strong(none, signal);
    const long request = ++requests;
    SetEvent(stopEvent);
    // Until the run takes the request in a wait or ends, a write that a pipe no one reads holds
    // up is cancelled, so that the request is not lost in it.
    const ULONGLONG began = GetTickCount64();
    while (taken.load() < request && !board::cancelBlockedWrite() &&
           WaitForSingleObject(handledEvent, 20) == WAIT_TIMEOUT)
        ;
    // Windows ends the program once this returns from a console close: wait for the board to be
    // closed first (Windows allows some five seconds).
    if (signal == 1) {
        const ULONGLONG waited = GetTickCount64() - began;
        WaitForSingleObject(handledEvent, waited < 4500 ? DWORD(4500 - waited) : 0);
    }
    return TRUE;
}

} // namespace

void watchStopRequests()
{
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    handledEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

bool waitUntil(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (requested.load()) {
            taken.store(requests.load());
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return true;
        WaitForSingleObject(
            stopEvent, static_cast<DWORD>(left.count() < 0x7FFFFFFF ? left.count() : 0x7FFFFFFF));
    }
}

int stopRequest()
{
    return requested.load();
}

std::pair<std::string, std::string> stopName(int signal)
{
    if (signal == 2)
        return {"按了 Ctrl+C", "Ctrl+C"};
    if (signal == 21)
        return {"按了 Ctrl+Break", "Ctrl+Break"};
    return {"控制台窗口被关闭", "closing the console window"};
}

void stopHandled()
{
    SetEvent(handledEvent);
}

} // namespace reader
