// The simulated board as the panel meets it: its three entry points, called directly. Steady
// inputs give the levels its documentation names, the gain code scales them by 1, 2, 4 and 8 and
// clips at full scale, and the upper 4 bits of each raw code carry the channel number.

#include "zb7730abi.h"

#include <QLibrary>
#include <QtTest>

#include <algorithm>
#include <cstring>

class TestSimulatedBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void conversions_data();
    void conversions();
    void upperBitsCarryTheChannel();
    void theFastestSineSwingsWithinItsPeriod();
    void closedBoardReadsNothing();

private:
    template <typename Function> Function entryPoint(const char *name)
    {
        const QFunctionPointer address = library.resolve(name);
        Function function = nullptr;
        std::memcpy(&function, &address, sizeof function);
        return function;
    }

    QLibrary library{QStringLiteral(TORVA_SIMULATED_BOARD)};
    ZB7730_OpenFn open = nullptr;
    ZB7730_ADFn convert = nullptr;
    ZB7730_CloseFn close = nullptr;
    std::int32_t handle = 0;
};

void TestSimulatedBoard::initTestCase()
{
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    open = entryPoint<ZB7730_OpenFn>("ZB7730_Open");
    convert = entryPoint<ZB7730_ADFn>("ZB7730_AD");
    close = entryPoint<ZB7730_CloseFn>("ZB7730_Close");
    QVERIFY(open && convert && close);
    QCOMPARE(open(&handle, 0), 1);
}

void TestSimulatedBoard::cleanupTestCase()
{
    library.unload();
}

void TestSimulatedBoard::conversions_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("gainCode");
    QTest::addColumn<int>("code");
    // A code is millivolts x gain x 4096 / 10000, rounded, at most 4095.
    QTest::newRow("channel 0, 0 mV") << 0 << 0 << 0;
    QTest::newRow("channel 1, 1000 mV, gain 1") << 1 << 0 << 410;
    QTest::newRow("channel 1, 1000 mV, gain 2") << 1 << 1 << 819;
    QTest::newRow("channel 1, 1000 mV, gain 4") << 1 << 2 << 1638;
    QTest::newRow("channel 1, 1000 mV, gain 8") << 1 << 3 << 3277;
    QTest::newRow("channel 2, 2500 mV, gain 1") << 2 << 0 << 1024;
    QTest::newRow("channel 2, 2500 mV, gain 2") << 2 << 1 << 2048;
    QTest::newRow("channel 2, 2500 mV, gain 4: clipped") << 2 << 2 << 4095;
    QTest::newRow("channel 3, 5000 mV, gain 1") << 3 << 0 << 2048;
    QTest::newRow("channel 3, 5000 mV, gain 2: clipped") << 3 << 1 << 4095;
    QTest::newRow("channel 4, 7500 mV, gain 1") << 4 << 0 << 3072;
    QTest::newRow("channel 5, 9990 mV, gain 1") << 5 << 0 << 4092;
    QTest::newRow("channel 5, 9990 mV, gain 8: clipped") << 5 << 3 << 4095;
}

void TestSimulatedBoard::conversions()
{
    QFETCH(int, channel);
    QFETCH(int, gainCode);
    QFETCH(int, code);
    const std::int32_t raw = convert(handle, channel, std::int16_t(gainCode));
    QCOMPARE(raw & 0xFFF, code);
}

void TestSimulatedBoard::upperBitsCarryTheChannel()
{
    for (int channel = 0; channel < 32; ++channel) {
        const std::int32_t raw = convert(handle, channel, 0);
        QCOMPARE(raw & ~0xFFFF, 0);
        QCOMPARE((raw >> 12) & 0xF, channel & 0xF);
    }
}

// Channel 6 is a sine of 1000 mV amplitude about 1200 mV with a period of 7 s: within one period
// its readings cover most of the 200 to 2200 mV it swings over.
void TestSimulatedBoard::theFastestSineSwingsWithinItsPeriod()
{
    const auto millivolts = [this] { return (convert(handle, 6, 0) & 0xFFF) * 10000.0 / 4096; };
    double lowest = millivolts();
    double highest = lowest;
    QTRY_VERIFY_WITH_TIMEOUT((lowest = std::min(lowest, millivolts()),
                              highest = std::max(highest, millivolts()),
                              lowest < 400 && highest > 2000),
                             8000);
    QVERIFY(lowest > 150 && highest < 2250);
}

void TestSimulatedBoard::closedBoardReadsNothing()
{
    QCOMPARE(close(handle), 1);
    QCOMPARE(convert(handle, 3, 0), 0);
    QCOMPARE(open(&handle, 0), 1);
}

QTEST_GUILESS_MAIN(TestSimulatedBoard)
#include "tst_simulatedboard.moc"
