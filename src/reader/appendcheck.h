#pragma once
// --append's check of the file that the lines go on at the end of: made before the board opens,
// so that a log never gets lines of other channels or another format, nor a line joined to a cut
// one.

#include "readeroptions.h"

#include <optional>
#include <string>

namespace reader
{

// What this run's first line is, that a file's first line must be: the header of its lines or
// of --summary's table; for JSON Lines, an object with their keys.
struct FirstLine {
    bool json = false;
    std::vector<std::string> columns; // the header's columns, the objects' keys
    std::string text() const;         // "time,ch00,ch01", or the keys as "time, ch00, ch01"
};
FirstLine firstLineOf(const ReaderOptions &options);

// Why the lines may not go on at the end of a file that begins with `start` and ends with `end`
// (FileEnds' bytes), lines ending in `lineEnd`: nothing for an empty file, or one whose first line
// fits `first` and whose last ends in `lineEnd`. A CSV file fits with its header, or, where
// `header` is off, with a line of as many columns.
enum class AppendMismatch { FirstLine, LastLine };
std::optional<AppendMismatch> appendMismatch(const std::string &start, const std::string &end,
                                             const FirstLine &first, bool header,
                                             const std::string &lineEnd);

// The refusal of `mismatch` for the file `path`, in Chinese then English, with what to do.
std::string appendRefusal(const std::string &path, AppendMismatch mismatch, const FirstLine &first,
                          bool header, const std::string &lineEnd);

} // namespace reader
