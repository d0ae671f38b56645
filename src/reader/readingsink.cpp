/*
 * Turns passes into text in one of two ways: a CSV line for each pass as it comes, or statistics
 * gathered silently and written as one table at the end. Both kinds answer the same calls, and
 * return an empty string when they have nothing to write.
 */
#include "readingsink.h"

#include "summary.h"

namespace reader
{

namespace
{

class LineSink final : public ReadingSink
{
public:
    explicit LineSink(const ReaderOptions &options) : options(options) {}
    std::string opening() override
    {
        return options.header ? csvHeader(options.channels) : std::string();
    }
    bool writesTimes() const override { return true; }
    std::string pass(const std::string &time, const acquisition::ChannelSamples &,
                     const PassReadouts &readouts) override
    {
        return csvLine(time, readouts, options.channels);
    }
    std::string closing() override { return {}; }

private:
    // A reference, so the options passed to readingSink must outlive the sink.
    const ReaderOptions &options;
};

class SummarySink final : public ReadingSink
{
public:
    explicit SummarySink(const ReaderOptions &options)
        : summary(options.channels), header(options.header)
    {
    }
    // The column names wait for closing(), which writes them with the table if `header` is set.
    std::string opening() override { return {}; }
    bool writesTimes() const override { return false; }
    std::string pass(const std::string &, const acquisition::ChannelSamples &samples,
                     const PassReadouts &) override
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
