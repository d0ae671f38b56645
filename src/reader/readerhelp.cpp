/*
 * Builds the usage text in two steps: the first loop forms each option's name column and finds the
 * widest, the second pads to that width and writes the explanations, since no row can be aligned
 * before all names are measured.
 */
#include "readerhelp.h"

#include <algorithm>

namespace reader
{

std::string helpText(const std::string &intro, const std::vector<HelpEntry> &entries,
                     const std::string &closing)
{
    std::string usage = intro;
    std::vector<std::string> names;
    size_t width = 0;
    for (const HelpEntry &entry : entries) {
        std::string name = entry.shortName ? std::string("-") + entry.shortName + ", " : "    ";
        name += entry.name;
        if (entry.value)
            name += std::string(" ") + entry.value;
        width = std::max(width, name.size());
        names.push_back(name);
    }
    // Two leading spaces, the widest name and a gap of two: a widest name of 12 bytes puts
    // explanations at column 16.
    const std::string indent(2 + width + 2, ' ');
    for (size_t row = 0; row < names.size(); ++row) {
        const std::string &help = entries[row].help;
        usage += "  " + names[row] + std::string(width + 2 - names[row].size(), ' ');
        for (size_t start = 0;;) {
            const size_t end = help.find('\n', start);
            usage += help.substr(start, end - start) + '\n';
            if (end == std::string::npos)
                break;
            usage += indent;
            start = end + 1;
        }
    }
    return usage + closing;
}

} // namespace reader
