#pragma once
// Text for the user on standard output or standard error, given in UTF-8. A Windows console is
// written in UTF-16, so that Chinese shows whatever its code page; a file or a pipe, and every
// stream on Linux, gets the UTF-8 bytes as they are.

#include "outputfailure.h"

#include <cstdio>
#include <string>

namespace board
{

// Writes `text` to `stream` (stdout or stderr) and flushes it; false once the stream is closed or
// the write fails.
bool writeText(std::FILE *stream, const std::string &text);

// How a write of lines ended: all written, on an output no longer read (a closed pipe), abandoned
// on a stop request while the output took nothing (a pipe that no one reads), or failed for
// another reason (no space, an I/O error, a file too large), with its cause.
struct LinesWritten {
    enum End { Whole, Closed, Stopped, Failed } end = Whole;
    OutputFailure failure; // for Failed
};

// Writes `lines`, whole lines each ending in '\n', to `stream` straight to the system, so that
// nothing is left in a buffer to be written later. A regular file that a write fails partway into
// is cut back to where it ended before, so that it never ends in a cut line. On Windows a file or
// a pipe gets each line ended in CR LF; a console, UTF-16 as writeText gives it. On Linux a pipe
// or a terminal takes the lines in pieces of whole lines, each whole or not at all, so that a
// write abandoned on a stop request leaves no line cut.
LinesWritten writeLines(std::FILE *stream, const std::string &lines);

// Linux: `stopSignals`, which the caller keeps blocked but while it waits; writeLines lets them
// through while it waits for a pipe or a terminal to take more, and one that comes abandons it.
void stopWritesOnSignals(const int *stopSignals, int count);

// Windows: from another thread, ends a writeLines to a file or a pipe that its output has held up
// for a tenth of a second or more, as a stop request does; false when none is. Linux: false.
bool cancelBlockedWrite();

// Whether `stream` (stdout or stderr) is a terminal, or on Windows a console, that a person reads.
bool isTerminal(std::FILE *stream);

// The columns of the terminal (the console's screen buffer on Windows) that `stream` (stdout or
// stderr) shows on; 0 when it is not one, or it does not say.
int terminalColumns(std::FILE *stream);

// Opens the file at `path` (UTF-8) for writing, created or emptied as a shell's ">" does, for
// writeLines; null with `failure` saying why when it cannot be.
std::FILE *createOutputFile(const std::string &path, OutputFailure &failure);

// What a file opened to append to holds already: its first bytes, up to 4096, and its last two
// (fewer in a smaller file); both empty for an empty file, and for one that is not on disk (a
// pipe, a terminal, a device), which cannot be read back.
struct FileEnds {
    std::string start, end;
};

// Opens the file at `path` (UTF-8) for writing at its end, created if it is not there, as a
// shell's ">>" does, for writeLines, with what it holds in `ends`; null with `failure` when it
// cannot be.
std::FILE *appendOutputFile(const std::string &path, FileEnds &ends, OutputFailure &failure);

// How writeLines ends a line in a file: "\n" on Linux, "\r\n" on Windows.
const char *fileLineEnd();

} // namespace board
