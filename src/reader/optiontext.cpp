/*
 * Builds the parsers' shared text pieces and reads digit strings, reporting bad input by return
 * value.
 */
#include "optiontext.h"

#include "gains.h"

namespace reader
{

Number readWholeNumber(const std::string &text, long long largest, long long &number)
{
    // Empty text is caught here, since the loop below would read it as 0.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return Number::NotWhole;
    number = 0;
    for (const char digit : text) {
        const int value = digit - '0';
        // Tested before multiplying, so the product cannot overflow: with `largest` 25, after 2 a
        // 6 fails, as 2 > (25 - 6) / 10 = 1.
        if (number > (largest - value) / 10)
            return Number::TooLarge;
        number = number * 10 + value;
    }
    return Number::Whole;
}

std::string gainList(const char *between, const char *beforeLast)
{
    std::string list;
    for (size_t code = 0; code < board::Gains.size(); ++code) {
        if (code > 0)
            list += code + 1 == board::Gains.size() ? beforeLast : between;
        list += board::Gains[code];
    }
    return list;
}

std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

std::string quotedChinese(const std::string &text)
{
    return "“" + text + "”";
}

} // namespace reader
