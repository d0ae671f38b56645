#include "duration.h"

#include "readeroptions.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace reader
{

namespace
{

// A whole number as its decimal digits, most significant first, without leading zeros: "" is 0.
// The time is worked out on these so that it is exact to the nanosecond in any form.
using Digits = std::string;

// `number` = `number` * `factor` + `add`.
void multiplyAdd(Digits &number, unsigned long long factor, unsigned long long add)
{
    unsigned long long carry = add;
    for (auto digit = number.rbegin(); digit != number.rend(); ++digit) {
        const unsigned long long value = (unsigned long long)(*digit - '0') * factor + carry;
        *digit = char('0' + value % 10);
        carry = value / 10;
    }
    for (; carry > 0; carry /= 10)
        number.insert(number.begin(), char('0' + carry % 10));
    const size_t first = number.find_first_not_of('0');
    number.erase(0, first == std::string::npos ? number.size() : first);
}

// `number` halved; whether a half was dropped.
bool halve(Digits &number)
{
    int remainder = 0;
    for (char &digit : number) {
        const int value = remainder * 10 + (digit - '0');
        digit = char('0' + value / 2);
        remainder = value % 2;
    }
    multiplyAdd(number, 1, 0); // drops the leading zero
    return remainder != 0;
}

bool startsWithWord(const std::string &text, size_t at, const char *word)
{
    const size_t length = std::strlen(word);
    if (text.size() - at < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if ((text[at + i] | 0x20) != word[i])
            return false;
    return true;
}

bool isDigit(char c, bool hexadecimal)
{
    return (c >= '0' && c <= '9') || (hexadecimal && ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'));
}

int digitValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The digits from `at` on, as strtod takes them, with at most one point among them.
void readDigits(const std::string &text, size_t &at, bool hexadecimal, std::string &whole,
                std::string &fraction)
{
    for (; at < text.size() && isDigit(text[at], hexadecimal); ++at)
        whole += text[at];
    if (at < text.size() && text[at] == '.')
        for (++at; at < text.size() && isDigit(text[at], hexadecimal); ++at)
            fraction += text[at];
}

// An exponent from `at` on ("e-3", "p4"), taken only with a digit, as strtod does; past a
// million it stays there, which makes any time too long or all but nothing.
long long readExponent(const std::string &text, size_t &at, char letter)
{
    if (at >= text.size() || (text[at] | 0x20) != letter)
        return 0;
    size_t next = at + 1;
    const bool negative = next < text.size() && text[next] == '-';
    if (next < text.size() && (text[next] == '-' || text[next] == '+'))
        ++next;
    if (next >= text.size() || !isDigit(text[next], false))
        return 0;
    long long exponent = 0;
    for (; next < text.size() && isDigit(text[next], false); ++next)
        exponent = std::min(exponent * 10 + (text[next] - '0'), 1000000LL);
    at = next;
    return negative ? -exponent : exponent;
}

} // namespace

std::optional<Refusal> readDuration(const std::string &spelled, const std::string &text,
                                    long long &nanoseconds, bool &endless)
{
    static constexpr struct {
        char suffix;
        unsigned long long seconds;
    } Units[] = {{'s', 1}, {'m', 60}, {'h', 3600}, {'d', 86400}};
    const Refusal notATime{
        spelled + " 取一个 0 或更大的数，可以带小数和单位 s、m、h 或 d（秒、分、" +
            "时、天），例如 90、1.5m、2h 或 inf，不能是" + quotedChinese(text) + "。",
        spelled + " takes a number from 0 up, which may have a fraction and a " +
            "unit s, m, h or d, such as 90, 1.5m, 2h or inf, not " + quoted(text)};
    const std::string most = std::to_string(MaxDurationNs / 1000 / 1000 / 1000);
    const Refusal tooLong{spelled + " 最长是 " + most + " 秒（约 31 年），不能是" +
                              quotedChinese(text) + "；不限时长请写 0 或 inf。",
                          spelled + " takes at most " + most + " seconds (some 31 years), not " +
                              quoted(text) + "; for no limit, give 0 or inf"};

    // The number as strtod reads it in the C locale: blanks, a sign, then NaN, an infinity, a
    // hexadecimal or a decimal number.
    size_t at = 0;
    while (at < text.size() && text[at] != '\0' && std::strchr(" \t\n\v\f\r", text[at]))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    enum { NotANumber, Infinite, Finite } kind = Finite;
    std::string whole, fraction;
    bool hexadecimal = false;
    long long exponent = 0;
    if (startsWithWord(text, at, "nan")) {
        kind = NotANumber;
        at += 3;
        if (at < text.size() && text[at] == '(') {
            size_t close = at + 1;
            while (close < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[close])) || text[close] == '_'))
                ++close;
            if (close < text.size() && text[close] == ')')
                at = close + 1;
        }
    } else if (startsWithWord(text, at, "inf")) {
        kind = Infinite;
        at += startsWithWord(text, at, "infinity") ? 8 : 3;
    } else {
        hexadecimal =
            startsWithWord(text, at, "0x") && at + 2 < text.size() &&
            (isDigit(text[at + 2], true) ||
             (text[at + 2] == '.' && at + 3 < text.size() && isDigit(text[at + 3], true)));
        if (hexadecimal)
            at += 2;
        readDigits(text, at, hexadecimal, whole, fraction);
        if (whole.empty() && fraction.empty())
            return notATime;
        exponent = readExponent(text, at, hexadecimal ? 'p' : 'e');
    }
    // Then one unit at most.
    unsigned long long unitSeconds = 1;
    if (at + 1 == text.size()) {
        const auto unit = std::find_if(std::begin(Units), std::end(Units),
                                       [&](const auto &u) { return u.suffix == text[at]; });
        if (unit == std::end(Units))
            return notATime;
        unitSeconds = unit->seconds;
    } else if (at != text.size()) {
        return notATime;
    }
    if (kind == NotANumber)
        return Refusal{spelled + " 取一个时长，例如 90、1.5m、2h 或 inf；" + quotedChinese(text) +
                           "不是数。",
                       spelled + " takes a time such as 90, 1.5m, 2h or inf; " + quoted(text) +
                           " is not a number"};

    // The nanoseconds: the significand's digits times the unit, scaled by the exponent, a part of
    // one left over rounding up, so that a time above 0 never becomes 0, no limit.
    Digits number;
    for (const char digit : whole + fraction)
        multiplyAdd(number, hexadecimal ? 16 : 10, (unsigned long long)digitValue(digit));
    const bool zero = kind == Finite && number.empty();
    if (negative && !zero)
        return Refusal{spelled + " 取 0 或更大的时长，不能是负数" + quotedChinese(text) + "。",
                       spelled + " takes a time from 0 up, not the negative " + quoted(text)};
    if (kind == Infinite || zero) {
        nanoseconds = 0;
        endless = kind == Infinite;
        return std::nullopt;
    }
    multiplyAdd(number, unitSeconds, 0);
    bool dropped = false;
    if (hexadecimal) {
        number.append(9, '0');
        const long long shift = exponent - 4 * (long long)fraction.size();
        for (long long bit = 0; bit < shift && number.size() <= 19; ++bit)
            multiplyAdd(number, 2, 0);
        for (long long bit = 0; bit < -shift && !number.empty(); ++bit)
            dropped = halve(number) || dropped;
    } else {
        const long long shift = exponent - (long long)fraction.size() + 9;
        if (shift > 0 && number.size() + (unsigned long long)shift <= 20) {
            number.append(size_t(shift), '0');
        } else if (shift > 0) {
            return tooLong;
        } else if ((unsigned long long)-shift >= number.size()) {
            dropped = true;
            number.clear();
        } else {
            const size_t kept = number.size() - size_t(-shift);
            dropped = number.find_first_not_of('0', kept) != std::string::npos;
            number.resize(kept);
        }
    }
    if (dropped)
        multiplyAdd(number, 1, 1);
    if (number.size() > 19 || std::stoull(number) > (unsigned long long)MaxDurationNs)
        return tooLong;
    nanoseconds = (long long)std::stoull(number);
    return std::nullopt;
}

} // namespace reader
