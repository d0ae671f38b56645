#pragma once
// What the option parsers share: a refusal in both languages, quoting as each language does, and
// whole numbers in decimal digits only.

#include <string>

namespace reader
{

// What is wrong with the command line, for the user in both languages.
struct Refusal {
    std::string chinese;
    std::string english;
};

// "\"text\"", and in Chinese "“text”".
std::string quoted(const std::string &text);
std::string quotedChinese(const std::string &text);

enum class Number { Whole, NotWhole, TooLarge };

// A whole number from 0 up in decimal digits only, with no sign or blanks, and at most `largest`.
Number readWholeNumber(const std::string &text, long long largest, long long &number);

} // namespace reader
