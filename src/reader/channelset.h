#pragma once
// The channels whose columns the CSV holds; the pass itself always reads all 32.

#include "acquisitionpass.h"

#include <bitset>

namespace reader
{

using ChannelSet = std::bitset<acquisition::ChannelCount>;

} // namespace reader
