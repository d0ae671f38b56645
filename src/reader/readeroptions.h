#pragma once
// The command line of torva5820-read, checked whole before the board is opened.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace reader
{

struct ReaderOptions {
    std::int16_t gainCode = 0;   // 0..3 for gain 1, 2, 4, 8
    long long passes = 1;        // 0: until interrupted
    long long intervalMs = 1000; // from the start of one pass to the start of the next
    bool header = true;
    bool utc = false; // times in UTC rather than local time
    bool help = false;
    bool version = false;
};

// The options of `arguments` (without the program's name), or nothing with `error` saying what is
// wrong: an unknown option, an option without its value, a gain other than 1, 2, 4 or 8, a
// negative, non-numeric or overflowing count or interval.
std::optional<ReaderOptions> parseReaderArguments(const std::vector<std::string> &arguments,
                                                  std::string &error);

// The usage text, for --help and after a usage error.
std::string readerUsage();

} // namespace reader
