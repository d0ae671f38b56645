#pragma once
// The layout of --help: the options in two columns, each explanation beside its option.

#include <string>
#include <vector>

namespace reader
{

struct HelpEntry {
    char shortName;    // 0: none
    std::string name;  // the long form
    const char *value; // the value's name; null for a switch
    std::string help;  // "\n" starts another line of the explanation
};

// The usage: `intro`, the options, then `closing`.
std::string helpText(const std::string &intro, const std::vector<HelpEntry> &entries,
                     const std::string &closing);

} // namespace reader
