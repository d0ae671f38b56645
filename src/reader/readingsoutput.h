#pragma once
// Where the readings go: standard output, or the --output file, opened before the board and
// closed by its owner once the run is over.

#include "readeroptions.h"

#include <cstdio>
#include <optional>
#include <string>

namespace reader
{

// The stream of the readings, and how the messages name it in each language: a file as it was
// given, and by its full path for the line that ends a run, which says where the readings are.
// A file is closed when its ReadingsOutput goes; standard output is left open.
class ReadingsOutput
{
public:
    static ReadingsOutput standardOutput();
    // Where `options` sends the readings: standard output, or the --output file created or
    // emptied, or with --append opened at its end once appendcheck.h finds that this run's lines
    // fit it. Nothing when that file cannot be opened or does not fit, which is reported on
    // standard error, with `refused` the status to end with.
    static std::optional<ReadingsOutput> open(const ReaderOptions &options, int &refused);

    ReadingsOutput(ReadingsOutput &&other) noexcept;
    ReadingsOutput &operator=(ReadingsOutput &&) = delete;
    ReadingsOutput(const ReadingsOutput &) = delete;
    ReadingsOutput &operator=(const ReadingsOutput &) = delete;
    ~ReadingsOutput();

    std::FILE *stream;
    std::string chineseName;
    std::string englishName;
    std::string chineseFullName;
    std::string englishFullName;
    bool continuing = false; // the lines go on after a file's own: no header before them

private:
    ReadingsOutput(std::FILE *stream, std::string chineseName, std::string englishName,
                   std::string chineseFullName, std::string englishFullName);
};

} // namespace reader
