#pragma once

#include "readeroptions.h"

namespace reader
{

// Exit statuses besides 0 and 128 + a signal's number.
constexpr int StatusNoBoard = 2;
constexpr int StatusUsage = 64; // EX_USAGE
constexpr int SignalPipe = 13;  // SIGPIPE: the output was closed

// Opens the board once, reads the passes that `options` asks for onto standard output as CSV and
// closes the board once, however the run ends. Returns the exit status.
int runReader(const ReaderOptions &options);

} // namespace reader
