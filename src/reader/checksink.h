#pragma once
// A check's passes on the reader's grid: at each gain of the limits file, in ascending order, the
// passes that let the input settle read and thrown away, then the passes measured, each check's
// channel tallied; at the end the report and the verdict.

#include "checkreport.h"
#include "limitsfile.h"
#include "readingsink.h"

#include <functional>
#include <string>
#include <vector>

namespace reader
{

class CheckSink final : public ReadingSink
{
public:
    // `discard` passes thrown away and `passes` measured at each gain; the report with its header
    // row when `header`. `now` gives the present moment as the time column writes it, and
    // `simulated` whether the driver is the simulated board, asked once the board is open.
    CheckSink(const LimitsFile &limits, long long discard, long long passes, CheckRecord record,
              bool header, std::function<std::string()> now, std::function<bool()> simulated);

    // The passes of the whole check, at every gain.
    long long totalPasses() const;

    std::string opening() override;
    std::string pass(const acquisition::ChannelSamples &samples) override;
    std::string closing() override;
    std::int16_t nextGain(std::int16_t asked) override;
    std::string lastWords(bool finished) override;
    int status() const override;

    // Each check as the passes so far leave it, in the order measured.
    std::vector<CheckOutcome> outcomes() const;

private:
    struct GainGroup {
        std::int16_t gainCode;
        size_t first, end; // its checks' range in `checks`
    };
    std::vector<Check> checks;
    std::vector<CodeTally> tallies;
    std::vector<GainGroup> groups;
    long long discard, passes;
    CheckRecord record;
    bool header;
    std::function<std::string()> now;
    std::function<bool()> simulated;
    long long taken = 0; // passes taken so far
};

} // namespace reader
