#pragma once
// The status line for a person at a terminal while the lines go elsewhere: one line on standard
// error, rewritten in place about once a second, of the passes written, the time elapsed, what is
// left and the grid points skipped; cleared at the end, and a line in its place once the run is
// over that says how many passes went where.

#include "passloop.h"

#include <string>

namespace reader
{

// "torva5820-read: 12 passes, 0:00:03 elapsed, 0:00:07 left, 0 grid points skipped", or in
// Chinese; what is left is the time where there is a duration, else the passes, else nothing.
std::string statusText(bool chinese, long long written, PassDuration elapsed,
                       const PassLimit &limit, long long skipped);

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

class StatusLine
{
public:
    // Shown only when `shown`; in Chinese where the user's language is.
    StatusLine(bool shown, const PassLimit &limit, PassInstant start);
    // After each pass: the line rewritten when a second has passed since it last was.
    void update(long long written, long long skipped, PassInstant now);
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
    size_t width = 0; // the columns of the line on screen
};

} // namespace reader
