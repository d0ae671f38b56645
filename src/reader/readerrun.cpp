#include "readerrun.h"

#include "acquisitionpass.h"
#include "boarddriver.h"
#include "boardhandle.h"
#include "passloop.h"
#include "readingsink.h"
#include "report.h"
#include "statusline.h"
#include "stoprequests.h"
#include "textoutput.h"
#include "timecolumn.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <memory>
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

// What to do without a board, below "没发现板卡!" as the panel says it.
void reportNoBoard()
{
    board::writeText(stderr, "没发现板卡!\n");
    report(
        "解决办法：检查板卡是否插好、板卡厂家提供的驱动程序是否已经安装，以及是否有另一个程序正在"
        "使用板卡。\nboard not found\nWhat to do: check that the board is seated and the board "
        "maker's driver is installed, and that no other program is using the board.");
}

// On the simulated board, one line before the readings, so that they never pass for a board's.
void reportSimulatedBoard()
{
    report("注意：读数来自模拟板卡，不是真正的板卡。 / note: the readings come from the simulated "
           "board, not from a real board.");
}

// The run stopped because `output` could not be written, for the system's `reason`.
void reportWriteFailure(const ReadingsOutput &output, const std::string &reason)
{
    report("读数无法写入" + output.chineseName +
           "，读取已停止。解决办法：腾出磁盘空间，或者把读数写到别的地方。原因：" + reason +
           "\nthe readings could not be written to " + output.englishName +
           ", so the run stopped. What to do: free some disk space, or write the readings "
           "somewhere else. Reason: " +
           reason);
}

// `path` in full, in the system's own form.
std::string fullPath(const std::string &path)
{
    const QFileInfo file(QString::fromStdString(path));
    return QDir::toNativeSeparators(file.absoluteFilePath()).toStdString();
}

} // namespace

ReadingsOutput standardOutput()
{
    return {stdout, "标准输出", "standard output", "标准输出", "standard output"};
}

std::optional<ReadingsOutput> openReadingsOutput(const ReaderOptions &options)
{
    if (!options.output)
        return standardOutput();
    const std::string &path = *options.output;
    std::string reason;
    if (std::FILE *file = board::createOutputFile(path, reason)) {
        const std::string full = fullPath(path);
        return ReadingsOutput{file, "文件“" + path + "”", "the file \"" + path + "\"",
                              "文件“" + full + "”", "the file \"" + full + "\""};
    }
    report("无法创建输出文件“" + path +
           "”，所以没有打开板卡。解决办法：检查文件所在的文件夹是否存在、是否可以写入，或者用 "
           "--output 给出别的文件。原因：" +
           reason + "\ncannot create the output file \"" + path +
           "\", so the board was not opened. What to do: check that its folder exists and can be "
           "written to, or give --output another file. Reason: " +
           reason);
    return std::nullopt;
}

int runReader(const ReaderOptions &options, const ReadingsOutput &output)
{
    return runReader(options, output, *readingSink(options));
}

int runReader(const ReaderOptions &options, const ReadingsOutput &output, ReadingSink &through)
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
    ReadingSink *const sink = &through;
    std::optional<StatusLine> status;
    int endedBy = 0; // the signal that ended the run early, SIGPIPE for a closed output
    PassLoopResult run;
    if (writeWhole(sink->opening())) {
        acquisition::ChannelSamples samples{};
        TimeColumn times(options.intervalMs, options.utc);
        const auto pass = [&] {
            const std::string started = sink->writesTimes() ? times.next() : std::string();
            PassReadouts readouts;
            const std::int16_t gainCode = sink->nextGain(options.gainCode);
            acquisition::RunAcquisitionPass(
                [&](int channel) { return board::ZB7730_AD(BoardHandle, channel, gainCode); },
                samples, [&](int channel, const QString &text) { readouts[channel] = text; });
            return writeWhole(sink->pass(started, samples, readouts));
        };
        const PassLimit limit{options.passes, std::chrono::nanoseconds(options.durationNs)};
        // For a person at a terminal, while the lines go to a file or a pipe.
        const bool statusShown = !options.quiet && board::isTerminal(stderr) &&
                                 (output.stream != stdout || !board::isTerminal(stdout));
        status.emplace(statusShown, limit, timer.now());
        const auto firstOverrun = [&](long long skipped, PassDuration took) {
            status->clear();
            reportFirstOverrun(skipped, millisecondsUp(took), options.intervalMs);
        };
        const auto afterPass = [&](const PassLoopResult &sofar) {
            status->update(sofar.written, sofar.skipped, timer.now());
        };
        run = runPasses(timer, std::chrono::milliseconds(options.intervalMs), limit, pass,
                        firstOverrun, afterPass);
        status->clear();
        if (run.stopped)
            endedBy = stopRequest();
        // However the passes ended, a stop request included, unless the output already failed.
        if (!run.outputFailed)
            writeWhole(sink->closing());
    }
    if (written.end == board::LinesWritten::Closed)
        endedBy = BrokenPipeSignal;
    board::ZB7730_Close(BoardHandle);
    if (run.skipped > 0)
        reportOverrunTotal(run.skipped, millisecondsUp(run.longestPass), options.intervalMs);
    // A failed write is never a clean finish, however many passes were asked for.
    const bool failed = written.end == board::LinesWritten::Failed;
    if (failed)
        reportWriteFailure(output, written.reason);
    // Last, in the status line's place, how many passes went where; an output that failed or was
    // closed has ended the run otherwise.
    if (status && written.end == board::LinesWritten::Whole)
        status->finish({run.written, options.summary, run.stopped, options.check.has_value()},
                       output.chineseFullName, output.englishFullName);
    // Last of all, a check's verdict.
    if (!failed)
        if (const std::string words = sink->lastWords(!endedBy); !words.empty())
            report(words);
    stopHandled();
    if (failed)
        return StatusOutputFailed;
    // A run with no end, of --passes 0 and no --duration, ends only this way; any other run ended
    // early ends with the signal.
    if (!endedBy || (options.passes == 0 && options.durationNs == 0))
        return sink->status();
    return 128 + endedBy;
}

} // namespace reader
