#pragma once
// The limits file of --check: CSV, one check a row, in the columns its header names (channel,
// gain, expected_mv, tolerance_mv, and max_stdev_mv if the noise is checked), read as a
// spreadsheet saves it: UTF-8 with or without a byte-order mark, CRLF or LF, fields in double
// quotes, empty trailing cells. Blank lines and lines starting with # are comments; outside them
// the file is ASCII.

#include "checkverdict.h"
#include "optiontext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace reader
{

// One channel checked at one gain.
struct Check {
    int channel = 0;
    std::int16_t gainCode = 0;
    CheckLimits limits;
    int line = 0; // the limits file's line that asks for it
};

// A limits file's checks in the order they are measured: by gain, then by channel.
struct LimitsFile {
    std::vector<Check> checks;
};

// The checks of `bytes`, the contents of the limits file named `name`; or nothing, with `refusal`
// saying what is wrong and where: the file, the line and the column, what was found and what is
// wanted, in Chinese and then in English.
std::optional<LimitsFile> parseLimitsFile(const std::string &name, const std::string &bytes,
                                          Refusal &refusal);

} // namespace reader
