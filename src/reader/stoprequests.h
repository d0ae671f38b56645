#pragma once
// How the reader is asked to stop: SIGINT, SIGTERM and SIGHUP on Linux; Ctrl+C, Ctrl+Break and
// closing the console on Windows (one source file each). A request that comes during a pass is
// taken once that pass's line is written, so a line is written whole or not at all; while a pipe
// that no one reads holds the line up, the request abandons it. On Linux a stop signal that was
// ignored when the program started (as nohup leaves SIGHUP) stays ignored.

#include <chrono>
#include <string>
#include <utility>

namespace reader
{

// Starts taking stop requests; a closed output or a file too large makes writes fail instead of
// ending the program.
void watchStopRequests();

// Waits until `deadline` or a stop request, whichever comes first; false on a stop request.
bool waitUntil(std::chrono::steady_clock::time_point deadline);

// The signal number that the first stop request stands for (Windows: Ctrl+C 2, console closed
// 1, Ctrl+Break 21); 0 if none came.
int stopRequest();

// The stop request `signal` (as stopRequest gives it) by name, as a sentence's subject in Chinese
// and in English: "收到 SIGINT" and "SIGINT"; on Windows "按了 Ctrl+C" and "Ctrl+C".
std::pair<std::string, std::string> stopName(int signal);

// The board is closed: a request that must wait for that (Windows' console close) may go on.
void stopHandled();

} // namespace reader
