// The simulated board's clock, set by its test: the board is sampled at the times the test names
// (a second apart, as the panel samples it) without the test waiting for them.

#include "drivenclock.h"
#include "simulatedclock.h"
#include "zb7730abi.h"

namespace
{

std::chrono::microseconds elapsed{0};

} // namespace

namespace simulated
{

Clock::time_point now()
{
    return Clock::time_point(elapsed);
}

void pass(std::chrono::microseconds duration)
{
    elapsed += duration;
}

} // namespace simulated

extern "C" {

ZB7730_EXPORT void ZB7730Sim_SetMicroseconds(std::int64_t microseconds)
{
    elapsed = std::chrono::microseconds(microseconds);
}

ZB7730_EXPORT std::int64_t ZB7730Sim_Microseconds()
{
    return elapsed.count();
}

} // extern "C"
