#pragma once
// The arithmetic of a check: a channel's readings at one gain against its expected level, its
// tolerance and the noise allowed. Levels are held exactly, in units of 10^-8 mV, and the readings
// as sums of their codes, so that a mean exactly at its tolerance passes and one a hair past it
// fails, whatever decimals the limits file wrote.

#include <cstdint>
#include <optional>
#include <string>

namespace reader
{

// A level's decimals: the readings, multiples of 1/256 mV, have at most 8.
constexpr int MillivoltDecimals = 8;
constexpr long long UnitsPerMillivolt = 100000000; // 10^8
// One code, 10000/4096 mV, in those units: 5^12.
constexpr long long UnitsPerCode = 244140625;
// The highest reading, code 4095: 9997.55859375 mV.
constexpr long long HighestReadingUnits = 4095 * UnitsPerCode;
// The most passes a check takes at one gain, which keeps the arithmetic exact.
constexpr long long MaxCheckPasses = 1000000;

// "2500", "0.9765625": `units` of 10^-8 mV as exact decimal text, without trailing zeros.
std::string millivoltText(long long units);

// What one check asks of a channel at one gain, in units of 10^-8 mV.
struct CheckLimits {
    long long expected = 0;
    long long tolerance = 0;
    std::optional<long long> maxStdev; // none: the noise is not checked
};

// A channel's readings at one gain as their 12-bit codes' count, sum and sum of squares.
class CodeTally
{
public:
    // One raw code, of which the low 12 bits are the reading.
    void add(double sample);
    long long count() const { return n; }
    long long sum() const { return codes; }
    long long sumOfSquares() const { return squares; }

private:
    long long n = 0, codes = 0, squares = 0;
};

// What the readings came to against the limits. Every figure is in millivolts, but errorLsb.
struct CheckFigures {
    double mean = 0;
    double error = 0;             // the mean less the expected level
    double errorLsb = 0;          // the same in codes of 10000/4096 mV
    std::optional<double> stdev;  // the sample standard deviation, for two passes or more
    bool withinTolerance = false; // |mean - expected| <= tolerance
    bool quietEnough = false;     // stdev <= the noise allowed, or no noise limit
    bool passed() const { return withinTolerance && quietEnough; }
};

// The figures of `tally`, of one pass or more and at most MaxCheckPasses, against `limits`. The
// comparisons are exact: the mean's in 64-bit integers, the deviation's squared in 128 bits.
CheckFigures judge(const CheckLimits &limits, const CodeTally &tally);

} // namespace reader
