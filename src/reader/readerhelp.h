#pragma once
// The layout of --help at a width: the paragraphs, and the options in two columns, each
// explanation beside its option, every text wrapped by one function.

#include <string>
#include <vector>

namespace reader
{

// The columns --help takes when standard output is no terminal: an 80-column one's, less its last.
constexpr size_t DefaultHelpColumns = 79;

// The columns --help takes on a terminal `terminalColumns` wide (0: no terminal): one fewer, so
// that a console that moves to the next line on filling its last column (Windows') shows no blank
// line after a full one.
size_t helpColumns(int terminalColumns);

struct HelpEntry {
    char shortName;    // 0: none
    std::string name;  // the long form
    const char *value; // the value's name; null for a switch
    std::string help;  // one unbroken text
};

// `text` in lines of at most `columns` columns, a Chinese character counting two: English broken
// at its blanks, Chinese also between its characters, but never before a closing mark such as
// "，" or "）" nor after an opening one such as "（"; a word wider than a line is cut.
std::vector<std::string> wrapToColumns(const std::string &text, size_t columns);

// The usage at `columns`: `intro`, the options, then `closing`, each "\n" in those two ending a
// paragraph, which is wrapped on its own.
std::string helpText(const std::string &intro, const std::vector<HelpEntry> &entries,
                     const std::string &closing, size_t columns);

} // namespace reader
