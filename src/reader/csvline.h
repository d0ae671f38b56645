#pragma once
// The reader's CSV: a header naming the columns, then one line a pass, each ended by a newline.

#include "acquisitionpass.h"
#include "channelset.h"

#include <QString>

#include <array>
#include <string>

namespace reader
{

using PassReadouts = std::array<QString, acquisition::ChannelCount>;

// "time,ch00,ch01,...,ch31", or the names of `channels` alone, in channel order.
std::string csvHeader(const ChannelSet &channels);

// The pass's time, as TimeColumn gives it, then the readouts of `channels` in channel order.
std::string csvLine(const std::string &time, const PassReadouts &readouts,
                    const ChannelSet &channels);

} // namespace reader
