#pragma once
// The status line for a person at a terminal while the lines go elsewhere: one line on standard
// error, rewritten in place about once a second, of the passes written, the time elapsed, what is
// left and the grid points skipped; cleared at the end, and a line in its place once the run is
// over that says how many passes went where.

#include "passloop.h"

#include <functional>
#include <string>

namespace reader
{

// "torva5820-read: 12 passes, 0:00:03 elapsed, 0:00:07 left, 0 grid points skipped", or in
// Chinese; what is left is the time where there is a duration, else the passes, else nothing.
// Fitted to `columns` (0: no limit) by dropping the parts least needed first: the program's
// name, then the words around the figures, then what is left, then the time elapsed; what is
// still too wide is cut.
std::string statusText(bool chinese, long long written, PassDuration elapsed,
                       const PassLimit &limit, long long skipped, size_t columns = 0);

// How a run ended, for the line left in the status line's place.
struct RunEnd {
    long long written = 0; // passes read and written, or with a summary taken into its table
    bool summary = false;  // the output was --summary's table
    bool stopped = false;  // a stop request ended the run
    bool check = false;    // the output was --check's report
};

// "torva5820-read: 10 passes written to standard output", or with --summary "10 passes read, the
// summary table written to ...", with --check "... the check's report written to ...", after
// "stopped, " for a run that a stop request ended; in Chinese, the same in Chinese. `place` names
// the output in that language.
std::string closingText(bool chinese, const RunEnd &end, const std::string &place);

// The erasing of what is left of a line `leftOver` columns wider than the text written over it.
std::string eraseToEndOfLine(size_t leftOver);

// Where the status line is drawn: text to write, and the terminal's columns now (0: unknown).
struct StatusScreen {
    std::function<void(const std::string &)> write;
    std::function<int()> columns;
};

// Standard error, and the columns of the terminal it shows on.
StatusScreen standardErrorScreen();

class StatusLine
{
public:
    // Shown only when `shown`; in Chinese where the user's language is.
    StatusLine(bool shown, const PassLimit &limit, PassInstant start,
               StatusScreen screen = standardErrorScreen());
    // After each pass, and when a wait wakes at the instant this last gave: the line redrawn,
    // fitted to the terminal's width then, once each second of the run has begun. Gives the
    // instant of the next redraw (PassInstant::max() when the line is not shown).
    PassInstant update(long long written, long long skipped, PassInstant now);
    // Takes the line away, before any other message on standard error.
    void clear();
    // At the very end, where the line was shown: the closing line, naming the output as
    // `chinesePlace` or `englishPlace` in the line's language.
    void finish(const RunEnd &end, const std::string &chinesePlace,
                const std::string &englishPlace);

private:
    void write(const std::string &text);

    bool shown;
    bool chinese;
    PassLimit limit;
    PassInstant start;
    PassInstant nextUpdate;
    StatusScreen screen;
    size_t width = 0; // the columns of the line on screen
};

} // namespace reader
