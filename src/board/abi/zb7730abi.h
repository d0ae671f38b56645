#pragma once
// The C interface of the board's driver library, as the program declares it. The simulated board
// and the test doubles export these same three functions; the simulated board exports a fourth,
// which the maker's driver does not have.

#include <cstdint>

#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#define ZB7730_CALL __stdcall
#else
#define ZB7730_CALL
#endif

#if defined(_WIN32)
#define ZB7730_EXPORT __declspec(dllexport)
#else
#define ZB7730_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// Opens board `index`, writing its handle through `handle`. Low 16 bits nonzero: board opened.
using ZB7730_OpenFn = std::int32_t(ZB7730_CALL *)(std::int32_t *handle, std::int32_t index);
// One conversion of `channel` at gain code `gain` (0..3 for 1, 2, 4, 8); raw code in the low 16
// bits.
using ZB7730_ADFn = std::int32_t(ZB7730_CALL *)(std::int32_t handle, std::int32_t channel,
                                                std::int16_t gain);
// Releases the board; the result carries nothing the program uses.
using ZB7730_CloseFn = std::int32_t(ZB7730_CALL *)(std::int32_t handle);
// The simulated board's alone: nonzero says that the readings are simulated. Looked up, and
// called, only once the board is open; a library without it is a real board's driver.
using ZB7730_IsSimulatorFn = std::int32_t(ZB7730_CALL *)();
}
