#pragma once
// The reader's exit statuses, each written here once; the manual page's EXIT STATUS and the
// Windows notes' exit-code tables are checked against this list, a "--check" comment marking
// the statuses that --check alone gives. Besides these: 0, a run that did what it was asked, and
// 128 + a signal's number, a run that a signal ended.

#include <cstdlib>

namespace reader
{

// The driver library or one of its entry points is missing: the board layer ends the program
// with EXIT_FAILURE before the board is opened (board::endOnDriverFailure).
constexpr int StatusNoDriver = 1;
static_assert(StatusNoDriver == EXIT_FAILURE, "the driver's failure path ends with EXIT_FAILURE");
constexpr int StatusNoBoard = 2;
constexpr int StatusCheckFailed = 3;   // --check: a check failed, an answer rather than an error
constexpr int StatusUsage = 64;        // EX_USAGE
constexpr int StatusDataError = 65;    // --check: EX_DATAERR, the limits file is malformed
constexpr int StatusNoInput = 66;      // --check: EX_NOINPUT, the limits file cannot be read
constexpr int StatusCannotCreate = 73; // EX_CANTCREAT: the --output file could not be opened
constexpr int StatusOutputFailed = 74; // EX_IOERR: the readings could not be written

} // namespace reader
