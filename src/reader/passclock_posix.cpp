#include "passclock.h"

namespace reader
{

QDateTime passTime(bool utc)
{
    if (utc)
        return QDateTime::currentDateTimeUtc();
    // Qt takes both the time and its offset from the C library's local time, TZ included.
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc());
}

} // namespace reader
