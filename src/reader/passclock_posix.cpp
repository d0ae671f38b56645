#include "passclock.h"

#include <ctime>

namespace reader
{

long long wallClockMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

int utcOffsetSecondsAt(long long utcMicroseconds)
{
    // POSIX leaves localtime_r free not to read TZ; tzset reads it.
    tzset();
    const time_t seconds = time_t(utcMicroseconds / 1000000);
    tm local{};
    if (!localtime_r(&seconds, &local))
        return 0;
    return int(local.tm_gmtoff);
}

} // namespace reader
