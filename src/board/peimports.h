#pragma once
// What a Windows DLL is built for and the libraries that it imports from, read from its bytes on
// any platform.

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

// The word size of the machine that the PE image `file` is built for, from its COFF header's
// machine field: 32 (x86, 32-bit ARM), 64 (x64, ARM64, Itanium), or 0 for a machine of neither
// kind. Nullopt when `file` is no PE image: its first bytes are enough.
std::optional<int> imageWordSize(std::string_view file);

} // namespace board
