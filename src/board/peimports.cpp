#include "peimports.h"

#include <cstdint>

namespace board
{

namespace
{

// Little-endian reads that fail, rather than read past the end, on a short file.
bool read16(std::string_view file, std::uint64_t offset, std::uint32_t &value)
{
    if (offset > file.size() || file.size() - offset < 2)
        return false;
    value = std::uint32_t(std::uint8_t(file[offset])) |
            std::uint32_t(std::uint8_t(file[offset + 1])) << 8;
    return true;
}

bool read32(std::string_view file, std::uint64_t offset, std::uint32_t &value)
{
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    if (!read16(file, offset, low) || !read16(file, offset + 2, high))
        return false;
    value = low | high << 16;
    return true;
}

struct Section {
    std::uint32_t address; // where it is mapped, relative to the image's base
    std::uint32_t size;    // its bytes in the file
    std::uint32_t offset;  // where those bytes start in the file
};

// The file offset of the image address `address`, found in the section whose file bytes hold it.
std::optional<std::uint64_t> fileOffset(const std::vector<Section> &sections, std::uint64_t address)
{
    for (const Section &section : sections) {
        if (address >= section.address && address - section.address < section.size)
            return std::uint64_t(section.offset) + (address - section.address);
    }
    return std::nullopt;
}

// The NUL-terminated name at image address `address`: no longer than a Windows path may be.
std::optional<std::string> nameAt(std::string_view file, const std::vector<Section> &sections,
                                  std::uint64_t address)
{
    constexpr std::size_t longest = 260;
    const std::optional<std::uint64_t> offset = fileOffset(sections, address);
    if (!offset || *offset >= file.size())
        return std::nullopt;
    const std::string_view rest = file.substr(*offset, longest + 1);
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos || end == 0)
        return std::nullopt;
    return std::string(rest.substr(0, end));
}

// Where the PE header starts: the DOS header's "MZ", and at 0x3C the offset of "PE\0\0", which
// the COFF header follows (machine at 0, section count at 2, optional header's size at 16).
std::optional<std::uint64_t> peHeaderOffset(std::string_view file)
{
    std::uint32_t peOffset = 0;
    if (file.substr(0, 2) != "MZ" || !read32(file, 0x3C, peOffset) || peOffset > file.size() ||
        file.substr(peOffset, 4) != std::string_view("PE\0\0", 4))
        return std::nullopt;
    return peOffset;
}

} // namespace

std::optional<int> imageWordSize(std::string_view file)
{
    const std::optional<std::uint64_t> peHeader = peHeaderOffset(file);
    std::uint32_t machine = 0;
    if (!peHeader || !read16(file, *peHeader + 4, machine))
        return std::nullopt;
    switch (machine) {
    case 0x14C: // x86
    case 0x1C0: // ARM
    case 0x1C2: // ARM Thumb
    case 0x1C4: // ARM Thumb-2
        return 32;
    case 0x8664: // x64
    case 0xAA64: // ARM64
    case 0x200:  // Itanium
        return 64;
    default:
        return 0;
    }
}

std::optional<std::vector<std::string>> importedLibraries(std::string_view file)
{
    // After the PE header, the COFF header and the optional header.
    const std::optional<std::uint64_t> header = peHeaderOffset(file);
    if (!header)
        return std::nullopt;
    const std::uint64_t peHeader = *header;
    std::uint32_t sectionCount = 0;
    std::uint32_t optionalSize = 0;
    std::uint32_t magic = 0;
    const std::uint64_t optional = std::uint64_t(peHeader) + 24;
    if (!read16(file, peHeader + 6, sectionCount) || !read16(file, peHeader + 20, optionalSize) ||
        !read16(file, optional, magic))
        return std::nullopt;
    // PE32 (0x10B) keeps its data directories at 96, PE32+ (0x20B) at 112; each is an address
    // and a size, the import directory second.
    const std::uint32_t directories = magic == 0x10B ? 96 : magic == 0x20B ? 112 : 0;
    std::uint32_t directoryCount = 0;
    std::uint32_t imports = 0;
    if (directories == 0 || !read32(file, optional + directories - 4, directoryCount))
        return std::nullopt;
    if (directoryCount < 2 || optionalSize < directories + 16)
        return std::vector<std::string>{};
    if (!read32(file, optional + directories + 8, imports))
        return std::nullopt;
    if (imports == 0)
        return std::vector<std::string>{};

    // The section table follows the optional header, 40 bytes a section.
    std::vector<Section> sections;
    const std::uint64_t table = optional + optionalSize;
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
        Section section{};
        const std::uint64_t entry = table + 40 * std::uint64_t(i);
        if (!read32(file, entry + 12, section.address) || !read32(file, entry + 16, section.size) ||
            !read32(file, entry + 20, section.offset))
            return std::nullopt;
        sections.push_back(section);
    }

    // One 20-byte descriptor a library, its name's address at 12, up to one of all zeros. A
    // descriptor that runs off its section, or off the file, ends the reading as damaged.
    constexpr std::size_t most = 4096;
    std::vector<std::string> names;
    for (std::uint64_t address = imports;; address += 20) {
        if (names.size() == most)
            return std::nullopt;
        const std::optional<std::uint64_t> start = fileOffset(sections, address);
        const std::optional<std::uint64_t> end = fileOffset(sections, address + 19);
        if (!start || !end || *end != *start + 19 || *end >= file.size())
            return std::nullopt;
        bool allZero = true;
        for (std::uint64_t byte = *start; byte <= *end; ++byte)
            allZero = allZero && file[byte] == '\0';
        if (allZero)
            return names;
        std::uint32_t nameAddress = 0;
        read32(file, *start + 12, nameAddress);
        std::optional<std::string> name = nameAt(file, sections, nameAddress);
        if (!name)
            return std::nullopt;
        names.push_back(std::move(*name));
    }
}

} // namespace board
