/*
 * Prepares a check and hands it to the reader's ordinary run. readCheckInput must succeed first:
 * it reads, parses and hashes the limits file. runCheck then puts the run's details in a
 * CheckRecord, builds a CheckSink around the limits and passes it to runReader, whose status it
 * returns.
 */
#include "checkrun.h"

#include "boarddriver.h"
#include "checksink.h"
#include "exitstatus.h"
#include "inputfile.h"
#include "report.h"
#include "timecolumn.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace reader
{

// `status` is written only on failure; on success the caller's value stays.
std::optional<CheckInput> readCheckInput(const std::string &path, int &status)
{
    std::string bytes, reason;
    if (!readInputFile(path, bytes, reason)) {
        status = StatusNoInput;
        report("无法读取限值文件“" + path +
               "”，所以没有打开板卡。解决办法：检查文件名和它所在的文件夹是否写对、文件是否可以读"
               "取。原因：" +
               reason + "\ncannot read the limits file \"" + path +
               "\", so the board was not opened. What to do: check the file's name and its "
               "folder, and that the file may be read. Reason: " +
               reason);
        return std::nullopt;
    }
    Refusal refusal;
    std::optional<LimitsFile> limits = parseLimitsFile(path, bytes, refusal);
    if (!limits) {
        status = StatusDataError;
        report(refusal.chinese + "没有打开板卡。解决办法：改正这个文件后再检查。\n" +
               refusal.english +
               ". The board was not opened. What to do: correct the file and run the check "
               "again.");
        return std::nullopt;
    }
    // The digest is taken from the same bytes that were parsed, not from a second reading, so the
    // report identifies exactly the limits used.
    const QByteArray digest = QCryptographicHash::hash(QByteArray(bytes.data(), int(bytes.size())),
                                                       QCryptographicHash::Sha256);
    return CheckInput{std::move(*limits), digest.toHex().toStdString()};
}

int runCheck(const ReaderOptions &options, const ReadingsOutput &output, const CheckInput &input,
             const std::string &version)
{
    // The start, the end and the simulated flag are left for the sink to fill in during the run.
    // options.check must hold a value, as it is dereferenced below.
    CheckRecord record;
    record.program = "torva5820-read";
    record.version = version;
    record.limitsFile = *options.check;
    record.limitsSha256 = input.sha256;
    record.serial = options.serial;
    record.operatorName = options.operatorName;
    // The sink's clock captures `times` by reference, so `times` is declared first and outlives
    // it.
    TimeColumn times(options.intervalMs, options.utc);
    CheckSink sink(
        input.limits, options.discard, options.passes, record, options.header,
        [&] { return times.next(); }, [] { return board::driverIsSimulated(); });
    // The reader's run, its passes those of every gain.
    ReaderOptions run = options;
    // The sink got the passes per gain, but the run needs them all: 3 gains with 2 discarded and
    // 10 measured make 36.
    run.passes = sink.totalPasses();
    return runReader(run, output, sink);
}

} // namespace reader
