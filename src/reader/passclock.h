#pragma once
// When a pass starts, as its CSV line gives it (one source file per platform).

#include <QDateTime>

namespace reader
{

// Now, in UTC with `utc`, otherwise in local time with its offset from UTC. The local time and
// its offset come from one reading of one clock and one time zone, the system's own.
QDateTime passTime(bool utc);

} // namespace reader
