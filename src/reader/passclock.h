#pragma once
// The wall clock and the local zone that a pass's time comes from (one source file per
// platform).

namespace reader
{

// Now, in microseconds since 1970 in UTC, as finely as the system's clock gives it.
long long wallClockMicroseconds();

// How far local time is east of UTC, in seconds, at `utcMicroseconds`: in the zone that TZ
// names, else the system's own, on Linux; in Windows' own zone on Windows.
int utcOffsetSecondsAt(long long utcMicroseconds);

} // namespace reader
