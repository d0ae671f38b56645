#pragma once
// --summary's table: for each channel read, the passes and the least, mean, greatest and sample
// standard deviation of its readings, in millivolts.

#include "acquisitionpass.h"
#include "channelset.h"

#include <array>
#include <string>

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

class Summary
{
public:
    explicit Summary(const ChannelSet &channels) : channels(channels) {}
    // One pass's stored samples, every channel.
    void add(const acquisition::ChannelSamples &samples);
    // "channel,passes,min,mean,max,stdev", with `header`, then a row for each channel in channel
    // order; the figures as the CSV lines write readings, a figure with no reading left empty.
    std::string table(bool header) const;

private:
    ChannelSet channels;
    std::array<RunningStatistics, acquisition::ChannelCount> statistics{};
};

} // namespace reader
