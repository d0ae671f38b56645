#pragma once
// --duration's grammar: a time in the form that timeout(1) takes, a floating-point number as
// strtod reads it in the C locale, then an optional unit s, m, h or d.

#include "optiontext.h"

#include <optional>
#include <string>

namespace reader
{

// `text` ("10", "1.5m", "2h", "1e3", "0x10", "inf") in nanoseconds, exact, a fraction of one
// rounded up, at most MaxDurationNs; 0 for no limit, which 0 and an infinity both give, the
// infinity also setting `endless`. Or why it is not a time (not a number, NaN, negative, too
// long), naming the option as it was `spelled`.
std::optional<Refusal> readDuration(const std::string &spelled, const std::string &text,
                                    long long &nanoseconds, bool &endless);

} // namespace reader
