#pragma once
// The reader's CSV: a header naming the columns, then one line a pass, each ended by a newline.

#include "acquisitionpass.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <string>

namespace reader
{

using PassReadouts = std::array<QString, acquisition::ChannelCount>;

// "time,ch00,ch01,...,ch31"
std::string csvHeader();

// The pass's local time in ISO 8601 with milliseconds and the offset from UTC, then the 32
// readouts in channel order.
std::string csvLine(const QDateTime &time, const PassReadouts &readouts);

} // namespace reader
