/*
 * Writes a pass, or ready-made keys and values, as a JSON object on one line. jsonLine walks the
 * channels in ascending order and formats each figure with FormatReadout, as csvLine does, so both
 * show the same digits.
 */
#include "jsonline.h"

#include "csvline.h"
#include "sampleconversion.h"

#include <array>

namespace reader
{

namespace
{

// ", \"ch07\": " for each channel, made once: a pass only appends them.
const std::array<std::string, acquisition::ChannelCount> &channelKeys()
{
    // Built at the first call; C++ runs the initialiser once even when threads arrive together.
    static const std::array<std::string, acquisition::ChannelCount> keys = [] {
        std::array<std::string, acquisition::ChannelCount> made;
        for (int channel = 0; channel < acquisition::ChannelCount; ++channel)
            made[size_t(channel)] = ", \"" + channelColumn(channel) + "\": ";
        return made;
    }();
    return keys;
}

} // namespace

std::string jsonLine(const std::string &time, const acquisition::ChannelSamples &samples,
                     const ChannelSet &channels)
{
    std::string line;
    line.reserve(48 + 26 * acquisition::ChannelCount);
    // A time holds digits, "-", ":", ".", "+", "T" and "Z" alone: nothing to escape.
    line += "{\"time\": \"";
    line += time;
    line += '"';
    for (int channel = 0; channel < acquisition::ChannelCount; ++channel) {
        if (!channels.test(size_t(channel)))
            continue;
        // The key brings its own leading comma, which works because the time always stands before
        // it.
        line += channelKeys()[size_t(channel)];
        line += FormatReadout(samples[size_t(channel)]).toStdString();
    }
    line += "}\n";
    return line;
}

// Stops at the shorter list and escapes nothing.
std::string jsonObject(const std::vector<std::string> &keys, const std::vector<std::string> &values)
{
    std::string line = "{";
    for (size_t at = 0; at < keys.size() && at < values.size(); ++at)
        line += (at ? ", \"" : "\"") + keys[at] + "\": " + values[at];
    return line + "}\n";
}

} // namespace reader
