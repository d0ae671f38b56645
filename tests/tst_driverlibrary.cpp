#include "boarddriver.h"
#include "boardhandle.h"
#include "driverdoublecontrol.h"
#include "driverlibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestDriverLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { driver = std::make_unique<DriverDoubleControl>(); }
    void init() { driver->reset(); }

    void openWritesTheHandleThatLaterCallsPass();
    void openTestsOnlyTheLow16Bits_data();
    void openTestsOnlyTheLow16Bits();
    void conversionKeepsTheLow16BitsSignExtended_data();
    void conversionKeepsTheLow16BitsSignExtended();

    void loadFailuresAreReportedInFull_data();
    void loadFailuresAreReportedInFull();
    void entryPointsAreLookedUpOneByOne();
    void libraryInTheCurrentDirectoryIsNotLoaded();
    void libraryOnlyOnTheSearchPathIsLoaded();

private:
    std::unique_ptr<DriverDoubleControl> driver;
};

namespace
{

// Each half of a report ends with what to do, naming the program's folder in full.
bool endsWithWhatToDo(const std::string &report, const QString &fileName)
{
    const QString folder = QStringLiteral("\n    ") + QCoreApplication::applicationDirPath();
    const QString chinese =
        QStringLiteral(
            "\n解决办法：安装板卡厂家提供的驱动程序，或者把厂家的“%1”复制到本程序的文件夹：")
            .arg(fileName) +
        folder;
    const QString english =
        QStringLiteral("\nWhat to do: install the board maker's driver, or copy "
                       "the maker's \"%1\" into the program's folder:")
            .arg(fileName) +
        folder;
    const QStringList halves = QString::fromStdString(report).split(QStringLiteral("\n\n"));
    return halves.size() == 2 && halves[0].endsWith(chinese) && halves[1].endsWith(english);
}

} // namespace

void TestDriverLibrary::openWritesTheHandleThatLaterCallsPass()
{
    driver->setOpen(1, 0x01234567);
    BoardHandle = 0;
    QCOMPARE(board::ZB7730_Open(BoardHandle, 0), std::int16_t(1));
    QCOMPARE(BoardHandle, 0x01234567);

    board::ZB7730_AD(BoardHandle, 31, 3);
    board::ZB7730_Close(BoardHandle);

    const auto calls = driver->calls();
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
    QTest::addColumn<std::int32_t>("driverResult");
    QTest::addColumn<bool>("opened");
    QTest::newRow("0: no board") << 0 << false;
    QTest::newRow("1: opened") << 1 << true;
    QTest::newRow("-1: opened") << -1 << true;
    QTest::newRow("0x10000: no board") << 0x10000 << false;
    QTest::newRow("0x7FFF0000: no board") << 0x7FFF0000 << false;
    QTest::newRow("0x12340001: opened") << 0x12340001 << true;
}

void TestDriverLibrary::openTestsOnlyTheLow16Bits()
{
    QFETCH(std::int32_t, driverResult);
    QFETCH(bool, opened);
    driver->setOpen(driverResult, 7);
    QCOMPARE(board::ZB7730_Open(BoardHandle, 0) != 0, opened);
}

void TestDriverLibrary::conversionKeepsTheLow16BitsSignExtended_data()
{
    QTest::addColumn<std::int32_t>("driverResult");
    QTest::addColumn<std::int16_t>("rawCode");
    QTest::newRow("upper bits set") << std::int32_t(0x7ABC0FFF) << std::int16_t(4095);
    QTest::newRow("0xFFFF is -1") << std::int32_t(0x1234FFFF) << std::int16_t(-1);
    QTest::newRow("0x8000 is -32768") << std::int32_t(0x00008000) << std::int16_t(-32768);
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
// Chinese first and in English below.
void TestDriverLibrary::loadFailuresAreReportedInFull_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("lookedFor");
    QTest::addColumn<QString>("reason");
    const QString here = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    QTest::newRow("absent: beside the program, then the search path")
        << QStringLiteral("libZB7730_absent.so")
        << QStringList{here + QStringLiteral("libZB7730_absent.so"),
                       QStringLiteral("libZB7730_absent.so (library search path)")}
        << QStringLiteral("cannot open shared object file");
    QTest::newRow("not a library: only the copy beside the program")
        << QStringLiteral("libZB7730_not_a_library.so")
        << QStringList{here + QStringLiteral("libZB7730_not_a_library.so")}
        << QStringLiteral("file too short");
}

void TestDriverLibrary::loadFailuresAreReportedInFull()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, lookedFor);
    QFETCH(QString, reason);
    board::DriverLibrary library(fileName.toStdString());
    std::string error;
    QVERIFY(!library.entryPoint("ZB7730_Open", error));
    const QString report = QString::fromStdString(error);
    const QString files = QStringLiteral("\n    ") + lookedFor.join(QStringLiteral("\n    "));
    QVERIFY2(report.startsWith(QStringLiteral("无法加载板卡驱动程序库“%1”。").arg(fileName)),
             error.c_str());
    QVERIFY2(report.contains(QStringLiteral("查找的文件：") + files + QStringLiteral("\n原因：")),
             error.c_str());
    QVERIFY2(report.contains(
                 QStringLiteral("\n\nCannot load the board driver library \"%1\".").arg(fileName)),
             error.c_str());
    QVERIFY2(report.contains(QStringLiteral("Looked for:") + files + QStringLiteral("\nReason: ")),
             error.c_str());
    QCOMPARE(report.count(reason), 2);
    QVERIFY2(endsWithWhatToDo(error, fileName), error.c_str());
}

void TestDriverLibrary::entryPointsAreLookedUpOneByOne()
{
    // A library without ZB7730_Close still serves the other two.
    board::DriverLibrary library("libZB7730_without_close.so");
    std::string error;
    QVERIFY(library.entryPoint("ZB7730_Open", error));
    QVERIFY(library.entryPoint("ZB7730_AD", error));
    QVERIFY(error.empty());
    QVERIFY(!library.entryPoint("ZB7730_Close", error));
    QVERIFY2(error.find("\"libZB7730_without_close.so\"") != std::string::npos, error.c_str());
    QVERIFY2(error.find("\"ZB7730_Close\"") != std::string::npos, error.c_str());
    // It names the file that was loaded, in full, in both languages.
    const std::string file =
        (QCoreApplication::applicationDirPath() + QStringLiteral("/libZB7730_without_close.so"))
            .toStdString();
    QVERIFY2(error.find("入口点“ZB7730_Close”。\n文件：" + file + "\n") != std::string::npos,
             error.c_str());
    QVERIFY2(error.find("File: " + file + "\n") != std::string::npos, error.c_str());
    QVERIFY2(endsWithWhatToDo(error, QStringLiteral("libZB7730_without_close.so")), error.c_str());
}

void TestDriverLibrary::libraryInTheCurrentDirectoryIsNotLoaded()
{
    QTemporaryDir planted;
    QVERIFY(planted.isValid());
    const QString name = QStringLiteral("libZB7730_planted.so");
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/libZB7730.so"),
                        planted.filePath(name)));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(planted.path()));

    board::DriverLibrary library(name.toStdString());
    std::string error;
    const bool loaded = library.entryPoint("ZB7730_Open", error) != nullptr;
    QDir::setCurrent(previous);
    QVERIFY(!loaded);
    QVERIFY2(error.find(name.toStdString()) != std::string::npos, error.c_str());
}

// As the Debian packages lay it out: no driver beside the program, one on the library search path
// (here LD_LIBRARY_PATH, which the dynamic linker reads once, at start: CTest sets it).
void TestDriverLibrary::libraryOnlyOnTheSearchPathIsLoaded()
{
    const QString directory = qEnvironmentVariable("TORVA_SEARCH_PATH_DRIVER_DIR");
    if (directory.isEmpty())
        QSKIP("run without a driver on the library search path");
    const std::string name = "libZB7730_on_search_path.so";
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QString::fromStdString(name)));
    board::DriverLibrary library(name);
    std::string error;
    QVERIFY2(library.entryPoint("ZB7730_Open", error), error.c_str());
    // A missing entry point names the file found there.
    QVERIFY(!library.entryPoint("ZB7730_Absent", error));
    QVERIFY2(error.find("File: " + directory.toStdString() + '/' + name + '\n') !=
                 std::string::npos,
             error.c_str());
}

QTEST_GUILESS_MAIN(TestDriverLibrary)
#include "tst_driverlibrary.moc"
