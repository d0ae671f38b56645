#pragma once
// The reader's own messages on standard error, in Chinese then English, each with what to do.
// The limits file's are beside its reading, in checkrun.cpp.

#include "outputfailure.h"

#include <string>

namespace reader
{

// The program's name, which every message of the reader begins with, in either language.
constexpr const char *MessagePrefix = "torva5820-read: ";

// Writes each line of `lines` (Chinese first, then English) after the program's name.
void report(const std::string &lines);

// The --output file at `path` could not be created, for `failure`: what to do about its cause,
// and the system's reason.
void reportCannotCreate(const std::string &path, const board::OutputFailure &failure);

// "没发现板卡!", as the panel says it, then what to do without a board.
void reportNoBoard();

// On the simulated board, one line before the readings, so that they never pass for a board's.
void reportSimulatedBoard();

// The first time passes fall behind the grid: how many points are skipped so far, a pass having
// taken `passMs`.
void reportFirstOverrun(long long skipped, long long passMs, long long intervalMs);

// At the end of a run that fell behind: the points skipped in all, and the longest pass.
void reportOverrunTotal(long long skipped, long long longestMs, long long intervalMs);

// The run stopped because the output, named `chineseName` and `englishName`, could not be
// written, for `failure`: what to do about its cause, and the system's reason.
void reportWriteFailure(const std::string &chineseName, const std::string &englishName,
                        const board::OutputFailure &failure);

} // namespace reader
