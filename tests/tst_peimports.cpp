#include "peimports.h"

#include <QtTest>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

class TestPeImports : public QObject
{
    Q_OBJECT

private slots:
    void importsAreReadOrTheFileRefused_data();
    void importsAreReadOrTheFileRefused();
    void noCutOfTheFileIsReadPastItsEnd_data();
    void noCutOfTheFileIsReadPastItsEnd();
    void theWordSizeIsTheMachines_data();
    void theWordSizeIsTheMachines();
};

namespace
{

// A DLL's file as a linker lays it out, with one section holding the import descriptors and the
// names: where each part lies, for the rows that damage it.
constexpr std::uint32_t PeHeader = 0x40;
constexpr std::uint32_t Optional = PeHeader + 24;
constexpr std::uint32_t SectionAddress = 0x1000;
constexpr std::uint32_t SectionOffset = 0x200;

std::uint32_t sectionTable(std::uint16_t magic)
{
    return Optional + (magic == 0x20B ? 240 : 224);
}

void put(std::string &file, std::uint32_t offset, std::uint32_t value, std::uint32_t bytes = 4)
{
    char little[4];
    for (std::uint32_t i = 0; i < 4; ++i)
        little[i] = char(value >> (8 * i));
    if (file.size() < offset + bytes)
        file.resize(offset + bytes, '\0');
    file.replace(offset, bytes, little, bytes);
}

// The file of a DLL importing from `names`, PE32 or, with magic 0x20B, PE32+, for `machine`; it
// ends with the last name's NUL.
std::string dll(const std::vector<std::string> &names, std::uint16_t magic = 0x10B,
                std::uint16_t machine = 0x14C)
{
    std::string file = "MZ";
    put(file, 0x3C, PeHeader);
    file.resize(PeHeader);
    file += std::string("PE\0\0", 4);
    put(file, PeHeader + 4, machine, 2);
    put(file, PeHeader + 6, 1, 2);                               // one section
    put(file, PeHeader + 20, sectionTable(magic) - Optional, 2); // optional header's size
    put(file, Optional, magic, 2);
    const std::uint32_t directories = Optional + (magic == 0x20B ? 112 : 96);
    put(file, directories - 4, 16); // sixteen data directories
    put(file, directories + 8, names.empty() ? 0 : SectionAddress);
    put(file, directories + 12, std::uint32_t(20 * (names.size() + 1)));

    std::string section(20 * (names.size() + 1), '\0');
    for (size_t i = 0; i < names.size(); ++i) {
        put(section, std::uint32_t(20 * i + 12), SectionAddress + std::uint32_t(section.size()));
        section += names[i] + '\0';
    }
    const std::uint32_t table = sectionTable(magic);
    file.append(".idata", 6);
    put(file, table + 8, std::uint32_t(section.size())); // size in memory
    put(file, table + 12, SectionAddress);
    put(file, table + 16, std::uint32_t(section.size())); // size in the file
    put(file, table + 20, SectionOffset);
    file.resize(SectionOffset, '\0');
    return names.empty() ? file : file + section;
}

std::string patched(std::string file, std::uint32_t offset, std::uint32_t value,
                    std::uint32_t bytes = 4)
{
    put(file, offset, value, bytes);
    return file;
}

const std::vector<std::string> Two = {"KERNEL32.dll", "ZB7730_dependency.dll"};

} // namespace

Q_DECLARE_METATYPE(std::string)

// The names as the DLL lists them, or, from a file that is not a PE image or whose import
// directory points outside it, none at all.
void TestPeImports::importsAreReadOrTheFileRefused_data()
{
    QTest::addColumn<std::string>("file");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QStringList>("names");
    const QStringList two = {QStringLiteral("KERNEL32.dll"),
                             QStringLiteral("ZB7730_dependency.dll")};
    const std::string good = dll(Two);
    const std::uint32_t table = sectionTable(0x10B);
    QTest::newRow("PE32, two libraries") << good << true << two;
    QTest::newRow("PE32+, one library")
        << dll({"msvcrt.dll"}, 0x20B) << true << QStringList{QStringLiteral("msvcrt.dll")};
    QTest::newRow("no import directory") << dll({}) << true << QStringList{};
    QTest::newRow("fewer than two data directories")
        << patched(good, Optional + 92, 1) << true << QStringList{};
    QTest::newRow("empty file") << std::string() << false << QStringList{};
    QTest::newRow("text, not MZ") << std::string("This is a text file, not a library.\n") << false
                                  << QStringList{};
    QTest::newRow("PE header past the end")
        << patched(good, 0x3C, 0xFFFFFFF0) << false << QStringList{};
    QTest::newRow("PE header just past the last byte")
        << patched(good, 0x3C, std::uint32_t(good.size())) << false << QStringList{};
    QTest::newRow("unknown optional header")
        << patched(good, Optional, 0x107) << false << QStringList{};
    QTest::newRow("section table past the end")
        << patched(good, PeHeader + 20, 0xFFF0) << false << QStringList{};
    QTest::newRow("more sections than the file holds")
        << patched(good, PeHeader + 6, 0xFFFF) << false << QStringList{};
    QTest::newRow("import directory in no section")
        << patched(good, Optional + 104, 0x9000) << false << QStringList{};
    QTest::newRow("section's bytes past the end of the file")
        << patched(good, table + 20, 0xFFFFFF00) << false << QStringList{};
    QTest::newRow("section larger than the file")
        << patched(patched(good, table + 16, 0xFFFFFFFF), SectionOffset + 20 * 2, 0x01010101)
        << false << QStringList{};
    // The end descriptor runs from the section into the next, whose bytes (the rest of the
    // descriptor, then the names) lie in the file before the first's: no 20 bytes in a row.
    std::string split = patched(patched(good, PeHeader + 6, 2, 2), table + 16, 20 * 2 + 10);
    const std::string rest = good.substr(SectionOffset + 20 * 2 + 10);
    put(split, table + 40 + 12, SectionAddress + 20 * 2 + 10);
    put(split, table + 40 + 16, std::uint32_t(rest.size()));
    put(split, table + 40 + 20, 0x190);
    split.replace(0x190, rest.size(), rest);
    QTest::newRow("end descriptor split between two sections") << split << false << QStringList{};
    QTest::newRow("name just past its section's end")
        << patched(good, table + 16, 20 * 3 + 13) << false << QStringList{};
    QTest::newRow("name in no section")
        << patched(good, SectionOffset + 12, 0x50) << false << QStringList{};
    QTest::newRow("name of no characters")
        << patched(good, SectionOffset + 12, SectionAddress + 20 * 3 - 1) << false << QStringList{};
    std::string unterminated = good;
    unterminated.back() = 'x';
    QTest::newRow("last name without its NUL") << unterminated << false << QStringList{};
    std::string longName = dll({std::string(300, 'a') + ".dll"});
    std::vector<std::string> many;
    for (int i = 0; i <= 4096; ++i)
        many.push_back("l" + std::to_string(i) + ".dll");
    QTest::newRow("more libraries than any DLL imports") << dll(many) << false << QStringList{};
    QTest::newRow("name longer than a path") << longName << false << QStringList{};
}

void TestPeImports::importsAreReadOrTheFileRefused()
{
    QFETCH(std::string, file);
    QFETCH(bool, read);
    QFETCH(QStringList, names);
    const std::optional<std::vector<std::string>> imports = board::importedLibraries(file);
    QCOMPARE(imports.has_value(), read);
    if (!imports)
        return;
    QStringList got;
    for (const std::string &name : *imports)
        got << QString::fromStdString(name);
    QCOMPARE(got, names);
}

// Every cut of a file that ends with its last name's NUL loses a byte that the reading needs: each
// is refused, and read from the end of a page that an unreadable one follows, so that a read
// past the cut crashes the test.
void TestPeImports::noCutOfTheFileIsReadPastItsEnd_data()
{
    QTest::addColumn<std::uint16_t>("magic");
    QTest::newRow("PE32") << std::uint16_t(0x10B);
    QTest::newRow("PE32+") << std::uint16_t(0x20B);
}

void TestPeImports::noCutOfTheFileIsReadPastItsEnd()
{
    QFETCH(std::uint16_t, magic);
    const std::string file = dll(Two, magic);
    QVERIFY(board::importedLibraries(file).has_value());
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t pages = (file.size() + page - 1) / page + 1;
    void *mapped =
        mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    QVERIFY(mapped != MAP_FAILED);
    char *guard = static_cast<char *>(mapped) + (pages - 1) * page;
    QCOMPARE(mprotect(guard, page, PROT_NONE), 0);
    for (size_t length = 0; length < file.size(); ++length) {
        char *cut = guard - length;
        file.copy(cut, length);
        const auto imports = board::importedLibraries(std::string_view(cut, length));
        QVERIFY2(!imports.has_value(), qPrintable(QStringLiteral("cut at %1").arg(length)));
        // The machine field is all that the word size needs: read once it is there.
        const auto wordSize = board::imageWordSize(std::string_view(cut, length));
        QVERIFY2(wordSize == (length >= PeHeader + 6 ? std::optional<int>(32) : std::nullopt),
                 qPrintable(QStringLiteral("cut at %1").arg(length)));
    }
    munmap(mapped, pages * page);
}

// A DLL's word size is its machine's, whichever optional header it has; a file that is no PE
// image has none.
void TestPeImports::theWordSizeIsTheMachines_data()
{
    QTest::addColumn<std::string>("file");
    QTest::addColumn<int>("wordSize"); // -1: no PE image
    QTest::newRow("x86") << dll(Two) << 32;
    QTest::newRow("x64, PE32+") << dll(Two, 0x20B, 0x8664) << 64;
    QTest::newRow("ARM64, PE32+") << dll(Two, 0x20B, 0xAA64) << 64;
    QTest::newRow("Itanium, PE32+") << dll(Two, 0x20B, 0x200) << 64;
    QTest::newRow("ARM Thumb-2") << dll(Two, 0x10B, 0x1C4) << 32;
    QTest::newRow("x64 in a PE32 header") << dll(Two, 0x10B, 0x8664) << 64;
    QTest::newRow("a machine of neither kind") << dll(Two, 0x10B, 0x5032) << 0;
    QTest::newRow("unknown machine 0") << dll(Two, 0x10B, 0) << 0;
    QTest::newRow("text, not MZ") << std::string("This is a text file, not a library.\n") << -1;
    QTest::newRow("MZ without a PE header") << patched(dll(Two), PeHeader, 0x4C45, 2) << -1;
    QTest::newRow("PE header past the end") << patched(dll(Two), 0x3C, 0xFFFFFFF0) << -1;
}

void TestPeImports::theWordSizeIsTheMachines()
{
    QFETCH(std::string, file);
    QFETCH(int, wordSize);
    const std::optional<int> read = board::imageWordSize(file);
    QCOMPARE(read.has_value(), wordSize >= 0);
    if (read)
        QCOMPARE(*read, wordSize);
}

QTEST_GUILESS_MAIN(TestPeImports)
#include "tst_peimports.moc"
