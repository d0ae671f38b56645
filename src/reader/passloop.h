#pragma once
// The reader's timing: passes on a grid of fixed steps from the first, a point that falls due
// while a pass runs skipped rather than made up, and the points skipped counted. Time comes from
// a PassTimer, so that a test can drive it.

#include <chrono>
#include <functional>

namespace reader
{

using PassInstant = std::chrono::steady_clock::time_point;
using PassDuration = std::chrono::steady_clock::duration;

// What the pass loop needs of time.
class PassTimer
{
public:
    virtual ~PassTimer() = default;
    virtual PassInstant now() = 0;
    // Waits until `deadline` or a stop request, whichever comes first; false on a stop request.
    virtual bool waitUntil(PassInstant deadline) = 0;
};

struct PassLoopResult {
    long long written = 0;      // passes whose line was written
    long long skipped = 0;      // grid points passed over in all
    PassDuration longestPass{}; // from a pass's grid point to its line written
    bool stopped = false;       // a stop request ended the run
    bool outputFailed = false;  // a pass's line could not be written
};

// When a run ends, besides a stop request or a failed output: after `passes` passes, and before
// the first pass due `duration` or more after the first pass's start; 0 for either: no limit.
struct PassLimit {
    long long passes = 0;
    PassDuration duration{};
};

// What a run shows as it goes, told of the run so far at `now`: after each pass but the last, and
// while the loop waits, at the instant it last asked for; it gives the instant it next asks to be
// told at (PassInstant::max() for none). A status line redrawn each second, whatever the interval.
using PassProgress = std::function<PassInstant(const PassLoopResult &, PassInstant now)>;

// Runs passes up to `limit`, the k-th due at the first pass's start plus k times `interval`.
// `pass` reads and writes one pass, false when its output failed. After a pass, the next is due at
// the first grid point not already past; `firstOverrun` hears of the first pass that ran over one,
// with the points skipped and how long that pass took; `progress`, if given, of the run so far.
// With no interval, each pass is due as the one before ends, and one due at the duration or later
// is not taken.
PassLoopResult
runPasses(PassTimer &timer, PassDuration interval, PassLimit limit,
          const std::function<bool()> &pass,
          const std::function<void(long long skipped, PassDuration took)> &firstOverrun,
          const PassProgress &progress = {});

} // namespace reader
