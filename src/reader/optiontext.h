#pragma once
// What the parsers of the options and of the limits file share: a refusal in both languages,
// quoting as each language does, the gains as a list, and whole numbers in decimal digits only.

#include <string>

namespace reader
{

// What is wrong with the command line or a limits file, for the user in both languages.
struct Refusal {
    std::string chinese;
    std::string english;
};

// "\"text\"", and in Chinese "“text”".
std::string quoted(const std::string &text);
std::string quotedChinese(const std::string &text);

// "1, 2, 4 or 8" with ", " and " or ", or in Chinese "1、2、4 或 8".
std::string gainList(const char *between, const char *beforeLast);

enum class Number { Whole, NotWhole, TooLarge };

// A whole number from 0 up in decimal digits only, with no sign or blanks, and at most `largest`.
Number readWholeNumber(const std::string &text, long long largest, long long &number);

} // namespace reader
