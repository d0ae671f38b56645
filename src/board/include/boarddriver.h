#pragma once
// The program's three calls into the board driver library, and whether it is the simulated board.
// The library is loaded at the first call and each entry point is looked up at its own first call
// (or all at once, through resolveAllEntryPoints); a missing library or entry point is reported
// through the failure handler and ends the program.

#include <cstdint>
#include <string>

namespace board
{

// Low 16 bits of the driver's result: nonzero means the board was opened and `handle` holds it.
std::int16_t ZB7730_Open(std::int32_t &handle, std::int32_t index);

// One conversion: the low 16 bits of the driver's result, sign-extended.
std::int16_t ZB7730_AD(std::int32_t handle, std::int32_t channel, std::int16_t gainCode);

// Closes the board session; the driver's result is ignored.
void ZB7730_Close(std::int32_t handle);

// Loads the library and looks up all three entry points now, in the order Open, AD, Close, for a
// caller that must not open the board unless it can also close it. A missing one ends the program
// as at its first call.
void resolveAllEntryPoints();

// Whether the driver is the simulated board rather than a real board's: only the simulated board
// exports ZB7730_IsSimulator, and it says so through it. Asked once the board is open; the answer
// is kept.
bool driverIsSimulated();

// A missing library or entry point is written to standard error, then handed to this handler to
// show the user; the program ends with DriverFailureStatus once it returns.
constexpr int DriverFailureStatus = 1;
using DriverFailureHandler = void (*)(const std::string &report);
void setDriverFailureHandler(DriverFailureHandler handler);

} // namespace board
