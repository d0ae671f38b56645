#include "simulatedclock.h"

namespace simulated
{

Clock::time_point now()
{
    return Clock::now();
}

void pass(std::chrono::microseconds duration)
{
    // A conversion takes microseconds: far below what sleeping can resolve, so spin.
    const auto done = Clock::now() + duration;
    while (Clock::now() < done) {
    }
}

} // namespace simulated
