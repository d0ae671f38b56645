#pragma once
// torva5820-read's exit statuses, the one list of them: each number and what it means, one line
// each, as the manual page's EXIT STATUS and 说明.txt give them.

#include "boarddriver.h"

namespace reader
{

enum ExitStatus : int {
    StatusFinished = 0,      // every pass asked for written; with --check, every check passed
    StatusDriverFailed = 1,  // the driver library or one of its entry points is missing
    StatusNoBoard = 2,       // no board was found
    StatusCheckFailed = 3,   // with --check, measured to its end, a check failed
    StatusUsage = 64,        // EX_USAGE: a usage error
    StatusDataError = 65,    // EX_DATAERR: with --check, the limits file is malformed; with
                             // --append, the file's first or last line does not fit this run
    StatusNoInput = 66,      // EX_NOINPUT: with --check, the limits file cannot be read
    StatusCannotCreate = 73, // EX_CANTCREAT: the --output file could not be created
    StatusOutputFailed = 74, // EX_IOERR: the readings could not be written
    StatusSignalBase = 128,  // 128 + N: signal N ended the run early
};

// Status 1 is the board's own, ended in boarddriver.cpp before the reader can say anything.
static_assert(StatusDriverFailed == board::DriverFailureStatus);

// The signal number (SIGPIPE) a run ends with when its output was closed: status 128 + 13.
constexpr int BrokenPipeSignal = 13;

} // namespace reader
