// A check's verdict on fixed codes: a mean exactly at its tolerance passes and one just past it
// fails, whatever decimals the limits wrote; the noise against its limit, exactly where the
// deviation can be; and the figures that the report writes, as the readings are written.

#include "checkverdict.h"
#include "sampleconversion.h"

#include <QtTest>

#include <cmath>

namespace
{

// "1000.9765625" as units of 10^-8 mV.
long long units(const QString &millivolts)
{
    const QStringList parts = millivolts.split(QLatin1Char('.'));
    const QString fraction = (parts.value(1) + QStringLiteral("00000000")).left(8);
    return parts[0].toLongLong() * reader::UnitsPerMillivolt + fraction.toLongLong();
}

QString text(double millivolts)
{
    return FormatMillivolts(millivolts);
}

} // namespace

class TestCheckVerdict : public QObject
{
    Q_OBJECT

private slots:
    void judged_data();
    void judged();
    void exactOverTheMostPasses();
    void levelsAsText_data();
    void levelsAsText();
};

void TestCheckVerdict::judged_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<QString>("maxStdev"); // empty: none
    QTest::addColumn<bool>("withinTolerance");
    QTest::addColumn<bool>("quietEnough");
    // mean, error, error in codes and stdev as the report writes them; "" for no stdev.
    QTest::addColumn<QStringList>("figures");

    // Code 410 reads 1000.9765625 mV: 0.4 of a code above 1000.
    QTest::newRow("a tolerance met exactly")
        << QList<int>{410, 410, 410} << "1000"
        << "0.9765625"
        << "" << true << true << QStringList{"1000.9765625", "0.9765625", "0.4", "0"};
    QTest::newRow("a mean just past it")
        << QList<int>{410, 410, 410} << "1000"
        << "0.97656249"
        << "" << false << true << QStringList{"1000.9765625", "0.9765625", "0.4", "0"};
    QTest::newRow("below the level, met exactly")
        << QList<int>{409, 409} << "1000"
        << "1.46484375"
        << "" << true << true << QStringList{"998.53515625", "-1.46484375", "-0.6", "0"};
    QTest::newRow("below the level, just past it")
        << QList<int>{409, 409} << "1000"
        << "1.46484374"
        << "" << false << true << QStringList{"998.53515625", "-1.46484375", "-0.6", "0"};
    // A mean of 2502.44140625 against 2500.1, which no double holds: 2.34140625 off exactly,
    // where the difference of doubles is 2.34140625000009.
    QTest::newRow("a level that a double cannot hold, met exactly")
        << QList<int>{1025, 1025} << "2500.1"
        << "2.34140625"
        << "" << true << true << QStringList{"2502.44140625", "2.34140625", "0.95904", "0"};
    QTest::newRow("a level that a double cannot hold, just past it")
        << QList<int>{1025, 1025} << "2500.1"
        << "2.34140624"
        << "" << false << true << QStringList{"2502.44140625", "2.34140625", "0.95904", "0"};
    QTest::newRow("no tolerance, and none needed")
        << QList<int>{2048, 2048} << "5000"
        << "0"
        << "" << true << true << QStringList{"5000", "0", "0", "0"};
    QTest::newRow("full scale") << QList<int>{4095, 4095} << "9997.55859375"
                                << "0"
                                << "" << true << true
                                << QStringList{"9997.55859375", "0", "0", "0"};
    // Codes 0, 0, 0 and 4 deviate by exactly 2 codes, 4.8828125 mV.
    QTest::newRow("noise at its limit exactly")
        << QList<int>{0, 0, 0, 4} << "2.44140625"
        << "0"
        << "4.8828125" << true << true << QStringList{"2.44140625", "0", "0", "4.8828125"};
    QTest::newRow("noise over its limit")
        << QList<int>{0, 0, 0, 4} << "2.44140625"
        << "0"
        << "4.88281249" << true << false << QStringList{"2.44140625", "0", "0", "4.8828125"};
    QTest::newRow("noise over its limit and the mean off too")
        << QList<int>{100, 140, 100, 140} << "290"
        << "1"
        << "10" << false << false
        << QStringList{"292.96875", "2.96875", "1.216", "56.3818622255494"};
    QTest::newRow("a steady channel within a noise limit of 0")
        << QList<int>{1, 1} << "2.44140625"
        << "0"
        << "0" << true << true << QStringList{"2.44140625", "0", "0", "0"};
    QTest::newRow("one pass: no deviation, so a noise limit is unmet")
        << QList<int>{5} << "12.20703125"
        << "0"
        << "1" << true << false << QStringList{"12.20703125", "0", "0", ""};
    QTest::newRow("one pass without a noise limit")
        << QList<int>{5} << "12.20703125"
        << "0"
        << "" << true << true << QStringList{"12.20703125", "0", "0", ""};
    // Only the low 12 bits are the reading, as on the CSV lines.
    QTest::newRow("raw codes with their high bits set")
        << QList<int>{-1, 0x7FFF} << "9997.55859375"
        << "0"
        << "0" << true << true << QStringList{"9997.55859375", "0", "0", "0"};
}

void TestCheckVerdict::judged()
{
    QFETCH(QList<int>, codes);
    QFETCH(QString, expected);
    QFETCH(QString, tolerance);
    QFETCH(QString, maxStdev);
    QFETCH(bool, withinTolerance);
    QFETCH(bool, quietEnough);
    QFETCH(QStringList, figures);
    reader::CodeTally tally;
    for (const int code : codes)
        tally.add(code);
    reader::CheckLimits limits{units(expected), units(tolerance), std::nullopt};
    if (!maxStdev.isEmpty())
        limits.maxStdev = units(maxStdev);
    const reader::CheckFigures judged = reader::judge(limits, tally);
    QCOMPARE(judged.withinTolerance, withinTolerance);
    QCOMPARE(judged.quietEnough, quietEnough);
    QCOMPARE(judged.passed(), withinTolerance && quietEnough);
    QCOMPARE((QStringList{text(judged.mean), text(judged.error), text(judged.errorLsb),
                          judged.stdev ? text(*judged.stdev) : QString()}),
             figures);
}

void TestCheckVerdict::exactOverTheMostPasses()
{
    // A million passes a code either side of 4094 at the top of the span: the terms of the
    // mean's comparison near 10^18, and the deviation's past 64 bits.
    reader::CodeTally tally;
    for (long long pass = 0; pass < reader::MaxCheckPasses; ++pass)
        tally.add(pass % 2 ? 4095 : 4093);
    const long long mean = units(QStringLiteral("9995.1171875"));
    // The deviation is 2.44140625 * sqrt(10^6 / 999999) = 2.4414074707...
    for (const auto &[expected, tolerance, noise, within, quiet] :
         {std::tuple{mean, 0LL, units(QStringLiteral("2.44140748")), true, true},
          std::tuple{mean, 0LL, units(QStringLiteral("2.44140747")), true, false},
          std::tuple{mean + 1, 0LL, units(QStringLiteral("10000")), false, true},
          std::tuple{mean + 1, 1LL, units(QStringLiteral("10000")), true, true},
          std::tuple{0LL, units(QStringLiteral("10000")), 0LL, true, false}}) {
        const auto judged = reader::judge({expected, tolerance, noise}, tally);
        QCOMPARE(judged.withinTolerance, within);
        QCOMPARE(judged.quietEnough, quiet);
        QCOMPARE(judged.mean, 9995.1171875);
        QVERIFY(std::abs(*judged.stdev - 2.4414074707040405) < 1e-12);
    }
}

void TestCheckVerdict::levelsAsText_data()
{
    QTest::addColumn<qlonglong>("units");
    QTest::addColumn<QString>("millivolts");
    QTest::newRow("nothing") << 0LL << "0";
    QTest::newRow("the least") << 1LL << "0.00000001";
    QTest::newRow("whole") << 250000000000LL << "2500";
    QTest::newRow("one code") << reader::UnitsPerCode << "2.44140625";
    QTest::newRow("a tenth") << 250010000000LL << "2500.1";
    QTest::newRow("the highest reading") << reader::HighestReadingUnits << "9997.55859375";
}

void TestCheckVerdict::levelsAsText()
{
    QFETCH(qlonglong, units);
    QFETCH(QString, millivolts);
    QCOMPARE(QString::fromStdString(reader::millivoltText(units)), millivolts);
}

QTEST_APPLESS_MAIN(TestCheckVerdict)
#include "tst_checkverdict.moc"
