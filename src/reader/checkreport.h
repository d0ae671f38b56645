#pragma once
// The report of --check: one CSV table, a row for each channel and gain checked, every row with
// what a kept record needs, so that the reports of many benches concatenate into one table; and
// the verdict on standard error, a line in each language.

#include "checkverdict.h"
#include "limitsfile.h"

#include <optional>
#include <string>
#include <vector>

namespace reader
{

// What every row of a report repeats about the run.
struct CheckRecord {
    std::string program;
    std::string version;
    bool simulated = false; // the driver is the simulated board
    std::string limitsFile; // as given to --check
    std::string limitsSha256;
    std::string started, ended; // as the time column writes times
    std::optional<std::string> serial, operatorName;
};

// A check as the run left it: its passes' figures once it has one, and whether all its passes were
// taken, without which it has no verdict.
struct CheckOutcome {
    Check check;
    long long passes = 0;
    std::optional<CheckFigures> figures;
    bool finished = false;
};

// `text` as one CSV field: in double quotes, a quote inside written twice, where it holds a comma,
// a quote or a line end.
std::string csvField(const std::string &text);

// The header: channel,gain,expected_mv,tolerance_mv,passes,mean_mv,error_mv,error_lsb,stdev_mv,
// result, then the record's columns.
std::string checkReportHeader();

// One row: the figures as the readings are written (a full stop, up to 15 significant digits),
// empty where there are none; result "pass" or "fail", empty for an unfinished check.
std::string checkReportRow(const CheckOutcome &outcome, const CheckRecord &record);

// The verdict once every check was measured, a line in Chinese and one in English: how many passed
// of how many, and each that failed by channel and gain; or, for a run stopped before its end,
// that there is none.
std::string checkVerdict(const std::vector<CheckOutcome> &outcomes, bool finished);

} // namespace reader
