#include "readingsink.h"

#include "csvline.h"
#include "jsonline.h"
#include "stoprequests.h"
#include "summary.h"
#include "timecolumn.h"

namespace reader
{

namespace
{

// A CSV or JSON line a pass, its time taken as the pass begins.
class LineSink final : public ReadingSink
{
public:
    LineSink(const ReaderOptions &options, bool header)
        : options(options), times(options.intervalMs, options.utc),
          json(options.format == OutputFormat::JsonLines), header(header && !json)
    {
    }
    std::string opening() override { return header ? csvHeader(options.channels) : std::string(); }
    void passBegins() override { started = times.next(); }
    std::string pass(const acquisition::ChannelSamples &samples) override
    {
        return json ? jsonLine(started, samples, options.channels)
                    : csvLine(started, samples, options.channels);
    }
    std::string closing() override { return {}; }

private:
    const ReaderOptions &options;
    TimeColumn times;
    bool json;
    bool header;         // JSON Lines have none
    std::string started; // the time of the pass under way
};

// No time and no text a pass: each channel's figures, written once as a table at the end, then
// on standard error how the run ended.
class SummarySink final : public ReadingSink
{
public:
    SummarySink(const ReaderOptions &options, bool header)
        : summary(options.channels), header(header), options(options)
    {
    }
    std::string opening() override { return {}; }
    std::string pass(const acquisition::ChannelSamples &samples) override
    {
        summary.add(samples);
        return {};
    }
    std::string closing() override
    {
        return options.format == OutputFormat::JsonLines ? summary.jsonLines()
                                                         : summary.table(header);
    }
    std::string lastWords(bool finished) override
    {
        const int stop = stopRequest();
        // A run that did not finish without a stop request lost its output: no table to speak of.
        if (!finished && !stop)
            return {};
        const bool limited = options.passes > 0 || options.durationNs > 0;
        const SummaryEnd end = !finished ? SummaryEnd::Stopped
                               : options.passes > 0 && summary.passes() == options.passes
                                   ? SummaryEnd::Passes
                                   : SummaryEnd::Duration;
        return summaryEnding(summary.passes(), end, limited, stopName(stop));
    }

private:
    Summary summary;
    bool header;
    // A reference, so the options passed to readingSink must outlive the sink.
    const ReaderOptions &options;
};

} // namespace

std::unique_ptr<ReadingSink> readingSink(const ReaderOptions &options, bool header)
{
    if (options.summary)
        return std::make_unique<SummarySink>(options, header);
    return std::make_unique<LineSink>(options, header);
}

} // namespace reader
