#pragma once
// --summary's table: for each channel read, the passes and the least, mean, greatest and sample
// standard deviation of its readings, in millivolts.

#include "acquisitionpass.h"
#include "channelset.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace reader
{

// One channel's readings so far, by Welford's method: a mean and a sum of squared deviations
// updated at each reading, which stay exact to the last digits over any number of passes where
// a sum of squares would lose them.
class RunningStatistics
{
public:
    void add(double value);
    long long count() const { return n; }
    double min() const { return least; }
    double max() const { return greatest; }
    double mean() const { return average; }
    // The sample standard deviation, over n - 1; for two readings or more.
    double sampleStandardDeviation() const;

private:
    long long n = 0;
    double least = 0, greatest = 0, average = 0, squaredDeviations = 0;
};

// The columns of the table, and the keys of its JSON objects: channel, passes, min, mean, max
// and stdev.
const std::vector<std::string> &summaryColumns();

// How a run whose table was written ended, for the line after it.
enum class SummaryEnd { Passes, Duration, Stopped };

// "torva5820-read"'s line in each language after a table of `passes` passes: the --passes asked
// for read, --duration up, or `stop` (Chinese, English: "收到 SIGINT", "SIGINT") having stopped
// the run, before its end when `limited`.
std::string summaryEnding(long long passes, SummaryEnd end, bool limited,
                          const std::pair<std::string, std::string> &stop);

class Summary
{
public:
    explicit Summary(const ChannelSet &channels) : channels(channels) {}
    // One pass's stored samples, every channel.
    void add(const acquisition::ChannelSamples &samples);
    // "channel,passes,min,mean,max,stdev", with `header`, then a row for each channel in channel
    // order; the figures as the CSV lines write readings, a figure with no reading left empty.
    std::string table(bool header) const;
    // The same rows as JSON Lines, one object a channel with those keys, a figure with no
    // reading null.
    std::string jsonLines() const;
    // Passes taken in so far.
    long long passes() const { return statistics[0].count(); }

private:
    ChannelSet channels;
    std::array<RunningStatistics, acquisition::ChannelCount> statistics{};
};

} // namespace reader
