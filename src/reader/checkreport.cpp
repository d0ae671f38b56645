/*
 * Turns the outcomes of a check into text: CSV rows for the report and a closing verdict in two
 * languages. The header and the rows are built separately and agree only by position, so a column
 * added to one must be added at the same place in the other. Figures and pass or fail come ready
 * in each CheckOutcome; nothing is measured or judged again here.
 */
#include "checkreport.h"

#include "gains.h"
#include "sampleconversion.h"

#include <algorithm>

namespace reader
{

namespace
{

std::string figure(double value)
{
    return FormatMillivolts(value).toStdString();
}

} // namespace

// Text without a special character comes back as it is; a"b becomes "a""b", the quotes around it
// included.
std::string csvField(const std::string &text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + '"';
}

std::string checkReportHeader()
{
    return "channel,gain,expected_mv,tolerance_mv,passes,mean_mv,error_mv,error_lsb,stdev_mv,"
           "result,program,version,simulated,limits_file,limits_sha256,started,ended,serial,"
           "operator\n";
}

// The check's gain code indexes board::Gains directly, so it must be a valid index. The limits are
// whole units written by millivoltText, while the measured figures are doubles written by figure.
std::string checkReportRow(const CheckOutcome &outcome, const CheckRecord &record)
{
    const Check &check = outcome.check;
    std::string row = std::to_string(check.channel) + ',' + board::Gains[size_t(check.gainCode)] +
                      ',' + millivoltText(check.limits.expected) + ',' +
                      millivoltText(check.limits.tolerance) + ',' + std::to_string(outcome.passes);
    if (const auto &figures = outcome.figures) {
        // judge sets no deviation for a single pass; the field is then empty but its comma stays.
        row += ',' + figure(figures->mean) + ',' + figure(figures->error) + ',' +
               figure(figures->errorLsb) + ',' + (figures->stdev ? figure(*figures->stdev) : "");
        row += outcome.finished ? (figures->passed() ? ",pass" : ",fail") : ",";
    } else {
        // Five commas for the empty mean, two errors, deviation and result, so that the record's
        // columns stay under their headings.
        row += ",,,,,";
    }
    // In the order of the header's columns from program to operator. An absent serial or operator
    // becomes an empty field.
    const std::string fields[] = {record.program,
                                  record.version,
                                  record.simulated ? "true" : "false",
                                  record.limitsFile,
                                  record.limitsSha256,
                                  record.started,
                                  record.ended,
                                  record.serial.value_or(""),
                                  record.operatorName.value_or("")};
    for (const std::string &field : fields)
        row += ',' + csvField(field);
    return row + '\n';
}

std::string checkVerdict(const std::vector<CheckOutcome> &outcomes, bool finished)
{
    const std::string all = std::to_string(outcomes.size());
    if (!finished) {
        const auto measured = std::count_if(outcomes.begin(), outcomes.end(),
                                            [](const CheckOutcome &o) { return o.finished; });
        const std::string done = std::to_string(measured);
        return "检查被中断，没有结论：" + all + " 项中测完了 " + done +
               " 项。要得到结论，请重新运行检查并让它做完。\ncheck stopped before its end, so no "
               "verdict: " +
               done + " of " + all +
               " checks measured. For a verdict, run the check again to its "
               "end.";
    }
    std::string failed, failedInEnglish;
    long long out = 0;
    for (const CheckOutcome &outcome : outcomes) {
        // A check without figures counts as out of limits too, so it can never slip into a passing
        // verdict.
        if (outcome.figures && outcome.figures->passed())
            continue;
        const std::string channel = std::to_string(outcome.check.channel);
        const std::string gain = board::Gains[size_t(outcome.check.gainCode)];
        // `out` still holds the number of failures before this one, so the first gets no
        // separator.
        failed += (out ? "；通道 " : "通道 ") + channel + " 增益 " + gain;
        failedInEnglish += (out ? ", channel " : "channel ") + channel + " at gain " + gain;
        ++out;
    }
    // With 4 checks and 1 out, this gives 3 within.
    const std::string within = std::to_string(static_cast<long long>(outcomes.size()) - out);
    if (out == 0)
        return "检查通过：" + all + " 项全部合格。\ncheck passed: " + all + " of " + all +
               " within limits";
    const std::string outside = std::to_string(out);
    return "检查未通过：" + all + " 项中 " + within + " 项合格，" + outside + " 项不合格（" +
           failed + "）。\ncheck failed: " + within + " of " + all + " within limits, " + outside +
           " out (" + failedInEnglish + ")";
}

} // namespace reader
