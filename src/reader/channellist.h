#pragma once
// --channels' grammar: channels and ranges between commas, such as "0-7,12,31".

#include "channelset.h"
#include "optiontext.h"

#include <optional>
#include <string>

namespace reader
{

// The channels of `list`, given with the option `spelled`, into `channels`; or what is wrong: an
// empty list, an item that is not a channel or a range, a channel past 31, a range backwards or a
// channel named twice.
std::optional<Refusal> readChannelList(const std::string &spelled, const std::string &list,
                                       ChannelSet &channels);

} // namespace reader
