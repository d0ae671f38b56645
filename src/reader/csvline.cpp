#include "csvline.h"

#include "sampleconversion.h"

#include <cstdio>

namespace reader
{

std::string csvHeader(const ChannelSet &channels)
{
    std::string header = "time";
    for (int channel = 0; channel < acquisition::ChannelCount; ++channel) {
        if (!channels.test(size_t(channel)))
            continue;
        char name[8];
        std::snprintf(name, sizeof name, ",ch%02d", channel);
        header += name;
    }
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
