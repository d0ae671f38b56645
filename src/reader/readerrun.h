#pragma once

#include "readeroptions.h"

namespace reader
{

// Exit statuses besides 0 and 128 + a signal's number.
constexpr int StatusNoBoard = 2;
constexpr int StatusUsage = 64; // EX_USAGE
// The signal number (SIGPIPE) a run ends with when its output was closed: status 128 + 13.
constexpr int BrokenPipeSignal = 13;

// Opens the board once, reads the passes that `options` asks for onto standard output as CSV and
// closes the board once, however the run ends. Returns the exit status.
int runReader(const ReaderOptions &options);

} // namespace reader
