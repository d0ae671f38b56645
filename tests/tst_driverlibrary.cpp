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

    void missingLibraryIsNamed();
    void notASharedLibraryIsNamed();
    void entryPointsAreLookedUpOneByOne();
    void libraryInTheCurrentDirectoryIsNotLoaded();

private:
    std::unique_ptr<DriverDoubleControl> driver;
};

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

void TestDriverLibrary::missingLibraryIsNamed()
{
    board::DriverLibrary library("libZB7730_absent.so");
    std::string error;
    QVERIFY(!library.entryPoint("ZB7730_Open", error));
    QVERIFY2(error.find("\"libZB7730_absent.so\"") != std::string::npos, error.c_str());
}

void TestDriverLibrary::notASharedLibraryIsNamed()
{
    board::DriverLibrary library("libZB7730_not_a_library.so");
    std::string error;
    QVERIFY(!library.entryPoint("ZB7730_Open", error));
    QVERIFY2(error.find("\"libZB7730_not_a_library.so\"") != std::string::npos, error.c_str());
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

QTEST_GUILESS_MAIN(TestDriverLibrary)
#include "tst_driverlibrary.moc"
