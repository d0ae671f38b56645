#include "statusline.h"

namespace reader
{

// A terminal's "erase to the end of the line", whatever was there.
std::string eraseToEndOfLine(size_t)
{
    return "\x1b[K";
}

} // namespace reader
