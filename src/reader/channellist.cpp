/*
 * Parses the list item by item: each bound as a number, then the order of the range, then each
 * channel for repeats. The first fault ends the parse with a refusal in both languages. By then
 * `channels` may be untouched or partly filled, so it holds the list only when nullopt comes back.
 */
#include "channellist.h"

#include "acquisitionpass.h"

namespace reader
{

std::optional<Refusal> readChannelList(const std::string &spelled, const std::string &list,
                                       ChannelSet &channels)
{
    constexpr long long Last = acquisition::ChannelCount - 1;
    const std::string last = std::to_string(Last);
    if (list.empty())
        return Refusal{spelled + " 至少要列出一个通道，例如 0-7,12,31。",
                       spelled + " needs at least one channel, such as 0-7,12,31"};
    channels.reset();
    for (size_t start = 0;;) {
        const size_t comma = list.find(',', start);
        // At the last item comma is npos, and npos minus start is still more than what is left, so
        // substr takes the rest.
        const std::string item = list.substr(start, comma - start);
        const size_t dash = item.find('-');
        // A lone channel becomes a range of one: "12" gives 12 and 12, "0-7" gives 0 and 7. Only
        // the first dash splits, so "1-2-3" leaves "2-3" as its upper bound, which is refused as
        // not whole.
        const std::string bounds[2] = {item.substr(0, dash),
                                       dash == std::string::npos ? item : item.substr(dash + 1)};
        long long range[2] = {0, 0};
        for (int end = 0; end < 2; ++end) {
            switch (readWholeNumber(bounds[end], Last, range[end])) {
            case Number::Whole:
                break;
            case Number::NotWhole:
                return Refusal{spelled + " 取通道和通道范围的列表，例如 0-7,12,31，不能是" +
                                   quotedChinese(list) + "。",
                               spelled +
                                   " takes a list of channels and ranges such as 0-7,12,31, " +
                                   "not " + quoted(list)};
            case Number::TooLarge:
                return Refusal{spelled + "：没有通道 " + bounds[end] + "，通道是 0 到 " + last +
                                   "。",
                               spelled + ": there is no channel " + bounds[end] +
                                   "; the channels are 0 to " + last};
            }
        }
        if (range[0] > range[1]) {
            const std::string forwards = bounds[1] + '-' + bounds[0];
            return Refusal{spelled + "：范围" + quotedChinese(item) + "是倒着写的，应写成" +
                               quotedChinese(forwards) + "。",
                           spelled + ": the range " + quoted(item) + " runs backwards; write " +
                               quoted(forwards)};
        }
        for (long long channel = range[0]; channel <= range[1]; ++channel) {
            // Overlaps are caught here too: "0-3,2" is refused at channel 2.
            if (channels.test(size_t(channel)))
                return Refusal{spelled + "：通道 " + std::to_string(channel) + " 列了两次。",
                               spelled + " names channel " + std::to_string(channel) + " twice"};
            channels.set(size_t(channel));
        }
        if (comma == std::string::npos)
            return std::nullopt;
        // After a trailing comma start equals the list's size, where substr still works and yields
        // an empty item, refused as not whole.
        start = comma + 1;
    }
}

} // namespace reader
