#include "textcolumns.h"

namespace reader
{

namespace
{

// The columns of the character that `lead`, the first byte of its UTF-8, begins.
size_t characterColumns(unsigned char lead)
{
    return lead >= 0xE3 && lead <= 0xEF ? 2 : 1; // U+3000 to U+FFFF: CJK and full width
}

bool continuesCharacter(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

size_t textColumns(const std::string &utf8)
{
    size_t count = 0;
    for (const char byte : utf8) {
        if (!continuesCharacter(static_cast<unsigned char>(byte)))
            count += characterColumns(static_cast<unsigned char>(byte));
    }
    return count;
}

std::string cutToColumns(const std::string &utf8, size_t columns)
{
    size_t used = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (continuesCharacter(byte))
            continue;
        used += characterColumns(byte);
        if (used > columns)
            return utf8.substr(0, i);
    }
    return utf8;
}

} // namespace reader
