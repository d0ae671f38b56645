#include "duration.h"

#include "readeroptions.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace reader
{

std::optional<Refusal> readDuration(const std::string &spelled, const std::string &text,
                                    long long &nanoseconds)
{
    static constexpr struct {
        char suffix;
        long long seconds;
    } Units[] = {{'s', 1}, {'m', 60}, {'h', 3600}, {'d', 86400}};
    const Refusal notATime{
        spelled + " 取一个 0 或更大的数，可以带小数和单位 s、m、h 或 d（秒、分、时、天），例如 " +
            "90、1.5m、2h，不能是" + quotedChinese(text) + "。",
        spelled + " takes a number from 0 up, which may have a fraction and a unit s, m, h or d, " +
            "such as 90, 1.5m or 2h, not " + quoted(text)};
    std::string number = text;
    long long unitSeconds = 1;
    if (!number.empty() && std::isalpha(static_cast<unsigned char>(number.back()))) {
        const auto unit = std::find_if(std::begin(Units), std::end(Units),
                                       [&](const auto &u) { return u.suffix == number.back(); });
        if (unit == std::end(Units))
            return notATime;
        unitSeconds = unit->seconds;
        number.pop_back();
    }
    const size_t point = number.find('.');
    const std::string whole = number.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : number.substr(point + 1);
    if (whole.empty() && fraction.empty())
        return notATime;
    for (const std::string *digits : {&whole, &fraction})
        if (digits->find_first_not_of("0123456789") != std::string::npos)
            return notATime;
    const long long unitNs = unitSeconds * 1000 * 1000 * 1000;
    long long wholeUnits = 0;
    const Number read =
        whole.empty() ? Number::Whole : readWholeNumber(whole, MaxDurationNs / unitNs, wholeUnits);
    // The fraction in units of 10^-14 of the unit, then in nanoseconds rounded up: exact for a
    // day's 86400 seconds, and digits past the fourteenth are far below a nanosecond.
    long long part = 0;
    for (size_t digit = 0; digit < 14; ++digit)
        part = part * 10 + (digit < fraction.size() ? fraction[digit] - '0' : 0);
    constexpr long long Scale = 100000; // 10^14 parts of a unit, against 10^9 ns in a second
    const long long fractionNs = (part * unitSeconds + Scale - 1) / Scale;
    if (read == Number::Whole && wholeUnits * unitNs <= MaxDurationNs - fractionNs) {
        nanoseconds = wholeUnits * unitNs + fractionNs;
        return std::nullopt;
    }
    const std::string most = std::to_string(MaxDurationNs / 1000 / 1000 / 1000);
    return Refusal{
        spelled + " 最长是 " + most + " 秒（约 31 年），不能是" + quotedChinese(text) + "。",
        spelled + " takes at most " + most + " seconds (some 31 years), not " + quoted(text)};
}

} // namespace reader
