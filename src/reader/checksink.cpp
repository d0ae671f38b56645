/*
 * Steers a run through the gains of a limits file and collects what the report needs. The single
 * counter `taken` drives everything: divided by discard + passes it gives the gain group, and the
 * remainder tells settling passes from measured ones. nextGain and pass both rely on it, and
 * outcomes rebuilds the results from the tallies whenever the report, verdict or status wants
 * them. discard + passes must be above zero.
 */
#include "checksink.h"

#include "exitstatus.h"

#include <algorithm>
#include <utility>

namespace reader
{

CheckSink::CheckSink(const LimitsFile &limits, long long discard, long long passes,
                     CheckRecord record, bool header, std::function<std::string()> now,
                     std::function<bool()> simulated)
    : checks(limits.checks), tallies(limits.checks.size()), discard(discard), passes(passes),
      record(std::move(record)), header(header), now(std::move(now)),
      simulated(std::move(simulated))
{
    // The checks come by gain, so that each gain's are one range.
    for (size_t index = 0; index < checks.size(); ++index) {
        // Gain codes 0, 0, 1 give two groups, with the index ranges [0, 2) and [2, 3). Equal codes
        // that were not adjacent would form separate groups.
        if (groups.empty() || groups.back().gainCode != checks[index].gainCode)
            groups.push_back({checks[index].gainCode, index, index});
        groups.back().end = index + 1;
    }
}

long long CheckSink::totalPasses() const
{
    return static_cast<long long>(groups.size()) * (discard + passes);
}

// Writes nothing yet, since each row also carries the end time; the whole table comes from
// closing.
std::string CheckSink::opening()
{
    record.started = now();
    record.simulated = simulated();
    return {};
}

std::int16_t CheckSink::nextGain(std::int16_t)
{
    // With 2 discarded and 3 measured, 4 passes taken still give group 0 and 5 give group 1. After
    // the last pass the quotient equals groups.size(), and min keeps it on the last group.
    const auto group = std::min(size_t(taken / (discard + passes)), groups.size() - 1);
    return groups[group].gainCode;
}

std::string CheckSink::pass(const acquisition::ChannelSamples &samples)
{
    // Worked out before `taken` goes up, so the group is the one nextGain gives for the same
    // count.
    const size_t group = size_t(taken / (discard + passes));
    const bool settling = taken % (discard + passes) < discard;
    ++taken;
    if (settling || group >= groups.size())
        return {};
    for (size_t index = groups[group].first; index < groups[group].end; ++index)
        tallies[index].add(samples[size_t(checks[index].channel)]);
    return {};
}

std::vector<CheckOutcome> CheckSink::outcomes() const
{
    std::vector<CheckOutcome> all;
    for (size_t group = 0; group < groups.size(); ++group)
        for (size_t index = groups[group].first; index < groups[group].end; ++index) {
            CheckOutcome outcome;
            outcome.check = checks[index];
            outcome.passes = tallies[index].count();
            // judge divides by the number of passes, so a check with none gets no figures.
            if (outcome.passes > 0)
                outcome.figures = judge(checks[index].limits, tallies[index]);
            // With 5 passes a gain and 7 taken, the first group is finished (7 >= 5) and the
            // second is not (7 < 10).
            outcome.finished = taken >= static_cast<long long>(group + 1) * (discard + passes);
            all.push_back(outcome);
        }
    return all;
}

std::string CheckSink::closing()
{
    // Set before the rows are built, as each of them repeats it.
    record.ended = now();
    std::string table = header ? checkReportHeader() : std::string();
    for (const CheckOutcome &outcome : outcomes())
        table += checkReportRow(outcome, record);
    return table;
}

std::string CheckSink::lastWords(bool finished)
{
    // Even a run reported as finished gets a verdict only if every planned pass was counted.
    return checkVerdict(outcomes(), finished && taken == totalPasses());
}

int CheckSink::status() const
{
    const std::vector<CheckOutcome> all = outcomes();
    const bool failed = std::any_of(all.begin(), all.end(), [](const CheckOutcome &outcome) {
        return !outcome.figures || !outcome.figures->passed();
    });
    return failed ? StatusCheckFailed : StatusFinished;
}

} // namespace reader
