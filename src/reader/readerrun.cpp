#include "readerrun.h"

#include "acquisitionpass.h"
#include "boarddriver.h"
#include "boardhandle.h"
#include "csvline.h"
#include "passclock.h"
#include "report.h"
#include "stoprequests.h"
#include "textoutput.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <string>

namespace reader
{

namespace
{

using Clock = std::chrono::steady_clock;

// Writes `text` and flushes it; false once the output is closed or fails.
bool writeWhole(const std::string &text)
{
    return board::writeText(stdout, text);
}

// Whole milliseconds, rounded up: a pass of 33.2 ms took 34.
long long millisecondsUp(Clock::duration duration)
{
    return std::chrono::ceil<std::chrono::milliseconds>(duration).count();
}

std::string gridPoints(long long count)
{
    return std::to_string(count) + (count == 1 ? " grid point" : " grid points");
}

// What to do about passes that take `took` ms: "请把 --interval 设得大于 35 ms" and its English.
std::string longerInterval(const std::string &took, bool chinese)
{
    if (chinese)
        return "要每个时间点都读，请把 --interval 设得大于 " + took + " ms。";
    return "To read at every grid point, give an --interval above " + took + " ms.";
}

// The first time passes fall behind the grid: how many points are skipped so far.
void reportFirstOverrun(long long skipped, long long passMs, long long intervalMs)
{
    const std::string took = std::to_string(passMs), interval = std::to_string(intervalMs);
    report("一次读取用了 " + took + " ms，比 --interval 的 " + interval + " ms 长，到目前已跳过 " +
           std::to_string(skipped) + " 个时间点。" + longerInterval(took, true) + "\na pass took " +
           took + " ms, longer than the " + interval + " ms --interval: " + gridPoints(skipped) +
           " skipped so far. " + longerInterval(took, false));
}

// At the end of a run that fell behind: the points skipped in all, and the longest pass.
void reportOverrunTotal(long long skipped, long long longestMs, long long intervalMs)
{
    const std::string took = std::to_string(longestMs), interval = std::to_string(intervalMs);
    report("共跳过 " + std::to_string(skipped) + " 个时间点：最长的一次读取用了 " + took +
           " ms，比 --interval 的 " + interval + " ms 长。" + longerInterval(took, true) + "\n" +
           gridPoints(skipped) + " skipped in all: the longest pass took " + took +
           " ms, longer than the " + interval + " ms --interval. " + longerInterval(took, false));
}

} // namespace

int runReader(const ReaderOptions &options)
{
    // Unlike the panel, the reader finds all three entry points first: a driver it could open
    // but not read or close is reported before the board is opened.
    board::resolveAllEntryPoints();
    watchStopRequests();
    if (board::ZB7730_Open(BoardHandle, 0) == 0) {
        board::writeText(stderr, "没发现板卡!\ntorva5820-read: board not found\n");
        return StatusNoBoard;
    }

    // Passes keep to a grid from the first; one that falls due while another runs is not made
    // up, as the panel's timer does, and the points skipped so are counted.
    const Clock::duration interval = std::chrono::milliseconds(options.intervalMs);
    const Clock::time_point first = Clock::now();
    long long written = 0;
    long long skipped = 0;
    Clock::duration longestPass{};
    int endedBy = 0; // the signal that ended the run early, SIGPIPE for a closed output
    if (options.header && !writeWhole(csvHeader(options.channels)))
        endedBy = BrokenPipeSignal;
    acquisition::ChannelSamples samples{};
    for (long long pass = 0; !endedBy && (options.passes == 0 || written < options.passes);) {
        if (!waitUntil(first + pass * interval)) {
            endedBy = stopRequest();
            break;
        }
        const QDateTime started = passTime(options.utc);
        PassReadouts readouts;
        acquisition::RunAcquisitionPass(
            [&](int channel) { return board::ZB7730_AD(BoardHandle, channel, options.gainCode); },
            samples, [&](int channel, const QString &text) { readouts[channel] = text; });
        if (!writeWhole(csvLine(started, readouts, options.channels))) {
            endedBy = BrokenPipeSignal;
            break;
        }
        ++written;
        // A pass's time runs from its grid point to its line written.
        const Clock::time_point now = Clock::now();
        const Clock::duration took = now - (first + pass * interval);
        longestPass = std::max(longestPass, took);
        if (options.passes != 0 && written == options.passes)
            break;
        // The next grid point that is still to come; those in between are skipped.
        const long long elapsed = interval.count() > 0 ? (now - first) / interval : 0;
        const long long next = std::max(pass, elapsed) + 1;
        if (next > pass + 1) {
            if (skipped == 0)
                reportFirstOverrun(next - pass - 1, millisecondsUp(took), options.intervalMs);
            skipped += next - pass - 1;
        }
        pass = next;
    }
    board::ZB7730_Close(BoardHandle);
    if (skipped > 0)
        reportOverrunTotal(skipped, millisecondsUp(longestPass), options.intervalMs);
    stopHandled();
    // A run of --passes 0 ends only this way; any other run ended early ends with the signal.
    if (!endedBy || options.passes == 0)
        return 0;
    return 128 + endedBy;
}

} // namespace reader
