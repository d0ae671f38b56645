#pragma once
// The libraries that a Windows DLL imports from, read from its bytes on any platform.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board
{

// The names in the import directory of the PE image `file` (a DLL's whole file), in the order the
// image lists them; empty when it imports nothing. Nullopt when `file` is no PE image or its
// import directory lies outside it: the file comes from outside, so no read leaves its bytes.
std::optional<std::vector<std::string>> importedLibraries(std::string_view file);

} // namespace board
