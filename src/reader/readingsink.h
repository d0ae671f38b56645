#pragma once
// What a run's passes become on its output: a CSV or JSON line each, --summary's table at the end,
// or
// --check's report (checksink.h).

#include "acquisitionpass.h"
#include "readeroptions.h"

#include <cstdint>
#include <memory>
#include <string>

namespace reader
{

// The text to write before the first pass, after each pass and at the end of the run; empty
// text writes nothing. Each pass is given as its raw samples: a sink formats only what it writes.
class ReadingSink
{
public:
    virtual ~ReadingSink() = default;
    virtual std::string opening() = 0;
    // As a pass begins, before its channels are read: where a sink that writes times takes it.
    virtual void passBegins() {}
    virtual std::string pass(const acquisition::ChannelSamples &samples) = 0;
    virtual std::string closing() = 0;
    // The gain code of the next pass: `asked`, --gain's, unless the sink plans the gains itself.
    virtual std::int16_t nextGain(std::int16_t asked) { return asked; }
    // What to say last on standard error once the board is closed, `finished` unless a stop
    // request or a closed output cut the run short; and the exit status of a run that ended as
    // asked.
    virtual std::string lastWords(bool /*finished*/) { return {}; }
    virtual int status() const { return 0; }
};

// The lines, or with --summary the table, of the channels that `options` asks for, in its
// --format; the header first only where `header`, --header's unless the lines go on after a
// file's own.
std::unique_ptr<ReadingSink> readingSink(const ReaderOptions &options, bool header);

} // namespace reader
