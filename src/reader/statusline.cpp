#include "statusline.h"

#include "report.h"
#include "systemlanguage.h"
#include "textcolumns.h"
#include "textoutput.h"

#include <cstdio>
#include <iterator>
#include <utility>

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

// The status line's parts, in full and in short, from the most needed to the least.
struct StatusParts {
    std::string passes, left, elapsed, skipped;          // in full
    std::string shortPasses, shortElapsed, shortSkipped; // without their words
};

StatusParts statusParts(bool chinese, long long written, PassDuration elapsed,
                        const PassLimit &limit, long long skipped)
{
    const std::string passes = std::to_string(written), points = std::to_string(skipped);
    const std::string clock = clockText(elapsed);
    StatusParts parts;
    if (limit.duration > PassDuration::zero()) {
        const PassDuration remaining =
            limit.duration > elapsed ? limit.duration - elapsed : PassDuration::zero();
        // Rounded up, so that the line reads 0:00:00 only at the end.
        const std::string up = clockText(std::chrono::ceil<std::chrono::seconds>(remaining));
        parts.left = chinese ? "剩余 " + up : up + " left";
    } else if (limit.passes > 0) {
        const long long remaining = limit.passes - written;
        const std::string count = std::to_string(remaining);
        parts.left = chinese ? "还剩 " + count + " 次"
                             : count + (remaining == 1 ? " pass left" : " passes left");
    }
    if (chinese) {
        parts.passes = "已读 " + passes + " 次";
        parts.elapsed = "用时 " + clock;
        parts.skipped = "跳过 " + points + " 个时间点";
        parts.shortPasses = passes + " 次";
        parts.shortSkipped = "跳过 " + points;
    } else {
        parts.passes = passes + (written == 1 ? " pass" : " passes");
        parts.elapsed = clock + " elapsed";
        parts.skipped = points + (skipped == 1 ? " grid point skipped" : " grid points skipped");
        parts.shortPasses = parts.passes;
        parts.shortSkipped = points + " skipped";
    }
    parts.shortElapsed = clock;
    return parts;
}

// The parts given, in the line's order, each after the language's comma.
std::string joined(bool chinese, std::initializer_list<const std::string *> parts)
{
    std::string line;
    for (const std::string *part : parts) {
        if (part->empty())
            continue;
        if (!line.empty())
            line += chinese ? "，" : ", ";
        line += *part;
    }
    return line;
}

} // namespace

std::string statusText(bool chinese, long long written, PassDuration elapsed,
                       const PassLimit &limit, long long skipped, size_t columns)
{
    const StatusParts p = statusParts(chinese, written, elapsed, limit, skipped);
    const std::string none;
    // From the whole line to the counts alone, the first that fits.
    const std::string forms[] = {
        MessagePrefix + joined(chinese, {&p.passes, &p.elapsed, &p.left, &p.skipped}),
        joined(chinese, {&p.passes, &p.elapsed, &p.left, &p.skipped}),
        joined(chinese, {&p.shortPasses, &p.shortElapsed, &p.left, &p.shortSkipped}),
        joined(chinese, {&p.shortPasses, &p.shortElapsed, &p.shortSkipped}),
        joined(chinese, {&p.shortPasses, &p.shortSkipped}),
    };
    for (const std::string &form : forms) {
        if (columns == 0 || textColumns(form) <= columns)
            return form;
    }
    return cutToColumns(forms[std::size(forms) - 1], columns);
}

std::string closingText(bool chinese, const RunEnd &end, const std::string &place)
{
    const std::string passes = std::to_string(end.written);
    if (chinese) {
        const std::string done = end.check ? "已读 " + passes + " 次，检查报告已写入" + place
                                 : end.summary ? "已读 " + passes + " 次，统计表已写入" + place
                                               : passes + " 次读数已写入" + place;
        return MessagePrefix + std::string(end.stopped ? "已停止，" : "") + done;
    }
    const std::string counted = passes + (end.written == 1 ? " pass" : " passes");
    const std::string done = end.check ? counted + " read, the check's report written to " + place
                             : end.summary
                                 ? counted + " read, the summary table written to " + place
                                 : counted + " written to " + place;
    return MessagePrefix + std::string(end.stopped ? "stopped, " : "") + done;
}

StatusScreen standardErrorScreen()
{
    return {[](const std::string &text) { board::writeText(stderr, text); },
            [] { return board::terminalColumns(stderr); }};
}

StatusLine::StatusLine(bool shown, const PassLimit &limit, PassInstant start, StatusScreen screen)
    : shown(shown), chinese(shown && SystemLanguageIsChinese()), limit(limit), start(start),
      nextUpdate(start), screen(std::move(screen))
{
}

PassInstant StatusLine::update(long long written, long long skipped, PassInstant now)
{
    if (!shown)
        return PassInstant::max();
    // The clock alone on most passes: the text is made once a second.
    if (now < nextUpdate)
        return nextUpdate;
    const PassDuration elapsed = now - start;
    // At the start of the next second of the run, so that the time shown goes up one by one.
    nextUpdate =
        start + std::chrono::floor<std::chrono::seconds>(elapsed) + std::chrono::seconds(1);
    // One column short of the terminal's width: a console moves to the next line once its last
    // column is written. A terminal that does not say is taken as 80 columns.
    const int columns = screen.columns();
    write(statusText(chinese, written, elapsed, limit, skipped,
                     columns > 1 ? size_t(columns) - 1 : 79));
    return nextUpdate;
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
        screen.write(closingText(chinese, end, chinese ? chinesePlace : englishPlace) + '\n');
}

void StatusLine::write(const std::string &text)
{
    const size_t now = textColumns(text);
    screen.write('\r' + text + eraseToEndOfLine(width > now ? width - now : 0) +
                 (text.empty() ? "\r" : ""));
    width = now;
}

} // namespace reader
