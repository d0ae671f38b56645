#pragma once
// The reader's run: the board opened once, the passes read onto the output through a sink, the
// board closed once, and the run's exit status (exitstatus.h).

#include "readeroptions.h"
#include "readingsink.h"
#include "readingsoutput.h"

namespace reader
{

// Opens the board once, reads the passes that `options` asks for onto `output` as CSV and closes
// the board once, however the run ends. Returns the exit status.
int runReader(const ReaderOptions &options, const ReadingsOutput &output);

// The same run, its passes' gains and what they become given by `sink`, as a check's are.
int runReader(const ReaderOptions &options, const ReadingsOutput &output, ReadingSink &sink);

} // namespace reader
