#include "checkverdict.h"

#include <cmath>
#include <cstdlib>

namespace reader
{

namespace
{

constexpr double MillivoltsPerCode = 10000.0 / 4096.0;              // exact in a double
constexpr std::uint64_t UnitsPerCodeSquared = 59604644775390625ULL; // 5^24

// An unsigned 128-bit number, for the deviation's comparison: the 32-bit Windows build's compiler
// has no such type.
struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

Wide multiply(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t Half = 0xFFFFFFFFULL;
    const std::uint64_t lowLow = (a & Half) * (b & Half), lowHigh = (a & Half) * (b >> 32),
                        highLow = (a >> 32) * (b & Half), highHigh = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & Half) + (highLow & Half);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & Half)};
}

// For a product that is known to fit in 128 bits.
Wide multiply(Wide a, std::uint64_t b)
{
    Wide product = multiply(a.low, b);
    product.high += a.high * b;
    return product;
}

// For a >= b.
Wide subtract(Wide a, Wide b)
{
    return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

bool notAbove(Wide a, Wide b)
{
    return a.high < b.high || (a.high == b.high && a.low <= b.low);
}

double toDouble(Wide value)
{
    return std::ldexp(static_cast<double>(value.high), 64) + static_cast<double>(value.low);
}

} // namespace

std::string millivoltText(long long units)
{
    std::string text = std::to_string(units / UnitsPerMillivolt);
    long long fraction = units % UnitsPerMillivolt;
    if (fraction == 0)
        return text;
    std::string digits = std::to_string(fraction);
    digits.insert(0, size_t(MillivoltDecimals) - digits.size(), '0');
    digits.erase(digits.find_last_not_of('0') + 1);
    return text + '.' + digits;
}

void CodeTally::add(double sample)
{
    const long long code = static_cast<long long>(std::nearbyint(sample)) & 0xFFF;
    ++n;
    codes += code;
    squares += code * code;
}

CheckFigures judge(const CheckLimits &limits, const CodeTally &tally)
{
    CheckFigures figures;
    const long long n = tally.count(), sum = tally.sum();
    // mean - expected = (UnitsPerCode * sum - n * expected) / (UnitsPerMillivolt * n); each term
    // stays below 10^18 for up to MaxCheckPasses passes and levels up to 10000 mV.
    const long long excess = UnitsPerCode * sum - n * limits.expected;
    figures.withinTolerance = std::llabs(excess) <= n * limits.tolerance;
    figures.mean = static_cast<double>(sum) * MillivoltsPerCode / static_cast<double>(n);
    figures.error =
        static_cast<double>(excess) / (static_cast<double>(UnitsPerMillivolt) * double(n));
    figures.errorLsb =
        static_cast<double>(excess) / (static_cast<double>(UnitsPerCode) * double(n));
    figures.quietEnough = !limits.maxStdev;
    if (n < 2)
        return figures;
    // The sum of squared deviations is (n * squares - sum^2) / n codes squared, so that
    // stdev <= limit is UnitsPerCode^2 * (n * squares - sum^2) <= n (n - 1) * limit^2.
    const auto count = static_cast<std::uint64_t>(n);
    const Wide spread = subtract(multiply(count, static_cast<std::uint64_t>(tally.sumOfSquares())),
                                 multiply(static_cast<std::uint64_t>(sum), std::uint64_t(sum)));
    figures.stdev = MillivoltsPerCode * std::sqrt(toDouble(spread) / double(n) / double(n - 1));
    if (limits.maxStdev) {
        const auto limit = static_cast<std::uint64_t>(*limits.maxStdev);
        figures.quietEnough = notAbove(multiply(spread, UnitsPerCodeSquared),
                                       multiply(multiply(count * (count - 1), limit), limit));
    }
    return figures;
}

} // namespace reader
