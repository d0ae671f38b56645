#pragma once
// The command line of torva5820-read, checked whole before the board is opened.

#include "channelset.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace reader
{

// What the lines are written as: CSV, or one JSON object a line (JSON Lines).
enum class OutputFormat { Csv, JsonLines };

struct ReaderOptions {
    std::int16_t gainCode = 0;   // 0..3 for gain 1, 2, 4, 8
    long long passes = 1;        // 0: until interrupted
    long long intervalMs = 1000; // from the start of one pass to the start of the next
    long long durationNs = 0;    // grid points taken fall before this from the first; 0: no limit
    bool endless = false; // --duration inf: no time limit, and no limit on the passes unless given
    std::optional<std::string> output; // the file the readings go to, else standard output
    bool append = false; // the lines go on at the end of the --output file rather than emptying it
    OutputFormat format = OutputFormat::Csv;
    ChannelSet channels = ChannelSet().set();
    bool summary = false; // one table at the end rather than a line a pass
    bool quiet = false;   // no status line
    bool header = true;
    bool utc = false; // times in UTC rather than local time
    bool help = false;
    bool version = false;
    std::optional<std::string> check; // --check: the limits file
    long long discard = 1;            // with --check, passes thrown away at each gain first
    std::optional<std::string> serial, operatorName; // with --check, for the report
};

// The passes a check takes at each gain unless --passes says.
constexpr long long DefaultCheckPasses = 10;

// The largest values that --passes and --interval take.
constexpr long long MaxPasses = 9223372036854775807LL;
// Milliseconds that the clock's arithmetic holds with room to spare: some 31 years.
constexpr long long MaxIntervalMs = 1000LL * 1000 * 1000 * 1000;
// The longest --duration, the same span as the longest interval.
constexpr long long MaxDurationNs = MaxIntervalMs * 1000 * 1000;

// The options of `arguments` (without the program's name), or nothing with `error` saying what is
// wrong, a line in Chinese and then one in English: an unknown option or a stray argument, an
// option without its value or given twice, a gain other than 1, 2, 4 or 8, a count or interval
// that is not a whole number from 0 up or is too large, a duration that is not a number from 0 up
// as timeout(1) takes it (duration.h) or is too large, a channel list that is empty, names a
// channel past 31 or one twice, or has a range backwards. "--" ends the options. A --duration
// without --passes leaves the passes unlimited. With --check, --passes takes 2 to MaxCheckPasses
// and is 10 unless given; --gain, --channels, --duration and --summary are refused beside it, and
// --discard, --serial and --operator without it. --append takes --output and not --check, and
// --check takes no --format but csv.
std::optional<ReaderOptions> parseReaderArguments(const std::vector<std::string> &arguments,
                                                  std::string &error);

// The usage text of --help, in Chinese or in English, laid out at `columns`.
std::string readerUsage(bool chinese, size_t columns);

// After a usage error, where to read more: a line in Chinese, then GNU's in English.
std::string helpPointer();

} // namespace reader
