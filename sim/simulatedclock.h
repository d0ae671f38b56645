#pragma once
// The simulated board's time: the steady clock in the board beside the panel
// (simulatedclock_steady.cpp), a clock that its test sets in the test's build of the board.

#include <chrono>

namespace simulated
{

using Clock = std::chrono::steady_clock;

Clock::time_point now();

// Lets `duration` pass on the board's clock, as one conversion does.
void pass(std::chrono::microseconds duration);

} // namespace simulated
