#include "passclock.h"

#include <windows.h>

namespace reader
{

namespace
{

// FILETIME counts 100 ns from 1601; from there to 1970 is 11644473600 s.
constexpr long long TicksPerMicrosecond = 10;
constexpr long long MicrosecondsFrom1601To1970 = 11644473600LL * 1000000;

using ReadSystemTime = void(WINAPI *)(LPFILETIME);

// Windows 8 and later read the clock to the microsecond; Windows 7 has only the coarse reading,
// in steps of some 15.6 ms, and no entry point for the fine one, so it is looked up.
ReadSystemTime systemTimeReader()
{
    const FARPROC precise =
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetSystemTimePreciseAsFileTime");
    if (!precise)
        return &GetSystemTimeAsFileTime;
    return reinterpret_cast<ReadSystemTime>(reinterpret_cast<void (*)()>(precise));
}

long long ticksOf(const FILETIME &time)
{
    return static_cast<long long>((ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

FILETIME fileTimeOf(long long ticks)
{
    FILETIME time;
    time.dwLowDateTime = DWORD(ULONGLONG(ticks) & 0xFFFFFFFF);
    time.dwHighDateTime = DWORD(ULONGLONG(ticks) >> 32);
    return time;
}

} // namespace

long long wallClockMicroseconds()
{
    static const ReadSystemTime read = systemTimeReader();
    FILETIME now;
    read(&now);
    return ticksOf(now) / TicksPerMicrosecond - MicrosecondsFrom1601To1970;
}

int utcOffsetSecondsAt(long long utcMicroseconds)
{
    // Windows' own zone, whatever TZ holds: the C runtime's local time would follow TZ where it
    // can parse it and Windows where it cannot, so that a time and its offset could come from two
    // different zones. Whole seconds on both sides, so that their difference is the offset.
    const FILETIME utcFile = fileTimeOf(
        (utcMicroseconds / 1000000 * 1000000 + MicrosecondsFrom1601To1970) * TicksPerMicrosecond);
    SYSTEMTIME utc, local;
    FILETIME localFile;
    if (!FileTimeToSystemTime(&utcFile, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
        !SystemTimeToFileTime(&local, &localFile))
        return 0;
    return int((ticksOf(localFile) - ticksOf(utcFile)) / (TicksPerMicrosecond * 1000000));
}

} // namespace reader
