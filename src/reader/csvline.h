#pragma once
// The reader's CSV: a header naming the columns, then one line a pass, each ended by a newline.

#include "acquisitionpass.h"
#include "channelset.h"

#include <string>
#include <vector>

namespace reader
{

// A channel's column: "ch07".
std::string channelColumn(int channel);

// The columns of a pass's line, the CSV's and the JSON object's keys alike: "time", then those
// of `channels` in channel order.
std::vector<std::string> lineColumns(const ChannelSet &channels);

// "time,ch00,ch01,...,ch31", or the names of `channels` alone, in channel order.
std::string csvHeader(const ChannelSet &channels);

// The pass's time, as TimeColumn gives it, then the readouts of `channels`' samples in channel
// order, as the panel's boxes show them; the other channels are not formatted.
std::string csvLine(const std::string &time, const acquisition::ChannelSamples &samples,
                    const ChannelSet &channels);

} // namespace reader
