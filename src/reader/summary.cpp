/*
 * Accumulates per-channel statistics one pass at a time and renders them as CSV or JSON Lines,
 * with a closing sentence in Chinese and English. Each pass feeds the running figures of all
 * channels, read or not; the channel set filters only when rows are written. Both renderers
 * compute their figures from the running state without changing it, so they can be called at any
 * point between passes.
 */
#include "summary.h"

#include "jsonline.h"
#include "sampleconversion.h"

#include <cmath>

namespace reader
{

void RunningStatistics::add(double value)
{
    ++n;
    // The first reading seeds both extremes; starting from the initial 0 would report a minimum of
    // 0 for readings that are all positive.
    least = n == 1 ? value : std::fmin(least, value);
    greatest = n == 1 ? value : std::fmax(greatest, value);
    // The deviation from the old mean is multiplied by that from the new one, so the mean must be
    // updated between the two. Readings 2 then 4: delta 2, mean 3, sum 2 * 1 = 2, giving a
    // deviation of sqrt(2 / 1), about 1.414.
    const double delta = value - average;
    average += delta / static_cast<double>(n);
    squaredDeviations += delta * (value - average);
}

double RunningStatistics::sampleStandardDeviation() const
{
    return std::sqrt(squaredDeviations / static_cast<double>(n - 1));
}

void Summary::add(const acquisition::ChannelSamples &samples)
{
    // Channels outside the set are fed too, which lets passes() rely on channel 0's count
    // whichever channels were chosen.
    for (int channel = 0; channel < acquisition::ChannelCount; ++channel)
        statistics[size_t(channel)].add(SampleMillivolts(samples[size_t(channel)]));
}

const std::vector<std::string> &summaryColumns()
{
    // Both renderers list their values in this order, so a column moved or added here must be
    // matched in each.
    static const std::vector<std::string> columns{"channel", "passes", "min",
                                                  "mean",    "max",    "stdev"};
    return columns;
}

std::string summaryEnding(long long passes, SummaryEnd end, bool limited,
                          const std::pair<std::string, std::string> &stop)
{
    const std::string count = std::to_string(passes);
    std::string chinese = "统计表含 " + count + " 次读取：",
                english = "the summary covers " + count + (passes == 1 ? " pass: " : " passes: ");
    switch (end) {
    case SummaryEnd::Passes:
        chinese += "读完了 --passes 要求的次数，运行结束。";
        english += "the run ended with the passes --passes asked for";
        break;
    case SummaryEnd::Duration:
        chinese += "--duration 给出的时长已到，运行结束。";
        english += "the run ended when its --duration was up";
        break;
    case SummaryEnd::Stopped:
        chinese += stop.first + (limited ? "，运行没到终点就停止了。" : "，运行停止。");
        english += stop.second + (limited ? " stopped the run before its end" : " stopped the run");
        break;
    }
    return chinese + '\n' + english;
}

std::string Summary::jsonLines() const
{
    std::string text;
    const auto figure = [](double millivolts) {
        return FormatMillivolts(millivolts).toStdString();
    };
    for (int channel = 0; channel < acquisition::ChannelCount; ++channel) {
        if (!channels.test(size_t(channel)))
            continue;
        const RunningStatistics &channelStatistics = statistics[size_t(channel)];
        const long long count = channelStatistics.count();
        const bool some = count > 0;
        text +=
            jsonObject(summaryColumns(),
                       {std::to_string(channel), std::to_string(count),
                        some ? figure(channelStatistics.min()) : "null",
                        some ? figure(channelStatistics.mean()) : "null",
                        some ? figure(channelStatistics.max()) : "null",
                        count > 1 ? figure(channelStatistics.sampleStandardDeviation()) : "null"});
    }
    return text;
}

std::string Summary::table(bool header) const
{
    std::string text;
    if (header) {
        for (const std::string &column : summaryColumns())
            text += (text.empty() ? "" : ",") + column;
        text += '\n';
    }
    const auto figure = [](double millivolts) {
        return ',' + FormatMillivolts(millivolts).toStdString();
    };
    for (int channel = 0; channel < acquisition::ChannelCount; ++channel) {
        if (!channels.test(size_t(channel)))
            continue;
        const RunningStatistics &channelStatistics = statistics[size_t(channel)];
        text += std::to_string(channel) + ',' + std::to_string(channelStatistics.count());
        if (channelStatistics.count() == 0) {
            // Four commas leave min, mean, max and stdev empty, keeping six fields: channel 5
            // gives "5,0,,,,".
            text += ",,,,\n";
            continue;
        }
        text += figure(channelStatistics.min()) + figure(channelStatistics.mean()) +
                figure(channelStatistics.max());
        // A single reading has no sample deviation, as n - 1 is 0; the comma alone keeps the last
        // field present but empty.
        text += channelStatistics.count() < 2 ? ","
                                              : figure(channelStatistics.sampleStandardDeviation());
        text += '\n';
    }
    return text;
}

} // namespace reader
