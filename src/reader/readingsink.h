#pragma once
// What a run's passes become on its output: a CSV line each, or --summary's table at the end.

#include "csvline.h"
#include "readeroptions.h"

#include <memory>
#include <string>

namespace reader
{

// The text to write before the first pass, after each pass and at the end of the run; empty
// text writes nothing.
class ReadingSink
{
public:
    virtual ~ReadingSink() = default;
    virtual std::string opening() = 0;
    // Whether pass() reads its time: a summary takes none, so that no pass spends the clock's
    // reading and its text on it.
    virtual bool writesTimes() const = 0;
    virtual std::string pass(const std::string &time, const acquisition::ChannelSamples &samples,
                             const PassReadouts &readouts) = 0;
    virtual std::string closing() = 0;
};

// The lines, or with --summary the table, of the channels that `options` asks for.
std::unique_ptr<ReadingSink> readingSink(const ReaderOptions &options);

} // namespace reader
