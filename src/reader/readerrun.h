#pragma once

#include "exitstatuses.h"
#include "readeroptions.h"
#include "readingsink.h"

#include <cstdio>
#include <optional>
#include <string>

namespace reader
{

// The signal number (SIGPIPE) a run ends with when its output was closed: status 128 + 13.
constexpr int BrokenPipeSignal = 13;

// Where the readings go, and how the messages name it in each language: a file as it was given,
// and by its full path for the line that ends a run, which says where the readings are.
struct ReadingsOutput {
    std::FILE *stream;
    std::string chineseName;
    std::string englishName;
    std::string chineseFullName;
    std::string englishFullName;
};

ReadingsOutput standardOutput();

// Where `options` sends the readings: standard output, or the --output file created or emptied.
// Nothing when that file cannot be opened, which is reported on standard error.
std::optional<ReadingsOutput> openReadingsOutput(const ReaderOptions &options);

// Opens the board once, reads the passes that `options` asks for onto `output` as CSV and closes
// the board once, however the run ends. Returns the exit status.
int runReader(const ReaderOptions &options, const ReadingsOutput &output);

// The same run, its passes' gains and what they become given by `sink`, as a check's are.
int runReader(const ReaderOptions &options, const ReadingsOutput &output, ReadingSink &sink);

} // namespace reader
