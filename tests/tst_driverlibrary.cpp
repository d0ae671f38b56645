#include "boarddriver.h"
#include "boardhandle.h"
#include "driverdoublecontrol.h"
#include "driverlibrary.h"
#include "simulatoridentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestDriverLibrary : public QObject
{
    Q_OBJECT

private slots:
    // This runs once, before the first test, so one double serves the whole run.
    void initTestCase() { driver = std::make_unique<DriverDoubleControl>(); }
    // Qt Test calls init() before each row as well as before each plain test, so results set for
    // one row do not carry into the next.
    void init() { driver->reset(); }

    void openWritesTheHandleThatLaterCallsPass();
    void openTestsOnlyTheLow16Bits_data();
    void openTestsOnlyTheLow16Bits();
    void conversionKeepsTheLow16BitsSignExtended_data();
    void conversionKeepsTheLow16BitsSignExtended();

    void loadFailuresAreReportedInFull_data();
    void loadFailuresAreReportedInFull();
    void loadFailuresAreTheSameInChinese_data();
    void loadFailuresAreTheSameInChinese();
    void entryPointsAreLookedUpOneByOne_data();
    void entryPointsAreLookedUpOneByOne();
    void libraryInTheCurrentDirectoryIsNotLoaded();
    void theSimulatedBoardIsToldByItsOwnEntryPoint_data();
    void theSimulatedBoardIsToldByItsOwnEntryPoint();
    void anOptionalEntryPointIsLookedUpOnlyInALoadedLibrary();
    void libraryOnlyOnTheSearchPathIsLoaded();

private:
    std::unique_ptr<DriverDoubleControl> driver;
};

namespace
{

// Each half of a report ends with what to do, naming the program's folder in full.
QString whatToDoInChinese(const QString &fileName)
{
    // The placeholder is split over two adjacent literals. The compiler joins them before arg()
    // runs, so arg() still finds a whole %1.
    return QStringLiteral("\n解决办法：安装板卡厂家提供的驱动程序，或者把厂家的“%"
                          "1”复制到本程序的文件夹：\n    ")
               .arg(fileName) +
           QCoreApplication::applicationDirPath();
}

QString whatToDoInEnglish(const QString &fileName)
{
    // The folder is appended after arg() has run, so a folder name that itself contains %1 stays
    // as it is.
    return QStringLiteral("\nWhat to do: install the board maker's driver, or copy the maker's "
                          "\"%1\" into the program's folder:\n    ")
               .arg(fileName) +
           QCoreApplication::applicationDirPath();
}

// Each half of a report on a file that was found and is wrong ends with replacing it.
QString replaceInChinese(const QString &file)
{
    return QStringLiteral("\n解决办法：用板卡厂家提供的 Linux 驱动程序替换这个文件：\n    ") + file;
}

QString replaceInEnglish(const QString &file)
{
    return QStringLiteral(
               "\nWhat to do: replace this file with the board maker's Linux driver:\n    ") +
           file;
}

// How each half of a report on a library that the file found needs ends, on Linux: its loader
// looks beside the driver only when the driver asks, so the one sure remedy is the maker's install.
QString reinstallInChinese()
{
    return QStringLiteral("\n解决办法：把板卡厂家提供的驱动程序完整地重新安装一遍。");
}

QString reinstallInEnglish()
{
    return QStringLiteral("\nWhat to do: reinstall the board maker's driver in full.");
}

// How a report ends: no file was found, the file found is to be replaced, or the maker's driver
// is to be reinstalled.
enum class Ending { Copy, Replace, Reinstall };

// The whole report of a library that did not load: Chinese, a blank line, then English, with
// what is wrong with the file found (its sentence in each language, or none) and its ending.
QString loadReport(const QString &fileName, const QStringList &lookedFor, const QString &reason,
                   const QStringList &problem, Ending ending)
{
    const QString files = QStringLiteral("\n    ") + lookedFor.join(QStringLiteral("\n    "));
    const QString chineseProblem =
        !problem.isEmpty() && !problem[0].isEmpty() ? "\n" + problem[0] : QString();
    const QString englishProblem =
        !problem.isEmpty() && !problem[1].isEmpty() ? "\n" + problem[1] : QString();
    const QString chineseEnding = ending == Ending::Copy      ? whatToDoInChinese(fileName)
                                  : ending == Ending::Replace ? replaceInChinese(lookedFor.last())
                                                              : reinstallInChinese();
    const QString englishEnding = ending == Ending::Copy      ? whatToDoInEnglish(fileName)
                                  : ending == Ending::Replace ? replaceInEnglish(lookedFor.last())
                                                              : reinstallInEnglish();
    return QStringLiteral("无法加载板卡驱动程序库“%1”。\n查找的文件：").arg(fileName) + files +
           QStringLiteral("\n原因：") + reason + chineseProblem + chineseEnding +
           QStringLiteral("\n\nCannot load the board driver library \"%1\".\nLooked for:")
               .arg(fileName) +
           files + QStringLiteral("\nReason: ") + reason + englishProblem + englishEnding;
}

// The start of a 32-bit ELF file, past the 64 bytes below which the loader calls a file too short.
QByteArray elf32()
{
    return QByteArray("\x7f"
                      "ELF\x01\x01\x01")
        .leftJustified(64, '\0');
}

// A 32-bit Windows DLL's headers: "MZ", the PE header at 0x40, its machine x86.
QByteArray windowsDll()
{
    QByteArray file = QByteArray("MZ").leftJustified(0x3C, '\0');
    file.append("\x40\0\0\0PE\0\0\x4c\x01", 10);
    return file.leftJustified(512, '\0');
}

// The whole report of a library that loaded from `file` without the entry point `name`.
QString entryPointReport(const QString &fileName, const QString &file, const QString &name)
{
    // Passing both names to one arg() call fills %1 and %2 in a single pass. With two chained
    // calls, a file name containing %2 would be altered by the second.
    return QStringLiteral("板卡驱动程序库“%1”中没有入口点“%2”。\n文件：").arg(fileName, name) +
           file + QStringLiteral("\n这个文件不是本板卡的驱动程序，或者版本不对。") +
           replaceInChinese(file) +
           QStringLiteral("\n\nThe board driver library \"%1\" has no entry point \"%2\".\nFile: ")
               .arg(fileName, name) +
           file +
           QStringLiteral("\nThis file is not the board's driver, or is of another version.") +
           replaceInEnglish(file);
}

} // namespace

Q_DECLARE_METATYPE(Ending)

void TestDriverLibrary::openWritesTheHandleThatLaterCallsPass()
{
    // The handle has bits set in both 16-bit halves, so a handle cut to 16 bits anywhere on the
    // way would fail the comparisons below. BoardHandle is cleared first to prove that the open
    // call wrote it.
    driver->setOpen(1, 0x01234567);
    BoardHandle = 0;
    QCOMPARE(board::ZB7730_Open(BoardHandle, 0), std::int16_t(1));
    QCOMPARE(BoardHandle, 0x01234567);

    // Channel 31 and gain code 3 differ, so swapped arguments would show up in the recorded call.
    board::ZB7730_AD(BoardHandle, 31, 3);
    board::ZB7730_Close(BoardHandle);

    const auto calls = driver->calls();
    // The exact count also rules out extra driver calls, such as a second open or a close repeated
    // by the wrapper.
    QCOMPARE(calls.size(), 3);
    QCOMPARE(QByteArray(calls[0].entryPoint), QByteArray("ZB7730_Open"));
    QCOMPARE(calls[0].arguments[1], 0); // board index
    QCOMPARE(QByteArray(calls[1].entryPoint), QByteArray("ZB7730_AD"));
    QCOMPARE(calls[1].arguments[0], 0x01234567);
    QCOMPARE(calls[1].arguments[1], 31);
    QCOMPARE(calls[1].arguments[2], 3);
    QCOMPARE(QByteArray(calls[2].entryPoint), QByteArray("ZB7730_Close"));
    QCOMPARE(calls[2].arguments[0], 0x01234567);
}

void TestDriverLibrary::openTestsOnlyTheLow16Bits_data()
{
    // The result column is 32 bits wide although the wrapper returns 16, so that rows can put bits
    // in the half that has to be ignored.
    QTest::addColumn<std::int32_t>("driverResult");
    QTest::addColumn<bool>("opened");
    QTest::newRow("0: no board") << 0 << false;
    QTest::newRow("1: opened") << 1 << true;
    QTest::newRow("-1: opened") << -1 << true;
    // As a 32-bit number this is not zero, but its low 16 bits are 0x0000, so it counts as no
    // board. 0x12340001 below has low bits 0x0001 and counts as opened.
    QTest::newRow("0x10000: no board") << 0x10000 << false;
    QTest::newRow("0x7FFF0000: no board") << 0x7FFF0000 << false;
    QTest::newRow("0x12340001: opened") << 0x12340001 << true;
}

void TestDriverLibrary::openTestsOnlyTheLow16Bits()
{
    QFETCH(std::int32_t, driverResult);
    QFETCH(bool, opened);
    // Only the result decides the outcome; the handle 7 is the same in every row.
    driver->setOpen(driverResult, 7);
    QCOMPARE(board::ZB7730_Open(BoardHandle, 0) != 0, opened);
}

void TestDriverLibrary::conversionKeepsTheLow16BitsSignExtended_data()
{
    QTest::addColumn<std::int32_t>("driverResult");
    QTest::addColumn<std::int16_t>("rawCode");
    // The low 16 bits are 0x0FFF, which is 4095; the 0x7ABC above them is dropped.
    QTest::newRow("upper bits set") << std::int32_t(0x7ABC0FFF) << std::int16_t(4095);
    QTest::newRow("0xFFFF is -1") << std::int32_t(0x1234FFFF) << std::int16_t(-1);
    // Bit 15 is the sign of the 16-bit code, so a driver result that is positive in 32 bits,
    // 32768, becomes -32768.
    QTest::newRow("0x8000 is -32768") << std::int32_t(0x00008000) << std::int16_t(-32768);
    // This is the opposite case: the 32-bit value is negative, yet the code is 1. The literal is
    // unsigned because 0xFFFF0001 does not fit in a signed 32-bit integer, hence the cast.
    QTest::newRow("all upper bits set") << std::int32_t(0xFFFF0001u) << std::int16_t(1);
}

void TestDriverLibrary::conversionKeepsTheLow16BitsSignExtended()
{
    QFETCH(std::int32_t, driverResult);
    QFETCH(std::int16_t, rawCode);
    driver->setADResults({driverResult});
    QCOMPARE(board::ZB7730_AD(BoardHandle, 0, 0), rawCode);
}

// The report names the library, every file looked for in full, and the loader's own reason, in
// Chinese first and in English below; of a file found that is wrong, what is wrong with it, as
// far as its header tells, and that it is to be replaced, by its full path. A driver whose own
// imports cannot be resolved is refused when it is loaded, with the loader's reason, rather than
// failing at the call that needs them, and the library missing named.
void TestDriverLibrary::loadFailuresAreReportedInFull_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QStringList>("lookedFor");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("problem");
    QTest::addColumn<Ending>("ending");
    const QString here = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString notFound = QStringLiteral(": cannot open shared object file: No such file or "
                                            "directory");
    QTest::newRow("absent: beside the program, then the search path")
        << QStringLiteral("libZB7730_absent.so") << QByteArray()
        << QStringList{here + QStringLiteral("libZB7730_absent.so"),
                       QStringLiteral("libZB7730_absent.so (library search path)")}
        << QStringLiteral("libZB7730_absent.so") + notFound << QStringList{} << Ending::Copy;
    QTest::newRow("empty: only the copy beside the program")
        << QStringLiteral("libZB7730_empty.so") << QByteArray()
        << QStringList{here + QStringLiteral("libZB7730_empty.so")}
        << here + QStringLiteral("libZB7730_empty.so: file too short")
        << QStringList{QStringLiteral("这个文件是空的（0 字节），不是驱动程序。"),
                       QStringLiteral("This file is empty (0 bytes): it is not a driver.")}
        << Ending::Replace;
    QTest::newRow("not a library")
        << QStringLiteral("libZB7730_not_a_library.so") << QByteArray()
        << QStringList{here + QStringLiteral("libZB7730_not_a_library.so")}
        << here + QStringLiteral("libZB7730_not_a_library.so: file too short")
        << QStringList{QStringLiteral(
                           "这个文件不是本机能加载的 Linux 共享库。本程序需要板卡厂家提供的 "
                           "Linux 驱动程序。"),
                       QStringLiteral("This file is not a Linux shared library that this machine "
                                      "can load. The panel needs the board maker's Linux driver.")}
        << Ending::Replace;
    QTest::newRow("a 32-bit library")
        << QStringLiteral("libZB7730_32bit.so") << elf32()
        << QStringList{here + QStringLiteral("libZB7730_32bit.so")}
        << here + QStringLiteral("libZB7730_32bit.so: wrong ELF class: ELFCLASS32")
        << QStringList{QStringLiteral("这个文件是 32 位的驱动程序，而本程序是 64 位的，需要板卡厂家"
                                      "提供的 64 位驱动程序。"),
                       QStringLiteral("This file is a 32-bit driver, and the panel is 64-bit: it "
                                      "needs the board maker's 64-bit driver.")}
        << Ending::Replace;
    QTest::newRow("a Windows DLL")
        << QStringLiteral("libZB7730_windows.so") << windowsDll()
        << QStringList{here + QStringLiteral("libZB7730_windows.so")}
        << here + QStringLiteral("libZB7730_windows.so: invalid ELF header")
        << QStringList{QStringLiteral("这个文件是 Windows 的库文件（DLL），不是 Linux 共享库。"
                                      "本程序需要板卡厂家提供的 Linux 驱动程序。"),
                       QStringLiteral("This file is a Windows library (a DLL), not a Linux shared "
                                      "library. The panel needs the board maker's Linux driver.")}
        << Ending::Replace;
    QTest::newRow("a library it needs is missing")
        << QStringLiteral("libZB7730_missing_dependency.so") << QByteArray()
        << QStringList{here + QStringLiteral("libZB7730_missing_dependency.so")}
        << QStringLiteral("libZB7730_dependency.so") + notFound
        << QStringList{QStringLiteral(
                           "这个文件在，但它需要的库文件找不到：libZB7730_dependency.so。"
                           "板卡厂家的驱动程序可能没有装全。"),
                       QStringLiteral("The file is there, but a library that it needs was not "
                                      "found: libZB7730_dependency.so. The board maker's driver "
                                      "may not be fully installed.")}
        << Ending::Reinstall;
    QTest::newRow("a function it calls is nowhere")
        << QStringLiteral("libZB7730_unresolved.so") << QByteArray()
        << QStringList{here + QStringLiteral("libZB7730_unresolved.so")}
        << here +
               QStringLiteral("libZB7730_unresolved.so: undefined symbol: ZB7730Dependency_Settle")
        << QStringList{QString(), QString()} << Ending::Replace;
}

void TestDriverLibrary::loadFailuresAreReportedInFull()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, written);
    QFETCH(QStringList, lookedFor);
    QFETCH(QString, reason);
    QFETCH(QStringList, problem);
    QFETCH(Ending, ending);
    // A file that the row writes beside the program, for the time of the row.
    QFile file(QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName);
    const auto removed = qScopeGuard([&] {
        if (!written.isEmpty())
            file.remove();
    });
    if (!written.isEmpty()) {
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(written) == written.size());
        file.close();
    }
    board::DriverLibrary library(fileName.toStdString());
    std::string error;
    QVERIFY(!library.entryPoint("ZB7730_Open", error));
    QCOMPARE(QString::fromStdString(error),
             loadReport(fileName, lookedFor, reason, problem, ending));
}

// The same reports whatever language the user's C library speaks: the loader's words, which tell
// what is wrong with a file, are read in English. LANGUAGE=zh_CN gives the C library's Chinese,
// where it is installed (Debian's libc-l10n).
void TestDriverLibrary::loadFailuresAreTheSameInChinese_data()
{
    loadFailuresAreReportedInFull_data();
}

void TestDriverLibrary::loadFailuresAreTheSameInChinese()
{
    if (!QFileInfo::exists(QStringLiteral("/usr/share/locale/zh_CN/LC_MESSAGES/libc.mo")))
        QSKIP("the C library's Chinese messages are not installed (libc-l10n)");
    qputenv("LANGUAGE", "zh_CN");
    const auto english = qScopeGuard([] { qunsetenv("LANGUAGE"); });
    loadFailuresAreReportedInFull();
}

void TestDriverLibrary::entryPointsAreLookedUpOneByOne_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("missing");
    QTest::newRow("no ZB7730_Close")
        << QStringLiteral("libZB7730_without_close.so") << QByteArray("ZB7730_Close");
    QTest::newRow("no ZB7730_AD") << QStringLiteral("libZB7730_without_ad.so")
                                  << QByteArray("ZB7730_AD");
}

void TestDriverLibrary::entryPointsAreLookedUpOneByOne()
{
    // A library without one entry point still serves the other two.
    QFETCH(QString, fileName);
    QFETCH(QByteArray, missing);
    board::DriverLibrary library(fileName.toStdString());
    std::string error;
    // One DriverLibrary object answers all the lookups, so a name that is absent must not spoil
    // those that are present.
    for (const char *name : {"ZB7730_Open", "ZB7730_AD", "ZB7730_Close"}) {
        if (missing != name)
            QVERIFY2(library.entryPoint(name, error), name);
    }
    // This has to come before the failing lookup, which fills the same string.
    QVERIFY(error.empty());
    QVERIFY(!library.entryPoint(missing.constData(), error));
    // It names the file that was loaded, in full, in both languages.
    const QString file = QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName;
    QCOMPARE(QString::fromStdString(error),
             entryPointReport(fileName, file, QString::fromLatin1(missing)));
}

void TestDriverLibrary::libraryInTheCurrentDirectoryIsNotLoaded()
{
    QTemporaryDir planted;
    QVERIFY(planted.isValid());
    const QString name = QStringLiteral("libZB7730_planted.so");
    // The planted file is a copy of a driver that does load, so a refusal can only come from where
    // it lies and not from what it contains.
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/libZB7730.so"),
                        planted.filePath(name)));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(planted.path()));

    board::DriverLibrary library(name.toStdString());
    std::string error;
    // The result is kept in a variable instead of being checked at once. A failed QVERIFY returns
    // from the test, and the current directory would then stay changed for the tests that follow.
    const bool loaded = library.entryPoint("ZB7730_Open", error) != nullptr;
    QDir::setCurrent(previous);
    QVERIFY(!loaded);
    QVERIFY2(error.find(name.toStdString()) != std::string::npos, error.c_str());
}

// A maker's driver has no ZB7730_IsSimulator, and is no simulated board; a library with it is
// one when it says so.
void TestDriverLibrary::theSimulatedBoardIsToldByItsOwnEntryPoint_data()
{
    // An empty value in the says column means that the environment variable is removed, not that
    // it is set to an empty string.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("says");
    QTest::addColumn<bool>("simulated");
    QTest::newRow("a maker's driver, without it")
        << QStringLiteral("libZB7730.so") << QByteArray() << false;
    QTest::newRow("with it, saying 1")
        << QStringLiteral("libZB7730_as_simulator.so") << QByteArray("1") << true;
    // The answer is tested against zero, so -1 means yes just as 1 does.
    QTest::newRow("with it, saying -1")
        << QStringLiteral("libZB7730_as_simulator.so") << QByteArray("-1") << true;
    QTest::newRow("with it, saying 0")
        << QStringLiteral("libZB7730_as_simulator.so") << QByteArray("0") << false;
}

void TestDriverLibrary::theSimulatedBoardIsToldByItsOwnEntryPoint()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, says);
    QFETCH(bool, simulated);
    if (says.isEmpty())
        qunsetenv("ZB7730_DOUBLE_IS_SIMULATOR");
    else
        qputenv("ZB7730_DOUBLE_IS_SIMULATOR", says);
    board::DriverLibrary library(fileName.toStdString());
    std::string error;
    // The library has to be loaded before it is asked about: on one that is not loaded,
    // isSimulatedBoard() answers false whatever the file says.
    QVERIFY2(library.entryPoint("ZB7730_Open", error), error.c_str());
    const bool found = board::isSimulatedBoard(library);
    // The variable is removed before the comparison, because a failed QCOMPARE returns at once and
    // would leave it set.
    qunsetenv("ZB7730_DOUBLE_IS_SIMULATOR");
    QCOMPARE(found, simulated);
}

void TestDriverLibrary::anOptionalEntryPointIsLookedUpOnlyInALoadedLibrary()
{
    board::DriverLibrary library("libZB7730_as_simulator.so");
    // The order of the steps is the point here. The same lookup gives null before entryPoint() has
    // loaded the library and a pointer after it, so an optional lookup does not start a load by
    // itself.
    QVERIFY(!library.optionalEntryPoint("ZB7730_IsSimulator"));
    QVERIFY(!board::isSimulatedBoard(library));
    std::string error;
    QVERIFY2(library.entryPoint("ZB7730_Open", error), error.c_str());
    QVERIFY(library.optionalEntryPoint("ZB7730_IsSimulator"));
    // An absent optional entry point is an ordinary answer: the result is null and there is no
    // report to fill.
    QVERIFY(!library.optionalEntryPoint("ZB7730_Absent"));
}

// As the Debian packages lay it out: no driver beside the program, one on the library search path
// (here LD_LIBRARY_PATH, which the dynamic linker reads once, at start: CTest sets it).
void TestDriverLibrary::libraryOnlyOnTheSearchPathIsLoaded()
{
    const QString directory = qEnvironmentVariable("TORVA_SEARCH_PATH_DRIVER_DIR");
    if (directory.isEmpty())
        QSKIP("run without a driver on the library search path");
    const std::string name = "libZB7730_on_search_path.so";
    // A copy beside the program would be taken first, and the test would then pass without the
    // search path having been used.
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QString::fromStdString(name)));
    board::DriverLibrary library(name);
    std::string error;
    QVERIFY2(library.entryPoint("ZB7730_Open", error), error.c_str());
    // A missing entry point names the file found there.
    QVERIFY(!library.entryPoint("ZB7730_Absent", error));
    // The report has the full path, folder included, although the library was asked for by its
    // bare name.
    QCOMPARE(QString::fromStdString(error),
             entryPointReport(QString::fromStdString(name),
                              directory + QLatin1Char('/') + QString::fromStdString(name),
                              QStringLiteral("ZB7730_Absent")));
}

// No window is needed, but a QCoreApplication is: applicationDirPath(), used throughout the
// expected texts, depends on one.
QTEST_GUILESS_MAIN(TestDriverLibrary)
#include "tst_driverlibrary.moc"
