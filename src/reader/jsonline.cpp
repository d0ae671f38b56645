#include "jsonline.h"

#include "sampleconversion.h"

#include <cstdio>

namespace reader
{

std::string jsonLine(const std::string &time, const acquisition::ChannelSamples &samples,
                     const ChannelSet &channels)
{
    // A time holds digits, "-", ":", ".", "+", "T" and "Z" alone: nothing to escape.
    std::string line = "{\"time\": \"" + time + '"';
    for (int channel = 0; channel < acquisition::ChannelCount; ++channel) {
        if (!channels.test(size_t(channel)))
            continue;
        char key[16];
        std::snprintf(key, sizeof key, ", \"ch%02d\": ", channel);
        line += key + FormatReadout(samples[size_t(channel)]).toStdString();
    }
    return line + "}\n";
}

std::vector<std::string> jsonLineKeys(const ChannelSet &channels)
{
    std::vector<std::string> keys{"time"};
    for (int channel = 0; channel < acquisition::ChannelCount; ++channel) {
        if (!channels.test(size_t(channel)))
            continue;
        char key[8];
        std::snprintf(key, sizeof key, "ch%02d", channel);
        keys.push_back(key);
    }
    return keys;
}

std::string jsonObject(const std::vector<std::string> &keys, const std::vector<std::string> &values)
{
    std::string line = "{";
    for (size_t at = 0; at < keys.size() && at < values.size(); ++at)
        line += (at ? ", \"" : "\"") + keys[at] + "\": " + values[at];
    return line + "}\n";
}

} // namespace reader
