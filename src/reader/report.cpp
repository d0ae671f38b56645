/*
 * Gathers the whole prefixed message before writing, so standard error gets it in one call, even
 * when `lines` is empty.
 */
#include "report.h"

#include "textoutput.h"

#include <algorithm>

namespace reader
{

void report(const std::string &lines)
{
    std::string text;
    for (size_t start = 0; start < lines.size();) {
        // Text without a final newline ends at its size, since find then gives npos.
        const size_t end = std::min(lines.find('\n', start), lines.size());
        text += "torva5820-read: " + lines.substr(start, end - start) + '\n';
        start = end + 1;
    }
    board::writeText(stderr, text);
}

} // namespace reader
