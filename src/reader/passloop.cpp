#include "passloop.h"

#include <algorithm>
#include <limits>

namespace reader
{

PassLoopResult runPasses(PassTimer &timer, PassDuration interval, PassLimit limit,
                         const std::function<bool()> &pass,
                         const std::function<void(long long, PassDuration)> &firstOverrun,
                         const PassProgress &progress)
{
    PassLoopResult result;
    PassInstant told = PassInstant::max(); // when `progress` asked to be told next
    const long long passes = limit.passes;
    const PassInstant first = timer.now();
    // The first grid point at or past the duration, when there is one.
    PassDuration::rep endPoint = std::numeric_limits<PassDuration::rep>::max();
    if (limit.duration > PassDuration::zero() && interval > PassDuration::zero())
        endPoint =
            limit.duration / interval + (limit.duration % interval > PassDuration::zero() ? 1 : 0);
    for (PassDuration::rep point = 0; passes == 0 || result.written < passes;) {
        // Each deadline is reckoned from the first pass, never from the last, so that no error
        // adds up over a run; without an interval, a pass is due as the one before ends.
        const PassInstant due =
            interval > PassDuration::zero() ? first + point * interval : timer.now();
        if (limit.duration > PassDuration::zero() && due - first >= limit.duration)
            break;
        // The wait wakes for `progress` on the way, at each instant it asks for.
        bool going = true;
        while (going && told < due) {
            going = timer.waitUntil(told);
            if (going)
                told = progress(result, timer.now());
        }
        if (!going || !timer.waitUntil(due)) {
            result.stopped = true;
            break;
        }
        if (!pass()) {
            result.outputFailed = true;
            break;
        }
        ++result.written;
        const PassInstant now = timer.now();
        result.longestPass = std::max(result.longestPass, now - due);
        if (passes != 0 && result.written == passes)
            break;
        // The first grid point at or after now; those in between fell due during the pass.
        PassDuration::rep next = point + 1;
        if (interval > PassDuration::zero() && now > first + next * interval) {
            const PassDuration since = now - first;
            next = since / interval + (since % interval > PassDuration::zero() ? 1 : 0);
            // Only points before the end count as skipped: the run would not have taken those
            // past it.
            const long long skipped = std::min(next, endPoint) - point - 1;
            if (skipped > 0 && result.skipped == 0)
                firstOverrun(skipped, now - due);
            result.skipped += std::max(skipped, 0LL);
        }
        point = next;
        if (progress)
            told = progress(result, timer.now());
    }
    return result;
}

} // namespace reader
