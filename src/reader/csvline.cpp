/*
 * Builds the CSV text: csvHeader and csvLine walk the channels in the same ascending order and
 * test the set they are given, so a figure stands under its own name only when both get the same
 * `channels`.
 */
#include "csvline.h"

#include "sampleconversion.h"

#include <cstdio>

namespace reader
{

std::string channelColumn(int channel)
{
    // "ch07" and its terminator take 5 of the 8 bytes; snprintf cuts a longer text short instead
    // of overrunning.
    char name[8];
    std::snprintf(name, sizeof name, "ch%02d", channel);
    return name;
}

std::vector<std::string> lineColumns(const ChannelSet &channels)
{
    std::vector<std::string> columns{"time"};
    for (int channel = 0; channel < acquisition::ChannelCount; ++channel)
        if (channels.test(size_t(channel)))
            columns.push_back(channelColumn(channel));
    return columns;
}

std::string csvHeader(const ChannelSet &channels)
{
    std::string header;
    for (const std::string &column : lineColumns(channels))
        header += (header.empty() ? "" : ",") + column;
    return header + '\n';
}

std::string csvLine(const std::string &time, const acquisition::ChannelSamples &samples,
                    const ChannelSet &channels)
{
    std::string line = time;
    for (int channel = 0; channel < acquisition::ChannelCount; ++channel)
        if (channels.test(size_t(channel)))
            line += ',' + FormatReadout(samples[size_t(channel)]).toStdString();
    return line + '\n';
}

} // namespace reader
