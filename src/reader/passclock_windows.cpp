#include "passclock.h"

#include <windows.h>

namespace reader
{

namespace
{

QDateTime fromSystemTime(const SYSTEMTIME &time, Qt::TimeSpec timeSpec, int offsetSeconds = 0)
{
    return QDateTime(QDate(time.wYear, time.wMonth, time.wDay),
                     QTime(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds), timeSpec,
                     offsetSeconds);
}

} // namespace

QDateTime passTime(bool utc)
{
    // One reading of the clock in UTC, turned into local time by Windows' own time zone. The C
    // runtime's local time would follow TZ where it can parse it and Windows where it cannot, so
    // a time and its offset could come from two different zones.
    SYSTEMTIME now;
    GetSystemTime(&now);
    const QDateTime universal = fromSystemTime(now, Qt::UTC);
    SYSTEMTIME local;
    if (utc || !SystemTimeToTzSpecificLocalTime(nullptr, &now, &local))
        return universal;
    const QDateTime localAsUtc = fromSystemTime(local, Qt::UTC);
    return fromSystemTime(local, Qt::OffsetFromUTC, int(universal.secsTo(localAsUtc)));
}

} // namespace reader
