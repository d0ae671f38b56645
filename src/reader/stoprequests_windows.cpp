#include "stoprequests.h"

#include <windows.h>

#include <atomic>

namespace reader
{

namespace
{

std::atomic<int> requested{0};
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
    SetEvent(stopEvent);
    // Windows ends the program once this returns from a console close: wait for the board to be
    // closed first (Windows allows some five seconds).
    if (signal == 1)
        WaitForSingleObject(handledEvent, 4500);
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
        if (requested.load())
            return false;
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
