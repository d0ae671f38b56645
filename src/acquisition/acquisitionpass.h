#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace acquisition
{

constexpr int ChannelCount = 32;

// The last raw code of each channel, widened to a double; index = channel number.
using ChannelSamples = std::array<double, ChannelCount>;

// One conversion of `channel` by the driver: the 16-bit signed raw code.
using ChannelReader = std::function<std::int16_t(int channel)>;

// Shows `text` in the readout box of `channel`.
using ReadoutWriter = std::function<void(int channel, const QString &text)>;

// Reads channels 0 to 31 in order; for each, stores the raw code in `samples`, formats that stored
// value and shows it, before the next channel is read.
void RunAcquisitionPass(const ChannelReader &read, ChannelSamples &samples,
                        const ReadoutWriter &show);

// The same pass with nothing shown: channels 0 to 31 read in order into `samples`, for a caller
// that formats only the channels it writes.
void ReadAcquisitionPass(const ChannelReader &read, ChannelSamples &samples);

} // namespace acquisition
