// A scripted stand-in for the board's driver library: records every call and returns what the
// test script says. See driverdouble.h for the script.

#include "driverdouble.h"
#include "zb7730abi.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

struct Script {
    std::int32_t openResult = 1;
    std::int32_t handle = 0x2A5820;
    // Kept apart from adResult because any number, 0 included, can be a fixed result.
    bool fixedAD = false;
    std::int32_t adResult = 0;
    long adDelayMilliseconds = 0;
    long slowPass = -1; // none
    long slowPassMilliseconds = 0;
    long closeDelayMilliseconds = 0;
    std::string logPath;
    std::string closingPath;
    // When not empty, these take precedence over both the fixed result and the default pattern.
    std::vector<std::int32_t> adResults;
};

Script script;
// Makes the first driver call read the environment, so a program that never calls
// ZB7730Double_Reset still gets its script.
bool scriptRead = false;
std::vector<ZB7730DoubleCall> calls;
bool recording = true;
// Conversions since the last reset, not since the last open: the pass number and the position in
// adResults both derive from it.
long adCalls = 0;

std::int32_t numberFromEnvironment(const char *name, std::int32_t fallback)
{
    const char *text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char *end = nullptr;
    // Base 0 takes the base from the prefix, so a leading 0 means octal: "010" gives 8.
    const long long value = std::strtoll(text, &end, 0);
    if (*end != '\0') {
        std::fprintf(stderr, "driver double: %s=\"%s\" is not a number\n", name, text);
        std::abort();
    }
    // Keeping the low 32 bits lets hex set the sign bit: 0xFFFFFFFF becomes -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

void readScript()
{
    // Starting from a fresh Script also drops what the setters left, adResults included.
    script = Script{};
    script.openResult = numberFromEnvironment("ZB7730_DOUBLE_OPEN_RESULT", script.openResult);
    script.handle = numberFromEnvironment("ZB7730_DOUBLE_HANDLE", script.handle);
    script.fixedAD = std::getenv("ZB7730_DOUBLE_AD_RESULT") != nullptr;
    script.adResult = numberFromEnvironment("ZB7730_DOUBLE_AD_RESULT", 0);
    script.adDelayMilliseconds = numberFromEnvironment("ZB7730_DOUBLE_AD_DELAY_MS", 0);
    script.slowPass = numberFromEnvironment("ZB7730_DOUBLE_SLOW_PASS", -1);
    script.slowPassMilliseconds = numberFromEnvironment("ZB7730_DOUBLE_SLOW_PASS_MS", 0);
    script.closeDelayMilliseconds = numberFromEnvironment("ZB7730_DOUBLE_CLOSE_DELAY_MS", 0);
    if (const char *log = std::getenv("ZB7730_DOUBLE_LOG"))
        script.logPath = log;
    if (const char *closing = std::getenv("ZB7730_DOUBLE_CLOSING"))
        script.closingPath = closing;
    scriptRead = true;
}

const Script &currentScript()
{
    if (!scriptRead)
        readScript();
    return script;
}

// `arguments` is how many of a, b and c reach the log line; the call kept in memory holds all
// three, with 0 for those the entry point lacks.
void record(const char *entryPoint, std::int32_t a, std::int32_t b, std::int32_t c, int arguments,
            std::int32_t result)
{
    ZB7730DoubleCall call{};
    // The struct starts zeroed and the last byte is never copied over, so the name stays
    // null-terminated.
    std::strncpy(call.entryPoint, entryPoint, sizeof call.entryPoint - 1);
    call.arguments[0] = a;
    call.arguments[1] = b;
    call.arguments[2] = c;
    call.result = result;
    call.monotonicNanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
    // Turning recording off stops only this list from growing; the log file still gets its line.
    if (recording)
        calls.push_back(call);

    if (script.logPath.empty())
        return;
    // Opened and closed for each call, so a line is complete in the file even if the program is
    // killed later. Appending keeps the lines already there.
    if (std::FILE *log = std::fopen(script.logPath.c_str(), "a")) {
        std::fprintf(log, "%lld %s", static_cast<long long>(call.monotonicNanoseconds), entryPoint);
        const std::int32_t values[3] = {a, b, c};
        for (int i = 0; i < arguments; ++i)
            std::fprintf(log, " %d", values[i]);
        std::fprintf(log, " -> %d\n", result);
        std::fclose(log);
    }
}

// Unused in the build without ZB7730_AD.
[[maybe_unused]] std::int32_t scriptedConversion(std::int32_t channel, std::int16_t gain)
{
    // Taken before the count moves on: calls 0 to 31 are pass 0, and call 32 starts pass 1.
    const long pass = adCalls / 32;
    const long index = adCalls++;
    // With three results, the fourth call (index 3) gets the first one again.
    if (!script.adResults.empty())
        return script.adResults[static_cast<size_t>(index) % script.adResults.size()];
    if (script.fixedAD)
        return script.adResult;
    // Channel 5 at gain 2 in pass 13 gives 500 + 20 + 3 = 523 (0x20B), so 0x7ABCF20B. The sum must
    // stay below 4096, or it would carry into the fixed upper bits.
    return static_cast<std::int32_t>(
        0x7ABCF000u | static_cast<std::uint32_t>(channel * 100 + gain * 10 + pass % 10));
}

} // namespace

extern "C" {

#ifdef ZB7730_DOUBLE_NEEDS_DEPENDENCY
// From another library (tests/driverdouble/dependency.cpp), called only in a conversion: a
// loader that binds it lazily would fail in the middle of a run.
int ZB7730Dependency_Settle(int channel);
#endif

ZB7730_EXPORT std::int32_t ZB7730_CALL ZB7730_Open(std::int32_t *handle, std::int32_t index)
{
    const Script &s = currentScript();
    // Read before it is overwritten, so the record shows what the caller passed in; a null pointer
    // is recorded as 0.
    const std::int32_t before = handle ? *handle : 0;
    // Written whatever the scripted result is, even one that reports failure.
    if (handle)
        *handle = s.handle;
    record("ZB7730_Open", before, index, 0, 2, s.openResult);
    return s.openResult;
}

#ifndef ZB7730_DOUBLE_WITHOUT_AD
ZB7730_EXPORT std::int32_t ZB7730_CALL ZB7730_AD(std::int32_t handle, std::int32_t channel,
                                                 std::int16_t gain)
{
    const Script &s = currentScript();
    if (s.adDelayMilliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(s.adDelayMilliseconds));
    // Must run before scriptedConversion counts this call: for slow pass 2 it matches when adCalls
    // is 95, the 32nd conversion of that pass. The wait adds to the ordinary delay.
    if (s.slowPass >= 0 && adCalls == s.slowPass * 32 + 31)
        std::this_thread::sleep_for(std::chrono::milliseconds(s.slowPassMilliseconds));
#ifdef ZB7730_DOUBLE_NEEDS_DEPENDENCY
    // Hands the channel back unchanged; the call is there to make this build import from the other
    // library.
    channel = ZB7730Dependency_Settle(channel);
#endif
    const std::int32_t result = scriptedConversion(channel, gain);
    record("ZB7730_AD", handle, channel, gain, 3, result);
    return result;
}
#endif

#ifndef ZB7730_DOUBLE_WITHOUT_CLOSE
ZB7730_EXPORT std::int32_t ZB7730_CALL ZB7730_Close(std::int32_t handle)
{
    const Script &s = currentScript();
    // A test that must act while the board is being closed waits for this file.
    if (!s.closingPath.empty())
        if (std::FILE *closing = std::fopen(s.closingPath.c_str(), "w"))
            std::fclose(closing);
    if (s.closeDelayMilliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(s.closeDelayMilliseconds));
    // Recorded after the delay, so the timestamp marks the end of closing; the closing file marks
    // its beginning.
    record("ZB7730_Close", handle, 0, 0, 1, -1);
    return -1;
}
#endif

#ifdef ZB7730_DOUBLE_AS_SIMULATOR
ZB7730_EXPORT std::int32_t ZB7730_CALL ZB7730_IsSimulator()
{
    // Called for its side effect: if this is the first call, record would otherwise find no log
    // path yet.
    currentScript();
    const std::int32_t result = numberFromEnvironment("ZB7730_DOUBLE_IS_SIMULATOR", 1);
    record("ZB7730_IsSimulator", 0, 0, 0, 0, result);
    return result;
}
#endif

ZB7730_EXPORT void ZB7730Double_Reset()
{
    calls.clear();
    recording = true;
    adCalls = 0;
    readScript();
}

ZB7730_EXPORT void ZB7730Double_SetOpen(std::int32_t result, std::int32_t handle)
{
    // The environment has to be read first; otherwise the next driver call would read it and
    // overwrite the values set here.
    currentScript();
    script.openResult = result;
    script.handle = handle;
}

ZB7730_EXPORT void ZB7730Double_SetADResults(const std::int32_t *results, int count)
{
    currentScript();
    // The results are copied, so the caller's array need not outlive the call. A count of 0 or
    // less empties the list, and scriptedConversion falls back to the fixed result or the pattern.
    script.adResults.assign(results, results + (count > 0 ? count : 0));
}

ZB7730_EXPORT void ZB7730Double_SetRecording(bool on)
{
    recording = on;
}

ZB7730_EXPORT int ZB7730Double_CallCount()
{
    return static_cast<int>(calls.size());
}

ZB7730_EXPORT bool ZB7730Double_Call(int index, ZB7730DoubleCall *call)
{
    if (index < 0 || index >= static_cast<int>(calls.size()) || !call)
        return false;
    *call = calls[static_cast<size_t>(index)];
    return true;
}

} // extern "C"
