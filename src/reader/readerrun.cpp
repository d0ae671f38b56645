#include "readerrun.h"

#include "acquisitionpass.h"
#include "boarddriver.h"
#include "boardhandle.h"
#include "csvline.h"
#include "passclock.h"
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

// Writes `text` and flushes it; false once the output is closed or fails.
bool writeWhole(const std::string &text)
{
    return board::writeText(stdout, text);
}

} // namespace

int runReader(const ReaderOptions &options)
{
    watchStopRequests();
    if (board::ZB7730_Open(BoardHandle, 0) == 0) {
        board::writeText(stderr, "没发现板卡!\ntorva5820-read: board not found\n");
        return StatusNoBoard;
    }

    // Passes keep to a grid from the first; one that falls due while another runs is not made
    // up, as the panel's timer does.
    using Clock = std::chrono::steady_clock;
    const Clock::duration interval = std::chrono::milliseconds(options.intervalMs);
    const Clock::time_point first = Clock::now();
    long long written = 0;
    int endedBy = 0; // the signal that ended the run early, SIGPIPE for a closed output
    if (options.header && !writeWhole(csvHeader()))
        endedBy = SignalPipe;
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
        if (!writeWhole(csvLine(started, readouts))) {
            endedBy = SignalPipe;
            break;
        }
        ++written;
        // The next grid point that is still to come, or the next one at all.
        const long long elapsed = interval.count() > 0 ? (Clock::now() - first) / interval : 0;
        pass = std::max(pass, elapsed) + 1;
    }
    board::ZB7730_Close(BoardHandle);
    stopHandled();
    // A run of --passes 0 ends only this way; any other run ended early ends with the signal.
    if (!endedBy || options.passes == 0)
        return 0;
    return 128 + endedBy;
}

} // namespace reader
