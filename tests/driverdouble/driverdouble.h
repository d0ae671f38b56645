#pragma once
// Control interface of the scripted driver double, for tests that load it in-process. The double
// also takes its script from the environment, for tests that run the real program:
//   ZB7730_DOUBLE_OPEN_RESULT    result of ZB7730_Open (default 1; decimal, or 0x hex)
//   ZB7730_DOUBLE_HANDLE         handle that ZB7730_Open writes (default 0x2A5820)
//   ZB7730_DOUBLE_AD_RESULT      fixed result of every ZB7730_AD (default: see below)
//   ZB7730_DOUBLE_AD_DELAY_MS    time each ZB7730_AD takes (default 0)
//   ZB7730_DOUBLE_SLOW_PASS      the pass, counted from 0, whose last ZB7730_AD takes
//   ZB7730_DOUBLE_SLOW_PASS_MS   this much longer (default: none)
//   ZB7730_DOUBLE_CLOSE_DELAY_MS time ZB7730_Close takes (default 0)
//   ZB7730_DOUBLE_CLOSING        file that ZB7730_Close creates as it begins, before that time
//   ZB7730_DOUBLE_LOG            file that gets one line per call, written as the call returns:
//                                "<monotonic ns> <entry point> <arguments...> -> <result>"
//   ZB7730_DOUBLE_IS_SIMULATOR   result of ZB7730_IsSimulator (default 1), read at each call, in
//                                the build that stands in for the simulated board; the others,
//                                like a maker's driver, have no such entry point
// By default ZB7730_AD returns 0x7ABCF000 | (channel * 100 + gain * 10 + pass % 10), pass being
// the number of whole passes of 32 conversions before this call: every bit above the 12 that
// carry the reading set, in the 16-bit code and beyond it, as a real driver may leave them, and a
// reading that tells channel, gain and pass apart.

#include <cstdint>

extern "C" {

struct ZB7730DoubleCall {
    char entryPoint[24]; // "ZB7730_Open", "ZB7730_AD", "ZB7730_Close" or "ZB7730_IsSimulator"
    std::int32_t arguments[3];
    std::int32_t result;
    std::int64_t monotonicNanoseconds;
};

// Forgets all calls and takes the script from the environment again.
using ZB7730Double_ResetFn = void (*)();
// Result of ZB7730_Open and the handle that it writes.
using ZB7730Double_SetOpenFn = void (*)(std::int32_t result, std::int32_t handle);
// Results of successive ZB7730_AD calls, repeated cyclically; count 0 restores the default.
using ZB7730Double_SetADResultsFn = void (*)(const std::int32_t *results, int count);
// Whether calls are kept for ZB7730Double_Call (they are after a reset); long runs turn it off.
using ZB7730Double_SetRecordingFn = void (*)(bool recording);
using ZB7730Double_CallCountFn = int (*)();
// Copies call `index` (0 = first) into `call`; false if there is no such call.
using ZB7730Double_CallFn = bool (*)(int index, ZB7730DoubleCall *call);
}
