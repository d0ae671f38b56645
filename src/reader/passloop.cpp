#include "passloop.h"

#include <algorithm>

namespace reader
{

PassLoopResult runPasses(PassTimer &timer, PassDuration interval, long long passes,
                         const std::function<bool()> &pass,
                         const std::function<void(long long, PassDuration)> &firstOverrun)
{
    PassLoopResult result;
    const PassInstant first = timer.now();
    for (PassDuration::rep point = 0; passes == 0 || result.written < passes;) {
        // Each deadline is reckoned from the first pass, never from the last, so that no error
        // adds up over a run; without an interval, a pass is due as the one before ends.
        const PassInstant due =
            interval > PassDuration::zero() ? first + point * interval : timer.now();
        if (!timer.waitUntil(due)) {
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
            if (result.skipped == 0)
                firstOverrun(next - point - 1, now - due);
            result.skipped += next - point - 1;
        }
        point = next;
    }
    return result;
}

} // namespace reader
