#pragma once
// The clock of the test's build of the simulated board, which stands still until the test sets
// it: time in microseconds, from an origin of its own. A conversion moves it on by the time one
// takes.

#include <cstdint>

extern "C" {
using ZB7730Sim_SetMicrosecondsFn = void (*)(std::int64_t microseconds);
using ZB7730Sim_MicrosecondsFn = std::int64_t (*)();
}
