#include "readerrun.h"

#include "acquisitionpass.h"
#include "boarddriver.h"
#include "boardhandle.h"
#include "exitstatus.h"
#include "passloop.h"
#include "report.h"
#include "statusline.h"
#include "stoprequests.h"
#include "textoutput.h"

#include <chrono>
#include <optional>
#include <string>

namespace reader
{

namespace
{

// The steady clock, and waits that a stop request cuts short.
class SteadyPassTimer final : public PassTimer
{
public:
    PassInstant now() override { return std::chrono::steady_clock::now(); }
    bool waitUntil(PassInstant deadline) override { return reader::waitUntil(deadline); }
};

// Whole milliseconds, rounded up: a pass of 33.2 ms took 34.
long long millisecondsUp(PassDuration duration)
{
    return std::chrono::ceil<std::chrono::milliseconds>(duration).count();
}

} // namespace

int runReader(const ReaderOptions &options, const ReadingsOutput &output)
{
    return runReader(options, output, *readingSink(options, options.header && !output.continuing));
}

int runReader(const ReaderOptions &options, const ReadingsOutput &output, ReadingSink &sink)
{
    // Unlike the panel, the reader finds all three entry points first: a driver it could open
    // but not read or close is reported before the board is opened.
    board::resolveAllEntryPoints();
    watchStopRequests();
    if (board::ZB7730_Open(BoardHandle, 0) == 0) {
        reportNoBoard();
        return StatusNoBoard;
    }
    if (board::driverIsSimulated())
        reportSimulatedBoard();

    SteadyPassTimer timer;
    board::LinesWritten written; // how the last write ended
    const auto writeWhole = [&](const std::string &lines) {
        if (!lines.empty())
            written = board::writeLines(output.stream, lines);
        return written.end == board::LinesWritten::Whole;
    };
    std::optional<StatusLine> status;
    int endedBy = 0; // the signal that ended the run early, SIGPIPE for a closed output
    PassLoopResult run;
    if (writeWhole(sink.opening())) {
        acquisition::ChannelSamples samples{};
        const auto pass = [&] {
            sink.passBegins();
            const std::int16_t gainCode = sink.nextGain(options.gainCode);
            acquisition::ReadAcquisitionPass(
                [&](int channel) { return board::ZB7730_AD(BoardHandle, channel, gainCode); },
                samples);
            return writeWhole(sink.pass(samples));
        };
        const PassLimit limit{options.passes, std::chrono::nanoseconds(options.durationNs)};
        // For a person at a terminal, while the lines go to a file or a pipe, or while a summary
        // bound for the terminal is not yet written.
        const bool statusShown =
            !options.quiet && board::isTerminal(stderr) &&
            (output.stream != stdout || !board::isTerminal(stdout) || options.summary);
        status.emplace(statusShown, limit, timer.now());
        const auto firstOverrun = [&](long long skipped, PassDuration took) {
            status->clear();
            reportFirstOverrun(skipped, millisecondsUp(took), options.intervalMs);
        };
        const auto progress = [&](const PassLoopResult &sofar, PassInstant now) {
            return status->update(sofar.written, sofar.skipped, now);
        };
        run = runPasses(timer, std::chrono::milliseconds(options.intervalMs), limit, pass,
                        firstOverrun, progress);
        status->clear();
        // However the passes ended, a stop request included, unless the output already failed.
        if (!run.outputFailed)
            writeWhole(sink.closing());
    }
    // A stop request ends the run in a wait, or in a write that the output held up.
    const bool stopped = run.stopped || written.end == board::LinesWritten::Stopped;
    if (stopped)
        endedBy = stopRequest();
    if (written.end == board::LinesWritten::Closed)
        endedBy = BrokenPipeSignal;
    board::ZB7730_Close(BoardHandle);
    if (run.skipped > 0)
        reportOverrunTotal(run.skipped, millisecondsUp(run.longestPass), options.intervalMs);
    // A failed write is never a clean finish, however many passes were asked for.
    const bool failed = written.end == board::LinesWritten::Failed;
    if (failed)
        reportWriteFailure(output.chineseName, output.englishName, written.failure);
    // Last, in the status line's place, how many passes went where; an output that failed or was
    // closed has ended the run otherwise, and so has one that held up a summary's table or a
    // check's report.
    const bool tableHeldUp = written.end == board::LinesWritten::Stopped &&
                             (options.summary || options.check.has_value());
    if (status && (written.end == board::LinesWritten::Whole ||
                   (written.end == board::LinesWritten::Stopped && !tableHeldUp)))
        status->finish({run.written, options.summary, stopped, options.check.has_value()},
                       output.chineseFullName, output.englishFullName);
    // Last of all, a check's verdict.
    if (!failed)
        if (const std::string words = sink.lastWords(!endedBy); !words.empty())
            report(words);
    stopHandled();
    if (failed)
        return StatusOutputFailed;
    // A run with no end, of --passes 0 and no --duration, ends only this way; any other run ended
    // early ends with the signal.
    if (!endedBy || (options.passes == 0 && options.durationNs == 0))
        return sink.status();
    return StatusSignalBase + endedBy;
}

} // namespace reader
