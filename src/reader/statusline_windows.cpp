#include "statusline.h"

namespace reader
{

// Blanks over what is left: a console before Windows 10 takes no escape sequences.
std::string eraseToEndOfLine(size_t leftOver)
{
    return std::string(leftOver, ' ');
}

} // namespace reader
