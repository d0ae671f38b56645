// The simulated board as the panel meets it: its entry points, called directly, the fourth saying
// that it is the simulated board. Steady inputs give the levels its documentation names, the gain
// code scales them by 1, 2, 4 and 8 and clips at full scale, and the upper 4 bits of each raw code
// carry the channel number. The same board on a clock the test sets is sampled a second apart, as
// the panel samples it, and finely: each input as the table in docs/using.md gives it, and its
// settings within their range only.

#include "drivenclock.h"
#include "zb7730abi.h"

#include <QElapsedTimer>
#include <QLibrary>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace
{

enum class Kind { Steady, Sine, Ramp, Noise, Floating };

// An input as docs/using.md's table gives it: the range it covers in millivolts and its period.
struct DocumentedInput {
    Kind kind;
    double low;
    double high;
    double periodSeconds = 0;
};

constexpr DocumentedInput steady(double millivolts)
{
    return {Kind::Steady, millivolts, millivolts};
}

constexpr DocumentedInput sine(double low, double high, double period)
{
    return {Kind::Sine, low, high, period};
}

constexpr DocumentedInput ramp(double low, double high, double period)
{
    return {Kind::Ramp, low, high, period};
}

// Noise about `centre` with an rms spread of `rms`, never more than three times that away.
constexpr DocumentedInput noise(double centre, double rms)
{
    return {Kind::Noise, centre - 3 * rms, centre + 3 * rms};
}

// clang-format off
constexpr DocumentedInput Documented[32] = {
    steady(0), steady(1000), steady(2500), steady(5000), steady(7500), steady(9990),
    sine(200, 2200, 7), sine(200, 2200, 11), sine(200, 2200, 13), sine(200, 2200, 17),
    sine(500, 4500, 19), sine(500, 4500, 23), sine(500, 4500, 29), sine(500, 4500, 31),
    sine(500, 9500, 37), sine(500, 9500, 41), sine(500, 9500, 43), sine(500, 9500, 47),
    sine(100, 1100, 53), sine(100, 1100, 59), sine(100, 1100, 61), sine(100, 1100, 67),
    ramp(0, 10000, 10), ramp(0, 10000, 30), ramp(0, 2500, 20), ramp(0, 2500, 60),
    noise(3300, 40), noise(1500, 15), noise(800, 120), noise(6000, 60), noise(300, 80),
    {Kind::Floating, 4700, 5300},
};
// clang-format on

const char *const KindNames[] = {"steady", "sine", "ramp", "noise", "floating"};

// How the board is read: the panel's passes a second apart, its first tick a second after the
// board opened or later; and finely, to see each input's shape.
struct Sampling {
    const char *name;
    double firstSeconds;
    double stepSeconds;
};

constexpr Sampling Samplings[] = {
    {"once a second from the first tick", 1.0, 1.0},
    {"once a second, started 0.4 s later", 1.4, 1.0},
    {"every 50 ms", 0.05, 0.05},
};

// Long enough for two periods of the slowest input.
constexpr double SampledSeconds = 140;
constexpr double Code = 10000.0 / 4096; // one code at gain 1, in millivolts
constexpr double Pi = 3.14159265358979323846;

double millivolts(std::int32_t raw)
{
    return (raw & 0xFFF) * Code;
}

} // namespace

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
    void saysItIsTheSimulatedBoard();
    void aConversionTakesTheTimeSet();
    void inputsAsDocumented_data();
    void inputsAsDocumented();
    void settingsOutsideTheirRangeAreRefused_data();
    void settingsOutsideTheirRangeAreRefused();

private:
    template <typename Function> static Function entryPoint(QLibrary &from, const char *name)
    {
        const QFunctionPointer address = from.resolve(name);
        Function function = nullptr;
        std::memcpy(&function, &address, sizeof function);
        return function;
    }

    // Each pass's 32 readings in millivolts, at gain 1, on the board with the driven clock.
    QVector<std::array<double, 32>> passes(const Sampling &sampling);

    QLibrary library{QStringLiteral(TORVA_SIMULATED_BOARD)};
    ZB7730_OpenFn open = nullptr;
    ZB7730_ADFn convert = nullptr;
    ZB7730_CloseFn close = nullptr;
    std::int32_t handle = 0;

    QLibrary driven{QStringLiteral(TORVA_SIMULATED_BOARD_DRIVEN_CLOCK)};
    ZB7730_OpenFn drivenOpen = nullptr;
    ZB7730_ADFn drivenConvert = nullptr;
    ZB7730_CloseFn drivenClose = nullptr;
    ZB7730Sim_SetMicrosecondsFn setClock = nullptr;
    ZB7730Sim_MicrosecondsFn clock = nullptr;
};

void TestSimulatedBoard::initTestCase()
{
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    open = entryPoint<ZB7730_OpenFn>(library, "ZB7730_Open");
    convert = entryPoint<ZB7730_ADFn>(library, "ZB7730_AD");
    close = entryPoint<ZB7730_CloseFn>(library, "ZB7730_Close");
    QVERIFY(open && convert && close);
    QCOMPARE(open(&handle, 0), 1);

    QVERIFY2(driven.load(), qPrintable(driven.errorString()));
    drivenOpen = entryPoint<ZB7730_OpenFn>(driven, "ZB7730_Open");
    drivenConvert = entryPoint<ZB7730_ADFn>(driven, "ZB7730_AD");
    drivenClose = entryPoint<ZB7730_CloseFn>(driven, "ZB7730_Close");
    setClock = entryPoint<ZB7730Sim_SetMicrosecondsFn>(driven, "ZB7730Sim_SetMicroseconds");
    clock = entryPoint<ZB7730Sim_MicrosecondsFn>(driven, "ZB7730Sim_Microseconds");
    QVERIFY(drivenOpen && drivenConvert && drivenClose && setClock && clock);
}

void TestSimulatedBoard::cleanupTestCase()
{
    library.unload();
    driven.unload();
}

// Under its bare name, in the driver's calling convention, as the panel looks it up.
void TestSimulatedBoard::saysItIsTheSimulatedBoard()
{
    const auto isSimulator = entryPoint<ZB7730_IsSimulatorFn>(library, "ZB7730_IsSimulator");
    QVERIFY(isSimulator);
    QCOMPARE(isSimulator(), 1);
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

// The board beside the panel spends the conversion time set on each conversion: never less.
void TestSimulatedBoard::aConversionTakesTheTimeSet()
{
    QCOMPARE(close(handle), 1);
    qputenv("ZB7730_SIM_CONVERSION_US", "50000");
    const bool opened = open(&handle, 0) == 1;
    qunsetenv("ZB7730_SIM_CONVERSION_US");
    QVERIFY(opened);
    QElapsedTimer timer;
    timer.start();
    convert(handle, 3, 0);
    const qint64 nanoseconds = timer.nsecsElapsed();
    QCOMPARE(close(handle), 1);
    QCOMPARE(open(&handle, 0), 1);
    QVERIFY2(nanoseconds >= 50000000, qPrintable(QStringLiteral("%1 ns").arg(nanoseconds)));
}

QVector<std::array<double, 32>> TestSimulatedBoard::passes(const Sampling &sampling)
{
    QVector<std::array<double, 32>> readings;
    setClock(0);
    std::int32_t board = 0;
    if (drivenOpen(&board, 0) != 1)
        return readings;
    const int count = int(std::lround(SampledSeconds / sampling.stepSeconds));
    for (int pass = 0; pass < count; ++pass) {
        setClock(std::llround((sampling.firstSeconds + pass * sampling.stepSeconds) * 1e6));
        std::array<double, 32> reading{};
        for (int channel = 0; channel < 32; ++channel)
            reading[size_t(channel)] = millivolts(drivenConvert(board, channel, 0));
        readings.append(reading);
    }
    drivenClose(board);
    return readings;
}

void TestSimulatedBoard::inputsAsDocumented_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("sampling");
    for (int channel = 0; channel < 32; ++channel)
        for (int sampling = 0; sampling < int(std::size(Samplings)); ++sampling)
            QTest::addRow("channel %02d (%s), %s", channel,
                          KindNames[int(Documented[channel].kind)], Samplings[sampling].name)
                << channel << sampling;
}

// Each input covers the range docs/using.md gives it and no more. A sine or a ramp covers it within
// each period, as closely as readings that far apart can show, repeats after its period and not
// after half of it; a ramp rises steadily and falls back once a period; noise is centred on its
// level with its spread; the floating input moves, but slowly.
void TestSimulatedBoard::inputsAsDocumented()
{
    QFETCH(int, channel);
    QFETCH(int, sampling);
    const DocumentedInput &input = Documented[channel];
    const Sampling &how = Samplings[sampling];
    QVector<double> readings;
    for (const auto &pass : passes(how))
        readings.append(pass[size_t(channel)]);
    QVERIFY(!readings.isEmpty());

    for (double reading : readings)
        QVERIFY2(reading >= input.low - Code && reading <= input.high + Code,
                 qPrintable(QStringLiteral("%1 mV").arg(reading)));
    const auto [lowest, highest] = std::minmax_element(readings.begin(), readings.end());

    switch (input.kind) {
    case Kind::Steady:
        QVERIFY(*highest - *lowest < Code / 2);
        return;
    case Kind::Noise: {
        const double centre = (input.low + input.high) / 2;
        const double rms = (input.high - input.low) / 6;
        double sum = 0;
        double squares = 0;
        for (double reading : readings) {
            sum += reading;
            squares += (reading - centre) * (reading - centre);
        }
        const double mean = sum / readings.size();
        const double spread = std::sqrt(squares / readings.size());
        QVERIFY2(std::abs(mean - centre) < 0.25 * rms + Code / 2,
                 qPrintable(QStringLiteral("mean %1 mV").arg(mean)));
        QVERIFY2(spread > 0.75 * rms && spread < 1.25 * rms,
                 qPrintable(QStringLiteral("rms spread %1 mV").arg(spread)));
        return;
    }
    case Kind::Floating:
        QVERIFY2(*highest - *lowest > 20, "the floating input stands still");
        for (int i = 1; i < readings.size(); ++i)
            QVERIFY2(
                std::abs(readings[i] - readings[i - 1]) < 100,
                qPrintable(QStringLiteral("a jump of %1 mV").arg(readings[i] - readings[i - 1])));
        return;
    case Kind::Sine:
    case Kind::Ramp:
        break;
    }

    const double step = how.stepSeconds;
    const double span = input.high - input.low;
    const int perPeriod = int(std::lround(input.periodSeconds / step));
    // How close to its ends readings `step` apart must come.
    const double reach = input.kind == Kind::Sine
                             ? span / 2 * (1 - std::cos(Pi * step / input.periodSeconds))
                             : span * step / input.periodSeconds;
    const auto [periodLowest, periodHighest] =
        std::minmax_element(readings.begin(), readings.begin() + perPeriod);
    QVERIFY2(*periodLowest <= input.low + reach + Code &&
                 *periodHighest >= input.high - reach - Code,
             qPrintable(QStringLiteral("from %1 to %2 mV within a period")
                            .arg(*periodLowest)
                            .arg(*periodHighest)));

    for (int i = 0; i + perPeriod < readings.size(); ++i)
        QVERIFY2(std::abs(readings[i + perPeriod] - readings[i]) <= Code,
                 qPrintable(QStringLiteral("reading %1 is not repeated a period later").arg(i)));
    if (perPeriod % 2 == 0) {
        // Half a period on, a sine stands mirrored about its centre and a ramp half its span away.
        for (int i = 0; i + perPeriod / 2 < readings.size(); ++i) {
            const double later = readings[i + perPeriod / 2];
            const bool halfOn =
                input.kind == Kind::Sine
                    ? std::abs(later + readings[i] - input.low - input.high) <= 2 * Code
                    : std::abs(std::abs(later - readings[i]) - span / 2) <= 2 * Code;
            QVERIFY2(halfOn, qPrintable(QStringLiteral("reading %1 half a period on").arg(i)));
        }
    }
    if (input.kind == Kind::Ramp) {
        int falls = 0;
        for (int i = 1; i < readings.size(); ++i) {
            const double rise = readings[i] - readings[i - 1];
            if (rise < 0)
                ++falls;
            else
                QVERIFY2(std::abs(rise - reach) <= 2 * Code,
                         qPrintable(QStringLiteral("a rise of %1 mV").arg(rise)));
        }
        QVERIFY2(std::abs(falls - SampledSeconds / input.periodSeconds) <= 1,
                 qPrintable(QStringLiteral("%1 falls").arg(falls)));
    }
}

void TestSimulatedBoard::settingsOutsideTheirRangeAreRefused_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("boardFound");
    QTest::addColumn<qint64>("conversionMicroseconds");
    const QByteArray noBoard = "ZB7730_SIM_NO_BOARD";
    const QByteArray conversion = "ZB7730_SIM_CONVERSION_US";
    // A conversion takes 5 us unless set; a value refused leaves the default.
    QTest::newRow("no board: 0") << noBoard << QByteArray("0") << true << qint64(5);
    QTest::newRow("no board: 1") << noBoard << QByteArray("1") << false << qint64(0);
    QTest::newRow("no board: 2, refused") << noBoard << QByteArray("2") << true << qint64(5);
    QTest::newRow("no board: -1, refused") << noBoard << QByteArray("-1") << true << qint64(5);
    QTest::newRow("no board: yes, refused") << noBoard << QByteArray("yes") << true << qint64(5);
    QTest::newRow("no board: empty, refused") << noBoard << QByteArray("") << true << qint64(5);
    QTest::newRow("conversion: 0 us") << conversion << QByteArray("0") << true << qint64(0);
    QTest::newRow("conversion: 250 us") << conversion << QByteArray("250") << true << qint64(250);
    QTest::newRow("conversion: 1000000 us")
        << conversion << QByteArray("1000000") << true << qint64(1000000);
    QTest::newRow("conversion: 1000001 us, refused")
        << conversion << QByteArray("1000001") << true << qint64(5);
    QTest::newRow("conversion: -1 us, refused")
        << conversion << QByteArray("-1") << true << qint64(5);
    QTest::newRow("conversion: 5ms, refused")
        << conversion << QByteArray("5ms") << true << qint64(5);
    QTest::newRow("conversion: too large for a long, refused")
        << conversion << QByteArray("99999999999999999999") << true << qint64(5);
    QTest::newRow("conversion: empty, refused")
        << conversion << QByteArray("") << true << qint64(5);
}

// A setting is read when the board is opened; a conversion takes the time set, on the board's
// clock.
void TestSimulatedBoard::settingsOutsideTheirRangeAreRefused()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QFETCH(bool, boardFound);
    QFETCH(qint64, conversionMicroseconds);
    qputenv(name.constData(), value);
    setClock(0);
    std::int32_t board = 0;
    const bool opened = drivenOpen(&board, 0) == 1;
    qunsetenv(name.constData());
    QCOMPARE(opened, boardFound);
    if (!opened)
        return;
    drivenConvert(board, 3, 0);
    QCOMPARE(qint64(clock()), conversionMicroseconds);
    QCOMPARE(drivenClose(board), 1);
}

QTEST_GUILESS_MAIN(TestSimulatedBoard)
#include "tst_simulatedboard.moc"
