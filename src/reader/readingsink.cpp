#include "readingsink.h"

#include "csvline.h"
#include "summary.h"
#include "timecolumn.h"

namespace reader
{

namespace
{

// A CSV line a pass, its time taken as the pass begins.
class LineSink final : public ReadingSink
{
public:
    explicit LineSink(const ReaderOptions &options)
        : options(options), times(options.intervalMs, options.utc)
    {
    }
    std::string opening() override
    {
        return options.header ? csvHeader(options.channels) : std::string();
    }
    void passBegins() override { started = times.next(); }
    std::string pass(const acquisition::ChannelSamples &samples) override
    {
        return csvLine(started, samples, options.channels);
    }
    std::string closing() override { return {}; }

private:
    const ReaderOptions &options;
    TimeColumn times;
    std::string started; // the time of the pass under way
};

// No time and no text a pass: each channel's figures, written once as a table at the end.
class SummarySink final : public ReadingSink
{
public:
    explicit SummarySink(const ReaderOptions &options)
        : summary(options.channels), header(options.header)
    {
    }
    std::string opening() override { return {}; }
    std::string pass(const acquisition::ChannelSamples &samples) override
    {
        summary.add(samples);
        return {};
    }
    std::string closing() override { return summary.table(header); }

private:
    Summary summary;
    bool header;
};

} // namespace

std::unique_ptr<ReadingSink> readingSink(const ReaderOptions &options)
{
    if (options.summary)
        return std::make_unique<SummarySink>(options);
    return std::make_unique<LineSink>(options);
}

} // namespace reader
