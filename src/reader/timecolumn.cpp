/*
 * Turns the wall clock into the text of each pass's time. TimeColumn::next passes the clock's
 * reading through PassMoments, which cuts it to the unit and keeps it rising, then finds the local
 * offset for that moment and has timeText write it. The last moment is the only state carried from
 * pass to pass.
 */
#include "timecolumn.h"

#include "passclock.h"

#include <QDate>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace reader
{

namespace
{

constexpr long long MicrosecondsPerSecond = 1000000;
constexpr long long MicrosecondsPerDay = 86400 * MicrosecondsPerSecond;
constexpr qint64 JulianDayOf1970 = 2440588;

// Division rounding towards minus infinity, so that a moment before 1970 still falls in its day.
long long floorDivide(long long value, long long divisor)
{
    // C++ division cuts towards zero: -1 / 86400000000 is 0 with remainder -1, and the 1 taken off
    // gives day -1.
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

} // namespace

TimeUnit timeUnitFor(long long intervalMs)
{
    return intervalMs >= 2 ? TimeUnit::Millisecond : TimeUnit::Microsecond;
}

std::string timeText(long long utcMicroseconds, int offsetSeconds, TimeUnit unit, bool utc)
{
    const long long local = utcMicroseconds + (utc ? 0 : offsetSeconds * MicrosecondsPerSecond);
    const long long day = floorDivide(local, MicrosecondsPerDay);
    // Lies from 0 to one microsecond short of a day, before 1970 too, because `day` was rounded
    // down.
    const long long ofDay = local - day * MicrosecondsPerDay;
    const long long second = ofDay / MicrosecondsPerSecond;
    const long long fraction = ofDay % MicrosecondsPerSecond;
    const QDate date = QDate::fromJulianDay(JulianDayOf1970 + day);
    char text[48];
    int length =
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02lld:%02lld:%02lld", date.year(),
                      date.month(), date.day(), second / 3600, second / 60 % 60, second % 60);
    if (unit == TimeUnit::Millisecond)
        length +=
            std::snprintf(text + length, sizeof text - size_t(length), ".%03lld", fraction / 1000);
    else
        length += std::snprintf(text + length, sizeof text - size_t(length), ".%06lld", fraction);
    if (utc)
        return std::string(text, size_t(length)) + 'Z';
    // The offset always, +00:00 included: "Z" would read as --utc.
    const int east = std::abs(offsetSeconds);
    // The sign is written apart from the digits, so -1800 seconds gives -00:30, where the hours
    // alone would lose it.
    length += std::snprintf(text + length, sizeof text - size_t(length), "%c%02d:%02d",
                            offsetSeconds < 0 ? '-' : '+', east / 3600, east / 60 % 60);
    if (east % 60 != 0)
        length += std::snprintf(text + length, sizeof text - size_t(length), ":%02d", east % 60);
    return std::string(text, size_t(length));
}

long long PassMoments::next(long long clockMicroseconds)
{
    long long units = floorDivide(clockMicroseconds, unit);
    // With a unit of 1000, a reading of 5000400 after a pass at 5000 units gives 5001, returned as
    // 5001000. If the clock is set back, times go on one unit a pass until it catches up.
    if (previousUnits)
        units = std::max(units, *previousUnits + 1);
    previousUnits = units;
    return units * unit;
}

std::string TimeColumn::next()
{
    // The offset is looked up for the moment written, which may lie past the clock's reading.
    const long long moment = moments.next(wallClockMicroseconds());
    return timeText(moment, utc ? 0 : utcOffsetSecondsAt(moment), unit, utc);
}

} // namespace reader
