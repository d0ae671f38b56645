// The simulated board as the panel meets it: its entry points, called directly, the fourth saying
// that it is the simulated board. Steady inputs give the levels its documentation names, the gain
// code scales them by 1, 2, 4 and 8 and clips at full scale, and the upper 4 bits of each raw code
// carry the channel number. The same board on a clock the test sets is sampled a second apart, as
// the panel samples it, and finely: each input as the table in docs/using.md gives it, and its
// settings within their range only.

#include "drivenclock.h"
#include "zb7730abi.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <unistd.h>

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

// Standard errors that a sample's mean or variance strays from the truth once in a million
// samples or less, two-sided, the sample's figure taken as normal.
constexpr double OneInAMillion = 4.892;

// Whether noise about `centre` with an rms spread of `rms` could have given `readings`, one
// code apart, but once in a million: an empty text if so, what is wrong if not. Its mean strays
// by rms / sqrt(N) for one standard error; its variance, rms^2 plus the code's own c^2 / 12, by
// at most rms^2 sqrt(8 / N), since noise never more than three times its rms away has a fourth
// moment of at most 9 rms^4, whatever its shape.
QString unlikelyNoise(const QVector<double> &readings, double centre, double rms)
{
    const double count = readings.size();
    double sum = 0;
    for (double reading : readings)
        sum += reading;
    const double mean = sum / count;
    double squares = 0;
    for (double reading : readings)
        squares += (reading - mean) * (reading - mean);
    const double variance = squares / (count - 1);
    const double expected = rms * rms + Code * Code / 12;
    const double meanBound = OneInAMillion * rms / std::sqrt(count);
    const double varianceBound = OneInAMillion * rms * rms * std::sqrt(8 / count);
    if (std::abs(mean - centre) > meanBound)
        return QStringLiteral("mean %1 mV, not within %2 mV of %3 mV over %4 readings")
            .arg(mean)
            .arg(meanBound)
            .arg(centre)
            .arg(count);
    if (std::abs(variance - expected) > varianceBound)
        return QStringLiteral("rms spread %1 mV, not within %2 to %3 mV over %4 readings")
            .arg(std::sqrt(variance))
            .arg(std::sqrt(std::max(expected - varianceBound, 0.0)))
            .arg(std::sqrt(expected + varianceBound))
            .arg(count);
    return {};
}

// What `action` writes to standard error, which goes to a file meanwhile; read back as text, so
// that Windows' line ends read as a line feed.
template <typename Action> QString standardError(Action action)
{
    QTemporaryDir directory;
    const QByteArray path = QFile::encodeName(directory.filePath(QStringLiteral("stderr.txt")));
    std::FILE *file = directory.isValid() ? std::fopen(path.constData(), "w") : nullptr;
    if (!file)
        return QStringLiteral("(no file for standard error in %1)").arg(directory.path());
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(fileno(file), 2);
    action();
    std::fflush(stderr);
    dup2(saved, 2);
    ::close(saved);
    std::fclose(file);
    QFile written(QFile::decodeName(path));
    if (!written.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("(standard error not read back: %1)").arg(written.errorString());
    return QString::fromUtf8(written.readAll());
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
    void noiseOverManyReadings_data();
    void noiseOverManyReadings();
    void timeCountsFromTheOpen();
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
    QVector<std::array<double, 32>> passes(const Sampling &sampling, double openedSeconds = 0);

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

QVector<std::array<double, 32>> TestSimulatedBoard::passes(const Sampling &sampling,
                                                           double openedSeconds)
{
    QVector<std::array<double, 32>> readings;
    setClock(std::llround(openedSeconds * 1e6));
    std::int32_t board = 0;
    if (drivenOpen(&board, 0) != 1)
        return readings;
    const int count = int(std::lround(SampledSeconds / sampling.stepSeconds));
    for (int pass = 0; pass < count; ++pass) {
        setClock(std::llround(
            (openedSeconds + sampling.firstSeconds + pass * sampling.stepSeconds) * 1e6));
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
        const QString unlikely =
            unlikelyNoise(readings, (input.low + input.high) / 2, (input.high - input.low) / 6);
        QVERIFY2(unlikely.isEmpty(), qPrintable(unlikely));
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
    if (input.kind == Kind::Sine) {
        // The sine of the period given that fits the readings best over whole periods, at
        // whatever phase, has the centre and amplitude given, and no reading strays from it by
        // more than a code.
        const int whole = int(readings.size()) / perPeriod * perPeriod;
        const double radiansPerSecond = 2 * Pi / input.periodSeconds;
        double centre = 0, sine = 0, cosine = 0;
        for (int i = 0; i < whole; ++i) {
            const double angle = radiansPerSecond * (how.firstSeconds + i * step);
            centre += readings[i] / whole;
            sine += 2 * readings[i] * std::sin(angle) / whole;
            cosine += 2 * readings[i] * std::cos(angle) / whole;
        }
        QVERIFY2(std::abs(centre - (input.low + input.high) / 2) <= Code,
                 qPrintable(QStringLiteral("centred on %1 mV").arg(centre)));
        QVERIFY2(std::abs(std::hypot(sine, cosine) - span / 2) <= Code,
                 qPrintable(QStringLiteral("an amplitude of %1 mV").arg(std::hypot(sine, cosine))));
        for (int i = 0; i < readings.size(); ++i) {
            const double angle = radiansPerSecond * (how.firstSeconds + i * step);
            const double fitted = centre + sine * std::sin(angle) + cosine * std::cos(angle);
            QVERIFY2(std::abs(readings[i] - fitted) <= Code,
                     qPrintable(QStringLiteral("reading %1: %2 mV off the sine fitted")
                                    .arg(i)
                                    .arg(readings[i] - fitted)));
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

void TestSimulatedBoard::noiseOverManyReadings_data()
{
    QTest::addColumn<int>("channel");
    for (int channel = 0; channel < 32; ++channel)
        if (Documented[channel].kind == Kind::Noise)
            QTest::addRow("channel %02d", channel) << channel;
}

// A noisy input read alone, as often as a tight figure needs: its mean and rms spread as given,
// within what chance allows once in a million, and never more than three times its rms away.
void TestSimulatedBoard::noiseOverManyReadings()
{
    QFETCH(int, channel);
    const DocumentedInput &input = Documented[channel];
    setClock(0);
    std::int32_t board = 0;
    QCOMPARE(drivenOpen(&board, 0), 1);
    QVector<double> readings;
    for (int i = 0; i < 200000; ++i)
        readings.append(millivolts(drivenConvert(board, channel, 0)));
    QCOMPARE(drivenClose(board), 1);
    const auto [lowest, highest] = std::minmax_element(readings.begin(), readings.end());
    QVERIFY2(*lowest >= input.low - Code && *highest <= input.high + Code,
             qPrintable(QStringLiteral("from %1 to %2 mV").arg(*lowest).arg(*highest)));
    const QString unlikely =
        unlikelyNoise(readings, (input.low + input.high) / 2, (input.high - input.low) / 6);
    QVERIFY2(unlikely.isEmpty(), qPrintable(unlikely));
}

// Each input's time starts when the board is opened: a board opened later reads, that much
// later, what one opened earlier read. Noise and the floating input are left out, being random.
void TestSimulatedBoard::timeCountsFromTheOpen()
{
    const Sampling &fine = Samplings[std::size(Samplings) - 1];
    const auto early = passes(fine);
    const auto late = passes(fine, 1000.3);
    QCOMPARE(late.size(), early.size());
    for (int pass = 0; pass < early.size(); ++pass)
        for (int channel = 0; channel < 32; ++channel)
            if (Documented[channel].kind != Kind::Noise &&
                Documented[channel].kind != Kind::Floating)
                QVERIFY2(late[pass][size_t(channel)] == early[pass][size_t(channel)],
                         qPrintable(QStringLiteral("channel %1, pass %2: %3 mV, not %4 mV")
                                        .arg(channel)
                                        .arg(pass)
                                        .arg(late[pass][size_t(channel)])
                                        .arg(early[pass][size_t(channel)])));
}

void TestSimulatedBoard::settingsOutsideTheirRangeAreRefused_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("boardFound");
    QTest::addColumn<qint64>("conversionMicroseconds");
    QTest::addColumn<QString>("complaint");
    const QByteArray noBoard = "ZB7730_SIM_NO_BOARD";
    const QByteArray conversion = "ZB7730_SIM_CONVERSION_US";
    // A conversion takes 5 us unless set; a value refused leaves the default, and the board says
    // so on standard error, in Chinese and then in English.
    QTest::newRow("no board: 0") << noBoard << QByteArray("0") << true << qint64(5) << QString();
    QTest::newRow("no board: 1") << noBoard << QByteArray("1") << false << qint64(0) << QString();
    QTest::newRow("no board: 2, refused")
        << noBoard << QByteArray("2") << true << qint64(5)
        << QStringLiteral(
               "模拟 TORVA-5820：环境变量 ZB7730_SIM_NO_BOARD 的值“2”既不是 0 也不是 1，已忽略，"
               "按有板卡模拟。解决办法：要模拟没有板卡就设为 1，有板卡就设为 0，"
               "或者删除这个变量。\n"
               "simulated TORVA-5820: ignoring ZB7730_SIM_NO_BOARD=\"2\", which is neither 0 nor "
               "1, and simulating a board that is present. What to do: set it to 1 for no board "
               "or to 0 for a board, or unset it.\n");
    QTest::newRow("no board: -1, refused")
        << noBoard << QByteArray("-1") << true << qint64(5)
        << QStringLiteral(
               "模拟 TORVA-5820：环境变量 ZB7730_SIM_NO_BOARD 的值“-1”既不是 0 也不是 1，已忽略，"
               "按有板卡模拟。解决办法：要模拟没有板卡就设为 1，有板卡就设为 0，"
               "或者删除这个变量。\n"
               "simulated TORVA-5820: ignoring ZB7730_SIM_NO_BOARD=\"-1\", which is neither 0 nor "
               "1, and simulating a board that is present. What to do: set it to 1 for no board "
               "or to 0 for a board, or unset it.\n");
    QTest::newRow("no board: yes, refused")
        << noBoard << QByteArray("yes") << true << qint64(5)
        << QStringLiteral(
               "模拟 TORVA-5820：环境变量 ZB7730_SIM_NO_BOARD 的值“yes”既不是 0 也不是 1，已忽略，"
               "按有板卡模拟。解决办法：要模拟没有板卡就设为 1，有板卡就设为 0，"
               "或者删除这个变量。\n"
               "simulated TORVA-5820: ignoring ZB7730_SIM_NO_BOARD=\"yes\", which is neither 0 "
               "nor 1, and simulating a board that is present. What to do: set it to 1 for no "
               "board or to 0 for a board, or unset it.\n");
    QTest::newRow("no board: empty, refused")
        << noBoard << QByteArray("") << true << qint64(5)
        << QStringLiteral(
               "模拟 TORVA-5820：环境变量 ZB7730_SIM_NO_BOARD 的值“”既不是 0 也不是 1，已忽略，"
               "按有板卡模拟。解决办法：要模拟没有板卡就设为 1，有板卡就设为 0，"
               "或者删除这个变量。\n"
               "simulated TORVA-5820: ignoring ZB7730_SIM_NO_BOARD=\"\", which is neither 0 nor "
               "1, and simulating a board that is present. What to do: set it to 1 for no board "
               "or to 0 for a board, or unset it.\n");
    QTest::newRow("conversion: 0 us")
        << conversion << QByteArray("0") << true << qint64(0) << QString();
    QTest::newRow("conversion: 250 us")
        << conversion << QByteArray("250") << true << qint64(250) << QString();
    QTest::newRow("conversion: 1000000 us")
        << conversion << QByteArray("1000000") << true << qint64(1000000) << QString();
    QTest::newRow("conversion: 1000001 us, out of range")
        << conversion << QByteArray("1000001") << true << qint64(5)
        << QStringLiteral(
               "模拟 TORVA-5820：环境变量 ZB7730_SIM_CONVERSION_US 的值“1000001”超出范围，已忽略，"
               "每次转换按 5 微秒模拟。解决办法：把它设成一次转换所需的微秒数，即 0 到 1000000 "
               "之间的整数，不带单位，或者删除这个变量。\n"
               "simulated TORVA-5820: ignoring ZB7730_SIM_CONVERSION_US=\"1000001\", which is out "
               "of range, and taking 5 microseconds for each conversion. What to do: set it to "
               "the microseconds one conversion takes, a whole number from 0 to 1000000 without "
               "a unit, or unset it.\n");
    QTest::newRow("conversion: -1 us, out of range")
        << conversion << QByteArray("-1") << true << qint64(5)
        << QStringLiteral(
               "模拟 TORVA-5820：环境变量 ZB7730_SIM_CONVERSION_US 的值“-1”超出范围，已忽略，"
               "每次转换按 5 微秒模拟。解决办法：把它设成一次转换所需的微秒数，即 0 到 1000000 "
               "之间的整数，不带单位，或者删除这个变量。\n"
               "simulated TORVA-5820: ignoring ZB7730_SIM_CONVERSION_US=\"-1\", which is out of "
               "range, and taking 5 microseconds for each conversion. What to do: set it to the "
               "microseconds one conversion takes, a whole number from 0 to 1000000 without a "
               "unit, or unset it.\n");
    QTest::newRow("conversion: too large for a long, out of range")
        << conversion << QByteArray("99999999999999999999") << true << qint64(5)
        << QStringLiteral(
               "模拟 TORVA-5820：环境变量 ZB7730_SIM_CONVERSION_US 的值“99999999999999999999”"
               "超出范围，已忽略，每次转换按 5 微秒模拟。解决办法：把它设成一次转换所需的微秒数，"
               "即 0 到 1000000 之间的整数，不带单位，或者删除这个变量。\n"
               "simulated TORVA-5820: ignoring ZB7730_SIM_CONVERSION_US=\"99999999999999999999\", "
               "which is out of range, and taking 5 microseconds for each conversion. What to "
               "do: set it to the microseconds one conversion takes, a whole number from 0 to "
               "1000000 without a unit, or unset it.\n");
    QTest::newRow("conversion: 5ms, a unit")
        << conversion << QByteArray("5ms") << true << qint64(5)
        << QStringLiteral(
               "模拟 TORVA-5820：环境变量 ZB7730_SIM_CONVERSION_US 的值“5ms”不是整数，已忽略，"
               "每次转换按 5 微秒模拟。解决办法：把它设成一次转换所需的微秒数，即 0 到 1000000 "
               "之间的整数，不带单位，或者删除这个变量。\n"
               "simulated TORVA-5820: ignoring ZB7730_SIM_CONVERSION_US=\"5ms\", which is not a "
               "whole number, and taking 5 microseconds for each conversion. What to do: set it "
               "to the microseconds one conversion takes, a whole number from 0 to 1000000 "
               "without a unit, or unset it.\n");
    QTest::newRow("conversion: 2.5, a fraction")
        << conversion << QByteArray("2.5") << true << qint64(5)
        << QStringLiteral(
               "模拟 TORVA-5820：环境变量 ZB7730_SIM_CONVERSION_US 的值“2.5”不是整数，已忽略，"
               "每次转换按 5 微秒模拟。解决办法：把它设成一次转换所需的微秒数，即 0 到 1000000 "
               "之间的整数，不带单位，或者删除这个变量。\n"
               "simulated TORVA-5820: ignoring ZB7730_SIM_CONVERSION_US=\"2.5\", which is not a "
               "whole number, and taking 5 microseconds for each conversion. What to do: set it "
               "to the microseconds one conversion takes, a whole number from 0 to 1000000 "
               "without a unit, or unset it.\n");
    QTest::newRow("conversion: a space before 250")
        << conversion << QByteArray(" 250") << true << qint64(5)
        << QStringLiteral(
               "模拟 TORVA-5820：环境变量 ZB7730_SIM_CONVERSION_US 的值“ 250”不是整数，已忽略，"
               "每次转换按 5 微秒模拟。解决办法：把它设成一次转换所需的微秒数，即 0 到 1000000 "
               "之间的整数，不带单位，或者删除这个变量。\n"
               "simulated TORVA-5820: ignoring ZB7730_SIM_CONVERSION_US=\" 250\", which is not a "
               "whole number, and taking 5 microseconds for each conversion. What to do: set it "
               "to the microseconds one conversion takes, a whole number from 0 to 1000000 "
               "without a unit, or unset it.\n");
    QTest::newRow("conversion: -, no digits")
        << conversion << QByteArray("-") << true << qint64(5)
        << QStringLiteral(
               "模拟 TORVA-5820：环境变量 ZB7730_SIM_CONVERSION_US 的值“-”不是整数，已忽略，"
               "每次转换按 5 微秒模拟。解决办法：把它设成一次转换所需的微秒数，即 0 到 1000000 "
               "之间的整数，不带单位，或者删除这个变量。\n"
               "simulated TORVA-5820: ignoring ZB7730_SIM_CONVERSION_US=\"-\", which is not a "
               "whole number, and taking 5 microseconds for each conversion. What to do: set it "
               "to the microseconds one conversion takes, a whole number from 0 to 1000000 "
               "without a unit, or unset it.\n");
    QTest::newRow("conversion: empty")
        << conversion << QByteArray("") << true << qint64(5)
        << QStringLiteral(
               "模拟 TORVA-5820：环境变量 ZB7730_SIM_CONVERSION_US 的值“”是空的，已忽略，"
               "每次转换按 5 微秒模拟。解决办法：把它设成一次转换所需的微秒数，即 0 到 1000000 "
               "之间的整数，不带单位，或者删除这个变量。\n"
               "simulated TORVA-5820: ignoring ZB7730_SIM_CONVERSION_US=\"\", which is empty, and "
               "taking 5 microseconds for each conversion. What to do: set it to the "
               "microseconds one conversion takes, a whole number from 0 to 1000000 without a "
               "unit, or unset it.\n");
}

// A setting is read when the board is opened, and a value refused is reported then, whole; a
// conversion takes the time set, on the board's clock.
void TestSimulatedBoard::settingsOutsideTheirRangeAreRefused()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QFETCH(bool, boardFound);
    QFETCH(qint64, conversionMicroseconds);
    QFETCH(QString, complaint);
    qputenv(name.constData(), value);
    if (!qEnvironmentVariableIsSet(name.constData())) {
        qunsetenv(name.constData());
        QSKIP("Setting a variable empty unsets it here (as Windows' C runtime does).");
    }
    setClock(0);
    std::int32_t board = 0;
    bool opened = false;
    const QString written = standardError([&] { opened = drivenOpen(&board, 0) == 1; });
    qunsetenv(name.constData());
    QCOMPARE(written, complaint);
    QCOMPARE(opened, boardFound);
    if (!opened)
        return;
    drivenConvert(board, 3, 0);
    QCOMPARE(qint64(clock()), conversionMicroseconds);
    QCOMPARE(drivenClose(board), 1);
}

QTEST_GUILESS_MAIN(TestSimulatedBoard)
#include "tst_simulatedboard.moc"
