/*
 * Folds each pass into running figures for every channel and prints the table from them, so no
 * reading is kept. Channels outside the chosen set are accumulated too and are left out only when
 * the table is written.
 */
#include "summary.h"

#include "sampleconversion.h"

#include <cmath>

namespace reader
{

void RunningStatistics::add(double value)
{
    ++n;
    // The first reading replaces the initial 0, which would otherwise stand as the least of
    // readings that are all positive.
    least = n == 1 ? value : std::fmin(least, value);
    greatest = n == 1 ? value : std::fmax(greatest, value);
    const double delta = value - average;
    average += delta / static_cast<double>(n);
    // One factor uses the old mean, the other the new: 2 then 4 give delta 2, mean 3 and a sum of
    // 2 * 1 = 2.
    squaredDeviations += delta * (value - average);
}

double RunningStatistics::sampleStandardDeviation() const
{
    return std::sqrt(squaredDeviations / static_cast<double>(n - 1));
}

void Summary::add(const acquisition::ChannelSamples &samples)
{
    for (int channel = 0; channel < acquisition::ChannelCount; ++channel)
        statistics[size_t(channel)].add(SampleMillivolts(samples[size_t(channel)]));
}

std::string Summary::table(bool header) const
{
    std::string text = header ? "channel,passes,min,mean,max,stdev\n" : "";
    const auto figure = [](double millivolts) {
        return ',' + FormatMillivolts(millivolts).toStdString();
    };
    for (int channel = 0; channel < acquisition::ChannelCount; ++channel) {
        if (!channels.test(size_t(channel)))
            continue;
        const RunningStatistics &channelStatistics = statistics[size_t(channel)];
        text += std::to_string(channel) + ',' + std::to_string(channelStatistics.count());
        if (channelStatistics.count() == 0) {
            // Four empty figures keep the row at six columns.
            text += ",,,,\n";
            continue;
        }
        text += figure(channelStatistics.min()) + figure(channelStatistics.mean()) +
                figure(channelStatistics.max());
        // A single reading would divide by n - 1 = 0, so its deviation stays empty.
        text += channelStatistics.count() < 2 ? ","
                                              : figure(channelStatistics.sampleStandardDeviation());
        text += '\n';
    }
    return text;
}

} // namespace reader
