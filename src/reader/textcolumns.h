#pragma once
// How wide text is on a terminal, counted in columns: a character of the CJK and full-width
// ranges takes two, any other one. The status line and the help are fitted to the terminal by it.

#include <string>

namespace reader
{

// The columns that `utf8` takes.
size_t textColumns(const std::string &utf8);

// `utf8` cut to its first `columns` columns, never inside a character.
std::string cutToColumns(const std::string &utf8, size_t columns);

} // namespace reader
