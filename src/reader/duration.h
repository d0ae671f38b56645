#pragma once
// --duration's grammar: a time in the form that timeout(1) takes.

#include "optiontext.h"

#include <optional>
#include <string>

namespace reader
{

// `text` ("10", "1.5m", "2h", "0.25d") in nanoseconds, a fraction of one rounded up, at most
// MaxDurationNs; or why it is not a time, naming the option as it was `spelled`.
std::optional<Refusal> readDuration(const std::string &spelled, const std::string &text,
                                    long long &nanoseconds);

} // namespace reader
