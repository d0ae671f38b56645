#pragma once
// torva5820-read --check: the limits file read whole and checked before the board is opened, then
// the reader's own run of passes at each of its gains (readerrun.h), with the report and the
// verdict of checksink.h.

#include "limitsfile.h"
#include "readerrun.h"

#include <optional>
#include <string>

namespace reader
{

// A limits file as read: its checks, and the SHA-256 of its bytes for the report.
struct CheckInput {
    LimitsFile limits;
    std::string sha256;
};

// The limits file at `path`, read and checked; or nothing, with what is wrong on standard error
// and `status` StatusNoInput or StatusDataError.
std::optional<CheckInput> readCheckInput(const std::string &path, int &status);

// Checks the board against `input` as `options` asks, writing the report onto `output`; the
// board is opened once and closed once. The report names the program's `version`. Returns the
// exit status: 0, StatusCheckFailed, or the reader's for a run that did not end as asked.
int runCheck(const ReaderOptions &options, const ReadingsOutput &output, const CheckInput &input,
             const std::string &version);

} // namespace reader
