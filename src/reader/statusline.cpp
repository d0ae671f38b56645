#include "statusline.h"

#include "systemlanguage.h"
#include "textcolumns.h"
#include "textoutput.h"

#include <cstdio>

namespace reader
{

namespace
{

// "1:02:03": hours, minutes and seconds, cut to the second.
std::string clockText(PassDuration duration)
{
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

} // namespace

std::string statusText(bool chinese, long long written, PassDuration elapsed,
                       const PassLimit &limit, long long skipped)
{
    const std::string passes = std::to_string(written), points = std::to_string(skipped);
    std::string left;
    if (limit.duration > PassDuration::zero()) {
        const PassDuration remaining =
            limit.duration > elapsed ? limit.duration - elapsed : PassDuration::zero();
        // Rounded up, so that the line reads 0:00:00 only at the end.
        const PassDuration up = std::chrono::ceil<std::chrono::seconds>(remaining);
        left = chinese ? "，剩余 " + clockText(up) : ", " + clockText(up) + " left";
    } else if (limit.passes > 0) {
        const long long remaining = limit.passes - written;
        const std::string count = std::to_string(remaining);
        left = chinese ? "，还剩 " + count + " 次"
                       : ", " + count + (remaining == 1 ? " pass left" : " passes left");
    }
    if (chinese)
        return "torva5820-read：已读 " + passes + " 次，用时 " + clockText(elapsed) + left +
               "，跳过 " + points + " 个时间点";
    return "torva5820-read: " + passes + (written == 1 ? " pass, " : " passes, ") +
           clockText(elapsed) + " elapsed" + left + ", " + points +
           (skipped == 1 ? " grid point skipped" : " grid points skipped");
}

std::string closingText(bool chinese, const RunEnd &end, const std::string &place)
{
    const std::string passes = std::to_string(end.written);
    if (chinese) {
        const std::string done = end.check ? "已读 " + passes + " 次，检查报告已写入" + place
                                 : end.summary ? "已读 " + passes + " 次，统计表已写入" + place
                                               : passes + " 次读数已写入" + place;
        return "torva5820-read：" + std::string(end.stopped ? "已停止，" : "") + done;
    }
    const std::string counted = passes + (end.written == 1 ? " pass" : " passes");
    const std::string done = end.check ? counted + " read, the check's report written to " + place
                             : end.summary
                                 ? counted + " read, the summary table written to " + place
                                 : counted + " written to " + place;
    return "torva5820-read: " + std::string(end.stopped ? "stopped, " : "") + done;
}

StatusLine::StatusLine(bool shown, const PassLimit &limit, PassInstant start)
    : shown(shown), chinese(shown && SystemLanguageIsChinese()), limit(limit), start(start),
      nextUpdate(start)
{
}

void StatusLine::update(long long written, long long skipped, PassInstant now)
{
    // The clock alone on most passes: the text is made once a second.
    if (!shown || now < nextUpdate)
        return;
    nextUpdate = now + std::chrono::seconds(1);
    write(statusText(chinese, written, now - start, limit, skipped));
}

void StatusLine::clear()
{
    if (shown && width > 0)
        write({});
}

void StatusLine::finish(const RunEnd &end, const std::string &chinesePlace,
                        const std::string &englishPlace)
{
    if (shown)
        board::writeText(stderr,
                         closingText(chinese, end, chinese ? chinesePlace : englishPlace) + '\n');
}

void StatusLine::write(const std::string &text)
{
    const size_t now = textColumns(text);
    board::writeText(stderr, '\r' + text + eraseToEndOfLine(width > now ? width - now : 0) +
                                 (text.empty() ? "\r" : ""));
    width = now;
}

} // namespace reader
