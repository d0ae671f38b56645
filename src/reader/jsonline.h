#pragma once
// The reader's JSON Lines: one JSON object a pass, with the same time, channels and figures as
// the CSV line, as collectors that take JSON Lines read it.

#include "acquisitionpass.h"
#include "channelset.h"

#include <string>
#include <vector>

namespace reader
{

// {"time": "...", "ch00": 1000.9765625, ...} and a newline: the pass's time as TimeColumn gives
// it, then the readouts of `channels`' samples in channel order, as JSON numbers with the CSV
// line's digits; its keys are the CSV's columns, lineColumns.
std::string jsonLine(const std::string &time, const acquisition::ChannelSamples &samples,
                     const ChannelSet &channels);

// `keys` and `values` (JSON text each, a figure as it is, a string quoted) as one object a line.
std::string jsonObject(const std::vector<std::string> &keys,
                       const std::vector<std::string> &values);

} // namespace reader
