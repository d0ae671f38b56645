#pragma once
// The CSV's time column: each pass's time in ISO 8601 with its offset from UTC, in one unit for
// the whole run, and each later than the one before.

#include <optional>
#include <string>

namespace reader
{

// A time's last digit, in microseconds.
enum class TimeUnit : long long { Millisecond = 1000, Microsecond = 1 };

// Milliseconds where passes are due 2 ms apart or more; microseconds at an interval of 0 or 1 ms,
// where two passes can start within one millisecond.
TimeUnit timeUnitFor(long long intervalMs);

// "2026-12-25T14:03:01.123+05:30": `utcMicroseconds` (since 1970 in UTC) cut to `unit`, in local
// time `offsetSeconds` east of UTC with that offset; with `utc`, in UTC ending "Z".
std::string timeText(long long utcMicroseconds, int offsetSeconds, TimeUnit unit, bool utc);

// Each pass's moment: the clock's reading cut to whole units, or one unit past the pass before
// where that is not later (a clock coarser than the unit, or one set back).
class PassMoments
{
public:
    explicit PassMoments(TimeUnit unit) : unit(static_cast<long long>(unit)) {}
    // The moment in microseconds since 1970 for a pass begun at clock reading `clockMicroseconds`.
    long long next(long long clockMicroseconds);

private:
    long long unit;
    std::optional<long long> previousUnits;
};

// A run's time column, from the wall clock and the local zone (passclock.h).
class TimeColumn
{
public:
    TimeColumn(long long intervalMs, bool utc) : unit(timeUnitFor(intervalMs)), utc(utc) {}
    // The time of a pass that begins now.
    std::string next();

private:
    TimeUnit unit;
    bool utc;
    PassMoments moments{unit};
};

} // namespace reader
